// The enemy tests' stage: the loader's rig (mapped image, recording device, kit-made archives) with the
// sound path up, the enemy archive and the bank files written, tasks 25 and 26 as plain tasks and a
// stand-in player task 106 with the skaters' record layout; the kinds' create and relocation rows are
// recording fakes.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "SRCGAME/characters/chara.h"
#include "SRCGAME/enemies/enemyGroup.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyKindData.h"
#include "SRCGAME/enemies/enemyKindSlots.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "SRCGAME/enemies/enemyTables.h"
#include "SRCGAME/framework/loader_fixture.h"
#include "SRCGAME/stages/stageState.h"
#include "kit/audio_rig.h"
#include "kit/enemy_writer.h"

namespace enemytest {

struct CreateCall {
  s32 kind;
  EnemyRecord* record;
  const EnemyPlacement* placement;
  bool loaded;  // the kind's data were loaded when the row ran
};
struct RelocateCall {
  s32 kind;
  u32 oldBase;
  u32 newBase;
};
inline std::vector<CreateCall>& Creates() {
  static std::vector<CreateCall> calls;
  return calls;
}
inline std::vector<RelocateCall>& Relocates() {
  static std::vector<RelocateCall> calls;
  return calls;
}

template <s32 K>
void FakeCreate(EnemyRecord* record, const EnemyPlacement* placement) {
  Creates().push_back({K, record, placement, enemyKindLoaded(K) != 0});
}
template <s32 K>
void FakeRelocate(u32 oldBase, u32 newBase) {
  Relocates().push_back({K, oldBase, newBase});
}
template <s32... K>
void InstallFakes(std::integer_sequence<s32, K...>) {
  ((EnemyCreateTable[K] = FakeCreate<K>), ...);
  ((EnemyRelocateTable[K] = K < kEnemyBaseKindCount ? FakeRelocate<K> : nullptr), ...);
}

constexpr u32 kPlacements = 0x20300000;  // where the tests write placement lists

class EnemyTest : public loadertest::LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    rig_ = std::make_unique<kit::AudioRig>();
    rig_->Start();
    back_ = std::make_unique<kit::ScopedCurrentFolder>(install_.path());
    GetApplication()->SetupDirectories();
    kit::WriteEnemyArchive(install_);
    kit::WriteEnemyBankArchive(install_);
    enemyManagerStateReset();
    enemyTablesReset();
    // The main view is shared state: every test starts from the one the program starts with.
    *stageMainView() = ViewRecord{};
    InstallFakes(std::make_integer_sequence<s32, kEnemyKindCount>{});
    Creates().clear();
    Relocates().clear();
    std::srand(1);
    stage_ = tasktest::Make(25);
    host_ = tasktest::Make(26);
    player_ = reinterpret_cast<CharaRecord*>(
        taskCreate(nullptr, tasktest::Exec, nullptr, nullptr, nullptr, kCharaRecordSize, kTaskIdPlayer, 0));
  }
  void TearDown() override {
    // The folders go back in the order they were entered.
    back_.reset();
    rig_.reset();
    LoaderTest::TearDown();
    enemyManagerStateReset();
    enemyTablesReset();
  }

  // Frames until the condition holds; answers whether it did within the limit.
  template <class F>
  static bool FramesUntil(F done, int limit = 400) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  static bool Loaded(s32 kind) { return enemyKindState(kind)->state == kKindLoaded; }
  // Loads a base kind under task 26 and waits until its loader and every read are done.
  bool Load(s32 kind) {
    enemyKindRequest(host_, kind);
    return FramesUntil([kind] { return Loaded(kind) && !taskGet(kTaskIdLoader); });
  }
  static std::vector<EnemyRecord*> Records(TaskRecord* group) {
    std::vector<EnemyRecord*> out;
    for (TaskRecord* c = group->child; c; c = c->next)
      if (c->exec == enemyRecordExec) out.push_back(reinterpret_cast<EnemyRecord*>(c));
    return out;
  }
  static std::vector<s32> Order() {
    std::vector<s32> out;
    for (s32 i = 0; i < kEnemyDataSlotCount; ++i) out.push_back(enemySlotOrder()[i]->number);
    return out;
  }
  static bool GroupKept(s32 groupKind) {
    for (s32 i = 0; i < kTextureGroupSlots; ++i)
      if (textureGroupTableA()[i].used && textureGroupTableA()[i].groupKind == groupKind) return true;
    return false;
  }

  std::unique_ptr<kit::AudioRig> rig_;
  std::unique_ptr<kit::ScopedCurrentFolder> back_;
  TaskRecord* stage_ = nullptr;
  TaskRecord* host_ = nullptr;
  CharaRecord* player_ = nullptr;
};

}  // namespace enemytest
