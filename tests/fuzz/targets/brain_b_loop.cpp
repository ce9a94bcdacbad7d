// The flying kinds' loops of path points as the stage's placement data holds them (common/console_block.h):
// brain B takes the loop with its count and flies it frame by frame, with the player placed and moving as
// the input says, the record's trigger passed after a few frames, and a retire request when asked.
// Input: the point count, the player's position and movement (floats), an option byte (bit 0: retire
// after 150 frames; bit 1: every member may end), then the block holding the loop.
#include <cstring>
#include <vector>

#include "KAPPO/kpMatrix.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/enemies/enemyBrainB.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyTypes.h"
#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/sprayTarget.h"
#include "SRCGAME/framework/task.h"
#include "common/console_block.h"
#include "common/fuzz_input.h"
#include "common/fuzz_support.h"

namespace {

constexpr int kFrames = 300;
void Nothing(TaskRecord*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Install::Get();
  fuzz::MapImage();
  fuzz::FuzzInput in(data, size);
  const s32 count = static_cast<s32>(in.Word());
  Point3 at, move;
  at.x = in.Float();
  at.y = in.Float();
  at.z = in.Float();
  move.x = in.Float();
  move.y = in.Float();
  move.z = in.Float();
  const u8 options = in.Byte();
  fuzz::ConsoleBlock block(in.Rest());
  if (!block.size()) return 0;

  fuzz::FreshTasks();
  sprayTargetReset();
  auto* player = reinterpret_cast<CharaRecord*>(
      taskCreate(nullptr, Nothing, nullptr, nullptr, nullptr, kCharaRecordSize, kTaskIdPlayer, 0));
  auto* record = reinterpret_cast<EnemyRecord*>(
      taskCreate(nullptr, Nothing, nullptr, nullptr, nullptr, sizeof(EnemyRecord), 700, 0));
  if (!player || !record) return 0;
  player->position = at;
  player->velocity = move;
  record->player = &player->task;
  std::vector<EnemyMember> members(2);
  members[0].next = &members[1];
  static const Point3 offsets[3] = {{0.0f, 0.0f, 5.0f}, {3.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
  record->members = members.data();
  record->memberOffsets = offsets;
  if (options & 2)
    for (EnemyMember& m : members) m.flags |= kBrainBMemberMayEnd;
  enemyBrainBCreate(record, nullptr, count, block.data());
  for (int f = 0; f < kFrames; ++f) {
    if (f == 5) record->flags |= kEnemySkipStep;
    if (f == 150 && (options & 1)) record->flags |= kEnemyRetire;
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
