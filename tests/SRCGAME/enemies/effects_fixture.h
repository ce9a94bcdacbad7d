// The stage of the enemies' shots, billboards and blasts: the enemy rig with the kit's floor (y 0) and wall
// (z 90 over x 100..200, y -10..40) registered as the stage grid every frame, the common block's effect
// resources written, and helpers that find the effect tasks under task 26 and count what an owner
// registered with the collision pass in the frame just run.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "SRCGAME/enemies/enemyShot.h"
#include "SRCGAME/framework/collision.h"
#include "enemies_fixture.h"
#include "kit/collision_writer.h"
#include "kit/enemy_effect_writer.h"
#include "kit/enemy_writer.h"

namespace enemytest {

class EffectTest : public EnemyTest {
 protected:
  void SetUp() override {
    EnemyTest::SetUp();
    grid_ = kit::PlaceEnemyStage(arena_);
    static StageCollisionGrid* grid;
    grid = grid_;
    tasktest::OnExec()[25] = [](TaskRecord*) { collisionSetStage(grid, 25); };
    effects_ = kit::WriteEnemyEffects(spec_);
    SetBodyPoint({150.0f, 8.0f, 120.0f});
    std::srand(1);
  }
  void TearDown() override {
    tasktest::OnExec().erase(25);
    EnemyTest::TearDown();
  }

  void SetBodyPoint(const Point3& p) {
    player_->posedPoints[18] = p;
    player_->position = {p.x, p.y - 8.0f, p.z};
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // The live tasks under task 26 run by the exec.
  std::vector<TaskRecord*> Under26(TaskCallback exec) const {
    std::vector<TaskRecord*> out;
    for (TaskRecord* c = host_->child; c; c = c->next)
      if (c->exec == exec && !(c->flags & kTaskKill)) out.push_back(c);
    return out;
  }
  static bool Alive(const TaskRecord* t, TaskId id) { return taskGet(id) == t && !(t->flags & kTaskKill); }
  // What the owner registered in the last frame.
  static int Registered(const CollisionList<CollisionEntry>& list, TaskId owner) {
    int n = 0;
    for (s32 i = 0; i < list.size(); ++i)
      if (list.at(i).owner == owner) ++n;
    return n;
  }
  static const CollisionEntry* LastOf(const CollisionList<CollisionEntry>& list, TaskId owner) {
    const CollisionEntry* found = nullptr;
    for (s32 i = 0; i < list.size(); ++i)
      if (list.at(i).owner == owner) found = &list.at(i);
    return found;
  }

  kit::EnemyEffectSpec spec_{};
  kit::EnemyEffects effects_{};
  kit::ImageArena arena_{0x20500000u, 0x20580000u};
  StageCollisionGrid* grid_ = nullptr;
};

}  // namespace enemytest
