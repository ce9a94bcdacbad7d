// The brains' stage: three boxes of 100 in a row along x (x 0..300, z 0..100) linked through portals, the
// kit's floor with a wall registered as the stage grid every frame (task 25's exec), the stand-in player
// task 106 that a test moves (with the manager's player box kept), and records under a group filled as the
// record init fills them, with member heads of their own. A brain is made under its record as a kind's
// create function makes it.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "SRCGAME/enemies/enemyBoxMap.h"
#include "SRCGAME/enemies/enemyGroup.h"
#include "SRCGAME/enemies/enemyHooks.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "SRCGAME/framework/collision.h"
#include "enemies_fixture.h"
#include "kit/enemy_writer.h"

namespace enemytest {

constexpr u32 kBrainMapAt = 0x20400000;
constexpr u32 kBrainTriggerAt = 0x20410000;
constexpr u32 kBrainWaypointsAt = 0x20420000;
constexpr float kNever = 0.0f;        // a trigger radius that never fires
constexpr float kAlways = 100000.0f;  // one that always does

class BrainTest : public EnemyTest {
 protected:
  void SetUp() override {
    EnemyTest::SetUp();
    enemyHooksReset();
    enemyBoxMapSet(kit::WriteEnemyBoxMap(kBrainMapAt, kit::EnemyBoxGrid(3, 1, 100.0f)));
    grid_ = kit::PlaceEnemyStage(arena_);
    static StageCollisionGrid* grid;
    grid = grid_;
    tasktest::OnExec()[25] = [](TaskRecord*) { collisionSetStage(grid, 25); };
    nearTrigger_ = kit::WriteEnemyTriggerData(kBrainTriggerAt, &kNever, 4);
    farTrigger_ = kit::WriteEnemyTriggerData(kBrainTriggerAt + 16, &kAlways, 4);
    group_ = enemyTaskCreate(host_, enemyGroupExec, nullptr, nullptr, enemyGroupDestroy, sizeof(EnemyGroup), 0);
    reinterpret_cast<EnemyGroup*>(group_)->state = kGroupCreated;
    MovePlayer({250, 0, 50});
    std::srand(1);
  }
  void TearDown() override {
    tasktest::OnExec().erase(25);
    enemyHooksReset();
    EnemyTest::TearDown();
  }

  void MovePlayer(const Point3& p, float speed = 0.0f) {
    player_->position = p;
    player_->speed = speed;
    enemyPlayerBox = enemyBoxMapFind(enemyBoxMap, &p);
  }
  // A record of the kind at the place, with n members (heads of this fixture), as the record init makes it.
  EnemyRecord* MakeRecord(const Point3& at, s32 yaw, s32 members, s32 kind = 6) {
    auto* r = reinterpret_cast<EnemyRecord*>(
        enemyTaskCreate(group_, enemyRecordExec, nullptr, nullptr, enemyRecordDestroy, sizeof(EnemyRecord), 0));
    r->flags = kEnemyDormant | kEnemyHidden;
    r->player = &player_->task;
    r->kind = kind;
    r->triggerMode = 4;
    r->triggerData = farTrigger_;
    r->lastTargetBox = -1;
    r->position = r->startPosition = at;
    r->angles[1] = r->startAngles[1] = yaw;
    r->memberCount = members;
    r->memberOffsets = offsets_.data();
    r->routeRing = r->routeCursor = enemyRouteRingAlloc();
    r->boxIndex = enemyBoxMapFind(enemyBoxMap, &at);
    r->routeRing->box = r->boxIndex;
    r->targetPoint = &player_->position;
    for (s32 i = 0; i < members; ++i) {
      members_[i] = EnemyMember{at, kEnemyDormant | kEnemyHidden, at, i + 1 < members ? &members_[i + 1] : nullptr};
    }
    r->members = members > 0 ? &members_[0] : nullptr;
    return r;
  }
  template <class Brain>
  Brain* MakeBrain(EnemyRecord* r, TaskCallback exec, TaskCallback init, TaskCallback destroy, const void* params) {
    auto* b = reinterpret_cast<Brain*>(enemyTaskCreate(&r->task, exec, nullptr, init, destroy, sizeof(Brain), 0));
    b->record = r;
    b->params = static_cast<decltype(b->params)>(params);
    return b;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  static bool Alive(const TaskRecord* t, TaskId id) { return taskGet(id) == t; }

  kit::ImageArena arena_{0x20500000u, 0x20580000u};
  StageCollisionGrid* grid_ = nullptr;
  u32 nearTrigger_ = 0, farTrigger_ = 0;
  TaskRecord* group_ = nullptr;
  std::array<EnemyMember, 8> members_{};
  std::array<Point3, 9> offsets_{{{0, 0, 0}, {10, 0, 0}, {-10, 0, 0}, {0, 0, 10}, {0, 0, -10}}};
};

}  // namespace enemytest
