#include "SRCGAME/frontend/graffitiPicker.h"

#include "HOST/base/report.h"
#include "SRCGAME/frontend/graffitiTools.h"

// Not yet built: a stand-in that sends the studio back to its top menu at its first exec and ends.
namespace {

void StandInExec(TaskRecord* task) {
  graffitiToolsSetScreen(0);
  taskKill(task);
}

}  // namespace

TaskRecord* graffitiPickerCreate(TaskRecord* parent) {
  static bool reported = false;
  if (!reported) LogUnimplemented("graffitiPickerCreate");
  reported = true;
  return taskCreate(parent, StandInExec, nullptr, nullptr, nullptr, sizeof(TaskRecord), kTaskIdGraffitiPicker, 0);
}
