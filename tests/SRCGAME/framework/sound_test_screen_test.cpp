/*
 * Plays the sound test screen through faked pad input and compares its record and printed texts
 * with what is expected. Each press sets the pad, clears the captured prints and runs one frame,
 * so the capture holds the output of that frame alone. The screen goes from waiting through taking
 * to open once the opening sequence is complete, and through closing back to waiting on B. The
 * label test at the end calls its function directly and needs no tasks.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "BRANKEL/pdPad.h"
#include "KAPPO/kpStub.h"
#include "SRCGAME/framework/padState.h"
#include "SRCGAME/framework/soundTest.h"
#include "sound_fixture.h"

namespace {

using soundtest::SoundTest;

// One captured print. Equality covers position, colour and text, so a whole screen can be compared
// as a list, including the order of printing.
struct Printed {
  int column, row;
  u32 colour;
  std::string text;
  bool operator==(const Printed& o) const {
    return std::tie(column, row, colour, text) == std::tie(o.column, o.row, o.colour, o.text);
  }
};
// Lets a failed comparison show its entries readably, with the colour in hex. The stream is put
// back to decimal for the next entry's numbers.
std::ostream& operator<<(std::ostream& os, const Printed& p) {
  return os << "(" << p.column << "," << p.row << " " << std::hex << p.colour << std::dec << " \"" << p.text << "\")";
}
std::vector<Printed>& Prints() {
  static std::vector<Printed> prints;
  return prints;
}
// Handed over as a plain function, so it reaches the list through Prints(). The text is copied
// into a string and does not depend on the caller's buffer.
void Capture(int column, int row, u32 colour, const char* text) { Prints().push_back({column, row, colour, text}); }

constexpr u32 kA = kPadConfirm;
constexpr u32 kB = kPadBack;

class SoundTestScreenTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    padState = PadState{};
    Prints().clear();
    kpSetDebugPrintTarget(Capture);
  }
  // The title tables are locals of the tests and are gone by now, so the pointer to them must be
  // dropped before another test can draw.
  void TearDown() override {
    kpSetDebugPrintTarget(nullptr);
    soundTestTitlesSet(nullptr);
    padState = PadState{};
    SoundTest::TearDown();
  }
  static SoundTestRecord* R() { return reinterpret_cast<SoundTestRecord*>(taskGet(kTaskIdSoundTest)); }
  // One frame with the buttons pressed this frame (and held with the extra ones).
  static void Press(u32 buttons, u32 held = 0) {
    // Pressed buttons also count as held, while the extra ones are held only: Press(kPadUp, kA) is
    // up with A already down. The pad is cleared again after the frame, so no button leaks into a
    // later one.
    padState = PadState{};
    padState.pressed = buttons;
    padState.held = buttons | held;
    Prints().clear();
    Frame();
    padState = PadState{};
  }
  static void Idle(int frames = 1) {
    for (int n = 0; n < frames; ++n) Press(0);
  }
  // The last press of the sequence leads to the taking state, and one more frame to open. A failed
  // ASSERT here leaves only this helper; the calling test goes on.
  static void Open() {
    for (u32 button : soundTestOpeningSequence) Press(button);
    ASSERT_EQ(R()->state, kSoundTestTaking);
    Idle();
    ASSERT_EQ(R()->state, kSoundTestOpen);
  }
  // Keeps the order of printing, so the last element is the last text printed on that row.
  static std::vector<Printed> At(int row) {
    std::vector<Printed> out;
    for (const Printed& p : Prints())
      if (p.row == row) out.push_back(p);
    return out;
  }
  // An empty result means that nothing was printed at that spot, as when the screen is closed.
  static std::string Number() {
    for (const Printed& p : At(14))
      if (p.column == 19) return p.text;
    return "";
  }
  static std::string Label() {
    for (const Printed& p : At(14))
      if (p.column == 23) return p.text;
    return "";
  }
};

TEST_F(SoundTestScreenTest, StartUpCreatesTheTaskWaitingWithTheCurrentTrack) {
  TaskRecord* task = taskGet(kTaskIdSoundTest);
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->parent, &taskSystem.root);
  EXPECT_EQ(task->flags & 0x38, 0x38);
  EXPECT_EQ(R()->state, kSoundTestWaiting);
  EXPECT_EQ(R()->selected, -1);
  EXPECT_EQ(R()->musicStateTask, taskGet(kTaskIdMusicState));
  EXPECT_EQ(R()->musicPlayerTask, taskGet(kTaskIdMusicPlayer));
  Idle();
  EXPECT_TRUE(Prints().empty()) << "nothing shows before the test opens";
}

TEST_F(SoundTestScreenTest, TheOpeningSequenceOpensOnTheCurrentTrack) {
  musicRequest(5);
  Idle();
  // A wrong press starts the sequence over.
  Press(soundTestOpeningSequence[0]);
  // Two right presses and then B, which is not the third button, so the step count falls back to
  // 0.
  Press(soundTestOpeningSequence[1]);
  Press(kB);
  EXPECT_EQ(R()->sequenceStep, 0);
  for (u32 button : soundTestOpeningSequence) {
    EXPECT_EQ(R()->state, kSoundTestWaiting);
    Press(button);
  }
  EXPECT_EQ(R()->state, kSoundTestTaking);
  EXPECT_EQ(R()->sequenceFlag, 0);
  Idle();
  EXPECT_EQ(R()->state, kSoundTestOpen);
  EXPECT_EQ(R()->selected, 5);
  // Open, the test outlives the sequence's time limit.
  Idle(300);
  EXPECT_EQ(R()->state, kSoundTestOpen);
  Press(kB);
  EXPECT_EQ(R()->state, kSoundTestClosing);
  Idle();
  EXPECT_EQ(R()->state, kSoundTestWaiting);
}

TEST_F(SoundTestScreenTest, AnOpeningSequenceNotFinishedIn270FramesIsForgotten) {
  for (int n = 0; n < 7; ++n) Press(soundTestOpeningSequence[n]);
  EXPECT_EQ(R()->sequenceStep, 7);
  // The first press starts the timer at 0. Six more presses and 264 idle frames bring it to 270,
  // the last value at which the sequence is still remembered.
  Idle(264);  // the 270th frame after the one that began the sequence
  EXPECT_EQ(R()->sequenceStep, 7);
  EXPECT_EQ(R()->sequenceTimer, 270);
  Idle();
  EXPECT_EQ(R()->sequenceStep, 0);
  EXPECT_EQ(R()->sequenceFlag, 0);
  // The eighth button would have completed the sequence a moment earlier; after the reset it opens
  // nothing.
  Press(soundTestOpeningSequence[7]);
  EXPECT_EQ(R()->state, kSoundTestWaiting);
}

TEST_F(SoundTestScreenTest, TheSelectionStepsAndWraps) {
  Open();
  EXPECT_EQ(Number(), "**");
  EXPECT_EQ(Label(), "***STOP***");
  // Going past an end is visible for one frame: the press leaves -2, and the next frame without a
  // press wraps it to 73. At the other end 74 becomes -1, so the settled range is -1 to 73.
  Press(kPadDown);
  EXPECT_EQ(R()->selected, -2);
  Idle();
  EXPECT_EQ(R()->selected, 73);
  EXPECT_EQ(Number(), "73");
  Press(kPadUp);
  EXPECT_EQ(R()->selected, 74);
  Idle();
  EXPECT_EQ(R()->selected, -1);
  struct Case {
    u32 pressed, held;
    s32 from, to;
  };
  // A held makes the step 10, so 5 goes to 15 or -5. Up wins over down, and also over B, which
  // then does not close the screen. Each case sets its own start value before an idle frame could
  // wrap the last result.
  for (const Case& c : {Case{kPadUp, kA, 5, 15}, Case{kPadDown, kA, 5, -5}, Case{kPadUp, 0, 5, 6},
                        Case{kPadDown, 0, 5, 4}, Case{kPadUp | kPadDown, kA, 5, 15}, Case{kPadUp | kB, 0, 5, 6}}) {
    R()->selected = c.from;
    Press(c.pressed, c.held);
    EXPECT_EQ(R()->selected, c.to) << std::hex << c.pressed << " " << c.held;
    EXPECT_EQ(R()->state, kSoundTestOpen);
  }
}

TEST_F(SoundTestScreenTest, XPlaysTheSelectionAndYStopsEverything) {
  Open();
  Press(kPadUp);
  Press(kPadUp);
  EXPECT_EQ(R()->selected, 1);
  Press(kPadButtonX);
  EXPECT_EQ(S()->track, 1);
  EXPECT_EQ(P()->track, 1);
  // Two steps down from 1 reach -1, the stop entry, so X now requests a stop. The requests are
  // cleared first so that the stop flag can only come from this press.
  Press(kPadDown);
  Press(kPadDown);
  ClearRequests();
  Press(kPadButtonX);
  EXPECT_EQ(S()->track, -1);
  EXPECT_TRUE(StreamStopped(kStreamSlotMusic));
  ClearRequests();
  Press(kPadButtonY);
  EXPECT_TRUE(StreamStopped(kStreamSlotEffect));
}

TEST_F(SoundTestScreenTest, AStepOutsideTheTracksIsRefusedByTheRequestAndShowsNoTitles) {
  static const char titles[1][kSoundTestTitleText] = {"A SONG"};
  static const char artists[1][kSoundTestTitleText] = {"A BAND"};
  SoundTestTitleRows tracks[kSoundTestTrackLast + 1];
  // Every track gets title row 0, so missing titles at -11 come from the selection being out of
  // range and not from a gap in the table.
  for (SoundTestTitleRows& t : tracks) t = SoundTestTitleRows{{0, -1, -1}};
  const SoundTestTitles table{titles, artists, 1, tracks};
  soundTestTitlesSet(&table);
  Open();
  Press(kPadUp);
  EXPECT_EQ(At(17).size(), 2u) << "track 0 shows its title and artist";
  Press(kPadDown);
  Press(kPadDown, kA);
  EXPECT_EQ(R()->selected, -11);
  kit::RecordedReports().Clear();
  // The selection is still -11 in this frame, so the request gets a number that is no track. It
  // reports an assertion and the current track stays -1.
  Press(kPadButtonX);
  EXPECT_EQ(R()->selected, -11) << "no wrap in a frame with a press";
  EXPECT_FALSE(kit::RecordedReports().assertions.empty());
  EXPECT_EQ(S()->track, -1);
  EXPECT_EQ(Number(), "-11");
  EXPECT_EQ(Label(), "**********");
  EXPECT_TRUE(At(17).empty());
  // The wrap adds 75, the number of entries from -1 to 73: -11 + 75 = 64.
  Idle();
  EXPECT_EQ(R()->selected, 64);
}

TEST_F(SoundTestScreenTest, TheScreenShowsItsTextsInTheirColours) {
  static const char titles[2][kSoundTestTitleText] = {"FIRST SONG", "SECOND SONG"};
  static const char artists[2][kSoundTestTitleText] = {"SOMEONE", "ANOTHER"};
  SoundTestTitleRows tracks[kSoundTestTrackLast + 1];
  for (SoundTestTitleRows& t : tracks) t = SoundTestTitleRows{{-1, -1, -1}};
  tracks[5] = SoundTestTitleRows{{0, 1, -1}};
  const SoundTestTitles table{titles, artists, 2, tracks};
  soundTestTitlesSet(&table);
  Open();
  // Six steps up from -1 select track 5, the one track with title rows. Its third row is -1 and
  // prints nothing.
  for (int n = 0; n < 6; ++n) Press(kPadUp);
  // The time counts 30 frames a second: 108000 frames are the hour and 30 the second. No stream is
  // playing, so the idle frame leaves the value alone.
  R()->elapsedFrames = 108030;  // an hour and a second
  Idle();
  const u32 white = 0xAAFFFFFF;
  const std::vector<Printed> expected = {
      {8, 5, 0xAA777777, "PUSH B           : END"},
      {8, 6, 0xAA777777, "PUSH X           : PLAY"},
      {8, 7, 0xAA777777, "PUSH Y           : STOP"},
      {8, 8, 0xAA777777, "PUSH UP          : NEXT 1"},
      {8, 9, 0xAA777777, "PUSH DOWN        : PREV 1"},
      {8, 10, 0xAA777777, "PUSH UP   WITH A : NEXT 10"},
      {8, 11, 0xAA777777, "PUSH DOWN WITH A : PREV 10"},
      {8, 14, 0xAA999933, "MUSIC"},
      {15, 14, white, "->"},
      {19, 14, 0xAA6666BB, " 5"},
      {23, 14, 0xAAFF00FF, "STAGE_1_1A"},
      {8, 15, 0xAA999933, "TIME"},
      {15, 15, white, "->"},
      {19, 15, 0xAA00AA00, " 1: 0: 1:  0"},
      {3, 17, 0xAA00FFFF, "   FIRST SONG"},
      {18, 17, 0xAAFFFF00, "SOMEONE"},
      {3, 18, white, "->"},
      {6, 18, 0xAA00FFFF, "SECOND SONG"},
      {19, 18, 0xAAFFFF00, "ANOTHER"},
  };
  EXPECT_EQ(Prints(), expected);
  // The screen prints in many colours and must leave the print colour at white for whoever prints
  // next.
  EXPECT_EQ(kpGetPrintColor(), 0xFFFFFFFFu);
}

TEST_F(SoundTestScreenTest, TheElapsedTimeCountsWhileTheMusicStreamPlays) {
  Open();
  // The start flag is set by hand to stand for a playing stream. The first frame that sees it sets
  // the count to 0, and counting begins with the next.
  AudioPlayback::Stream(0).flags = kRequestStart;
  Idle();
  EXPECT_EQ(R()->playing, 1);
  EXPECT_EQ(R()->elapsedFrames, 0);
  Idle(45);
  EXPECT_EQ(R()->elapsedFrames, 45);
  // 45 frames at 30 a second are one second and 500 milliseconds.
  EXPECT_EQ(At(15).back().text, " 0: 0: 1:500");
  // Stopping keeps the time on show; only the next start sets it back to 0.
  AudioPlayback::Stream(0).flags = 0;
  Idle();
  EXPECT_EQ(R()->playing, 0);
  EXPECT_EQ(R()->elapsedFrames, 45);
  AudioPlayback::Stream(0).flags = kRequestStart;
  Idle();
  EXPECT_EQ(R()->elapsedFrames, 0);
}

TEST(SoundTestLabelTest, EveryTrackNumberHasItsLabel) {
  struct Case {
    s32 track;
    const char* label;
  };
  // Many cases sit at the edges of the number ranges, such as 73 and 74 or 169 and 170. Stage
  // tracks go in pairs, A then B: track 12 is 7 past track 5, which makes the fourth pair's B.
  // Character tracks go in threes from 47, so 73, 26 further on, is the third of number 8.
  for (const Case& c :
       {Case{-1, "***STOP***"},  Case{0, "TITLE"},       Case{1, "GARAGE"},       Case{2, "DJDEMO_1"},
        Case{3, "DJDEMO_2"},     Case{4, "ENDING"},      Case{5, "STAGE_1_1A"},   Case{6, "STAGE_1_1B"},
        Case{12, "STAGE_1_4B"},  Case{13, "STAGE_2_1A"}, Case{21, "STAGE_3_1A"},  Case{30, "STAGE_3_5B"},
        Case{31, "STAGE_4_1A"},  Case{32, "TRIAL_01"},   Case{46, "TRIAL_15"},    Case{47, "CHARA0_1"},
        Case{49, "CHARA0_3"},    Case{73, "CHARA8_3"},   Case{74, "**********"},  Case{163, "**********"},
        Case{164, "TRIAL_16"},   Case{169, "TRIAL_21"},  Case{170, "**********"}, Case{176, "PRACT_TN"},
        Case{177, "PRACT_01"},   Case{197, "PRACT_21"},  Case{198, "**********"}, Case{-2, "**********"},
        Case{-11, "**********"}, Case{200, "**********"}}) {
    EXPECT_STREQ(soundTestLabel(c.track), c.label) << c.track;
  }
}

}  // namespace
