// Kind 22's data block (enemyKind22Data.h's layout: a header, one cell per resource, the other records
// after them, pointers as block offsets) read to the image's end and relocated as the kind loader's
// relocation entry does, then the kind's body run for its cycle with the display pass: shown after the
// view left it, the trigger passed, barriers dropped (with no ground they end at once) and drawn.
// Input: an option byte (bit 0: the skater stands at the body; bit 1: a retire request in the second
// frame), then the block.
#include "HOST/base/memory.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpView.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/enemies/enemyData.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyKind22.h"
#include "SRCGAME/enemies/enemyKindSlots.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/task.h"
#include "common/chunk_scene.h"
#include "common/fuzz_input.h"
#include "common/fuzz_support.h"

namespace {

constexpr int kFrames = 520;  // the rest, the opening, a volley of three and the closing
void Nothing(TaskRecord*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Install::Get();
  fuzz::FuzzInput in(data, size);
  const u8 options = in.Byte();
  const fuzz::Bytes bytes = in.Rest();
  if (bytes.empty()) return 0;
  fuzz::ChunkScene scene(0);
  const u8* block = fuzz::PlaceAtImageEnd(bytes, 4);
  const u32 at = static_cast<u32>(reinterpret_cast<uintptr_t>(block));

  fuzz::FreshTasks();
  enemyKindSlotsInit();
  kind22TablesReset();
  enemyRelocateKind22(0, at - ImageAddress(kEnemyDataBase));

  taskCreate(nullptr, Nothing, nullptr, nullptr, nullptr, sizeof(TaskRecord), kTaskIdEnemyHost, 0);
  auto* player = reinterpret_cast<CharaRecord*>(
      taskCreate(nullptr, Nothing, nullptr, nullptr, nullptr, kCharaRecordSize, kTaskIdPlayer, 0));
  auto* record = reinterpret_cast<EnemyRecord*>(
      taskCreate(nullptr, Nothing, nullptr, nullptr, nullptr, sizeof(EnemyRecord), 700, 0));
  if (!player || !record) return 0;
  record->position = {0.0f, 0.0f, -100.0f};
  record->player = &player->task;
  player->position = (options & 1) ? record->position : Point3{0.0f, 0.0f, 300.0f};
  enemyCreateKind22(record, nullptr);
  for (int f = 0; f < kFrames; ++f) {
    // Looking away for the first frames, then at the body.
    kpInitView(&gameView);
    gameView.direction = {0.0f, 0.0f, f < 3 ? 1.0f : -1.0f};
    if (f == 1 && (options & 2)) record->flags |= kEnemyRetire;
    record->flags |= kEnemySkipStep;  // the trigger passes at each consultation
    collisionResetFrame();
    taskExecFrame();
    taskDisplayFrame();
  }
  taskDestroyAll();
  enemyKillAllTasks();
  blockPoolFree();
  kpInitView(&gameView);
  kind22TablesReset();
  enemyKindSlotsInit();
  return 0;
}
