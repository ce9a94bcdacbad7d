#include "SRCGAME/framework/rootTask.h"

// Not yet built: the root task's soft reset. The task idles.
void rootTaskExec(TaskRecord*) {}
void rootTaskInit(TaskRecord*) {}
void rootTaskDisplay(TaskRecord*) {}
void rootTaskDestroy(TaskRecord*) {}
