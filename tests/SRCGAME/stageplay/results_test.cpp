// The stage results: the bonuses, the ranks, the best-five lists and stage bests of the save record with
// their uploads, the progress a clear applies, and the result task over frames.
#include "SRCGAME/stageplay/results.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/padState.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/text.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/stageplay/GAMECLEAR.h"
#include "SRCGAME/stageplay/digits.h"
#include "SRCGAME/stageplay/gameOver.h"
#include "SRCGAME/stageplay/hudCounters.h"
#include "SRCGAME/stageplay/stagePlayData.h"
#include "SRCGAME/stageplay/timeHud.h"
#include "hud_fixture.h"
#include "kit/record_lists.h"
#include "kit/stageplay_block_writer.h"
#include "pause_wraps.h"
#include "results_wraps.h"

namespace {

using Uploads = std::vector<std::pair<s32, s32>>;

// One scene record's worth of settings. Tests name only the fields that matter to them, in the
// order declared here, and the rest keep these defaults.
struct SceneOf {
  s32 type = 0;
  s32 progress = 1;
  s32 set = 0;
  s32 category = 0;
  // The table ends at -1, so it may have any length.
  std::vector<s32> ranks = {1000, 2000, 3000, 4000, 5000, -1};
  s32 time = 20;
};

class ResultsTest : public hudtest::HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    resulttest::uploads() = resulttest::Uploads{};
    resulttest::uploads().active = true;
    // These two globals outlive a test, so they are reset here to keep one test's choice out of
    // the next.
    continueChoiceWord = 0;
    runFeatFlagByte = 0;
  }
  void TearDown() override {
    resulttest::uploads() = resulttest::Uploads{};
    HudTest::TearDown();
  }
  // Builds a list of one scene in console layout, places it in the image and selects it. The
  // selection comes last because it needs the list in place.
  void WriteScene(const SceneOf& s) {
    kit::SceneListFile list(1, kit::kSceneListConsole);
    list[0].type = s.type;
    list[0].progress = s.progress;
    list[0].missionSet = s.set;
    list[0].category = s.category;
    list[0].time = s.time;
    std::vector<uint32_t> words;
    // The cast keeps the bits, so the closing -1 is stored as 0xFFFFFFFF and reads back as -1
    // through the s32 pointer.
    for (s32 r : s.ranks) words.push_back(static_cast<uint32_t>(r));
    list[0].rankTable = kit::ConsolePointer<s32>(list.PlaceWords(words));
    kit::PlaceInImage(kSceneListAddress, list.Bytes());
    sceneRecordSelect(0);
  }
  TaskRecord* MakeFlow() {
    TaskRecord* t = taskCreate(
        nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(FlowTaskRecord), 6, 0);
    // -1 is no game mode, so a mode found here later was requested during the test.
    reinterpret_cast<FlowTaskRecord*>(t)->requestedMode = static_cast<GameMode>(-1);
    return t;
  }
  Uploads& Sent() { return resulttest::uploads().sent; }
  std::vector<s32>& Achievements() { return hudtest::recorded().achievements; }
  SaveRecordEntry& At(s32 board, s32 i) { return Save().tables[board][i]; }
};

// ---- Bonuses and ranks.

TEST_F(ResultsTest, BonusesAsTheScreenCountsThem) {
  // The share of health is cut to whole percent before it is multiplied by 30: 999 of 1000 is 99
  // percent and gives 2970, not 2997. Full health gives 6000, twice what 100 x 30 would, and a
  // maximum of 0 or less gives 0 instead of a division.
  struct Case {
    s32 health, maximum, expected;
  } cases[] = {{1000, 1000, 6000}, {999, 1000, 2970}, {500, 1000, 1500}, {0, 1000, 0}, {10, 0, 0}, {5, -3, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(resultHealthBonus(c.health, c.maximum), c.expected) << c.health << "/" << c.maximum;
  // The values fit 30 points for each whole second of 30 frames: 100 frames hold 3 seconds and
  // give 90, 29 frames hold none.
  EXPECT_EQ(resultTimeBonus(100), 90);
  EXPECT_EQ(resultTimeBonus(29), 0);
  // Frames become hundredths of a second, rounded down: 61 x 100 / 30 is 203.
  EXPECT_EQ(resultTimeHundredths(61), 203);
  EXPECT_EQ(resultTimeHundredths(30), 100);
}

// The score's rank is the number of entries it reaches, up to 5: 2500 reaches 1000 and 2000 and
// gets 2, and 99999 gets 5 although the table has six entries. In the short table the -1 stops the
// count at 2.
TEST_F(ResultsTest, RanksByScoreAndByTime) {
  const s32 table[] = {1000, 2000, 3000, 4000, 5000, 6000, -1};
  const s32 shortTable[] = {1000, 2000, -1};
  struct Case {
    const s32* table;
    s32 total, rank;
  } score[] = {{table, 999, 0}, {table, 1000, 1}, {table, 2500, 2}, {table, 99999, 5}, {shortTable, 99999, 2}};
  for (const Case& c : score) EXPECT_EQ(resultRankByScore(c.table, c.total), c.rank) << c.total;
  // Seconds, best first: a time taken above an entry's x 30 frames earns that index.
  const s32 times[] = {60, 40, 20, -1};
  struct TimeCase {
    s32 taken, rank;
  } time[] = {{1801, 0}, {1800, 1}, {1000, 2}, {500, 3}};
  // The comparison is strict: 1801 is above 60 x 30 = 1800 and gets index 0, while 1800 is not and
  // falls to index 1. 500 is not even above 20 x 30 = 600, so it gets 3, the number of entries.
  for (const TimeCase& c : time) EXPECT_EQ(resultRankByTime(times, c.taken), c.rank) << c.taken;
}

// ---- Records.

TEST_F(ResultsTest, ScoreListsInsertBelowEqualValuesAndDropTheLast) {
  for (s32 i = 0; i < 5; ++i) At(4 + 2, i) = {static_cast<u32>(500 - 100 * i), 1, 0, 0, 0};  // 500..100
  // Scene type 2 of district 1 (set 1) keeps its list in board 4 x 1 + 2.
  EXPECT_EQ(resultRecordScore(&Save(), 2, 1, 6, 300, 3, 4), 3);
  // 500, 400 and the old 300 stay ahead of the new 300, which takes place 3 and pushes 200 down to
  // place 4.
  EXPECT_EQ(At(6, 2).value, 300u);
  EXPECT_EQ(At(6, 3).value, 300u);
  EXPECT_EQ(At(6, 3).grade, 3);
  EXPECT_EQ(At(6, 3).character, 4);
  EXPECT_EQ(At(6, 3).progress, 6);
  EXPECT_EQ(At(6, 4).value, 200u);  // 100 dropped out
  // The upload pairs the board with the new score, and it is sent although the score only came in
  // at place 3.
  EXPECT_EQ(Sent(), (Uploads{{6, 300}}));
  // 50 is below all five entries; the answer 5 is one past the last place and means that the score
  // was not listed.
  EXPECT_EQ(resultRecordScore(&Save(), 2, 1, 6, 50, 0, 4), 5);
  EXPECT_EQ(resultRecordScore(&Save(), 1, 1, 6, 9000, 5, 4), 0);  // type 1: board 4 d + 3
  EXPECT_EQ(At(7, 0).value, 9000u);
  EXPECT_EQ(resultRecordScore(&Save(), 8, 0, 1, 10, 5, 4), 0);  // type 8: board 4 d + 1
  EXPECT_EQ(At(1, 0).value, 10u);
}

TEST_F(ResultsTest, StageBestsKeepTheBetterAndUploadTheDistrictsSum) {
  // Stage 1 starts at 700 and stage 3 at 100, so the district's sum is 800 before the first
  // result.
  At(0, 1) = {700, 2, 0, 2, 0};
  At(0, 3) = {100, 1, 0, 4, 0};
  resultRecordScore(&Save(), 0, 0, 2, 500, 1, 3);  // progress 2 of set 0: stage 1, holding more
  EXPECT_EQ(At(0, 1).value, 700u);
  resultRecordScore(&Save(), 0, 0, 2, 900, 4, 3);
  EXPECT_EQ(At(0, 1).value, 900u);
  EXPECT_EQ(At(0, 1).grade, 4);
  // Both results send the sum of the district's stages, even the one that changed nothing: first
  // 700 + 100 = 800, then 900 + 100 = 1000.
  EXPECT_EQ(Sent(), (Uploads{{0, 800}, {0, 1000}}));
  resultRecordScore(&Save(), 0, 4, 22, 4000, 5, 3);  // set 4 is district 3
  // District 3 starts at board 4 x 3 = 12, and progress 22 is the first stage of its set.
  EXPECT_EQ(At(12, 0).value, 4000u);
  EXPECT_EQ(Sent().back(), (std::pair<s32, s32>{12, 4000}));
}

TEST_F(ResultsTest, ResultsThatKeepNothing) {
  struct Case {
    const char* what;
    s32 type, set, progress, character;
  } cases[] = {
      {"character above 15", 0, 0, 2, 16},
      {"character above 15, list", 2, 0, 2, 16},
      {"stage index outside 0 to 4 of set 0", 0, 0, 13, 3},  // 13 - 1 = 12
      {"stage index outside 0 to 4", 0, 1, 12, 3},           // set 1: 12 - 5 = 7
      {"progress not a story stage", 0, 0, 14, 3},
      {"set without a district", 0, 3, 2, 3},
      {"set 6 without a district", 2, 6, 2, 3},
  };
  for (const Case& c : cases) {
    // The whole save is copied before each call, so a stray write to any field would show, not
    // only one to the lists.
    std::array<u8, sizeof(SaveRecord)> before = save;
    Sent().clear();
    const s32 place = resultRecordScore(&Save(), c.type, c.set, c.progress, 123456, 5, c.character);
    EXPECT_EQ(place, 5) << c.what;
    EXPECT_TRUE(before == save) << c.what;
    EXPECT_TRUE(Sent().empty()) << c.what;
  }
  std::array<u8, sizeof(SaveRecord)> before = save;
  // The second argument of the time list is the set. Set 3 has no district and character 16 is
  // above 15, so both calls answer 5 and leave the save alone.
  EXPECT_EQ(resultRecordTime(&Save(), 3, 1, 61, 5, 3), 5);
  EXPECT_EQ(resultRecordTime(&Save(), 0, 1, 61, 5, 16), 5);
  EXPECT_TRUE(before == save);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(ResultsTest, TimeListAscendsWithZeroAsEmpty) {
  // District 2 keeps its times in board 4 x 2 + 1 = 9. Lower is better here, so an empty entry's 0
  // must not count as a time, or it would stay ahead of 203.
  EXPECT_EQ(resultRecordTime(&Save(), 2, 9, 61, 2, 5), 0);
  EXPECT_EQ(At(9, 0).value, 203u);
  EXPECT_EQ(Sent(), (Uploads{{9, 203}}));
  EXPECT_EQ(resultRecordTime(&Save(), 2, 9, 90, 1, 5), 1);  // 300 after 203
  EXPECT_EQ(resultRecordTime(&Save(), 2, 9, 61, 3, 6), 1);  // equal to 203: below it
  // The second 203 goes below the first, so the earlier holder keeps place 0 and 300 moves from
  // place 1 to place 2.
  EXPECT_EQ(At(9, 1).character, 6);
  EXPECT_EQ(At(9, 2).value, 300u);
  EXPECT_EQ(resultRecordTime(&Save(), 5, 27, 30, 3, 6), 0);  // set 5 is district 4
  EXPECT_EQ(At(17, 0).value, 100u);
}

// ---- Progress.

TEST_F(ResultsTest, ProgressByStage) {
  // Each case seeds a zeroed save through before, applies one stage's progress and inspects the
  // save through check. The list at the end holds the achievements expected, in the order they are
  // reported.
  struct Case {
    const char* what;
    s32 p, category, set;
    void (*before)(SaveRecord&);
    void (*check)(const SaveRecord&);
    std::vector<s32> achievements;
  } cases[] = {
      {"p 0, 18",
       0,
       18,
       6,
       nullptr,
       [](const SaveRecord& r) {
         EXPECT_EQ(r.characterStates[1], 1);
         // The spots lie in three layers of 37, so design 1 is found at 1, 1 + 37 = 38 and 1 + 74
         // = 75, and all three are given at once.
         EXPECT_EQ(r.spots[1] & 1, 1);
         EXPECT_EQ(r.spots[38] & 1, 1);
         EXPECT_EQ(r.spots[75] & 1, 1);
         EXPECT_EQ(r.cleared[0], 1);
       },
       {}},
      {"p 0, 21", 0, 21, 6, nullptr, [](const SaveRecord& r) { EXPECT_EQ(r.characterStates[2], 1); }, {0}},
      {"p 3",
       3,
       0,
       0,
       [](SaveRecord& r) { r.characterStates[6] = 1; },
       [](const SaveRecord& r) {
         // State 3 goes from 0 to 2, whereas the 1 seeded in state 6 must survive; a value that is
         // already there is not overwritten.
         EXPECT_EQ(r.characterStates[3], 2);
         EXPECT_EQ(r.characterStates[6], 1);  // known: kept
       },
       {2}},
      {"p 5",
       5,
       0,
       1,
       [](SaveRecord& r) { r.chapter = 0; },
       [](const SaveRecord& r) {
         EXPECT_EQ(r.characterStates[9], 2);
         // The chapter moves from 0 to 1 here, while the next case starts at 1 and must stay
         // there.
         EXPECT_EQ(r.chapter, 1);
       },
       {}},
      {"p 9 keeps a chapter",
       9,
       0,
       1,
       [](SaveRecord& r) { r.chapter = 1; },
       [](const SaveRecord& r) {
         EXPECT_EQ(r.characterStates[7], 2);
         EXPECT_EQ(r.chapter, 1);
       },
       {}},
      {"p 14, 26", 14, 26, 6, nullptr, [](const SaveRecord& r) { EXPECT_EQ(r.characterStates[5], 1); }, {}},
      {"p 15, 28",
       15,
       28,
       6,
       nullptr,
       [](const SaveRecord& r) {
         EXPECT_EQ(r.characterStates[6], 1);
         EXPECT_EQ(r.characterStates[3], 1);
         // Only one layer of each design is given here: design 3 in the third layer and design 7
         // in the second.
         EXPECT_EQ(r.spots[3 + 74] & 1, 1);
         EXPECT_EQ(r.spots[7 + 37] & 1, 1);
       },
       {}},
      {"p 21 clears the story",
       21,
       0,
       6,
       [](SaveRecord& r) {
         r.clearCount = 4;
         r.cleared[5] = r.cleared[22] = r.cleared[14] = 1;
         r.chapter = 2;
       },
       [](const SaveRecord& r) {
         // Clearing the story adds one to the count and returns the chapter to 0. The cleared
         // marks of 5, 22 and even 21 itself are wiped for another run, but the mark of 14 stays.
         EXPECT_EQ(r.clearCount, 5u);
         EXPECT_EQ(r.cleared[5], 0);
         EXPECT_EQ(r.cleared[22], 0);
         EXPECT_EQ(r.cleared[21], 0);
         EXPECT_EQ(r.cleared[14], 1);
         EXPECT_EQ(r.chapter, 0);
       },
       {4, 14}},
      {"p 21 held at the top, flag bit set",
       21,
       0,
       6,
       [](SaveRecord& r) {
         // One more clear would wrap this count to 0, so it has to stay at its top value. With
         // flagByte already 1, achievement 14 is not reported again and only 4 remains.
         r.clearCount = 0xFFFFFFFFu;
         r.flagByte = 1;
       },
       [](const SaveRecord& r) { EXPECT_EQ(r.clearCount, 0xFFFFFFFFu); },
       {4}},
      {"p 27", 27, 0, 5, nullptr, [](const SaveRecord& r) { EXPECT_EQ(r.percentages[4], 0); }, {3}},
  };
  for (const Case& c : cases) {
    // Progress adds to what the save holds, so each case begins from zero to keep earlier unlocks
    // out of its result.
    save.fill(0);
    Achievements().clear();
    if (c.before) c.before(Save());
    resultApplyProgressTo(&Save(), c.p, c.category, c.set, 0x40);
    SCOPED_TRACE(c.what);
    c.check(Save());
    // 0x40 is the last argument of the call above; its bit must end up in flagWord whatever the
    // stage.
    EXPECT_EQ(Save().flagWord & 0x40u, 0x40u);
    EXPECT_EQ(Achievements(), c.achievements);
  }
}

TEST_F(ResultsTest, CompletionPercentagesOfTheSets) {
  struct Case {
    s32 set, board, entries, grade, percentage, character, design;
  } cases[] = {
      {0, 0, 4, 5, 100, 11, 32}, {1, 4, 4, 5, 100, 10, 30}, {2, 8, 5, 5, 100, 12, 31},
      {0, 0, 4, 3, 60, -1, -1},  {2, 8, 5, 2, 40, -1, -1},
  };
  for (const Case& c : cases) {
    save.fill(0);
    // A set's percentage is the sum of its grades against 5 for each stage: four stages of grade 3
    // give 12 of 20, or 60, and five of grade 2 give 10 of 25, or 40. The character and the design
    // are checked where the set reaches 100; -1 marks a case without them.
    for (s32 i = 0; i < c.entries; ++i) At(c.board, i) = {100, static_cast<u8>(c.grade), 0, 0, 0};
    resultApplyProgressTo(&Save(), 2, 0, c.set, 0);
    EXPECT_EQ(Save().percentages[c.set], c.percentage) << c.set;
    if (c.character >= 0) {
      EXPECT_EQ(Save().characterStates[c.character], 1) << c.set;
      EXPECT_EQ(Save().spots[c.design] & 1, 1) << c.set;
    }
  }
  // A damaged grade counts as 0; the other sets read the grade of their only stage.
  save.fill(0);
  // 200 is beyond the top grade of 5, so it adds nothing, and the 5 of the next stage alone gives
  // 5 of 20, or 25 percent.
  At(0, 0).grade = 200;
  At(0, 1).grade = 5;
  resultApplyProgressTo(&Save(), 2, 0, 0, 0);
  EXPECT_EQ(Save().percentages[0], 25);
  At(12, 0).grade = 3;
  // Sets 4 and 5 store their percentage one index lower than their number, and one grade decides
  // it: 3 of 5 is 60.
  resultApplyProgressTo(&Save(), 22, 0, 4, 0);
  EXPECT_EQ(Save().percentages[3], 60);
  At(16, 0).grade = 5;
  resultApplyProgressTo(&Save(), 27, 0, 5, 0);
  EXPECT_EQ(Save().percentages[4], 100);
  resultApplyProgressTo(&Save(), 14, 0, 0, 0);  // outside 1 to 13: set 0 kept
  EXPECT_EQ(Save().percentages[0], 25);
}

TEST_F(ResultsTest, WholeGameAchievements) {
  // Gives every entry of every board the same grade and a small score, so no stage is left without
  // a result.
  auto fill = [&](u8 grade) {
    for (s32 b = 0; b < kSaveRecordTables; ++b)
      for (s32 i = 0; i < kSaveRecordTableEntries; ++i) At(b, i) = {10, grade, 0, 0, 0};
  };
  save.fill(0);
  fill(5);
  Save().percentages[3] = Save().percentages[4] = 100;
  // This one clear is all that sets the first run apart from the second, which lacks both
  // character 13 and achievement 17.
  Save().clearCount = 1;
  resultApplyProgressTo(&Save(), 30, 0, 6, 0);
  EXPECT_EQ(Save().characterStates[13], 1);
  EXPECT_EQ(Achievements(), (std::vector<s32>{17, 6}));
  EXPECT_EQ(Save().spots[96] & 1, 1);
  // With no clear, character 13 waits and step 6 is skipped.
  save.fill(0);
  fill(5);
  Achievements().clear();
  Save().percentages[3] = Save().percentages[4] = 100;
  resultApplyProgressTo(&Save(), 30, 0, 6, 0);
  EXPECT_EQ(Save().characterStates[13], 0);
  EXPECT_EQ(Achievements(), (std::vector<s32>{6}));
  // Every character and every ordinary design.
  save.fill(0);
  Achievements().clear();
  // States 0 to 14 are all set to 1, and in the spots below designs 0 to 33 of each layer; the
  // last three of the 37 stay empty and are not needed for the achievements.
  for (s32 c = 0; c < 15; ++c) Save().characterStates[c] = 1;
  for (s32 l = 0; l < 3; ++l)
    for (s32 n = 0; n < 34; ++n) Save().spots[37 * l + n] = 1;
  resultApplyProgressTo(&Save(), 30, 0, 6, 0);
  EXPECT_EQ(Achievements(), (std::vector<s32>{9, 7}));
  // Entry 108 is 2 x 37 + 34, the first design past those filled above, so the call itself must
  // have set it.
  EXPECT_EQ(Save().spots[108] & 1, 1);
}

TEST_F(ResultsTest, UnlockIndexAndItsTables) {
  struct Case {
    s32 p, c, index, event;
  } cases[] = {{0, 18, 1, 13}, {0, 21, 2, 14},   {0, 5, -1, -1}, {14, 26, 5, 11}, {15, 28, 3, 12}, {15, 1, 6, 56},
               {16, 7, 9, 51}, {17, 24, 14, 69}, {18, 0, 4, 45}, {19, 10, 7, 81}, {20, 3, 8, 70},  {21, 0, -1, -1}};
  for (const Case& c : cases) {
    // For some stages the progress alone is not enough: 15 leads to index 3 with category 28 but
    // to 6 with category 1, and 0 leads nowhere with category 5.
    EXPECT_EQ(resultUnlockIndexOf(c.p, c.c), c.index) << c.p << "," << c.c;
    // An index of -1 goes in here as well and must answer -1, not read in front of the table.
    EXPECT_EQ(resultEventScript(c.index), c.event) << c.p << "," << c.c;
  }
  EXPECT_EQ(resultVoiceFrame(1), 142);
  EXPECT_EQ(resultVoiceFrame(15), -1);
  EXPECT_STREQ(resultCharacterName(1, 12), "???");
  // The answer can be null, so a caller has to check it before using it as text.
  EXPECT_EQ(resultCharacterName(1, 15), nullptr);
}

// ---- The task over frames.

class ResultFramesTest : public ResultsTest {
 protected:
  // Sets up what the result task works with before starting it: the selected scene, the flow task
  // that takes the mode request, the runner with the run below it, and the session's score. The
  // order matters, since stageClearStart takes the run as its argument.
  void Start(const SceneOf& s, s32 score = 10000) {
    WriteScene(s);
    flow = MakeFlow();
    runner = MakeRunner();
    run = taskCreate(
        runner, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(SessionTask), kTaskIdRun, 0);
    sessionScore = score;
    result = reinterpret_cast<ResultTask*>(stageClearStart(run));
    ASSERT_NE(result, nullptr);
  }
  GameMode Requested() { return reinterpret_cast<FlowTaskRecord*>(flow)->requestedMode; }
  // Exec and display passes until the state (at most limit frames); the frames run.
  s32 Until(s32 state, s32 limit = 400) {
    // The state is checked before each frame, so 0 means that it was reached already; -1 means
    // that the limit ran out, which is why callers test for 0 or more.
    for (s32 i = 0; i < limit; ++i) {
      if (result->state == state) return i;
      Frame();
    }
    return -1;
  }
  TaskRecord* flow = nullptr;
  TaskRecord* runner = nullptr;
  TaskRecord* run = nullptr;
  ResultTask* result = nullptr;
};

TEST_F(ResultFramesTest, FinalSetRequestsTheEnding) {
  Start({.type = 0, .progress = 1, .set = 3});
  Frame();
  EXPECT_EQ(Requested(), kModeEnding);
  // The request comes in the first frame, but the runner is still there at that point and is gone
  // two frames later.
  ASSERT_NE(taskGet(kTaskIdRunner), nullptr);
  Frame();
  Frame();
  EXPECT_EQ(taskGet(kTaskIdRunner), nullptr);
}

TEST_F(ResultFramesTest, CountUpMovesEveryBonusAndEnds) {
  CharaRecord* player = MakePlayer(20, 30);
  // Equal health and maximum earn the full 6000; any lower health would bring less than half of
  // it.
  player->health = player->healthMax = 100;
  player->kind = 1;
  Start({.type = 0, .progress = 15, .set = 6});
  hudtest::CanCounterCreate(run, 1);
  auto* time = reinterpret_cast<TimeDisplayTask*>(hudtest::TimeHudCreate(run, 1));
  ASSERT_NE(time, nullptr);
  ASSERT_GE(Until(12), 0);
  EXPECT_EQ(result->cansBonus, 2000);
  EXPECT_EQ(result->healthBonus, 6000);
  EXPECT_EQ(result->finalTotal, 10000 + 6000 + 2000 + result->timeBonus);
  s32 frames = 0;
  s32 lastPhase = 0;
  while (result->state == 12 && frames < 400) {
    const s32 cans = player->sprayCans;
    // The phase is noted before the frame, because phaseFrames starts again once the state changes
    // to 31; lastPhase thus keeps the length of the count-up.
    lastPhase = result->phaseFrames;
    Frame();
    ++frames;
    // The cans may only go down in every fifth frame, when frames leaves 1 after division by 5.
    // The state is checked again because the frame just run may have ended the count-up.
    if (result->state == 12 && player->sprayCans != cans) {
      EXPECT_EQ(result->frames % 5, 1) << frames;
    }
  }
  EXPECT_EQ(result->state, 31);
  // The count-up has to finish exactly: the shown total meets the final one just as health and
  // cans have both been used up.
  EXPECT_EQ(result->shownTotal, result->finalTotal);
  EXPECT_EQ(result->displayCounter, 201);  // 200, and the display's frame
  EXPECT_EQ(player->health, 0);
  EXPECT_EQ(player->sprayCans, 0);
  EXPECT_GT(lastPhase, 160);
  EXPECT_EQ(result->phaseFrames, 1);
}

TEST_F(ResultFramesTest, TheClearVoicePlaysOnceAtTheCharactersFrame) {
  struct Case {
    s32 character, phase;  // the phase frame of the voice, -1 none
  } cases[] = {{1, 142}, {0, 108}, {16, -1}};
  for (const Case& c : cases) {
    // Destroying all tasks and starting a new recording keeps the previous case's player, result
    // task and sounds out of this one.
    taskDestroyAll();
    pausetest::recorded() = pausetest::Recorded{};
    pausetest::recorded().active = true;
    CharaRecord* player = MakePlayer(0, 30);
    player->kind = c.character;
    player->health = player->healthMax = 10;
    Start({.type = 4, .progress = 16, .set = 6});  // type 4: no time column
    std::vector<s32> at;
    for (s32 i = 0; i < 400 && result->state != 31; ++i) {
      const size_t before = pausetest::recorded().Calls("sound 9").size();
      // Comparing the number of recorded calls before and after the frame finds the frame that
      // played the voice. The phase is read beforehand, as the frame itself moves it on.
      const s32 phase = result->phaseFrames;
      Frame();
      if (pausetest::recorded().Calls("sound 9").size() != before) at.push_back(phase);
    }
    EXPECT_EQ(result->state, 31) << c.character;
    // A list is compared and not a single phase, so a voice played twice would fail too. Character
    // 16 has no voice and must leave the list empty.
    EXPECT_EQ(at, c.phase < 0 ? std::vector<s32>{} : std::vector<s32>{c.phase}) << c.character;
    if (c.phase >= 0) {
      EXPECT_EQ(pausetest::recorded().Calls("sound 9"), (std::vector<std::string>{"sound 9 11 -1"}));
    }
  }
  pausetest::recorded() = pausetest::Recorded{};
}

TEST_F(ResultFramesTest, AfterTheCountUpByUnlockIndex) {
  // The first five cases keep type 0 and vary progress and category. The last four keep progress
  // 16 and category 0, so there the type alone decides between passing through and the event demo.
  struct Case {
    s32 progress, category, type;
    GameMode mode;
    s32 selectionWord;
  } cases[] = {{0, 18, 0, kModeGame, 0},        {0, 21, 0, kModeEventDemo, 0},   {15, 28, 0, kModeEventDemo, 0},
               {15, 3, 0, kModeGame, 3},        {18, 0, 0, kModePassThrough, 0}, {16, 0, 1, kModePassThrough, 0},
               {16, 0, 2, kModePassThrough, 0}, {16, 0, 8, kModePassThrough, 0}, {16, 0, 4, kModeEventDemo, 0}};
  for (const Case& c : cases) {
    taskDestroyAll();
    Start({.type = c.type, .progress = c.progress, .set = 6, .category = c.category});
    // Kinds with a time column need the time display; no player skips health and cans.
    hudtest::TimeHudCreate(run, 1);
    ASSERT_GE(Until(15, 600), 0) << c.progress << "," << c.category << "," << c.type;
    EXPECT_EQ(Requested(), c.mode) << c.progress << "," << c.category << "," << c.type;
    EXPECT_EQ(reinterpret_cast<FlowTaskRecord*>(flow)->selection[kSelectRunWord], c.selectionWord);
    Frame();
    Frame();
    // The run goes within two frames of the request while the runner stays, unlike after the final
    // set, where the runner goes too.
    EXPECT_EQ(taskGet(kTaskIdRun), nullptr);
    EXPECT_NE(taskGet(kTaskIdRunner), nullptr);
  }
}

TEST_F(ResultFramesTest, ContinueMenuChoices) {
  // The same menu is confirmed once as it opens and once after a single toggle, which covers both
  // of its answers.
  for (s32 toggles : {0, 1}) {
    taskDestroyAll();
    sessionSetPendingStream(nullptr);
    Start({.type = 0, .progress = 2, .set = 0});
    hudtest::TimeHudCreate(run, 1);
    ASSERT_GE(Until(31), 0);
    Frame();
    ASSERT_NE(taskGet(kTaskIdGameOver), nullptr);
    // The word is 1 while the menu waits for an answer. Confirming replaces it with 3 for the
    // first choice or 2 for the other, and the result task acts on that.
    EXPECT_EQ(continueChoiceWord, 1);
    auto* menu = reinterpret_cast<GameOverTask*>(taskGet(kTaskIdGameOver));
    Frame();
    EXPECT_EQ(menu->state, 3);
    EXPECT_EQ(menu->choice, 0);
    for (s32 i = 0; i < toggles; ++i) {
      // A press is set for a single frame and cleared by hand, so that it counts once; 0x80 moves
      // the choice and 0x4 confirms it.
      padState.pressed = 0x80;
      Frame();
      padState.pressed = 0;
    }
    padState.pressed = 0x4;
    Frame();
    padState.pressed = 0;
    EXPECT_EQ(continueChoiceWord, toggles == 0 ? 3 : 2);
    Frame();
    EXPECT_EQ(taskGet(kTaskIdGameOver), nullptr);
    Frame();
    if (toggles == 0) {
      // The first choice fades out before anything else happens, whereas the other one asks for
      // the game mode right away.
      EXPECT_EQ(result->state, 14);  // fading out
    } else {
      EXPECT_EQ(Requested(), kModeGame);
    }
  }
}

TEST_F(ResultFramesTest, ProgressIsAppliedWhenTheTaskEnds) {
  Start({.type = 0, .progress = 3, .set = 0});
  graffitiSpotChangeCount = 4;
  // The run is killed before the count-up is over, so this shows that the progress depends on the
  // end of the task and not on its reaching a certain state. The score and the spot changes of the
  // session are zeroed along with it.
  taskKill(run);
  Frame();
  EXPECT_EQ(Save().cleared[3], 1);
  EXPECT_EQ(sessionScoreGet(), 0);
  EXPECT_EQ(graffitiSpotChangeCount, 0);
  EXPECT_EQ(Achievements(), (std::vector<s32>{2}));
}

// ---- The display.

class ResultDisplayTest : public ResultsTest {
 protected:
  void SetUp() override {
    ResultsTest::SetUp();
    kit::StagePlayBlockFile block;
    block.DigitFonts(24.0f, 32.0f, 12.0f);
    block.Texts(stageplayslot::kResultTexts, {"SCORE %s", "SPOTS %s", "NEW %s", "TIME"});
    // Each rank gets a model, a first motion of 10 frames and a second of 20. The frame numbers
    // expected below follow from these lengths.
    for (s32 k = 0; k < 6; ++k) {
      block.Node(kRank[k]);
      block.Motion(kFirst[k], 10);
      block.Motion(kSecond[k], 20);
    }
    block.Node(0x070);
    block.Motion(0x0AC, 15);
    block.Install();
    pausetest::recorded() = pausetest::Recorded{};
    pausetest::recorded().active = true;
    WriteScene({.type = 0, .progress = 2, .set = 0});
    // The task has an empty exec and only the real display, so state, rank and counter stay as a
    // test sets them, apart from the display's own step.
    task = taskCreate(
        nullptr, [](TaskRecord*) {}, resultDisplay, nullptr, nullptr, sizeof(ResultTask), kTaskIdResults, 0);
    r = reinterpret_cast<ResultTask*>(task);
    r->state = 12;
    r->resultKind = 0;
    taskExecFrame();  // a task is drawn once it has run
  }
  void TearDown() override {
    pausetest::recorded() = pausetest::Recorded{};
    ResultsTest::TearDown();
  }
  // Turns an offset in the stage-play block into the address that the recorded draws hold, so the
  // two can be compared as pointers.
  static const void* M(u32 offset) { return stagePlayData<ZbMotion>(offset); }
  std::vector<hudtest::MotionDraw>& Motions() { return hudtest::recorded().motions; }
  // The three tables run in parallel: index k gives the model and both motions of the same rank,
  // and it is the value compared with ResultTask's rank.
  static constexpr u32 kRank[6] = {0x0A8, 0x088, 0x074, 0x0A0, 0x08C, 0x080};
  static constexpr u32 kFirst[6] = {0x0E4, 0x0C4, 0x0B0, 0x0DC, 0x0C8, 0x0BC};
  static constexpr u32 kSecond[6] = {0x10C, 0x0F8, 0x0EC, 0x108, 0x0FC, 0x0F4};
  TaskRecord* task = nullptr;
  ResultTask* r = nullptr;
};

TEST_F(ResultDisplayTest, TheSpotLineMovesTheScoreLineUp) {
  struct Case {
    s32 spots, scoreY;
  } cases[] = {{3, 168}, {0, 200}};
  for (const Case& c : cases) {
    pausetest::recorded().texts.clear();
    // With spots changed, their line takes y 200 and the score moves up by 32 to 168; without any,
    // the line is left out and the score takes 200 itself.
    r->spotChanges = c.spots;
    r->shownTotal = 1234;
    Display();
    std::vector<std::pair<std::string, s32>> lines;
    for (const auto& t : pausetest::recorded().texts) {
      lines.emplace_back(t.text, t.y);
      // Each line is centred by its own width on the 640 pixel screen, so x depends on the
      // finished text and not on the format.
      EXPECT_EQ(t.x, (640 - textWidth(t.text.c_str())) / 2) << t.text;
      EXPECT_EQ(t.colour, 0xFFE6E600u);
    }
    std::vector<std::pair<std::string, s32>> expected;
    if (c.spots) expected.emplace_back("SPOTS 3", 200);
    expected.emplace_back("SCORE 1234", c.scoreY);
    EXPECT_EQ(lines, expected);
  }
}

TEST_F(ResultDisplayTest, LogoAfterItsThresholdAndTheEarnedRanksSecondMotion) {
  // Rank 2 is the earned one, so only the motions at index 2 may switch once the threshold of 30
  // is passed.
  r->rank = 2;
  r->displayCounter = 28;  // 29 drawn: below 3 x 10 frames
  Display();
  for (const auto& d : Motions()) EXPECT_NE(d.motion, M(0x0AC));
  ASSERT_EQ(Motions().size(), 6u);
  for (s32 k = 0; k < 6; ++k) {
    // The display counts up before it draws, so 28 is drawn as 29, which is frame 9 of the
    // 10-frame motion after two full rounds.
    EXPECT_EQ(Motions()[k].motion, M(kFirst[k]));
    EXPECT_FLOAT_EQ(Motions()[k].frame, 9.0f);  // the third time through
    EXPECT_EQ(Motions()[k].mode, 1);
  }
  Motions().clear();
  r->displayCounter = 34;  // 35 drawn
  Display();
  // At 35 the logo joins the six ranks and is drawn first, which shifts each rank's draw up by one
  // index. Both the logo and the earned rank count from the threshold: 35 - 30 = 5.
  ASSERT_EQ(Motions().size(), 7u);
  EXPECT_EQ(Motions()[0].motion, M(0x0AC));
  EXPECT_FLOAT_EQ(Motions()[0].frame, 5.0f);
  for (s32 k = 0; k < 6; ++k) {
    const auto& d = Motions()[k + 1];
    if (k == 2) {
      EXPECT_EQ(d.motion, M(kSecond[k]));
      EXPECT_FLOAT_EQ(d.frame, 5.0f);
    } else {
      EXPECT_EQ(d.motion, M(kFirst[k])) << k;
      EXPECT_FLOAT_EQ(d.frame, 9.0f) << k;  // still on the last frame
    }
  }
  // Outside the drawn states nothing shows.
  Motions().clear();
  // State 4 is used as one that draws nothing; the counter is past the threshold by now, so only
  // the state can hold the motions back.
  r->state = 4;
  Display();
  EXPECT_TRUE(Motions().empty());
}

}  // namespace
