// The demo play runner's loaded data: the list of demo records at its fixed place (as the flow's load
// leaves it, console words turned into image addresses), walked in both variants until it ends; and the
// ending's caption items, named by the stage-play block's word 0x1E8 and placed flush with the image's
// end, walked by the caption step with the panel counted idle and every caption's frame reached, the
// graffiti picture tasks and texture loads running on the recording device, until the list ends.
// Input: the demo list as one part, then the caption items.
#include <climits>
#include <cstring>
#include <vector>

#include "HOST/base/memory.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/framework/graffitiTextures.h"
#include "SRCGAME/framework/services.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/stageplay/captionPanel.h"
#include "SRCGAME/stageplay/demoPlay.h"
#include "SRCGAME/stageplay/stagePlayData.h"
#include "common/fuzz_input.h"
#include "common/fuzz_support.h"

namespace {

constexpr size_t kCaptionMost = 4096;
// The list may run up to the captions at the image's end (and on through them to the end).
constexpr size_t kListMost = host::kImageSize - (kDemoRecordsAddress - host::kNominalImageBase) - kCaptionMost;

void Noop(TaskRecord*) {}

void WalkList() {
  for (const bool ending : {false, true}) {
    const DemoRecord* r = ImagePtr<const DemoRecord>(kDemoRecordsAddress);
    volatile uintptr_t seen = 0;
    while ((r = demoListNext(r, ending)) != nullptr) {
      seen = seen + reinterpret_cast<uintptr_t>(r->streams[1]);
      ++r;
    }
  }
}

void WalkCaptions(const fuzz::Bytes& items, u8* at) {
  u8* block = ImagePtr(kStagePlayDataAddress);
  std::memset(block, 0, stageplayslot::kTableBytes);
  const u32 word = items.empty() ? 0 : fuzz::ConsoleAddressOf(at);
  std::memcpy(block + stageplayslot::kEndingCaptions, &word, 4);

  TaskRecord* task =
      taskCreateArg(nullptr, Noop, nullptr, endingPlayInit, nullptr, kEndingPlayTaskSize, kTaskIdDemoPlay, 0, 0);
  if (!task) return;
  DemoPlayTask* play = reinterpret_cast<DemoPlayTask*>(task);
  // Each item takes a few steps at most (a caption, the panel's end, a picture load of a few frames).
  const size_t limit = 8 * (items.size() / sizeof(CaptionItem) + 2);
  for (size_t i = 0; i < limit; ++i) {
    play->frames = INT_MAX;
    endingCaptionStep(play);
    captionPanel.side = kCaptionPanelIdle;
    taskExecFrame();
    if (!play->item && play->step == 0) break;
  }
}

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
  const fuzz::Bytes list = in.Part();
  fuzz::Bytes captions = in.Rest();
  if (captions.size() > kCaptionMost) captions.resize(kCaptionMost);

  u8* items = fuzz::PlaceAtImageEnd(captions, 1);
  static const uint8_t kNone = 0;
  fuzz::PlaceLoadedBlock(ImagePtr(kDemoRecordsAddress), list.empty() ? &kNone : list.data(), list.size(), 0, kListMost);

  std::fill(slots->begin(), slots->end(), TextureSlot{});
  kpInitTexture(slots->data(), static_cast<s32>(slots->size()));
  fuzz::FreshTasks();
  captionPanel.side = kCaptionPanelIdle;
  drawEnabled = 1;

  WalkList();
  WalkCaptions(captions, items);

  taskDestroyAll();
  graffitiTexturesRelease(7);
  blockPoolFree();
  kpReleaseTextureAll();
  kpInitTexture(nullptr, 0);
  serviceForgetReports();
  return 0;
}
