// The skaters' recorded input as the stage and demo files hold it (common/console_block.h): a recorded
// player spawned from a stream (its start record, then 4-byte input frames), or a scripted rival from a
// list of segments each naming its stream, run frame by frame with its character until it goes.
// Input: the mode byte (bit 0: scripted, else recorded; bits 1-2: the rival), the block offset of the
// stream or the segment list, then the block.
#include <cstring>

#include "KAPPO/kpMatrix.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/characters/charaParams.h"
#include "SRCGAME/characters/controller.h"
#include "SRCGAME/characters/spawn.h"
#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/framework/padState.h"
#include "SRCGAME/framework/services.h"
#include "SRCGAME/framework/stagePlayServices.h"
#include "SRCGAME/framework/task.h"
#include "common/console_block.h"
#include "common/fuzz_input.h"
#include "common/fuzz_support.h"

namespace {

constexpr int kFrameLimit = 200;

void ResetLayers() {
  fuzz::FreshTasks();
  charaHooksReset();
  charaParamsRestore();
  skaterTableClear();
  skaterCounter = 0;
  stagePlayServices().hudIconShow = nullptr;
  std::memset(&padState, 0, sizeof padState);
  drawEnabled = 1;
  serviceForgetReports();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Install::Get();
  fuzz::MapImage();
  fuzz::FuzzInput in(data, size);
  const uint8_t mode = in.Byte();
  const u32 at = in.Word();
  fuzz::ConsoleBlock block(in.Rest());
  if (!block.size()) return 0;
  ResetLayers();
  s32 done = 0;
  TaskRecord* spawned = nullptr;
  if (mode & 1) {
    spawned = charaSpawnScripted(nullptr, static_cast<SkaterSegment*>(block.At(at)), (mode >> 1) % 3, &done);
  } else {
    void* const record[1] = {block.At(at)};
    spawned = charaSpawnRecordedPlayer(nullptr, record, &done);
  }
  if (spawned) {
    // The controller deletes itself when its input ends: its id is kept, its record not read again.
    const TaskId id = spawned->id;
    for (int frame = 0; frame < kFrameLimit && taskGet(id) == spawned; ++frame) taskExecFrame();
  }
  taskDestroyAll();
  blockPoolFree();
  charaHooksReset();
  charaParamsRestore();
  return 0;
}
