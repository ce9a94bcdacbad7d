// The controller: recorded streams frame by frame, the pad's button map and directional pad, the
// accessors, scripted segments with their start conditions and done words, and the stream corrections.
#include <gtest/gtest.h>

#include "SRCGAME/framework/padState.h"
#include "SRCGAME/framework/sprayTarget.h"
#include "characters_fixture.h"
#include "kit/reports.h"
#include "kit/skater_stream_writer.h"

namespace charatest {
namespace {

using kit::Frame;

constexpr InputFrame kZero{};

class StreamTest : public CharaTest {};

// The first frame only primes the stream: its repeat count is a delay in zero frames and its
// buttons and stick are dropped. A later frame with count n is held for n + 1 execs, so b with
// count 3 appears four times. The frame with 0x80 in its count ends the stream, yet its input is
// still recorded.
TEST_F(StreamTest, FramesAreAppliedForTheirRepeatCountPlusOneAfterThePrimingFrame) {
  const InputFrame a = Frame(0, 1, 0x10, 200);
  const InputFrame b = Frame(3, 2, 0x20, 100);
  const InputFrame c = Frame(0, 8, 0x40, 50);
  const InputFrame last = Frame(0x80, 4, 0x80, 255);
  const struct {
    const char* name;
    std::vector<InputFrame> frames;
    std::vector<InputFrame> produced;
  } cases[] = {
      {"a first frame of 5 delays by 5 zero frames",
       {Frame(5, 1, 1, 1), a, last},
       {kZero, kZero, kZero, kZero, kZero, a, last}},
      {"repeat 0 once, repeat 3 four times", {Frame(0), a, b, c, last}, {a, b, b, b, b, c, last}},
      {"the first frame is never applied", {Frame(0, 8, 8, 8), last}, {last}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // SetUp runs once for the whole table, so what the previous case left behind, its recorded
    // inputs and drawEnabled at 0, is put back here.
    Inputs().clear();
    drawEnabled = 1;
    void* stream = kit::PlaceStream(kStreamArea, Start(), k.frames);
    const SkaterSpawnRecord spawn = SpawnRecord(stream, kControllerRecorded, 1);
    MakeController(spawn);
    ASSERT_NE(Chara(107), nullptr);
    for (size_t i = 0; i < k.produced.size(); ++i) {
      // Checked before each exec, the last one included, so a controller that goes too early is
      // caught at the frame where it happened.
      EXPECT_NE(Ctrl(103), nullptr) << "frame " << i;
      taskExecFrame();
    }
    ASSERT_EQ(Inputs().size(), k.produced.size());
    for (size_t i = 0; i < k.produced.size(); ++i) EXPECT_TRUE(SameFrame(Inputs()[i], k.produced[i])) << "frame " << i;
    // The last frame was loaded in the exec that deleted controller and character.
    EXPECT_EQ(Ctrl(103), nullptr);
    EXPECT_EQ(Chara(107), nullptr);
    EXPECT_EQ(drawEnabled, 0);
  }
}

TEST_F(StreamTest, TheRecordedPlayerSetsItsDoneWordAndFadesWhenItGoes) {
  s32 covers = 0;
  // The hook takes a lambda without captures, so the local counter is reached through a static
  // pointer.
  static s32* coverCount;
  coverCount = &covers;
  charaHooks().screenFadeCover = [] { ++*coverCount; };
  void* stream = kit::PlaceStream(kStreamArea, Start(), {Frame(0), Frame(1, 1), Frame(0x80)});
  void* record[1] = {stream};
  // Starts at 7 so that the 0 expected after the spawn must have been written by the spawn.
  s32 done = 7;
  ASSERT_NE(charaSpawnRecordedPlayer(nullptr, record, &done), nullptr);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(Ctrl(102)->spawn.controllerType, kControllerRecordedDone);
  EXPECT_EQ(Chara(106)->flags, 0x2F60u);
  // Frame(1, 1) is held for two execs, so the done word and the fade are still untouched after
  // both; the third exec loads the end frame and triggers them together.
  Frames(2);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(covers, 0);
  taskExecFrame();
  EXPECT_EQ(done, 1);
  EXPECT_EQ(covers, 1);
  EXPECT_EQ(Ctrl(102), nullptr);
  EXPECT_EQ(drawEnabled, 1) << "only a type-2 stream turns the drawing off";
}

TEST_F(StreamTest, AStreamWithoutAnEndStopsAtTheImagesEdge) {
  const std::vector<InputFrame> frames = {Frame(0), Frame(0, 1), Frame(0, 2)};
  // The 32-byte start record and three 4-byte frames fill the image up to its last byte, so a
  // fourth frame would lie outside it.
  const u32 at = host::kNominalImageBase + host::kImageSize - 32 - 4 * static_cast<u32>(frames.size());
  void* stream = kit::PlaceStream(at, Start(), frames);
  const SkaterSpawnRecord spawn = SpawnRecord(stream, kControllerRecordedDone, 1);
  s32 done = 0;
  ControllerRecord* c = MakeController(spawn);
  // MakeController takes no done word, so it is attached to the record by hand before the first
  // exec.
  c->streamDone = &done;
  Frames(2);
  ASSERT_NE(Ctrl(103), nullptr);
  // The priming frame is skipped, so two execs reach the third frame, buttons 2. The next exec
  // finds no frame left in the image and ends the stream as an end frame would, with a report
  // added.
  EXPECT_EQ(Ctrl(103)->input.buttons, 2);
  taskExecFrame();
  EXPECT_EQ(Ctrl(103), nullptr);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("a recorded stream ends with a frame of bit 7"));
}

// The angle byte is the upper byte of the stick angle, with 256 steps to a full turn: up is 0x00,
// 0x80 held alone gives 0x40, down is 0x80, and diagonals fall halfway, such as 0x20. The
// directional pad counts only while the stick's magnitude is zero, and then gives the full 255. A
// moved stick is scaled by 255 and cut off: 0.5 gives 127, 0.999 gives 254.
TEST(ControllerPad, ButtonsAndTheDirectionalPadStandInForTheStick) {
  const struct {
    u32 held;
    s32 angle;
    float magnitude;
    u8 buttons, wantAngle, wantMagnitude;
  } cases[] = {
      {0x4 | 0x2 | 0x20000 | 0x10000, 0, 0.0f, 0xF, 0, 0},
      {0x4, 0, 0.0f, 1, 0, 0},
      {0x20000, 0, 0.0f, 4, 0, 0},
      {0x10 | 0x80, 0, 0.0f, 0, 0x20, 255},
      {0x10 | 0x40, 0, 0.0f, 0, 0xE0, 255},
      {0x20 | 0x80, 0, 0.0f, 0, 0x60, 255},
      {0x20 | 0x40, 0, 0.0f, 0, 0xA0, 255},
      {0x10, 0, 0.0f, 0, 0x00, 255},
      {0x20, 0, 0.0f, 0, 0x80, 255},
      {0x80, 0, 0.0f, 0, 0x40, 255},
      {0x40, 0, 0.0f, 0, 0xC0, 255},
      {0x10 | 0x20, 0x1234, 0.0f, 0, 0x00, 255},  // up and down: the up row
      {0x10, 0x4000, 0.5f, 0, 0x40, 127},         // a moved stick wins
      {0, 0xC000, 0.999f, 0, 0xC0, 254},          // truncated
      {0, -0x4000, 1.0f, 0, 0xC0, 255},
      {0, 0x7F00, 0.0f, 0, 0x7F, 0},  // a resting stick keeps its angle byte
  };
  for (const auto& k : cases) {
    ControllerRecord c{};
    // A nonzero count set beforehand shows that inputReadPad leaves this byte of the frame alone.
    c.input.repeatCount = 9;
    padState = PadState{};
    padState.held = k.held;
    padState.stickAngle = k.angle;
    padState.stickMagnitude = k.magnitude;
    inputReadPad(&c);
    EXPECT_EQ(c.input.buttons, k.buttons) << std::hex << k.held;
    EXPECT_EQ(static_cast<u8>(c.input.stickAngle), k.wantAngle) << std::hex << k.held << " " << k.angle;
    EXPECT_EQ(c.input.stickMagnitude, k.wantMagnitude) << std::hex << k.held << " " << k.magnitude;
    EXPECT_EQ(c.input.repeatCount, 9) << "the repeat count is not the pad's";
  }
  // These tests do not use the CharaTest fixture, so nothing else clears the global pad state
  // after them.
  padState = PadState{};
}

// Without a controller the accessors answer zero. With one, presses and releases come from
// comparing the current buttons with prevButtons: 1|8 now against 2|8 before makes 1 a new press,
// 2 a release, and 8 neither, since it is held in both. The angle byte is signed and multiplied by
// 256, so 0x80 becomes -32768 and 0x7F becomes 32512; magnitude 51 is divided by 255 and gives
// 0.2.
TEST(ControllerPad, Accessors) {
  EXPECT_EQ(inputHeld(nullptr, 0xFF), 0);
  EXPECT_EQ(inputNewPress(nullptr, 0xFF), 0);
  EXPECT_EQ(inputReleased(nullptr, 0xFF), 0);
  EXPECT_EQ(inputStickAngle(nullptr), 0);
  EXPECT_EQ(inputStickMagnitude(nullptr), 0.0f);
  EXPECT_EQ(ctrlStarted(nullptr), 0);

  ControllerRecord c{};
  c.input = Frame(0, 1 | 8, 0x80, 51);
  c.prevButtons = 2 | 8;
  c.started = 1;
  const TaskRecord* t = &c.task;
  EXPECT_EQ(inputStickAngle(t), -32768);
  EXPECT_FLOAT_EQ(inputStickMagnitude(t), 0.2f);
  EXPECT_EQ(inputHeld(t, 8), 1);
  EXPECT_EQ(inputHeld(t, 2), 0);
  EXPECT_EQ(inputNewPress(t, 1), 1);
  EXPECT_EQ(inputNewPress(t, 8), 0);
  EXPECT_EQ(inputReleased(t, 2), 1);
  EXPECT_EQ(inputReleased(t, 8), 0);
  EXPECT_EQ(ctrlStarted(t), 1);
  c.input.stickAngle = 0x7F;
  EXPECT_EQ(inputStickAngle(t), 32512);
}

// The lowest byte of the word is the repeat count, then come buttons, angle and magnitude:
// 0xFF400109 reads as count 9, buttons 1, angle 0x40, magnitude 255. Converting back must give the
// same word.
TEST(ControllerCorrections, TheWordFormIsLittleEndian) {
  const InputFrame f = inputFrameFromWord(0xFF400109);
  EXPECT_EQ(f.repeatCount, 0x09);
  EXPECT_EQ(f.buttons, 0x01);
  EXPECT_EQ(static_cast<u8>(f.stickAngle), 0x40);
  EXPECT_EQ(f.stickMagnitude, 0xFF);
  EXPECT_EQ(inputFrameWord(f), 0xFF400109u);
}

// Each row asks for one frame index and gives the frame expected back. Some corrections change
// only the angle byte, some replace the whole frame by a word, and some set the count to 0x80,
// which ends the segment there. Rows returning the input unchanged mark the limits: 314 is
// corrected and 315 is not, and the same index in another set, segment or variant is left as it
// was.
TEST(ControllerCorrections, FixedFramesByMissionSetSegmentVariantAndIndex) {
  const InputFrame in = Frame(3, 1, 0x10, 77);
  auto angle = [&](u8 a) {
    InputFrame f = in;
    f.stickAngle = static_cast<s8>(a);
    return f;
  };
  InputFrame end = in;
  end.repeatCount = 0x80;
  // This correction changes two bytes at once, angle and repeat count, and keeps buttons and
  // magnitude.
  InputFrame set42At417 = in;
  set42At417.stickAngle = 0;
  set42At417.repeatCount = 12;
  const struct {
    s32 set, segment, variant, f;
    InputFrame want;
  } cases[] = {
      {16, 0, 0, 800, angle(0xFC)},
      {16, 2, 1, 900, angle(0xFC)},
      {16, 0, 0, 799, in},
      {7, 1, 0, 305, angle(0x0B)},
      {7, 1, 0, 314, angle(0x0B)},
      {7, 1, 0, 315, in},
      {7, 0, 0, 305, in},
      {7, 1, 0, 518, angle(0x15)},
      {7, 1, 0, 521, angle(0x15)},
      {7, 1, 0, 538, kit::FrameWord(0xFF400000)},
      {7, 1, 0, 551, kit::FrameWord(0x74000100)},
      {7, 1, 0, 599, kit::FrameWord(0xE8400002)},
      {7, 1, 0, 600, end},
      {7, 2, 0, 600, in},
      {42, 3, 0, 395, angle(0xFF)},
      {42, 0, 0, 417, set42At417},
      {42, 0, 0, 416, in},
      {24, 1, 0, 470, kit::FrameWord(0xFFF10804)},
      {24, 1, 0, 480, kit::FrameWord(0xFFF60900)},
      {24, 1, 0, 481, in},
      {24, 1, 0, 610, end},
      {24, 1, 1, 510, kit::FrameWord(0xFFED000A)},
      {24, 1, 1, 512, kit::FrameWord(0xFF000021)},
      {24, 1, 1, 513, end},
      {24, 0, 1, 510, in},
      {24, 1, 2, 470, in},
      {5, 1, 0, 538, in},
  };
  for (const auto& k : cases)
    EXPECT_TRUE(SameFrame(ctrlCorrectFrame(in, k.set, k.segment, k.variant, k.f), k.want))
        << "set " << k.set << " segment " << k.segment << " variant " << k.variant << " f " << k.f;
}

// A scripted rival against a player (controller 102 without input, character 106).
class ScriptedTest : public CharaTest {
 protected:
  void SetUp() override {
    CharaTest::SetUp();
    // 100 units from the origin keeps the player outside the start distance of 10 that the lists
    // use, until a test moves it.
    playerStart = Start(0, {100.0f, 0.0f, 0.0f});
  }
  // Uses plain ctrlExec, so the player adds nothing to Inputs(). The assertion returns only from
  // this helper, not from the test that called it.
  void MakePlayer() {
    const SkaterSpawnRecord spawn = SpawnRecord(&playerStart, kControllerNone, 0);
    MakeController(spawn, ctrlExec);
    ASSERT_NE(Chara(106), nullptr);
    Chara(106)->modeFn = nullptr;  // no stage to skate on: the player stays where the test puts it
  }
  void* Stream(u32 at, Point3 position, std::vector<InputFrame> frames) {
    return kit::PlaceStream(at, Start(0, position), frames);
  }
  // A member rather than a local of MakePlayer, because the spawn record holds only a pointer to
  // it.
  SkaterStartRecord playerStart;
  // -1 is none of the values the controller stores here: 0 at the spawn, 1 when the own spot is
  // complete, 2 when the list ends.
  s32 done = -1;
};

// The waiting segment compares the player's distance with the 10 of segment 0, not with its own
// 1000. At x 20 the player is 20 from the start at x 40, too far; at (43, 90, 4) the horizontal
// offsets 3 and 4 give 5, and the height of 90 does not count.
TEST_F(ScriptedTest, AWaitingSegmentStartsByTheFirstSegmentsDistance) {
  MakePlayer();
  // Segment 0 plays at once and ends; segment 1 waits, its own start distance is never read.
  void* s0 = Stream(kStreamArea, {0, 0, 0}, {Frame(0), Frame(0x80, 1)});
  void* s1 = Stream(kStreamArea2, {40.0f, 0.0f, 0.0f}, {Frame(0), Frame(0, 2), Frame(0x80)});
  SkaterSegment* list =
      kit::PlaceSegments(kSegmentArea, {{s0, 10.0f, 0}, {s1, 1000.0f, kSegmentWaitStart | kSegmentLast}});
  ASSERT_NE(charaSpawnScripted(nullptr, list, 0, &done), nullptr);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(Ctrl(103)->started, 1);
  taskExecFrame();  // segment 0 ends: segment 1 waits
  ASSERT_NE(Ctrl(103), nullptr);
  EXPECT_EQ(Ctrl(103)->segmentIndex, 1);
  EXPECT_EQ(Ctrl(103)->started, 0);
  Chara(106)->position = {20.0f, 0.0f, 0.0f};  // 20 from segment 1's start: within 1000, not within 10
  Frames(3);
  EXPECT_EQ(Ctrl(103)->started, 0);
  // The large height makes the test fail if the distance were ever measured in three dimensions.
  Chara(106)->position = {43.0f, 90.0f, 4.0f};  // 5 away horizontally
  taskExecFrame();
  ASSERT_NE(Ctrl(103), nullptr);
  EXPECT_EQ(Ctrl(103)->started, 1);
  EXPECT_FLOAT_EQ(Chara(107)->position.x, 40.0f);
  // The start loads the segment's first frame and the step of the same exec the next one.
  EXPECT_EQ(Ctrl(103)->input.buttons, 2);
  taskExecFrame();
  EXPECT_EQ(done, 2);
  EXPECT_EQ(Ctrl(103), nullptr);
  EXPECT_EQ(Chara(107), nullptr);
}

// The signal is on from the start, yet five execs pass without effect because there is no player
// task. Once the player exists the next exec starts the segment, though it stands 100 away with a
// limit of 10.
TEST_F(ScriptedTest, TheGoSignalStartsOnlyWhileThePlayerExists) {
  static s32 signal;
  signal = 1;
  charaHooks().placementGoSignal = [] { return signal; };
  void* s0 = Stream(kStreamArea, {0, 0, 0}, {Frame(0), Frame(0, 1), Frame(0x80)});
  SkaterSegment* list = kit::PlaceSegments(kSegmentArea, {{s0, 10.0f, kSegmentWaitStart | kSegmentLast}});
  ASSERT_NE(charaSpawnScripted(nullptr, list, 0, &done), nullptr);
  EXPECT_EQ(Ctrl(103)->started, 0);
  Frames(5);
  EXPECT_EQ(Ctrl(103)->started, 0) << "no start without task 106";
  MakePlayer();  // far away: only the signal starts it
  taskExecFrame();
  EXPECT_EQ(Ctrl(103)->started, 1);
}

TEST_F(ScriptedTest, ALoopingListNeverSetsItsDoneWord) {
  MakePlayer();
  void* s0 = Stream(kStreamArea, {0, 0, 0}, {Frame(0), Frame(0, 1), Frame(0x80, 2)});
  SkaterSegment* list = kit::PlaceSegments(kSegmentArea, {{s0, 10.0f, kSegmentLoop}});
  ASSERT_NE(charaSpawnScripted(nullptr, list, 0, &done), nullptr);
  // The list is only two execs long, so 50 execs take it through many rounds; the index stays at 0
  // and the done word keeps the 0 of the spawn.
  Frames(50);
  EXPECT_EQ(done, 0);
  ASSERT_NE(Ctrl(103), nullptr);
  EXPECT_EQ(Ctrl(103)->segmentIndex, 0);
}

TEST_F(ScriptedTest, AListWithoutAnEndFlagEndsAtTheImagesEdge) {
  MakePlayer();
  void* s0 = Stream(kStreamArea, {0, 0, 0}, {Frame(0), Frame(0x80)});
  // The single entry ends exactly at the image's last byte, so advancing past it would read
  // outside the image.
  const u32 at = host::kNominalImageBase + host::kImageSize - sizeof(SkaterSegment);
  SkaterSegment* list = kit::PlaceSegments(at, {{s0, 10.0f, 0}});
  ASSERT_NE(charaSpawnScripted(nullptr, list, 0, &done), nullptr);
  taskExecFrame();
  EXPECT_EQ(done, 2);
  EXPECT_EQ(Ctrl(103), nullptr);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("a segment list ends with flag 4 or loops with flag 2"));
}

// The switch to an entry with a null stream ends the list in the same exec, with done 2, as if the
// previous segment had been the last.
TEST_F(ScriptedTest, ASegmentWithoutAStreamEndsTheList) {
  MakePlayer();
  void* s0 = Stream(kStreamArea, {0, 0, 0}, {Frame(0), Frame(0x80)});
  SkaterSegment* list = kit::PlaceSegments(kSegmentArea, {{s0, 10.0f, 0}, {nullptr, 0.0f, kSegmentLast}});
  ASSERT_NE(charaSpawnScripted(nullptr, list, 0, &done), nullptr);
  taskExecFrame();
  EXPECT_EQ(done, 2);
  EXPECT_EQ(Ctrl(103), nullptr);
}

TEST_F(ScriptedTest, AFirstSegmentOutsideTheImageEndsTheList) {
  MakePlayer();
  // Its stream lies at the image's very end: the start record is there, its first frame is not.
  const u32 at = host::kNominalImageBase + host::kImageSize - 32;
  void* s0 = kit::PlaceBytes(at, std::vector<u8>(32, 0));
  SkaterSegment* list = kit::PlaceSegments(kSegmentArea, {{s0, 10.0f, kSegmentLast}});
  // The spawn still succeeds and only reports the bad stream; the controller is removed by its
  // first exec, which also stores 2.
  ASSERT_NE(charaSpawnScripted(nullptr, list, 0, &done), nullptr);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("the recorded stream lies in the image"));
  taskExecFrame();
  EXPECT_EQ(done, 2);
  EXPECT_EQ(Ctrl(103), nullptr);
}

TEST_F(ScriptedTest, ADoneWordOfOneFreezesTheInput) {
  MakePlayer();
  void* s0 = Stream(kStreamArea, {0, 0, 0}, {Frame(0), Frame(0, 1, 5, 5), Frame(0, 2), Frame(0, 4), Frame(0x80)});
  SkaterSegment* list = kit::PlaceSegments(kSegmentArea, {{s0, 10.0f, kSegmentLast}});
  ASSERT_NE(charaSpawnScripted(nullptr, list, 0, &done), nullptr);
  taskExecFrame();
  ASSERT_EQ(Ctrl(103)->input.buttons, 1);
  // Three more execs would reach the end frame. After ten the controller is still there with the
  // same frame, so a done word of 1 written from outside stops the stream.
  done = 1;
  Frames(10);
  ASSERT_NE(Ctrl(103), nullptr);
  EXPECT_TRUE(SameFrame(Ctrl(103)->input, Frame(0, 1, 5, 5)));
}

// The first exec loads buttons 1 while the spot is incomplete. Once layerComplete is set, the next
// exec stores 1 and keeps that frame instead of loading buttons 2.
TEST_F(ScriptedTest, ACompletedOwnSpotStoresDoneOne) {
  MakePlayer();
  void* s0 = Stream(kStreamArea, {0, 0, 0}, {Frame(0), Frame(0, 1), Frame(0, 2), Frame(0x80)});
  SkaterSegment* list = kit::PlaceSegments(kSegmentArea, {{s0, 10.0f, kSegmentLast}});
  ASSERT_NE(charaSpawnScripted(nullptr, list, 0, &done), nullptr);
  ASSERT_TRUE(Chara(107)->flags & kCharaSpotStops);
  SprayTemplate source{};  // the body registration poses the spot every frame
  SprayTarget spot{};
  spot.source = &source;
  Chara(107)->spotObject = &spot;
  taskExecFrame();
  EXPECT_EQ(done, 0) << "not completed yet";
  spot.layerComplete = 1;
  taskExecFrame();
  EXPECT_EQ(done, 1);
  EXPECT_EQ(Ctrl(103)->input.buttons, 1) << "the frame stays";
  // The spot is a local, and the character lives on until TearDown, so the pointer is dropped
  // before the spot goes out of scope.
  Chara(107)->spotObject = nullptr;
}

// The exec that ends segment 0 moves the character to the next start and leaves a zero input. The
// next exec loads buttons 2: the new segment's first frame, buttons 1, only primes it, as in a
// single stream.
TEST_F(ScriptedTest, TheFrameAfterASwitchSkipsTheNewSegmentsFirstFrame) {
  MakePlayer();
  void* s0 = Stream(kStreamArea, {0, 0, 0}, {Frame(0), Frame(0x80, 8)});
  void* s1 = Stream(kStreamArea2, {7.0f, 0.0f, 0.0f}, {Frame(0, 1), Frame(0, 2), Frame(0x80, 4)});
  SkaterSegment* list = kit::PlaceSegments(kSegmentArea, {{s0, 10.0f, 0}, {s1, 10.0f, kSegmentLast}});
  ASSERT_NE(charaSpawnScripted(nullptr, list, 0, &done), nullptr);
  taskExecFrame();
  ASSERT_EQ(Ctrl(103)->segmentIndex, 1);
  EXPECT_TRUE(SameFrame(Ctrl(103)->input, kZero));
  EXPECT_FLOAT_EQ(Chara(107)->position.x, 7.0f) << "placed at the new segment's start";
  taskExecFrame();
  EXPECT_EQ(Ctrl(103)->input.buttons, 2);
  taskExecFrame();
  EXPECT_EQ(done, 2);
}

TEST_F(ScriptedTest, TheCorrectionsEndASegmentInTheStream) {
  const struct {
    s32 set, rival, execs;  // execs after the switch until the end: the table frames hold for their counts
  } cases[] = {{24, 1, 512 + 10 + 100 + 33 + 1}, {7, 0, 599 + 251 + 1}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.set);
    // Both cases run in one test and use the same task ids, so the tasks of the first must be gone
    // before the second spawns its own.
    taskDestroyAll();
    taskInit();
    Scene().missionSet = k.set;
    MakePlayer();
    void* s0 = Stream(kStreamArea, {0, 0, 0}, {Frame(0), Frame(0x80)});
    // Left uncorrected, this stream would end 700 execs after the switch, which matches neither
    // case, so the expected counts can come only from the corrections.
    std::vector<InputFrame> frames(700, Frame(0, 1));
    frames.push_back(Frame(0x80));
    void* s1 = Stream(kStreamArea2, {0, 0, 0}, frames);
    SkaterSegment* list = kit::PlaceSegments(kSegmentArea, {{s0, 10.0f, 0}, {s1, 10.0f, kSegmentLast}});
    done = -1;
    ASSERT_NE(charaSpawnScripted(nullptr, list, k.rival, &done), nullptr);
    // Rival 0 has controller 103 and rival 1 has 104; the rival number also becomes the variant
    // that selects the corrections.
    EXPECT_EQ(Ctrl(104 + k.rival - 1)->spawn.variant, k.rival);
    taskExecFrame();  // segment 0 ends
    // Frame 0 of segment 1 is skipped; the frame that ends it is 513 (set 24) or 600 (set 7).
    Frames(k.execs - 1);
    EXPECT_EQ(done, 0);
    taskExecFrame();
    EXPECT_EQ(done, 2);
  }
}

}  // namespace
}  // namespace charatest
