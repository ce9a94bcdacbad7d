// The enemies' sounds: the packed id to bank mapping, the effects-off word, and the loop-sound task over
// frames (footstep levels, near before far, the 500 cut-off, one sound per category).
#include <gtest/gtest.h>

#include <vector>

#include "KAPPO/kpView.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/enemies/enemySound.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/stages/stageState.h"
#include "enemies_fixture.h"

namespace {

using enemytest::EnemyTest;

s32 g_demo;
s32 DemoWord() { return g_demo; }
s32 SoundIdOfKind5(s32 event, s32 argument) { return event == 1 ? enemySoundId(5, argument) : -1; }

class EnemySoundTest : public EnemyTest {
 protected:
  void SetUp() override {
    EnemyTest::SetUp();
    g_demo = 0;
    charaHooks().demoPlayWord = DemoWord;
    ViewRecord* v = stageMainView();
    v->position = {0, 0, 0};
    v->direction = {0, 0, 1};
  }
  void TearDown() override {
    charaHooksReset();
    EnemyTest::TearDown();
  }
  // Gives kind k the data slot as a loaded kind does.
  static void Slot(s32 kind, s32 slot) { enemyKindState(kind)->slot = static_cast<s8>(slot); }
  static EnemySoundTask* Loop() { return reinterpret_cast<EnemySoundTask*>(taskGet(kTaskIdEnemySound)); }
  // The sound tasks under the loop task.
  static std::vector<SoundEffectTaskRecord*> Sounds() {
    std::vector<SoundEffectTaskRecord*> out;
    for (TaskRecord* c = Loop()->task.child; c; c = c->next)
      if (!(c->flags & kTaskKill)) out.push_back(reinterpret_cast<SoundEffectTaskRecord*>(c));
    return out;
  }
};

TEST_F(EnemySoundTest, SoundIdsChooseTheBank) {
  Slot(1, 2);
  Slot(3, -1);
  Slot(2, 0);
  const Point3 p{1, 2, 3};
  const struct {
    s32 id;
    s32 bank;  // -1: nothing plays
    s32 value;
    s32 type;
  } cases[] = {
      {enemySoundId(23, 0), 11, 49, 5},
      {enemySoundId(24, 0), 12, 33, 5},
      {enemySoundId(1, 0), 13, kEnemyKindRows[1].soundBank, 5},
      {enemySoundId(2, 0), -1, 0, 0},  // a kind without a bank of its own
      {enemySoundCommon(3), 15, -1, 0},
      {enemySoundId(3, 0), -1, 0, 0},   // never had a slot
      {enemySoundId(25, 0), -1, 0, 0},  // no sound-bank row
      {-1, -1, 0, 0},
  };
  for (const auto& c : cases) {
    SoundEffectTaskRecord* t = enemyPlaySoundAt(host_, &p, c.id);
    if (c.bank < 0) {
      EXPECT_EQ(t, nullptr) << std::hex << c.id;
      continue;
    }
    ASSERT_NE(t, nullptr) << std::hex << c.id;
    EXPECT_EQ(t->kind, c.bank) << std::hex << c.id;
    EXPECT_EQ(t->type, c.type);
    if (c.type == 5) {
      EXPECT_EQ(t->value, c.value);
    }
    EXPECT_EQ(t->source.position[2], 3.0f);
    taskKill(&t->task);
  }
  // Effects off: nothing, but the event form still plays (types 7 and 8).
  g_demo = 1;
  EXPECT_EQ(enemyPlaySoundAt(host_, &p, enemySoundId(23, 0)), nullptr);
  EXPECT_EQ(enemyPlaySoundVoice(host_, &p, 1), nullptr);
  SoundEffectTaskRecord* e = enemyPlaySoundAtEvent(host_, &p, enemySoundId(23, 0));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->type, 8);
  SoundEffectTaskRecord* c = enemyPlaySoundAtEvent(host_, &p, enemySoundCommon(3));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->type, 7);
}

TEST_F(EnemySoundTest, VoiceBanksAndKindSounds) {
  const Point3 p{0, 0, 0};
  SoundEffectTaskRecord* plus = enemyPlaySoundVoice(host_, &p, 1);
  SoundEffectTaskRecord* minus = enemyPlaySoundVoice(host_, &p, -2);
  ASSERT_NE(plus, nullptr);
  ASSERT_NE(minus, nullptr);
  EXPECT_EQ(plus->kind, 16);
  EXPECT_EQ(minus->kind, 17);
  EXPECT_EQ(minus->soundNumber, 2);

  Slot(5, 1);
  EnemySoundIdTable[5] = SoundIdOfKind5;
  SoundEffectTaskRecord* k = enemyPlayKindSound(host_, &p, 5, 1, 0);
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->kind, 12);
  EXPECT_EQ(enemyPlayKindSound(host_, &p, 5, 2, 0), nullptr);  // -1
  EXPECT_EQ(enemyPlayKindSound(host_, &p, 6, 1, 0), nullptr);  // no function
  EXPECT_EQ(enemyPlayKindSound(host_, &p, 33, 1, 0), nullptr);
  EXPECT_EQ(enemyPlayKindSound(host_, &p, -1, 1, 0), nullptr);
}

TEST_F(EnemySoundTest, FootstepLevelsFollowTheMovingCount) {
  enemySoundTaskCreate();
  ASSERT_NE(Loop(), nullptr);
  EXPECT_EQ(Loop()->task.parent, host_);
  const Point3 near{0, 0, 50};
  const struct {
    std::vector<s32> squads;
    s32 level;
  } frames[] = {{{1}, 0}, {{1}, 0}, {{3}, 1}, {{2, 2}, 2}, {{}, -1}, {{1, 1}, 1}};
  SoundEffectTaskRecord* last = nullptr;  // compared, never followed: a replaced sound is gone
  s32 lastLevel = -1;
  for (const auto& f : frames) {
    for (s32 n : f.squads) enemySoundReportGroup(&near, n);
    Frame();
    EXPECT_EQ(Loop()->footstepLevel, f.level);
    if (f.level < 0) {
      EXPECT_EQ(Loop()->footstep, nullptr);
      last = nullptr;
      lastLevel = -1;
      continue;
    }
    ASSERT_NE(Loop()->footstep, nullptr);
    EXPECT_EQ(Loop()->footstep->kind, 15);
    EXPECT_EQ(Loop()->footstep->soundNumber, 3 + f.level);
    if (last && lastLevel == f.level) {
      EXPECT_EQ(Loop()->footstep, last);  // kept while the level stays
    }
    last = Loop()->footstep;
    lastLevel = f.level;
  }
}

TEST_F(EnemySoundTest, NearFootstepsBeatFarOnes) {
  enemySoundTaskCreate();
  const Point3 far{0, 0, 300}, farther{0, 0, 400}, near{0, 0, 150};
  // A far report counts only while nothing is near.
  enemySoundReportGroup(&far, 4);
  enemySoundReportGroup(&near, 1);
  enemySoundReportGroup(&farther, 4);
  Frame();
  EXPECT_EQ(Loop()->footstepLevel, 0);
  EXPECT_EQ(Loop()->footstep->source.position[2], 150.0f);
  // Only far ones: the nearest gives the count.
  enemySoundReportGroup(&farther, 1);
  enemySoundReportGroup(&far, 4);
  Frame();
  EXPECT_EQ(Loop()->footstepLevel, 2);
  EXPECT_EQ(Loop()->footstep->source.position[2], 300.0f);
  // At 500 nothing is heard.
  const Point3 edge{0, 0, 500};
  enemySoundReportGroup(&edge, 4);
  Frame();
  EXPECT_EQ(Loop()->footstepLevel, -1);
}

TEST_F(EnemySoundTest, ACategoryPlaysOnceAtItsNearestEmitter) {
  enemySoundTaskCreate();
  const Point3 a{0, 0, 100}, b{0, 0, 40}, edge{0, 0, 500};
  enemySoundReportNearest(&a, 0);
  enemySoundReportNearest(&b, 0);
  enemySoundReportNearest(&edge, 3);
  enemySoundReportNearest(&b, 13);  // refused
  Frame();
  ASSERT_NE(Loop()->category[0], nullptr);
  EXPECT_EQ(Loop()->category[0]->kind, 15);
  EXPECT_EQ(Loop()->category[0]->soundNumber, 18);
  EXPECT_EQ(Loop()->category[0]->source.position[2], 40.0f);
  EXPECT_EQ(Loop()->category[3], nullptr);
  SoundEffectTaskRecord* first = Loop()->category[0];
  // Following the nearest, one sound.
  enemySoundReportNearest(&a, 0);
  Frame();
  EXPECT_EQ(Loop()->category[0], first);
  EXPECT_EQ(first->source.position[2], 100.0f);
  // No report: stopped.
  Frame();
  EXPECT_EQ(Loop()->category[0], nullptr);
  // Category 2 plays cue 0 of bank 5, not while effects are off.
  g_demo = 1;
  enemySoundReportNearest(&a, 2);
  Frame();
  EXPECT_EQ(Loop()->category[2], nullptr);
  g_demo = 0;
  enemySoundReportNearest(&a, 2);
  Frame();
  ASSERT_NE(Loop()->category[2], nullptr);
  EXPECT_EQ(Loop()->category[2]->kind, 5);
  EXPECT_EQ(Loop()->category[2]->soundNumber, 0);
}

}  // namespace
