// The event objects over loaded data: a polygon chunk stream placed flush with the image's end walked by
// the texture-chunk walk, then an event file's records placed at a fixed place of the image (pointers as
// image addresses, or anything else) and a list of commands of the actors, labels, skater actors and
// effects carried out under a stand-in manager, which then runs a few frames with both task passes.
// Input: the chunk stream (a part), the commands (a part of 20-byte records, at most 48), then the records.
#include <algorithm>
#include <cstring>

#include "HOST/base/memory.h"
#include "KAPPO/kpMatrix.h"
#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/stageplay/eventEffects.h"
#include "SRCGAME/stageplay/eventObjects.h"
#include "SRCGAME/stageplay/eventScript.h"
#include "common/fuzz_input.h"
#include "common/fuzz_support.h"

namespace {

constexpr u32 kRecordsAddress = 0x20F00000u;
constexpr size_t kMost = 1u << 16;
constexpr size_t kCommands = 48;
constexpr s32 kFrames = 6;

void Noop(TaskRecord*) {}

// The commands of the objects; the kind request (32) belongs to the enemy manager's loading.
bool ObjectCommand(s32 type) { return (type >= 24 && type <= 79 && type != 32) || (type >= 91 && type <= 95); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Install::Get();
  fuzz::MapImage();
  fuzz::UseRecordingVideo();
  fuzz::FuzzInput in(data, size);
  const fuzz::Bytes stream = in.Part();
  const fuzz::Bytes commands = in.Part();
  fuzz::Bytes records = in.Rest();
  if (records.size() > kMost) records.resize(kMost);

  if (!stream.empty()) eventTextureChunkWalk(fuzz::PlaceAtImageEnd(stream, 2), 5);

  static size_t last = 0;
  u8* at = ImagePtr(kRecordsAddress);
  std::memset(at, 0, std::max(last, records.size()));
  if (!records.empty()) std::memcpy(at, records.data(), records.size());
  last = records.size();

  blockPoolInit();
  taskInit();
  kpResetMatrixStack();
  eventObjectsReset();
  auto* manager = reinterpret_cast<EventScriptTask*>(taskCreate(
      nullptr, Noop, nullptr, nullptr, nullptr, sizeof(EventScriptTask), kTaskIdEventScripts, kTaskRunEventCamera));
  if (manager) {
    const size_t n = std::min(commands.size() / sizeof(EventCommand), kCommands);
    for (size_t i = 0; i < n; ++i) {
      EventCommand c;
      std::memcpy(&c, commands.data() + i * sizeof c, sizeof c);
      if (ObjectCommand(c.type)) eventObjectsCommand(manager, &c);
      if (i % 8 == 7) {
        taskExecFrame();
        taskDisplayFrame();
      }
    }
    for (s32 f = 0; f < kFrames; ++f) {
      taskExecFrame();
      taskDisplayFrame();
    }
  }
  taskDestroyAll();
  eventObjectsReset();
  blockPoolFree();
  return 0;
}
