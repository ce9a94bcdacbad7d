#include "SRCGAME/frontend/nameEntry.h"

#include "HOST/base/report.h"
#include "SRCGAME/frontend/graffitiTools.h"

// Not yet built: a stand-in lettering screen that, once made active, sends the studio back to its top menu
// and ends.
namespace {

struct StandInNameEntry {
  TaskRecord task;
  s32 active;
};

void StandInExec(TaskRecord* task) {
  if (reinterpret_cast<StandInNameEntry*>(task)->active == 0) return;
  graffitiToolsSetScreen(0);
  taskKill(task);
}

}  // namespace

TaskRecord* nameEntryCreate(TaskRecord* parent) {
  static bool reported = false;
  if (!reported) LogUnimplemented("nameEntryCreate");
  reported = true;
  return taskCreate(parent, StandInExec, nullptr, nullptr, nullptr, sizeof(StandInNameEntry), kTaskIdNameEntry, 0);
}

// Not yet built.
void nameEntryActivate() {}

s32* nameEntryActive() {
  TaskRecord* task = taskGet(kTaskIdNameEntry);
  return task != nullptr ? &reinterpret_cast<StandInNameEntry*>(task)->active : nullptr;
}
