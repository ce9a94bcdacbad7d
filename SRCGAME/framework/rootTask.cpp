#include "SRCGAME/framework/rootTask.h"

// Not yet built: the root task's soft reset. The task idles.
void rootTaskExec(TaskRecord*) {}
void rootTaskInit(TaskRecord*) {}
void rootTaskDisplay(TaskRecord*) {}
void rootTaskDestroy(TaskRecord*) {}

TaskRecord* flowRequestReset() {
  TaskRecord* task = taskGet(kTaskIdRoot);
  if (task) reinterpret_cast<RootTaskRecord*>(task)->resetRequest = 1;
  return task;
}
