// The event interpreter's walk over a loaded script file: the input is the file, placed at console address
// 0x8C900000 with its words turned into image addresses as the archive read turns them, its size noted as
// the manager notes it. Each of the three lists is walked as the manager walks it (on past every wait),
// under a manager task so that the commands that make objects make them, then a few frames of both passes
// in event-camera mode run the camera's paths and views and the text windows the commands set up.
#include <algorithm>
#include <cstring>

#include "BRANKEL/adxf.h"
#include "BRANKEL/dvSystem.h"
#include "HOST/base/memory.h"
#include "KAPPO/kpMatrix.h"
#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/services.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/stageplay/eventScript.h"
#include "common/fuzz_input.h"
#include "common/fuzz_support.h"

namespace {

constexpr size_t kMost = 1u << 16;
constexpr s32 kStopsPerList = 64;

void Noop(TaskRecord*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Install::Get();
  fuzz::MapImage();
  fuzz::FuzzInput in(data, size);
  fuzz::Bytes file = in.Rest();
  if (file.size() > kMost) file.resize(kMost);
  static size_t last = 0;
  u8* at = reinterpret_cast<u8*>(static_cast<uintptr_t>(TranslateConsoleAddress(kEventScriptConsole)));
  std::memset(at, 0, std::max(last, file.size()));
  if (!file.empty()) std::memcpy(at, file.data(), file.size());
  last = file.size();
  PostProcessBuffer(67, 1, at, static_cast<u32>(file.size()), 0);
  eventScriptSetLoadedSize(static_cast<u32>(file.size()));

  blockPoolInit();
  taskInit();
  kpResetMatrixStack();
  // Task 6 stands for the flow, whose record the skater actors read the selected character from.
  taskCreate(nullptr, Noop, nullptr, nullptr, nullptr, sizeof(FlowTaskRecord), 6, kTaskRunEventCamera);
  TaskRecord* run = taskCreate(nullptr, Noop, nullptr, nullptr, nullptr, sizeof(TaskRecord), 25, kTaskRunEventCamera);
  // The manager in its state 0 does nothing of its own: the walks below are the input's.
  if (run && eventScriptTaskCreate(run) && file.size() >= sizeof(EventScriptFile)) {
    const auto* head = reinterpret_cast<const EventScriptFile*>(at);
    for (s32 k = 0; k < 3; ++k) {
      auto* command = static_cast<EventCommand*>(
          const_cast<void*>(eventScriptPointer(static_cast<s32>(head->lists[k]), sizeof(EventCommand))));
      for (s32 stop = 0; command && stop < kStopsPerList; ++stop) {
        EventCommand* stopped = eventScriptRun(command);
        if (!stopped || (stopped->type != kEventWait && stopped->type != kEventWaitUntil)) break;
        command = stopped + 1;
      }
    }
    taskSystem.eventCameraRequest = 1;
    for (s32 frame = 0; frame < 4; ++frame) {
      taskExecFrame();
      taskDisplayFrame();
    }
  }
  taskDestroyAll();
  blockPoolFree();
  eventScriptSetLoadedSize(0);
  serviceForgetReports();
  return 0;
}
