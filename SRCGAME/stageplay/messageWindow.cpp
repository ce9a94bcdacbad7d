#include "SRCGAME/stageplay/messageWindow.h"

// Not yet built: the message window. Nothing is made or drawn.
TaskRecord* messageWindowTaskCreate(TaskRecord*) { return nullptr; }
