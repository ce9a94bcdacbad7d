/*
 * Drives the functions that choose, request and stop music, and checks which track number each
 * leaves requested. Most tests walk a table: a row sets up the scene, makes a track current
 * through Current, calls one function and reads the outcome through Requested. Current has to come
 * before the call under test, because it clears the flag that Requested looks at. The others
 * follow the variant across failures, stops, refused numbers and the mapping of tracks to classes.
 */
#include <gtest/gtest.h>

#include "SRCGAME/framework/eventDemo.h"
#include "SRCGAME/framework/loader.h"
#include "sound_fixture.h"

namespace {

using soundtest::SoundTest;

constexpr s32 kSentinel = 150;  // a track no request below names
// Kept apart from -1, which the track reads after a stop, so a stop and "no request" cannot be
// confused in a result.
constexpr s32 kNone = -2;       // nothing requested

class MusicRequestTest : public SoundTest {
 protected:
  // The event number and the load lists are changed by some tests and outlive the fixture, so they
  // are put back before the base class tears down.
  void TearDown() override {
    eventDemoSetCurrent(-1);
    loadListsReset();
    SoundTest::TearDown();
  }
  // Makes `track` the current one, with no start pending.
  void Current(s32 track) {
    musicRequest(track);
    // musicRequest has just raised the flag. Dropping it leaves the track in place, so a flag seen
    // later can only come from the call under test.
    P()->requestFlag = 0;
  }
  // The track requested since Current, or kNone.
  s32 Requested() { return P()->requestFlag ? S()->track : kNone; }
};

TEST_F(MusicRequestTest, StageChoiceByCategoryChapterMissionVariantAndChoiceValue) {
  struct Case {
    s32 category, chapter, mission, variant, v, current, expected;
  };
  // The two lists wrap after 21 values. With v 29, 29 - 21 = 8 and the track is 32 + 8 = 40;
  // values 15 to 20 of that list continue at 164. The stage list counts up from 177, except that
  // 15 repeats 191. Categories 2 and 29 request their track when 119 is current and nothing over
  // the sentinel.
  const Case cases[] = {
      // Category 0: pairs by the coin, or by the variant a failure left.
      {0, 0, 0, 0, 0, kSentinel, 5},
      {0, 0, 0, 0, 1, kSentinel, 6},
      {0, 0, 0, 3, 0, kSentinel, 6},
      {0, 0, 0, 4, 1, kSentinel, 5},
      {0, 1, 3, 0, 7, kSentinel, 20},
      {0, 2, 1, 0, 4, kSentinel, 23},
      {0, 4, 0, 0, 9, kSentinel, 121},
      {0, 5, 0, 1, 9, kSentinel, 122},
      // The stage list and the list.
      {0, 0, 4, 0, 0, kSentinel, 177},
      {0, 0, 4, 0, 13, kSentinel, 190},
      {0, 0, 4, 0, 14, kSentinel, 191},
      {0, 0, 4, 0, 15, kSentinel, 191},
      {0, 0, 4, 0, 16, kSentinel, 193},
      {0, 0, 4, 0, 20, kSentinel, 197},
      {0, 0, 4, 0, 21, kSentinel, 177},
      {0, 0, 7, 0, 0, kSentinel, 32},
      {0, 1, 8, 0, 14, kSentinel, 46},
      {0, 2, 9, 0, 15, kSentinel, 164},
      {0, 4, 2, 0, 20, kSentinel, 169},
      {0, 5, 3, 0, 29, kSentinel, 40},
      // Fixed cells.
      {0, 0, 5, 0, 0, kSentinel, 5},
      {0, 1, 12, 0, 0, kSentinel, 5},
      {0, 2, 6, 0, 0, kSentinel, 21},
      {0, 3, 2, 0, 0, kSentinel, 31},
      {0, 4, 4, 0, 0, kSentinel, 120},
      {0, 5, 9, 0, 0, kSentinel, 122},
      // Chapters 1 and 2, mission 4: tracks 29 and 30 go on.
      {0, 1, 4, 0, 0, 29, kNone},
      {0, 2, 4, 0, 0, 30, kNone},
      {0, 1, 4, 0, 0, kSentinel, 29},
      {0, 2, 4, 0, 1, kSentinel, 30},
      // Chapters outside the table and negative categories request nothing.
      {0, 6, 0, 0, 0, kSentinel, kNone},
      {0, -1, 0, 0, 0, kSentinel, kNone},
      {-1, 0, 0, 0, 0, kSentinel, kNone},
      // Categories 1 to 29 and above.
      {1, 0, 0, 0, 0, kSentinel, 50},
      {4, 0, 0, 0, 0, kSentinel, 71},
      {22, 0, 0, 0, 0, kSentinel, 124},
      {28, 0, 0, 0, 0, kSentinel, 128},
      {30, 0, 0, 0, 0, kSentinel, 5},
      {77, 0, 0, 0, 0, kSentinel, 5},
      {2, 0, 0, 0, 0, kSentinel, kNone},
      {29, 0, 0, 0, 0, kSentinel, kNone},
      {2, 0, 0, 0, 0, 119, 51},
      {29, 0, 0, 0, 0, 119, 129},
      {25, 0, 0, 0, 0, 119, 72},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "category " << c.category << " chapter " << c.chapter << " mission " << c.mission
                                    << " variant " << c.variant << " v " << c.v);
    SetScene(c.category, 0);
    SetFlow(c.chapter, c.mission);
    Current(c.current);
    // The same stage as the last choice, so that the variant stays.
    S()->chapter = c.chapter;
    S()->mission = c.mission;
    P()->variantState = c.variant;
    // The choice value must come out as v although the counter is 30 higher, as a remainder by 30
    // gives: v 14 goes in as 44 and 14 is read back.
    P()->frameCounter = static_cast<u32>(c.v) + 30;
    musicChooseStageTrack();
    EXPECT_EQ(Requested(), c.expected);
    EXPECT_EQ(P()->choiceValue, c.v);
    // A missing request must also leave the current track as it was, which the flag alone would
    // not show.
    if (c.expected == kNone) {
      EXPECT_EQ(S()->track, c.current);
    }
  }
}

TEST_F(MusicRequestTest, ANewStageThrowsTheCoinAgain) {
  SetScene(0, 0);
  SetFlow(0, 0);
  P()->frameCounter = 1;
  musicChooseStageTrack();
  EXPECT_EQ(S()->track, 6);
  EXPECT_EQ(P()->variantState, 2);
  // Mission 1 differs from the stage of the last choice, so variant 2 is not carried over: the
  // even counter 2 gives variant 1 and track 7.
  SetFlow(0, 1);
  P()->frameCounter = 2;
  musicChooseStageTrack();
  EXPECT_EQ(P()->variantState, 1);
  EXPECT_EQ(S()->track, 7);
  EXPECT_EQ(S()->previousTrack, 6);
  EXPECT_EQ(S()->previousMission, 0);
}

// Both halves use category 1, whose stage track is 50, so only the scene type decides whether a
// request is made.
TEST_F(MusicRequestTest, SceneTypeFourKeepsTheMusic) {
  SetScene(1, 4);
  Current(kSentinel);
  musicChooseForScene();
  EXPECT_EQ(Requested(), kNone);
  SetScene(1, 3);
  musicChooseForScene();
  EXPECT_EQ(Requested(), 50);
}

TEST_F(MusicRequestTest, ClearTracksByCategoryAndByClassAndTrack) {
  struct Case {
    s32 category, current, expected;
  };
  // Clear tracks lie at fixed distances from the stage tracks: 50 to 95 and 32 to 77 are 45 up,
  // 164 to 170 is 6 up, 177 to 77 is 100 down and 192 to 170 is 22 down. Category 1 with 95
  // already current requests nothing.
  const Case cases[] = {
      {1, 50, 95},     {4, 71, 116},  {19, 47, 92},    {29, 129, 135},  {30, 5, kNone}, {-1, 5, kNone}, {0, 5, 76},
      {0, 28, 76},     {0, 7, 75},    {0, 21, 75},     {0, 31, kNone},  {0, 120, 199},  {0, 123, 199},  {0, 32, 77},
      {0, 46, 91},     {0, 177, 77},  {0, 191, 91},    {0, 164, 170},   {0, 169, 175},  {0, 192, 170},  {0, 197, 175},
      {0, 176, kNone}, {0, 0, kNone}, {0, 119, kNone}, {0, 137, kNone}, {1, 95, kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "category " << c.category << " track " << c.current);
    SetScene(c.category, 0);
    Current(c.current);
    // The clear must drop the variant in every row, also where no track is requested.
    P()->variantState = 2;
    musicPlayClear();
    EXPECT_EQ(Requested(), c.expected);
    EXPECT_EQ(P()->variantState, 0);
  }
}

TEST_F(MusicRequestTest, JukeboxNumbers) {
  // Numbers 0 to 26 map to 137 plus the number, so 26 gives 163. Those on either side fall back to
  // track 1.
  const s32 cases[][2] = {{-1, 1}, {0, 137}, {26, 163}, {27, 1}, {-40, 1}};
  for (const auto& c : cases) {
    Current(kSentinel);
    musicPlayJukebox(c[0]);
    EXPECT_EQ(Requested(), c[1]) << c[0];
  }
}

TEST_F(MusicRequestTest, AStopKeepsTheRequestFlagAndALaterRequestStarts) {
  // Both flag values are tried, since a stop must neither raise the flag nor clear it.
  for (s32 flag : {0, 1}) {
    Current(5);
    P()->requestFlag = flag;
    musicRequest(-1);
    EXPECT_EQ(P()->requestFlag, flag);
    EXPECT_EQ(S()->track, -1);
    EXPECT_EQ(S()->trackClass, -1);
    EXPECT_EQ(S()->previousTrack, 5);
    EXPECT_EQ(S()->previousClass, 2);
    EXPECT_EQ(P()->playMode, -1);
    EXPECT_TRUE(StreamStopped(0));
  }
  musicRequest(7);
  EXPECT_EQ(P()->requestFlag, 1);
}

TEST_F(MusicRequestTest, RequestingThePlayingTrackRestartsIt) {
  musicRequest(3);
  // The frame takes up the pending start and drops the flag, so track 3 is playing before the next
  // calls.
  Frame();
  ASSERT_EQ(P()->requestFlag, 0);
  ClearRequests();
  // The demo's track is 3, so musicPlayDemo finds it current and leaves the stream alone.
  // musicRequest makes no such comparison and stops stream 0 for a new start.
  musicPlayDemo();
  EXPECT_EQ(P()->requestFlag, 0);
  EXPECT_FALSE(StreamStopped(0));
  musicRequest(3);
  EXPECT_EQ(P()->requestFlag, 1);
  EXPECT_TRUE(StreamStopped(0));
}

TEST_F(MusicRequestTest, FailureAndMenuAdvanceTheVariant) {
  // A failure turns variant 1 into 3 and 2 into 4, which pick the other track of the pair: a stage
  // that drew 5 has variant 1, and 3 then selects 6. A second failure gives 0, and the coin
  // decides again.
  const s32 cases[][2] = {{0, 0}, {1, 3}, {2, 4}, {3, 0}, {4, 0}};
  for (const auto& c : cases) {
    Current(5);
    P()->variantState = c[0];
    soundStopForMenu();
    EXPECT_EQ(P()->variantState, c[1]) << "menu from " << c[0];
    P()->variantState = c[0];
    musicPlayFail();
    EXPECT_EQ(P()->variantState, c[1]) << "fail from " << c[0];
    EXPECT_EQ(S()->track, kTrackFail);
    // The menu opened over the failure track leaves the variant.
    P()->variantState = c[0];
    soundStopForMenu();
    EXPECT_EQ(P()->variantState, c[0]);
  }
}

TEST_F(MusicRequestTest, FailureStopsEffectsAndVoiceAndRequestsTheFailTrackOnce) {
  voiceRadioPlay(4);
  // With the failure track already current only the request is skipped; the effects and the voice
  // must still stop.
  Current(kTrackFail);
  musicPlayFail();
  EXPECT_EQ(Requested(), kNone);
  EXPECT_EQ(P()->voiceMode, kVoiceNone);
  EXPECT_EQ(P()->radioState, -1);
  EXPECT_TRUE(StreamStopped(1));
  EXPECT_TRUE(OneShotStopped(0));
}

TEST_F(MusicRequestTest, OutOfRangeTracksAndVoiceNumbersAreRefused) {
  Current(5);
  // -2 and 200 sit just outside the accepted numbers: -1 is the stop and 199 is a real track.
  for (s32 track : {-11, -2, 200, 1000}) musicRequest(track);
  EXPECT_EQ(S()->track, 5);
  EXPECT_EQ(P()->track, 5);
  EXPECT_EQ(P()->requestFlag, 0);
  voiceRadioPlay(37);
  voiceDjPlay(184);
  voiceDjPlay(-5);
  EXPECT_EQ(P()->voiceMode, kVoiceNone);
  EXPECT_EQ(P()->radioState, -1);
  EXPECT_EQ(P()->djState, -1);
  // One report for each refusal: four tracks, one radio number and two DJ numbers.
  EXPECT_EQ(kit::RecordedReports().assertions.size(), 7u);
  voiceRadioPlay(36);
  EXPECT_EQ(P()->voiceMode, kVoiceRadio);
  EXPECT_EQ(P()->radioNumber, 36);
}

TEST_F(MusicRequestTest, TheFixedRequests) {
  struct Case {
    void (*call)();
    s32 current, expected;
  };
  const Case cases[] = {
      {musicPlayDemo, kSentinel, 3},   {musicPlayDemo, 3, kNone},       {musicPlayGarage, kSentinel, 1},
      {musicPlayGarage, 1, kNone},     {musicGarageAfterTitle, 0, 1},   {musicGarageAfterTitle, 5, kNone},
      {musicPlayEnding, kSentinel, 4}, {musicPlayEnding, 4, kNone},     {musicPlayPractice, 176, 176},
      {musicStop, 5, kNone},           {musicStopForOptions, 5, kNone}, {soundStopAllAndMusic, 5, kNone},
  };
  int n = 0;
  for (const Case& c : cases) {
    Current(c.current);
    c.call();
    EXPECT_EQ(Requested(), c.expected) << "case " << n++;
  }
  // The last row is a stop, so it leaves -1 as the track.
  EXPECT_EQ(S()->track, -1);
}

TEST_F(MusicRequestTest, MusicAfterAnEvent) {
  // The first and last rows share event 0 and differ in the current track: over track 3 nothing is
  // requested.
  const s32 cases[][3] = {{0, kSentinel, 2}, {31, kSentinel, 198}, {5, kSentinel, kNone}, {0, 3, kNone}};
  for (const auto& c : cases) {
    eventDemoSetCurrent(c[0]);
    Current(c[1]);
    musicResumeAfterEvent();
    EXPECT_EQ(Requested(), c[2]) << c[0] << " " << c[1];
  }
}

TEST_F(MusicRequestTest, TrackClasses) {
  const s32 cases[][2] = {{0, 0},    {1, 1},    {136, 1},  {5, 2},    {31, 2},  {122, 2},  {6, 3},
                          {30, 3},   {123, 3},  {32, 4},   {169, 4},  {176, 4}, {197, 4},  {47, 5},
                          {94, 5},   {50, 6},   {73, 13},  {118, 13}, {74, 14}, {199, 14}, {91, 15},
                          {170, 15}, {119, 25}, {2, 26},   {198, 26}, {4, 27},  {126, 28}, {130, 28},
                          {129, 29}, {135, 29}, {137, 32}, {163, 32}, {-1, -1}};
  // The fallback 99 is no row's class, so it cannot pass for a right answer; -1 maps to itself
  // without using it.
  for (const auto& c : cases) EXPECT_EQ(musicClassOfTrack(c[0], 99), c[1]) << c[0];
  EXPECT_EQ(musicClassOfTrack(200, 7), 7);
}

TEST_F(MusicRequestTest, TheAlternativeBankListGoesToEntryFiftyFive) {
  soundBankListAltSet();
  // The same pointer is expected, not an equal copy.
  LoadFileEntry* list = loadFileList(31, 55);
  ASSERT_EQ(list, loadSoundBankAltList());
  EXPECT_EQ(list->file, 58);
  EXPECT_EQ(list->parameter, 255);
}

TEST_F(MusicRequestTest, TheLoaderWaitsOnNothingHere) {
  Current(5);
  Frame();
  EXPECT_EQ(musicStreamSettled(), 1);
  EXPECT_EQ(voiceDjIsDone(), 1);
}

}  // namespace
