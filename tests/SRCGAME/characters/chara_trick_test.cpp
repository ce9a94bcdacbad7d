// Tricks and combos: the points and bonus tables, the trick points, trick banner and combo banner tasks
// under the world root with their slide-in, their drawing and the points they pay into the session
// score; the stage play's entries are recording fakes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FRAMEWORK/leaderboard.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/characters/charaTrick.h"
#include "SRCGAME/framework/task.h"
#include "characters_fixture.h"
#include "kit/store_fixture.h"
#include "trick_calls.h"

namespace charatest {
namespace {

// The trick tasks are created only while a task with this id exists, so the fixture makes an empty
// one under it.
constexpr TaskId kSessionTask = 26;

// One recorded call of a digit-drawing hook. Calls without a symbol are stored with symbol -1, so
// they cannot be mistaken for symbol 0.
struct Digits {
  char kind;  // 'L' left, 'S' with a symbol
  float x, y, z;
  s32 value;
  float scale;
  s32 row;
  s32 symbol;
};

struct Seen {
  std::vector<s32> scores;
  std::vector<Digits> digits;
  bool demo = false;
};
// The hooks are plain function pointers and their lambdas cannot capture, so what they record goes
// through this one static. SetUp replaces it with an empty one to keep the tests apart.
Seen& See() {
  static Seen s;
  return s;
}

// Sums the payments, for tests in which several points tasks pay and their order is of no
// interest.
s32 Total() {
  s32 n = 0;
  for (s32 s : See().scores) n += s;
  return n;
}

class TrickTest : public CharaTest {
 protected:
  // The base SetUp comes first, and the hooks are set on top of what it prepares. The record is
  // made by hand and belongs to no task, so the trick functions are called on it directly and no
  // character exec changes it between frames.
  void SetUp() override {
    CharaTest::SetUp();
    See() = Seen{};
    Calls() = TrickCalls{};
    CharaHooks& h = charaHooks();
    h.sessionScoreAdd = [](s32 points) { See().scores.push_back(points); };
    h.demoPlayWord = [] { return See().demo ? 1 : 0; };
    // Measures any number as 24 wide, which fixes the place of the multiplier: digits at 100 put
    // it at 124. The width pointer may be null.
    h.digitsMeasure = [](s32, float, s32, s32* w, s32*) {
      if (w) *w = 24;
      return 24;
    };
    h.digitsDrawLeft = [](float x, float y, float z, s32 v, float s, s32 row) {
      See().digits.push_back({'L', x, y, z, v, s, row, -1});
    };
    h.digitsDrawWithSymbol = [](float x, float y, float z, s32 v, float s, s32 row, s32 symbol) {
      See().digits.push_back({'S', x, y, z, v, s, row, symbol});
    };
    taskCreate(
        nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(TaskRecord), kSessionTask, 0);
    c_ = std::make_unique<CharaRecord>();
    c_->trickTables[0] = grind_;
    c_->trickTables[1] = grindLow_;
    c_->trickTables[2] = air_;
    c_->trickTables[3] = airLow_;
  }
  CharaRecord* c() { return c_.get(); }
  // Frames until every task of the kinds is gone, at most n.
  void Settle(int n = 200) {
    // The limit keeps a task that never ends from hanging the test. 200 frames are ample, as a
    // banner needs 12 to slide in and 61 to live.
    for (int i = 0; i < n && (Live(kTrickBannerFirst, kTrickPointsLast) > 0); ++i) Frames(1);
  }
  // Counts tasks not marked for killing. A killed task keeps its id until the next task pass, so a
  // plain lookup would still find it.
  static s32 Live(TaskId first, TaskId last) {
    s32 n = 0;
    for (TaskId id = first; id <= last; ++id) {
      TaskRecord* t = taskGet(id);
      n += t && !(t->flags & kTaskKill);
    }
    return n;
  }
  template <class T>
  static std::vector<T*> Tasks(TaskCallback exec) {
    std::vector<T*> out;
    for (TaskId id = kTrickBannerFirst; id <= kTrickPointsLast; ++id) {
      // The exec tells the types apart, since the id range scanned holds trick banners, combo
      // banners and points. The cast relies on the task record being the first member of all
      // three.
      TaskRecord* t = taskGet(id);
      if (t && t->exec == exec && !(t->flags & kTaskKill)) out.push_back(reinterpret_cast<T*>(t));
    }
    return out;
  }
  std::vector<TrickPointsRecord*> Points() { return Tasks<TrickPointsRecord>(trickPointsExec); }
  std::vector<TrickBannerRecord*> Banners() { return Tasks<TrickBannerRecord>(trickBannerExec); }
  std::vector<ComboBannerRecord*> Combos() { return Tasks<ComboBannerRecord>(comboBannerExec); }

  std::unique_ptr<CharaRecord> c_;
  s32 grind_[6] = {0, 1, 2, 3, 4, 5};
  s32 grindLow_[6] = {10, 11, 12, 13, 14, 9};
  // The air tables have two halves: air A reads from entry 0, while air B and air C read from
  // entry 2. The low tables hold different numbers, so the value on a banner shows which table and
  // half were used.
  s32 air_[4] = {0, 1, 16, 17};
  s32 airLow_[4] = {5, 6, 20, 21};
};

TEST_F(TrickTest, ATrickPaysThePointsOfItsComboCountTimesItsMultiplier) {
  struct Case {
    s32 count;
    s32 type;
    s32 points;
    s32 multiplier;
  };
  // The points go by the combo count before the trick is added: 10 at a count of 2, 20 at 3, and
  // from 18 on they stay at 100. The multiplier goes by the type alone here.
  const Case cases[] = {
      {2, kTrickWallRide, 10, 1},   {3, kTrickWallRide, 20, 1},   {17, kTrickWallRide, 80, 1},
      {18, kTrickWallRide, 100, 1}, {19, kTrickWallRide, 100, 1}, {20, kTrickWallRide, 100, 1},
      {45, kTrickWallRide, 100, 1}, {0, kTrickAir, 10, 3},        {0, kTrickAirBig, 10, 6},
      {0, kTrick180, 10, 3},        {0, kTrickTurn, 10, 2},       {0, kTrickGrind, 10, 1},
  };
  for (const Case& k : cases) {
    See().scores.clear();
    c()->comboCount = k.count;
    charaTrickScore(c(), 0, k.type);
    ASSERT_EQ(Points().size(), 1u) << k.count << " " << k.type;
    EXPECT_EQ(Points()[0]->points, k.points) << k.count;
    EXPECT_EQ(Points()[0]->multiplier, k.multiplier) << k.type;
    // The points are paid when their task ends, so the frames have to run before the session score
    // can be compared. A big air at count 0 pays 10 times 6, which is 60.
    Settle();
    EXPECT_EQ(See().scores, std::vector<s32>{k.points * k.multiplier}) << k.count << " " << k.type;
  }
}

TEST_F(TrickTest, TheGrindBonusCounterDoublesTheGrindTypesOnly) {
  // The counter doubles the multiplier of both grind types from 1 to 2 and leaves the wall ride
  // alone. At 0 the grind falls back to 1.
  c()->grindBonusCounter = 1;
  EXPECT_EQ(charaTrickMultiplier(c(), kTrickGrind), 2);
  EXPECT_EQ(charaTrickMultiplier(c(), kTrickGrindFar), 2);
  EXPECT_EQ(charaTrickMultiplier(c(), kTrickWallRide), 1);
  c()->grindBonusCounter = 0;
  EXPECT_EQ(charaTrickMultiplier(c(), kTrickGrind), 1);
}

TEST_F(TrickTest, TheComboBonusByCount) {
  // The bonus rises at 3, 6, 9, 12 and 15 tricks and holds between these steps, so the counts on
  // both sides of a step are listed. From 15 on it stays at 1000.
  const s32 cases[][2] = {{0, 0},    {2, 0},    {3, 50},   {5, 50},    {6, 100},   {8, 100},  {9, 300},
                          {11, 300}, {12, 500}, {14, 500}, {15, 1000}, {16, 1000}, {99, 1000}};
  for (const auto& k : cases) EXPECT_EQ(charaComboBonus(k[0]), k[1]) << k[0];
}

TEST_F(TrickTest, ThreeTricksAndALandingPayTheBonusWithItsBanner) {
  for (int i = 0; i < 3; ++i) charaTrickWallRide(c());
  EXPECT_EQ(c()->comboCount, 3);
  Frames(1);
  // Ending the combo does four things at once: it clears the count, kills the trick banners, makes
  // the combo banner and starts a points task for the bonus.
  charaComboEnd(c());
  EXPECT_EQ(c()->comboCount, 0);
  ASSERT_EQ(Combos().size(), 1u);
  EXPECT_STREQ(Combos()[0]->text, "3 TRICKS!");
  const auto points = Points();
  bool bonus = false;
  // The points of the three tricks are still alive here, so the bonus is searched for among them
  // and not expected at a fixed place.
  for (auto* p : points) bonus |= p->points == 50 && p->multiplier == 1;
  EXPECT_TRUE(bonus) << "a points task of the bonus";
  EXPECT_TRUE(Banners().empty()) << "the trick banners are killed";
  Frames(1);
  taskDisplayFrame();
  bool drawn = false;
  for (const TextDraw& t : Calls().texts) drawn |= t.text == "3 TRICKS!" && t.colour == 0xFFF79C00u;
  EXPECT_TRUE(drawn);
  Settle();
  // The tricks keep their own points although their banners were killed. All three pay 10, since
  // the counts before them were 0, 1 and 2, and the bonus for 3 adds 50.
  EXPECT_EQ(Total(), 10 + 10 + 10 + 50);
}

TEST_F(TrickTest, TwoTricksEndWithoutBonusAndWithoutBanner) {
  charaTrickWallRide(c());
  charaTrickWallRide(c());
  // The two tricks are paid out and forgotten first, so anything found after charaComboEnd could
  // come only from it.
  Settle();
  See().scores.clear();
  charaComboEnd(c());
  EXPECT_TRUE(Points().empty());
  EXPECT_TRUE(Combos().empty());
  EXPECT_EQ(c()->comboCount, 0);
  Settle();
  EXPECT_TRUE(See().scores.empty());
}

TEST_F(TrickTest, FifteenTricksPayAThousand) {
  c()->comboCount = 15;
  charaComboEnd(c());
  ASSERT_EQ(Points().size(), 1u);
  EXPECT_EQ(Points()[0]->points, 1000);
  ASSERT_EQ(Combos().size(), 1u);
  EXPECT_STREQ(Combos()[0]->text, "15 TRICKS!");
}

TEST_F(TrickTest, TheTurnScoresWithoutExtendingTheCombo) {
  c()->comboCount = 4;
  charaTrickTurn(c());
  EXPECT_EQ(c()->comboCount, 4);
  ASSERT_EQ(Points().size(), 1u);
  // The points field holds the table value before multiplying: a count of 4 gives 20, and with the
  // multiplier of 2 the turn pays 40. Its banner lives 15 frames where a grind's has 60.
  EXPECT_EQ(Points()[0]->points, 20);
  EXPECT_EQ(Points()[0]->multiplier, 2);
  ASSERT_EQ(Banners().size(), 1u);
  EXPECT_EQ(Banners()[0]->life, 15);
  EXPECT_STREQ(Banners()[0]->text, "Turn");
}

TEST_F(TrickTest, TheHundredthTrickOfACombo) {
  kit::StoreFixture store;
  store.Start();
  // The four tricks take the count to 99, 100, 101 and 102, so the test passes the hundredth and
  // goes on beyond it.
  c()->comboCount = 98;
  for (int i = 0; i < 4; ++i) {
    charaTrickWallRide(c());
    Frames(1);
  }
  EXPECT_EQ(c()->comboCount, 102);
  s32 unlocked = 0;
  // Counts the unlocks of number 11 by itself. The two tricks after the hundredth must not unlock
  // it again.
  for (s32 a : Calls().achievements) unlocked += a == 11;
  EXPECT_EQ(unlocked, 1);
  EXPECT_TRUE(IsAchievementUnlocked(11));
}

TEST_F(TrickTest, TheSameTrickAgainKeepsItsBannerWithItsLifeBack) {
  charaTrickScore(c(), 3, kTrickGrind);
  // 12 of the 20 frames are the slide and the rest are taken from the life of 60, so the check
  // below sees a life that has really gone down.
  Frames(20);  // slid in and shown for a while
  ASSERT_EQ(Banners().size(), 1u);
  TrickBannerRecord* first = Banners()[0];
  EXPECT_LT(first->life, 60);
  charaTrickScore(c(), 3, kTrickGrind);
  ASSERT_EQ(Banners().size(), 1u);
  // The same type and value reuse the existing task, so the pointer stays equal and the life goes
  // back to 60 without another slide. A different value kills the task and makes a new one.
  EXPECT_EQ(Banners()[0], first);
  EXPECT_EQ(first->life, 60);
  // Another trick replaces it.
  charaTrickScore(c(), 4, kTrickGrind);
  ASSERT_EQ(Banners().size(), 1u);
  EXPECT_NE(Banners()[0], first);
  EXPECT_EQ(Banners()[0]->value, 4);
}

TEST_F(TrickTest, AtMostFourBannersExistAndTheComboStillCounts) {
  // The values differ, so a new banner kills the one before it. No frame runs in between, which
  // leaves the killed ones holding all four ids.
  for (s32 v = 0; v < 5; ++v) charaTrickScore(c(), v, kTrickAir);
  s32 registered = 0;
  for (TaskId id = kTrickBannerFirst; id <= kTrickBannerLast; ++id) registered += taskGet(id) != nullptr;
  EXPECT_EQ(registered, 4) << "the killed banners hold their ids until the next pass";
  // Running out of banner ids must not make a banner spill over into the ids of the combo banners
  // and points.
  for (TaskId id = kTrickBannerLast + 1; id <= kTrickPointsLast; ++id) {
    TaskRecord* t = taskGet(id);
    EXPECT_TRUE(!t || t->exec != trickBannerExec) << id;
  }
  EXPECT_TRUE(Banners().empty()) << "the fifth killed the fourth and found no id";
  // The trick counts for the combo even when no id is left for its banner.
  EXPECT_EQ(c()->comboCount, 5);
  Frames(1);
  charaTrickScore(c(), 9, kTrickAir);
  EXPECT_EQ(Banners().size(), 1u) << "the ids are free again";
}

TEST_F(TrickTest, TheBannerTextByTypeAndValue) {
  struct Case {
    s32 type, value;
    const char* text;  // null: no text
  };
  // Values past the end of a type's names, -1 and the unknown type 7 give a banner without text.
  // For the grinds the far side turns the wording round: value 14 is named Farside for the plain
  // type and loses the word for the far one.
  const Case cases[] = {
      {kTrickGrind, 0, "Soul"},
      {kTrickGrind, 14, "Farside Ally-oop Makio"},
      {kTrickGrind, 15, nullptr},
      {kTrickGrindFar, 0, "Farside Soul"},
      {kTrickGrindFar, 14, "Ally-oop Makio"},
      {kTrickGrindFar, -1, nullptr},
      {kTrickAir, 29, "Method 540"},
      {kTrickAirBig, 16, "Back Flip 180"},
      {kTrickAirBig, 30, nullptr},
      {kTrick180, 0, "180"},
      {kTrick180, 1, nullptr},
      {kTrickTurn, 0, "Turn"},
      {kTrickWallRide, 0, "Wall Ride"},
      {kTrickWallRide, 1, nullptr},
      {7, 0, nullptr},
  };
  for (const Case& k : cases) {
    Calls().texts.clear();
    charaTrickScore(c(), k.value, k.type);
    Frames(1);  // the other banners go
    ASSERT_EQ(Banners().size(), 1u) << k.type << " " << k.value;
    TrickBannerRecord* b = Banners()[0];
    if (k.text) {
      EXPECT_STREQ(b->text, k.text) << k.type << " " << k.value;
    } else {
      EXPECT_EQ(b->text, nullptr) << k.type << " " << k.value;
    }
    taskDisplayFrame();
    if (k.text) {
      ASSERT_EQ(Calls().texts.size(), 1u) << k.text;
      EXPECT_EQ(Calls().texts[0].text, k.text);
      EXPECT_EQ(Calls().texts[0].colour, 0xFFFFFFFFu);
    } else {
      EXPECT_TRUE(Calls().texts.empty()) << "a banner without text draws nothing";
    }
    // All six languages give the same English name. A null name is compared as an empty string,
    // because a std::string must not be built from null.
    for (s32 language = 0; language < 6; ++language) {
      const char* name = charaTrickName(language, k.type, k.value);
      EXPECT_EQ(name ? std::string(name) : "", k.text ? k.text : "") << language;
    }
  }
}

TEST_F(TrickTest, TheFlickAndTurnBannersUnlockTheirAchievement) {
  for (s32 type : {kTrickGrind, kTrickAir, kTrickWallRide}) charaTrickScore(c(), 0, type);
  // Other achievements may be recorded by these tricks, so the check is just that number 20 is not
  // among them.
  for (s32 a : Calls().achievements) EXPECT_NE(a, 20);
  Frames(1);
  charaTrick180(c());
  EXPECT_EQ(Calls().achievements.back(), 20);
  Calls().achievements.clear();
  Frames(1);
  charaTrickTurn(c());
  EXPECT_EQ(Calls().achievements, std::vector<s32>{20});
}

TEST_F(TrickTest, TheTasksSlideInThenLiveTheirLife) {
  EXPECT_FLOAT_EQ(charaTrickSlideX(12), -200.0f);
  EXPECT_FLOAT_EQ(charaTrickSlideX(0), 100.0f);
  // The slide follows a quarter sine over the 12 frames left: 300 units off at 12 and none at 0.
  // Halfway it is the sine of 45 degrees, giving about -112.
  EXPECT_NEAR(charaTrickSlideX(6), 100.0f - 300.0f * 0.70710678f, 0.01f);

  charaTrickScore(c(), 0, kTrickWallRide);
  TrickPointsRecord* p = Points()[0];
  TrickBannerRecord* b = Banners()[0];
  EXPECT_FLOAT_EQ(p->x, -200.0f);
  EXPECT_FLOAT_EQ(p->y, 96.0f);
  EXPECT_FLOAT_EQ(p->z, -2.0f);
  EXPECT_FLOAT_EQ(b->y, 140.0f);
  EXPECT_FLOAT_EQ(b->z, -2.0f);
  // The life does not run during the slide, so the counting below starts when both tasks have
  // reached x 100.
  Frames(12);
  EXPECT_FLOAT_EQ(p->x, 100.0f);
  EXPECT_FLOAT_EQ(b->x, 100.0f);
  // The points live 15 more frames, the banner 60.
  int frames = 0;
  while (Live(kTrickPointsFirst, kTrickPointsLast) && frames < 100) {
    Frames(1);
    ++frames;
  }
  EXPECT_EQ(frames, 16) << "the life goes below 0 in its 16th frame";
  EXPECT_EQ(See().scores, std::vector<s32>{10});
  // The frame count goes on from the loop above, so 61 is measured from the end of the slide. A
  // life of 60 lasts one frame more, because the task ends when the life drops below 0.
  while (Live(kTrickBannerFirst, kTrickBannerLast) && frames < 200) {
    Frames(1);
    ++frames;
  }
  EXPECT_EQ(frames, 61);
}

TEST_F(TrickTest, APointsTaskKilledEarlyStillPays) {
  c()->comboCount = 10;
  charaTrickAirC(c(), 0);
  Frames(2);
  // Killed during the slide, the task still pays 50 times 6 in the next pass. The payment hangs on
  // the end of the task and not on its life running out, so tricks cut short lose nothing.
  taskKill(&Points()[0]->task);
  Frames(1);
  EXPECT_EQ(See().scores, std::vector<s32>{300});
}

TEST_F(TrickTest, ThePointsDrawTheirDigitsAndTheMultiplierAfterThem) {
  c()->comboCount = 6;
  charaTrickAirA(c(), 0);
  // After 12 frames the slide is over and x is exactly 100. The count of 6 gives 30 points and the
  // air a multiplier of 3.
  Frames(12);
  taskDisplayFrame();
  ASSERT_EQ(See().digits.size(), 2u);
  const Digits& d = See().digits[0];
  EXPECT_EQ(d.kind, 'L');
  EXPECT_FLOAT_EQ(d.x, 100.0f);
  EXPECT_FLOAT_EQ(d.y, 96.0f);
  EXPECT_FLOAT_EQ(d.z, -2.0f);
  EXPECT_EQ(d.value, 30);
  EXPECT_EQ(d.row, 1);
  EXPECT_FLOAT_EQ(d.scale, 1.0f);
  const Digits& m = See().digits[1];
  EXPECT_EQ(m.kind, 'S');
  EXPECT_FLOAT_EQ(m.x, 124.0f) << "after the digits' width";
  EXPECT_EQ(m.value, 3);
  EXPECT_EQ(m.symbol, 0);

  Settle();
  See().digits.clear();
  charaTrickWallRide(c());
  Frames(1);
  taskDisplayFrame();
  // The wall ride has a multiplier of 1, so one call for the points is all that is recorded.
  ASSERT_EQ(See().digits.size(), 1u) << "a multiplier of 1 is not drawn";
}

TEST_F(TrickTest, TheTablesOfTheKindGiveTheValues) {
  struct Case {
    const char* what;
    void (*score)(CharaRecord*, s32);
    s32 arg;
    s32 lowMotion, mirrorSide;
    s32 value, type;
  };
  // lowMotion switches to the low table, and mirrorSide changes the type of a grind but not its
  // value. Air B with 1 reads entry 3 of air_, which is 17; air C in the low half with 0 reads
  // entry 2 of airLow_, which is 20.
  const Case cases[] = {
      {"grind", charaTrickGrind, 2, 0, 0, 2, kTrickGrind},
      {"grind far side", charaTrickGrind, 2, 0, 1, 2, kTrickGrindFar},
      {"grind low half", charaTrickGrind, 5, 1, 0, 9, kTrickGrind},
      {"air A", charaTrickAirA, 1, 0, 0, 1, kTrickAir},
      {"air B", charaTrickAirB, 1, 0, 0, 17, kTrickAir},
      {"air C low half", charaTrickAirC, 0, 1, 0, 20, kTrickAirBig},
  };
  for (const Case& k : cases) {
    // The banner of the case before must be gone, since the check expects exactly one.
    Settle();
    c()->lowMotion = k.lowMotion;
    c()->mirrorSide = k.mirrorSide;
    k.score(c(), k.arg);
    ASSERT_EQ(Banners().size(), 1u) << k.what;
    EXPECT_EQ(Banners()[0]->value, k.value) << k.what;
    EXPECT_EQ(Banners()[0]->type, k.type) << k.what;
  }
}

TEST_F(TrickTest, NothingScoresInTheAttractDemoOrWithoutATally) {
  // Variant 0 is the demo and variant 1 the kCharaNoTally flag. Either one stops all four calls
  // before they touch anything, so even the reset leaves the count at 5 and the distance at 3.
  for (int variant = 0; variant < 2; ++variant) {
    See().demo = variant == 0;
    c()->flags = variant == 1 ? static_cast<u32>(kCharaNoTally) : 0u;
    c()->comboCount = 5;
    c()->trickDistance = 3.0f;
    charaTrickWallRide(c());
    charaTrickGrind(c(), 0);
    charaComboEnd(c());
    charaComboReset(c());
    EXPECT_EQ(Live(kTrickBannerFirst, kTrickPointsLast), 0) << variant;
    EXPECT_EQ(c()->comboCount, 5) << variant;
    EXPECT_FLOAT_EQ(c()->trickDistance, 3.0f) << variant;
  }
}

TEST_F(TrickTest, TheComboResetDropsTheComboWithoutPaying) {
  c()->comboCount = 9;
  c()->trickDistance = 7.0f;
  charaTrickWallRide(c());
  // The first trick is paid and cleared away, so that what is recorded later belongs to the second
  // trick, scored at a count of 10.
  Settle();
  See().scores.clear();
  charaTrickWallRide(c());
  charaComboReset(c());
  EXPECT_EQ(c()->comboCount, 0);
  EXPECT_FLOAT_EQ(c()->trickDistance, 0.0f);
  EXPECT_TRUE(Banners().empty());
  EXPECT_TRUE(Combos().empty());
  Settle();
  // The count had reached 11, for which charaComboEnd would have added 300. The reset drops that
  // bonus but leaves the points task that was already running, and it pays its 50.
  EXPECT_EQ(See().scores, std::vector<s32>{50}) << "only the trick's own points";
}

TEST_F(TrickTest, WithoutTheWorldRootNoTaskIsMadeButTheComboCounts) {
  taskKill(taskGet(kSessionTask));
  // A killed task can still be found by its id until a pass removes it, so one frame has to run
  // before the trick.
  Frames(1);
  charaTrickWallRide(c());
  EXPECT_EQ(Live(kTrickBannerFirst, kTrickPointsLast), 0);
  EXPECT_EQ(c()->comboCount, 1);
}

}  // namespace
}  // namespace charatest
