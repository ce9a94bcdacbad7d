// Kind 11's path as the placement data holds it: waypoint records (position, speed, value) read to the
// image's end, the kit's kind-11 block in data slot 0, and the vehicle run for 300 frames with the display
// pass over the kit floor (which ends at x 500) and wall: each value passed picks an action, a value
// outside the action table is refused, and the manoeuvres, stops, jumps and the horn play out.
// Input: an option byte (bit 0: the player stands at the path's start, else far away), the waypoint
// count the placement claims, then the waypoint records (finite places and speeds held within 5000).
#include <cmath>
#include <cstring>
#include <vector>

#include "HOST/base/memory.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpView.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/enemies/enemyBoxMap.h"
#include "SRCGAME/enemies/enemyData.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyKind11.h"
#include "SRCGAME/enemies/enemyKindSlots.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/task.h"
#include "common/fuzz_input.h"
#include "common/fuzz_support.h"
#include "kit/enemy_writer.h"
#include "kit/vehicle11_writer.h"

namespace {

constexpr int kFrames = 300;
constexpr u32 kMapAt = 0x20400000;
constexpr float kWorldLimit = 5000.0f;
void Nothing(TaskRecord*) {}

StageCollisionGrid* g_grid;
void Stage(TaskRecord*) { collisionSetStage(g_grid, 25); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Install::Get();
  fuzz::MapImage();
  static const std::vector<uint8_t>* block = [] {
    fuzz::OnceForTheRun once;
    return new std::vector<uint8_t>(kit::Vehicle11Block());
  }();
  fuzz::FuzzInput in(data, size);
  const u8 options = in.Byte();
  const u8 count = in.Byte();
  const fuzz::Bytes bytes = in.Rest();
  if (bytes.empty()) return 0;
  auto* waypoints = reinterpret_cast<PathWaypoint*>(fuzz::PlaceAtImageEnd(bytes, 4));
  // Finite places and speeds are held within the stage's size: the collision pass's walk of the stage grid
  // grows with a probe's extent (a probe a billion units long takes a minute a frame), which is the grid's
  // cost, not the path's reading. Non-finite values pass as they are.
  for (size_t i = 0; i < bytes.size() / sizeof(PathWaypoint); ++i) {
    for (float* f :
         {&waypoints[i].position.x, &waypoints[i].position.y, &waypoints[i].position.z, &waypoints[i].speed}) {
      if (std::isfinite(*f) && std::fabs(*f) > kWorldLimit) *f = std::copysign(kWorldLimit, *f);
    }
  }

  fuzz::FreshTasks();
  collisionResetFrame();
  enemyKindSlotsInit();
  enemyKind11SlotsReset();
  std::memcpy(ImagePtr(kEnemyDataBase), block->data(), block->size());
  enemyRelocateKind11(0, 0);
  enemyBoxMapSet(kit::WriteEnemyBoxMap(kMapAt, kit::EnemyBoxGrid(3, 1, 100.0f)));
  kit::ImageArena arena;
  g_grid = kit::PlaceEnemyStage(arena);

  taskCreate(nullptr, Stage, nullptr, nullptr, nullptr, sizeof(TaskRecord), 25, 0);
  taskCreate(nullptr, Nothing, nullptr, nullptr, nullptr, sizeof(TaskRecord), kTaskIdEnemyHost, 0);
  auto* player = reinterpret_cast<CharaRecord*>(
      taskCreate(nullptr, Nothing, nullptr, nullptr, nullptr, kCharaRecordSize, kTaskIdPlayer, 0));
  auto* record = reinterpret_cast<EnemyRecord*>(
      taskCreate(nullptr, Nothing, nullptr, nullptr, nullptr, sizeof(EnemyRecord), 700, 0));
  if (!player || !record) return 0;
  const Point3 start = bytes.size() >= sizeof(PathWaypoint) ? waypoints[0].position : Point3{0.0f, 0.0f, 50.0f};
  record->flags = kEnemyDormant | kEnemyHidden;
  record->kind = 11;
  record->player = &player->task;
  record->position = record->startPosition = start;
  record->lastTargetBox = -1;
  player->position = (options & 1) ? start : Point3{0.0f, 0.0f, 3000.0f};
  const EnemyPlacement placement{11, 4, 0, count, waypoints};
  enemyCreateKind11(record, &placement);
  for (int f = 0; f < kFrames; ++f) {
    kpInitView(&gameView);
    record->flags |= kEnemySkipStep;  // the trigger passes at each consultation
    taskExecFrame();
    taskDisplayFrame();
  }
  taskDestroyAll();
  enemyKillAllTasks();
  // Empty passes give the collision lists' chunks back before the next input's task start empties them.
  collisionResetFrame();
  collisionCheckAll();
  collisionResetFrame();
  collisionCheckAll();
  blockPoolFree();
  enemyBoxMapSet(nullptr);
  kpInitView(&gameView);
  enemyKind11SlotsReset();
  enemyKindSlotsInit();
  return 0;
}
