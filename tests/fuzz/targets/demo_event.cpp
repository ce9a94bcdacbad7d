// The demo events' loaded data: a demo file at its fixed place (0x8C800000, as the load leaves it, console
// words turned into image addresses, running on to the image's end), played by the runner and player on the
// recording device: the graffiti and texture-table walk, the cut list, each cut's camera, lights and objects
// drawn every frame, the finished rule and the command array with its texts, windows and captions.
// Input: one byte choosing the demo (0..34), one byte of frames to play, then the file.
#include <vector>

#include "HOST/base/memory.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/eventDemo.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/framework/graffitiTextures.h"
#include "SRCGAME/framework/padState.h"
#include "SRCGAME/framework/services.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/stageplay/demoEvent.h"
#include "common/fuzz_input.h"
#include "common/fuzz_support.h"

namespace {

constexpr size_t kMost = host::kImageSize - (kDemoDataAddress - host::kNominalImageBase);

void Noop(TaskRecord*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Install::Get();
  fuzz::MapImage();
  fuzz::UseRecordingVideo();
  static std::vector<TextureSlot>* slots = [] {
    fuzz::OnceForTheRun once;
    return new std::vector<TextureSlot>(16);
  }();
  fuzz::FuzzInput in(data, size);
  const s32 demo = in.Byte() % kEventDemoCount;
  const s32 frames = in.Byte();
  const fuzz::Bytes file = in.Rest();
  static const uint8_t kNone = 0;
  fuzz::PlaceLoadedBlock(ImagePtr(kDemoDataAddress), file.empty() ? &kNone : file.data(), file.size(), 64, kMost);

  std::fill(slots->begin(), slots->end(), TextureSlot{});
  kpInitTexture(slots->data(), static_cast<s32>(slots->size()));
  fuzz::FreshTasks();
  demoEventReset();
  padState = PadState{};
  gameLanguage = 1;
  drawEnabled = 1;

  TaskRecord* flow = taskCreate(nullptr, Noop, nullptr, nullptr, nullptr, sizeof(FlowTaskRecord), 6, 0);
  eventDemoSetCurrent(demo);
  eventDemoStart(flow);
  for (s32 i = 0; i < frames && taskGet(kTaskIdDemoRunner); ++i) {
    taskExecFrame();
    taskDisplayFrame();
  }

  taskDestroyAll();
  graffitiTexturesRelease(7);
  blockPoolFree();
  kpReleaseTextureAll();
  kpInitTexture(nullptr, 0);
  eventDemoSetCurrent(-1);
  serviceForgetReports();
  return 0;
}
