// The humanoid squads' stage: the brains' three-box row with its floor, the kit body kind placed in the
// tables of kinds 0, 1 and 3 as their loaded data would be, and records made under the group, put on their
// kind's live list and given their tasks by the kind's create function.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "BRANKEL/dvSystem.h"
#include "SRCGAME/enemies/enemyBody.h"
#include "SRCGAME/enemies/enemyBrainA.h"
#include "SRCGAME/enemies/enemyHumanoid.h"
#include "SRCGAME/enemies/enemyKindSlots.h"
#include "SRCGAME/enemies/enemySquad.h"
#include "SRCGAME/enemies/enemyThrown.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/stages/stageState.h"
#include "brains_fixture.h"

namespace enemytest {

class HumanoidTest : public BrainTest {
 protected:
  void SetUp() override {
    BrainTest::SetUp();
    NoView();
    kind_ = std::make_unique<kit::EnemyBodyKind>();
    for (s32 k : {0, 1, 3}) kit::PlaceHumanoidKind(k, *kind_);
  }
  void TearDown() override {
    for (s32 k = 0; k < kEnemyKindCount; ++k) {
      while (EnemyLiveNode* n = enemyLiveLists()[k]) {
        enemyLiveLists()[k] = n->next;
        dvMemFree(n);
      }
    }
    BrainTest::TearDown();
    NoView();
    kind_.reset();
    enemyHumanoidTablesReset();
  }
  // A camera that sees nothing (the view record is shared by every test): squads show themselves at once.
  static void NoView() {
    ViewRecord* v = stageMainView();
    v->position = {0, 0, 0};
    v->direction = {0, 0, 0};
    v->angle = 0x2000;
    viewSetCullCone(v);
  }
  // A squad of the kind: its record (on the live list) and the tasks its create function makes.
  EnemyRecord* Squad(s32 kind, const Point3& at, s32 yaw, s32 count) {
    EnemyRecord* r = MakeRecord(at, yaw, 0, kind);
    r->memberCount = count;
    r->members = nullptr;
    auto* node = static_cast<EnemyLiveNode*>(dvMemAlloc(sizeof(EnemyLiveNode)));
    *node = {r, nullptr};
    EnemyLiveNode** tail = &enemyLiveLists()[kind];
    while (*tail) tail = &(*tail)->next;
    *tail = node;
    switch (kind) {
      case 0: enemyCreateSquad(r, nullptr); break;
      case 1: enemyCreateKind1(r, nullptr); break;
      case 3: enemyCreateKind3(r, nullptr); break;
      default: enemyCreateKind4(r, nullptr); break;
    }
    return r;
  }
  // Ends the squad: off its live list, its record (and with it its tasks) killed.
  static void Drop(EnemyRecord* r) {
    for (EnemyLiveNode** at = &enemyLiveLists()[r->kind]; *at; at = &(*at)->next)
      if ((*at)->record == r) {
        EnemyLiveNode* n = *at;
        *at = n->next;
        dvMemFree(n);
        break;
      }
    taskKill(&r->task);
  }
  static std::vector<EnemyBody*> Bodies(EnemyRecord* r) {
    std::vector<EnemyBody*> out;
    for (EnemyMember* m = r->members; m; m = m->next) out.push_back(enemyBodyOfMember(m));
    return out;
  }
  template <class T>
  static T* Child(EnemyRecord* r, TaskCallback exec) {
    for (TaskRecord* c = r->task.child; c; c = c->next)
      if (c->exec == exec) return reinterpret_cast<T*>(c);
    return nullptr;
  }
  static EnemyBrain* Brain(EnemyRecord* r) { return Child<EnemyBrain>(r, enemyBrainExec); }

  std::unique_ptr<kit::EnemyBodyKind> kind_;
};

}  // namespace enemytest
