#include "SRCGAME/framework/flow.h"

// Not yet built: the game flow's states and its interface. The flow task stays idle and no mode is entered.
void flowExec(TaskRecord*) {}
void flowInit(TaskRecord*) {}
GameMode flowGetMode() { return -1; }
