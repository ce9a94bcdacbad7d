// The armed vehicles' loop as the placement data holds it: path point records (position, target speed,
// length, flags) read to the image's end, the kit's kind-13 and kind-15 blocks in data slots 0 and 1, and
// the vehicle run for 400 frames with the display pass over the kit floor and wall: the loop is driven,
// points are skipped, exits taken, the gun fires, missiles fly and the vehicle may crash into a wreck.
// Input: an option byte (bits 0-1: kind 13, 15 or 32; bit 2: the player stands by the loop's start, else
// far off; bit 3: the vehicle is painted at once; bit 4: the route guide is locked), the point count the
// placement claims, then the point records (finite places, speeds and lengths held within 5000).
#include <cmath>
#include <cstring>
#include <vector>

#include "HOST/base/memory.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpView.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/enemies/enemyArmedVehicles.h"
#include "SRCGAME/enemies/enemyBoxMap.h"
#include "SRCGAME/enemies/enemyData.h"
#include "SRCGAME/enemies/enemyGroup.h"
#include "SRCGAME/enemies/enemyHooks.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyKindSlots.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/task.h"
#include "common/fuzz_input.h"
#include "common/fuzz_support.h"
#include "kit/armed_vehicle_writer.h"
#include "kit/enemy_writer.h"

namespace {

constexpr int kFrames = 400;
constexpr u32 kMapAt = 0x20400000;
constexpr float kWorldLimit = 5000.0f;
void Nothing(TaskRecord*) {}
s32 g_locked = 0;
s32 Locked() { return g_locked; }

StageCollisionGrid* g_grid;
void Stage(TaskRecord*) { collisionSetStage(g_grid, 25); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Install::Get();
  fuzz::MapImage();
  fuzz::FuzzInput in(data, size);
  const u8 options = in.Byte();
  const u8 count = in.Byte();
  const fuzz::Bytes bytes = in.Rest();
  auto* points = reinterpret_cast<EnemyKind13PathPoint*>(fuzz::PlaceAtImageEnd(bytes, 4));
  // Finite values are held within the stage's size (a probe across a huge extent is the collision grid's
  // cost, not the path's reading); non-finite ones pass as they are.
  for (size_t i = 0; i < bytes.size() / sizeof(EnemyKind13PathPoint); ++i) {
    EnemyKind13PathPoint& p = points[i];
    for (float* f : {&p.position.x, &p.position.y, &p.position.z, &p.targetSpeed, &p.length}) {
      if (std::isfinite(*f) && std::fabs(*f) > kWorldLimit) *f = std::copysign(kWorldLimit, *f);
    }
  }

  fuzz::FreshTasks();
  collisionResetFrame();
  enemyKindSlotsInit();
  enemyKind13SlotsReset();
  kit::WriteArmedVehicleBlock(0, 0);
  kit::WriteArmedVehicleBlock(1, 0x31000);
  enemyBoxMapSet(kit::WriteEnemyBoxMap(kMapAt, kit::EnemyBoxGrid(3, 1, 100.0f)));
  kit::ImageArena arena;
  g_grid = kit::PlaceEnemyStage(arena);
  enemyHooksReset();
  g_locked = (options & 16) ? 1 : 0;
  enemyHooks().routeGuideLocked = Locked;

  taskCreate(nullptr, Stage, nullptr, nullptr, nullptr, sizeof(TaskRecord), 25, 0);
  TaskRecord* host = taskCreate(nullptr, Nothing, nullptr, nullptr, nullptr, sizeof(TaskRecord), kTaskIdEnemyHost, 0);
  auto* player = reinterpret_cast<CharaRecord*>(
      taskCreate(nullptr, Nothing, nullptr, nullptr, nullptr, kCharaRecordSize, kTaskIdPlayer, 0));
  TaskRecord* group = enemyTaskCreate(host, enemyGroupExec, nullptr, nullptr, enemyGroupDestroy, sizeof(EnemyGroup), 0);
  if (!player || !group) return 0;
  reinterpret_cast<EnemyGroup*>(group)->state = kGroupCreated;
  auto* record = reinterpret_cast<EnemyRecord*>(
      enemyTaskCreate(group, Nothing, nullptr, nullptr, nullptr, sizeof(EnemyRecord), 0));
  if (!record) return 0;
  const s32 kinds[4] = {13, 15, 32, 13};
  const s32 kind = kinds[options & 3];
  const Point3 start = bytes.size() >= sizeof(EnemyKind13PathPoint) ? points[0].position : Point3{0.0f, 0.0f, 50.0f};
  record->flags = kEnemyDormant | kEnemyHidden;
  record->kind = kind;
  record->player = &player->task;
  record->position = record->startPosition = start;
  record->lastTargetBox = -1;
  player->position = (options & 4) ? Point3{start.x + 40.0f, start.y + 130.0f, start.z} : Point3{0.0f, 0.0f, 3000.0f};
  const EnemyPlacement placement{kind, 4, 0, count, bytes.empty() ? nullptr : points};
  enemyCreateKind13(record, &placement);
  for (int f = 0; f < kFrames; ++f) {
    kpInitView(&gameView);
    record->flags |= kEnemySkipStep;  // the trigger passes at each consultation
    if (options & 8) record->flags |= kArmedTagged;
    taskExecFrame();
    taskDisplayFrame();
  }
  taskDestroyAll();
  enemyKillAllTasks();
  collisionResetFrame();
  collisionCheckAll();
  collisionResetFrame();
  collisionCheckAll();
  blockPoolFree();
  enemyBoxMapSet(nullptr);
  enemyHooksReset();
  kpInitView(&gameView);
  enemyKind13SlotsReset();
  enemyKindSlotsInit();
  return 0;
}
