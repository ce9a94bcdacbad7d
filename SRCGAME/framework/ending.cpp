#include "SRCGAME/framework/ending.h"

// Not yet built: the ending task. None is created, so the flow goes on as if the ending had played.
TaskRecord* endingStart(TaskRecord*) { return nullptr; }
