// Path-walker lists of the stage's data and a stage set's walker tables (common/console_block.h): the
// group made for the list under the chosen stage set, with the set's block copied to its place, then 120
// exec passes with the player standing and moving as the input says (bumps, dodges and the ground probe
// against the kit floor and wall), every walker taken as in view (the trees are the drawing's to check).
// Input: the stage set byte, the list's block offset and the set block's block offset, the player's
// position and movement (floats), then the block.
#include <algorithm>
#include <cstring>

#include "HOST/base/memory.h"
#include "KAPPO/kpMatrix.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/pathWalkers.h"
#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/task.h"
#include "common/console_block.h"
#include "common/fuzz_input.h"
#include "common/fuzz_support.h"
#include "kit/enemy_writer.h"

namespace {

constexpr int kFrames = 120;
void Nothing(TaskRecord*) {}

StageCollisionGrid* g_grid;
void Stage(TaskRecord*) { collisionSetStage(g_grid, 25); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Install::Get();
  fuzz::MapImage();
  fuzz::FuzzInput in(data, size);
  const u8 stageSet = in.Byte();
  const u32 listAt = in.Word();
  const u32 setAt = in.Word();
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
  collisionResetFrame();
  pathWalkersStateReset();
  auto* scene = ImagePtr<SceneRecord>(kSceneListAddress);
  std::memset(static_cast<void*>(scene), 0, sizeof(SceneRecord));
  scene->stage = stageSet % 7;
  sceneRecordSelect(0);
  const s32 set = pathWalkerSetOf(scene->stage);
  if (set >= 0) {
    // What the block holds at the set offset, up to the block's end, is the set's block.
    const size_t offset = block.Offset(setAt);
    const size_t bytes = std::min(sizeof(PathWalkerSetBlock), block.size() - offset);
    std::memset(ImagePtr(kPathWalkerSetBlockAddress[set]), 0, sizeof(PathWalkerSetBlock));
    std::memcpy(ImagePtr(kPathWalkerSetBlockAddress[set]), block.data() + offset, bytes);
  }
  kit::ImageArena arena;
  g_grid = kit::PlaceEnemyStage(arena);
  TaskRecord* stage = taskCreate(nullptr, Stage, nullptr, nullptr, nullptr, sizeof(TaskRecord), 25, 0);
  auto* player = reinterpret_cast<CharaRecord*>(
      taskCreate(nullptr, Nothing, nullptr, nullptr, nullptr, kCharaRecordSize, kTaskIdPlayer, 0));
  if (!stage || !player) return 0;
  player->position = at;
  player->velocity = move;
  player->speed = move.x + move.z;
  kpInitView(&gameView);
  TaskRecord* group = pathWalkersCreate(stage, static_cast<const PathWalkerPlacement*>(block.At(listAt)));
  for (int f = 0; f < kFrames && group; ++f) {
    player->position.x += move.x;
    player->position.y += move.y;
    player->position.z += move.z;
    for (TaskRecord* c = group->child; c; c = c->next) {
      auto* w = reinterpret_cast<PathWalker*>(c);
      w->flags &= ~kWalkerHidden;
      w->viewDepth = 50.0f;
    }
    taskExecFrame();
  }
  taskDestroyAll();
  enemyKillAllTasks();
  // Empty passes give the collision lists' chunks back before the next input's task start empties them.
  collisionResetFrame();
  collisionCheckAll();
  collisionResetFrame();
  collisionCheckAll();
  blockPoolFree();
  pathWalkersStateReset();
  return 0;
}
