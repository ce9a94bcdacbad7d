// The crews' entry lists and the appearance scenes' records as the stage's placement data hold them
// (common/console_block.h): the block's first 148 bytes are an appearance scene record, the crew entries
// follow. A crew of the chosen kind is made from the entries (its base kinds' data not loaded, so its members
// draw nothing and its props are refused) and run with the player placed as the input says, its alarm
// raised and its retire request sent when asked; a scene of the chosen kind runs from the record with the
// kind's data marked loaded, from the middle of the run (the event camera's mode then stops the crew).
// Input: the crew kind (26 + byte % 4), the entry count (word % 64), the scene kind (byte % 26) and count
// (byte), the player's position (floats), an option byte (bit 0: alarm at frame 5, bit 1: retire at frame
// 60), then the block.
#include <cstring>

#include "KAPPO/kpMatrix.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/enemies/enemyAppearScene.h"
#include "SRCGAME/enemies/enemyCrew.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyKindSlots.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "SRCGAME/enemies/enemyTypes.h"
#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/sprayTarget.h"
#include "SRCGAME/framework/task.h"
#include "common/console_block.h"
#include "common/fuzz_input.h"
#include "common/fuzz_support.h"

namespace {

constexpr int kFrames = 200;
void Nothing(TaskRecord*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Install::Get();
  fuzz::MapImage();
  fuzz::FuzzInput in(data, size);
  const s32 kind = 26 + in.Byte() % 4;
  const s32 extra = static_cast<s32>(in.Word() % 64);
  const s32 sceneKind = in.Byte() % kAppearKinds;
  const s32 sceneCount = in.Byte();
  Point3 at;
  at.x = in.Float();
  at.y = in.Float();
  at.z = in.Float();
  const u8 options = in.Byte();
  fuzz::ConsoleBlock block(in.Rest());
  if (!block.size()) return 0;

  fuzz::FreshTasks();
  sprayTargetReset();
  enemyManagerStateReset();
  TaskRecord* host = taskCreate(nullptr, Nothing, nullptr, nullptr, nullptr, sizeof(TaskRecord), kTaskIdEnemyHost, 0);
  auto* player = reinterpret_cast<CharaRecord*>(
      taskCreate(nullptr, Nothing, nullptr, nullptr, nullptr, kCharaRecordSize, kTaskIdPlayer, 0));
  auto* record = reinterpret_cast<EnemyRecord*>(
      taskCreate(nullptr, Nothing, nullptr, nullptr, nullptr, sizeof(EnemyRecord), 700, 0));
  if (!host || !player || !record) return 0;
  player->position = at;
  record->player = &player->task;
  record->kind = kind;
  record->flags = kEnemyDormant | kEnemyHidden;
  // The entries follow the scene record; entry 0 is the group's own.
  const u8* entries = block.data() + sizeof(EnemyAppearSceneData);
  const EnemyPlacement placement{kind, 4, 0, 1 + extra, entries};
  switch (kind) {
    case 26: enemyCreateKind26(record, &placement); break;
    case 27: enemyCreateKind27(record, &placement); break;
    case 28: enemyCreateKind28(record, &placement); break;
    default: enemyCreateKind29(record, &placement); break;
  }
  EnemyKindState* state = enemyKindState(sceneKind == 23 ? 5 : sceneKind == 24 ? 8 : sceneKind == 25 ? 9 : sceneKind);
  for (int f = 0; f < kFrames; ++f) {
    // The scene stops the crew: it runs in the second half.
    if (f == kFrames / 2 && state) {
      state->state = kKindLoaded;
      enemyAppearSceneStart(host, sceneKind, sceneCount, reinterpret_cast<const EnemyAppearSceneData*>(block.data()));
    }
    if (f == 5 && (options & 1)) record->flags |= kEnemyAlarm;
    if (f == 60 && (options & 2)) record->flags |= kEnemyRetire;
    collisionResetFrame();
    taskExecFrame();
  }
  taskDestroyAll();
  enemyKillAllTasks();
  if (state) state->state = kKindNone;
  enemyManagerStateReset();
  blockPoolFree();
  return 0;
}
