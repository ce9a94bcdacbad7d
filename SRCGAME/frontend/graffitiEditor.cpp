#include "SRCGAME/frontend/graffitiEditor.h"

#include "HOST/base/report.h"
#include "SRCGAME/frontend/graffitiTools.h"

const GraffitiSize graffitiSizeTable[kGraffitiSizes] = {
    {128, 128, 128, 128, 256.0f, 128.0f},
    {256, 128, 256, 128, 192.0f, 128.0f},
    {512, 128, 512, 128, 64.0f, 128.0f},
};

const float graffitiSlotDepth[kGraffitiSlots] = {-100.0f, -4.0f, 0.0f, -10.0f};

// Not yet built: a stand-in editor that, once made active, sends the studio back to its top menu and ends.
namespace {

struct StandInEditor {
  TaskRecord task;
  s32 active;
};

void StandInExec(TaskRecord* task) {
  if (reinterpret_cast<StandInEditor*>(task)->active == 0) return;
  graffitiToolsSetScreen(0);
  taskKill(task);
}

}  // namespace

TaskRecord* graffitiEditorCreate(TaskRecord* parent) {
  static bool reported = false;
  if (!reported) LogUnimplemented("graffitiEditorCreate");
  reported = true;
  return taskCreate(parent, StandInExec, nullptr, nullptr, nullptr, sizeof(StandInEditor), kTaskIdGraffitiEditor, 0);
}

// Not yet built.
void graffitiEditorReset() {}

s32* graffitiEditorActive() {
  TaskRecord* task = taskGet(kTaskIdGraffitiEditor);
  return task != nullptr ? &reinterpret_cast<StandInEditor*>(task)->active : nullptr;
}
