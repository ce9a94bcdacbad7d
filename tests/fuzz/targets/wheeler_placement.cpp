// The wheeled launchers' placement data as the stage holds it (common/console_block.h): kind 30 places a
// vehicle at each of its entries after the first (24 bytes each: position and three angle words), kind 10
// hands its count and data to the circuit brain as the ring of waypoints. The kind's data block is the
// kit's, loaded in data slot 0. The squad runs frame by frame with the player placed and moving as the
// input says and the record's trigger passed after a few frames.
// Input: an option byte (bit 0: kind 30, else kind 10; bits 4-6: kind 10's member count), the placement's
// count word, the player's position and movement (floats), then the block holding the placement data.
#include <cstring>

#include "KAPPO/kpMatrix.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/enemies/enemyHooks.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyKind10.h"
#include "SRCGAME/enemies/enemyKindSlots.h"
#include "SRCGAME/enemies/enemyTypes.h"
#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/sprayTarget.h"
#include "SRCGAME/framework/task.h"
#include "common/console_block.h"
#include "common/fuzz_input.h"
#include "common/fuzz_support.h"
#include "kit/wheeler_writer.h"

namespace {

constexpr int kFrames = 240;
void Nothing(TaskRecord*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Install::Get();
  fuzz::MapImage();
  static const bool loaded = (kit::WriteWheelerBlock(0), true);
  (void)loaded;
  fuzz::FuzzInput in(data, size);
  const u8 options = in.Byte();
  const s32 count = static_cast<s32>(in.Word());
  Point3 at, move;
  at.x = in.Float();
  at.y = in.Float();
  at.z = in.Float();
  move.x = in.Float();
  move.y = in.Float();
  move.z = in.Float();
  fuzz::ConsoleBlock block(in.Rest());
  if (!block.size()) return 0;

  fuzz::FreshTasks();
  sprayTargetReset();
  enemyHooksReset();
  auto* player = reinterpret_cast<CharaRecord*>(
      taskCreate(nullptr, Nothing, nullptr, nullptr, nullptr, kCharaRecordSize, kTaskIdPlayer, 0));
  auto* record = reinterpret_cast<EnemyRecord*>(
      taskCreate(nullptr, Nothing, nullptr, nullptr, nullptr, sizeof(EnemyRecord), 700, 0));
  if (!player || !record) return 0;
  player->position = at;
  record->player = &player->task;
  const bool standing = options & 1;
  record->kind = standing ? 30 : 10;
  record->memberCount = (options >> 4) & 7;
  const EnemyPlacement placement{record->kind, 4, 0, count, block.data()};
  if (standing)
    enemyCreateKind30(record, &placement);
  else
    enemyCreateKind10(record, &placement);
  for (int f = 0; f < kFrames; ++f) {
    if (f == 5) record->flags |= kEnemySkipStep;
    if (f == 60) record->flags |= kEnemyAlarm;
    player->position.x += move.x;
    player->position.y += move.y;
    player->position.z += move.z;
    collisionResetFrame();
    taskExecFrame();
  }
  taskDestroyAll();
  enemyKillAllTasks();
  blockPoolFree();
  return 0;
}
