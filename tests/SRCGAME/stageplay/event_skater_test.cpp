// The skater actors of the event scripts over a kit character in a player slot, whose motion list holds
// one position-only motion per list entry (node 0 at (entry, frame, 0)): blends and their curves, the
// frames kept by blends issued during a blend, actor B's return to standing, footsteps, sound rows, B's
// path back and forth, and the player placed at actor A.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaMotionData.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/stageplay/eventPath.h"
#include "SRCGAME/stageplay/eventSkater.h"
#include "event_fixture.h"
#include "kit/chara_data_writer.h"
#include "kit/zb_motion_writer.h"
#include "stageplay_wraps.h"

namespace {

// The same character number goes into the placed data, the flow's selection and the player record.
// They must agree, or the actors would not find the motions and models the tests compare with.
constexpr s32 kKind = 2;
// The last frame is 29, and a loop repeats every 29 steps, a number the footstep count rests on.
constexpr u16 kFrames = 30;

// Gives every entry of the character's motion list a motion whose node 0 has the entry number as x
// and the frame as y. The pose in an actor's work motion thus tells which motion it came from, or
// how far it stands between two. The flow task must exist with its selection set before a command
// makes an actor, and the writers must outlive the motions, whose tracks they hold.
class EventSkaterTest : public evtest::EventObjectsTest {
 protected:
  void SetUp() override {
    EventObjectsTest::SetUp();
    placed_ = kit::PlaceCharaData(0, kKind);
    ASSERT_NE(placed_.play, nullptr);
    s32 entries = 0;
    // The list must reach the highest motion number any action names. A row with a negative number
    // has no motion and cannot raise the count.
    for (const MotionTableRow& row : charaMotionTable) entries = std::max(entries, s32(row.motion) + 1);
    std::vector<ZbMotion*> list;
    for (s32 n = 0; n < entries; ++n) list.push_back(MakeMotion(float(n), kFrames));
    motions_ = list;
    placed_.play->slots[23] = arena_.PutArray(list);
    // With 200 frames the hand motions are long enough for a pose that starts at frame 130, and
    // the null fourth entry serves the case of an absent pose.
    hand_ = {MakeMotion(500.0f, 200), MakeMotion(501.0f, 200), MakeMotion(502.0f, 200), nullptr};
    placed_.play->slots[24] = arena_.PutArray(hand_);
    auto* flow = reinterpret_cast<FlowTaskRecord*>(taskCreate(
        nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(FlowTaskRecord), kTaskIdFlow, 0));
    flow->selection[kSelectCharacter] = kKind;
  }
  // A type-1 motion of one track with node 0 at (x, frame, 0), its header in the image.
  ZbMotion* MakeMotion(float x, u16 frames) {
    // Only the motion's header is copied into the arena and its track stays with the writer, so
    // the writer is kept in writers_ until the test ends. Being held by pointer, it does not move
    // when that vector grows.
    auto w = std::make_unique<kit::ZbMotionWriter>(1, frames);
    kit::ZbTrack t;
    t.flags = kZbPosition;
    for (u16 f = 0; f < frames; ++f) t.position.push_back({x, float(f), 0.0f});
    w->Track(t);
    ZbMotion* m = arena_.Put(*w->Motion());
    writers_.push_back(std::move(w));
    return m;
  }
  // The same wholly in the image, as a motion of the event file.
  ZbMotion* ImageMotion(float x, u16 frames) {
    std::vector<Point3> places;
    for (u16 f = 0; f < frames; ++f) places.push_back({x, float(f), 0.0f});
    ZbMotionTrack* track = arena_.Put(ZbMotionTrack{kZbPosition, arena_.PutArray(places), nullptr, nullptr});
    return arena_.Put(ZbMotion{1, frames, track});
  }
  // Gives the motion a test expects for an action, or null if the table names none. The action
  // must be a valid row, as the index is not checked.
  ZbMotion* ActionMotion(s32 action) const {
    const s32 n = charaMotionTable[action].motion;
    return n >= 0 ? motions_[size_t(n)] : nullptr;
  }
  SkaterActor* A() const { return reinterpret_cast<SkaterActor*>(eventSkaterActorA); }
  SkaterActor* B() const { return reinterpret_cast<SkaterActor*>(eventSkaterActorB); }
  // Node 0's place in the work motion.
  static Point3 WorkPlace(const SkaterActor* a) { return a->work->tracks[0].position[0]; }

  kit::CharaDataPlaced placed_;
  std::vector<std::unique_ptr<kit::ZbMotionWriter>> writers_;
  std::vector<ZbMotion*> motions_;
  std::vector<ZbMotion*> hand_;
};

// Bernstein weights over the 11 control points' x.
float Bezier(const std::vector<float>& x, float t) {
  float sum = 0.0f;
  const s32 n = s32(x.size()) - 1;
  for (s32 i = 0; i <= n; ++i) {
    float c = 1.0f;
    // Builds the binomial coefficient factor by factor. For n = 10 and i = 2 it goes from 1 to 10
    // / 1 = 10 and then to 10 * 9 / 2 = 45.
    for (s32 k = 0; k < i; ++k) c = c * float(n - k) / float(k + 1);
    sum += c * std::pow(t, float(i)) * std::pow(1.0f - t, float(n - i)) * x[size_t(i)];
  }
  return sum;
}

// Control values at even steps of t: this curve rises quickly and flattens towards 1, while kIn
// starts flat and rises late.
const std::vector<float> kOut = {0, 0.184f, 0.35f, 0.5f, 0.629f, 0.741f, 0.833f, 0.905f, 0.958f, 0.99f, 1.0f};
const std::vector<float> kIn = {0, 0.01f, 0.027f, 0.064f, 0.121f, 0.199f, 0.301f, 0.43f, 0.588f, 0.777f, 1.0f};

// Actions 19 and 64 follow the first curve, 20 and 65 the second, and 0 and 112 a straight line,
// where 3 of 6 frames gives 0.5. The last two cases pin the ends, 0 at the first frame and 1 at
// the full length.
TEST(SkaterActorTables, BlendWeightsFollowTheCurvesOfTheirActions) {
  const struct {
    s32 action;
    float frame, length, weight;
  } cases[] = {
      {19, 5, 15, Bezier(kOut, 5.0f / 15.0f)},
      {64, 5, 15, Bezier(kOut, 5.0f / 15.0f)},
      {20, 5, 15, Bezier(kIn, 5.0f / 15.0f)},
      {65, 9, 12, Bezier(kIn, 0.75f)},
      {0, 5, 15, 5.0f / 15.0f},
      {112, 3, 6, 0.5f},
      {31, 0, 15, 0.0f},
      {24, 15, 15, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    EXPECT_NEAR(skaterActorBlendWeight(c.action, c.frame, c.length), c.weight, 1e-5f);
  }
  // Guards the test itself: if the curve ran close to the line, the cases above could not tell an
  // eased blend from a linear one.
  EXPECT_GT(Bezier(kOut, 1.0f / 3.0f), 1.0f / 3.0f + 0.1f) << "the ease-out curve lies well above the line";
}

// Checks both tables at their edges. Rivals 1 and 13 give the number one lower, 14 gives 15, and
// 0, 15 and -1 fall back to the second argument. The body variant is 1 for actions 129 to 156 and
// 160 to 166, so the actions just outside each range are tried too.
TEST(SkaterActorTables, RivalCharactersAndBodyVariants) {
  const struct { s32 rival, character; } rivals[] = {{0, 7}, {1, 0}, {13, 12}, {14, 15}, {15, 7}, {-1, 7}};
  for (const auto& c : rivals) EXPECT_EQ(skaterActorRivalCharacter(c.rival, 7), c.character) << c.rival;
  const struct {
    s32 action, variant;
  } variants[] = {{128, 0}, {129, 1}, {156, 1}, {157, 0}, {159, 0}, {160, 1}, {166, 1}, {167, 0}, {0, 0}};
  for (const auto& c : variants) EXPECT_EQ(skaterActorBodyVariant(c.action), c.variant) << c.action;
}

TEST_F(EventSkaterTest, ABlendWeighsTheFrameByTheCurveOfTheAction) {
  Command(57);
  ASSERT_NE(A(), nullptr);
  EXPECT_EQ(A()->motion, ActionMotion(kSkaterStandAction));
  ASSERT_NE(A()->work, nullptr);
  const struct {
    s32 action;
    float weight;
  } cases[] = {{19, Bezier(kOut, 5.0f / 15.0f)}, {0, 5.0f / 15.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    // Puts the actor back to standing, so that the second case also blends from the standing
    // motion and not from the action the first one left looping.
    Command(58, 0, 0, 0);
    Frame();
    Command(62, c.action, 15);
    for (s32 f = 0; f < 5; ++f) Frame();
    ASSERT_FALSE(evwraps::recorded().blends.empty());
    const evwraps::Blend& b = evwraps::recorded().blends.back();
    EXPECT_NEAR(b.w, c.weight, 1e-5f);
    EXPECT_EQ(b.a, ActionMotion(kSkaterStandAction));
    EXPECT_EQ(b.b, ActionMotion(c.action));
    // The new motion waits at its frame 0 for the whole blend and starts to run only afterwards.
    EXPECT_FLOAT_EQ(b.frameB, 0.0f);
    // The work motion holds the blend of the two places.
    const float from = float(charaMotionTable[kSkaterStandAction].motion);
    const float to = float(charaMotionTable[c.action].motion);
    // As x is the motion's number, the blended x lies between the two numbers by the weight; for
    // action 0 after 5 of 15 frames that is a third of the way.
    EXPECT_NEAR(WorkPlace(A()).x, from + (to - from) * c.weight, 1e-4f);
    // Brings the count to 16 steps, just past the 15 of the blend.
    for (s32 f = 0; f < 11; ++f) Frame();
    EXPECT_EQ(A()->state, kSkaterLoop) << "the blend ended into the loop";
    EXPECT_NEAR(WorkPlace(A()).x, to, 1e-5f);
  }
}

// Command 60 issued during a blend takes the old motion from frame 0, but after the blend from its
// current frame. Commands 61 and 63, which bring a motion of their own, keep the current frame
// even during a blend.
TEST_F(EventSkaterTest, ABlendDuringABlendStartsFromFrame0AndAMotionBlendFromTheCurrentFrame) {
  ZbMotion* file = ImageMotion(900.0f, 20);
  Command(57);
  const struct {
    s32 type;
    bool during;
    float previous;
  } cases[] = {{60, true, 0.0f}, {61, true, 4.0f}, {60, false, 4.0f}, {63, true, 4.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type * 10 + c.during);
    Command(62, 0, c.during ? 10 : 2);
    // Both ways reach frame 4: four steps into a blend of 10, or two steps of blend and then four
    // of the motion. The previous frame can therefore differ only by the command and the state.
    for (s32 f = 0; f < (c.during ? 4 : 6); ++f) Frame();
    ASSERT_EQ(A()->state == kSkaterBlend, c.during);
    ASSERT_FLOAT_EQ(A()->frame, 4.0f);
    if (c.type == 60) {
      Command(60, 5, 10);
      EXPECT_EQ(A()->motion, ActionMotion(5));
    } else {
      Command(c.type, Word(file), 0, 10);
      EXPECT_EQ(A()->motion, file);
    }
    EXPECT_FLOAT_EQ(A()->previousFrame, c.previous);
    EXPECT_EQ(A()->previousMotion, ActionMotion(0));
    EXPECT_EQ(A()->state, kSkaterBlend);
    // Command 63 goes on into a loop, while 60 and 61 play their motion once.
    EXPECT_EQ(A()->afterBlend, c.type == 63 ? kSkaterLoop : kSkaterOnce);
  }
}

// Both actors get the same action with the same blend, so what differs afterwards comes from the
// actor: A stays in kSkaterOnce on frame 29, and B goes back to looping its standing action.
TEST_F(EventSkaterTest, AfterPlayingOnceBReturnsToStandingAndAHoldsItsLastFrame) {
  Command(57);
  Command(69);
  ASSERT_NE(B(), nullptr);
  EXPECT_EQ(B()->character, kKind) << "no second character: the selected one";
  Command(60, 5, 2);
  Command(73, 5, 2);
  for (s32 f = 0; f < 3; ++f) Frame();
  EXPECT_EQ(A()->state, kSkaterOnce);
  EXPECT_EQ(B()->state, kSkaterOnce);
  for (s32 f = 0; f < 40; ++f) Frame();
  EXPECT_EQ(A()->state, kSkaterOnce);
  EXPECT_FLOAT_EQ(A()->frame, float(kFrames - 1));
  EXPECT_EQ(A()->motion, ActionMotion(5));
  EXPECT_EQ(B()->action, kSkaterStandAction);
  EXPECT_EQ(B()->motion, ActionMotion(kSkaterStandAction));
  EXPECT_EQ(B()->state, kSkaterLoop);
  // B loops the standing action.
  float highest = 0.0f;
  bool wrapped = false;
  for (s32 f = 0; f < 40; ++f) {
    const float before = B()->frame;
    Frame();
    highest = std::max(highest, B()->frame);
    // A frame lower than the one before can only come from the loop starting again.
    wrapped = wrapped || B()->frame < before;
  }
  EXPECT_TRUE(wrapped);
  // The loop wraps before it shows the last frame; only a motion played once rests there.
  EXPECT_LT(highest, float(kFrames - 1));
  // The pointer is cleared by the command itself, before any frame runs. The step after it shows
  // that A outlives B.
  Command(79);
  EXPECT_EQ(eventSkaterActorB, nullptr);
  Frame();
  EXPECT_NE(eventSkaterActorA, nullptr);
}

TEST_F(EventSkaterTest, FootstepsSoundOnFrames1And16OfWalkingActionsOnly) {
  Command(57);
  const struct {
    s32 action;
    bool steps;
  } cases[] = {{0, true}, {7, true}, {58, true}, {8, false}, {kSkaterStandAction, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    Command(62, c.action, 1);
    // Steps past the one-frame blend, so that the count starts in the loop.
    Frame();
    evwraps::recorded().sounds.clear();
    std::vector<s32> at;
    // Makes 58 steps, which are two loops of 29, so frames 1 and 16 each come twice and give four
    // sounds.
    for (s32 f = 0; f < 2 * (kFrames - 1); ++f) {
      // Read before the step, because the footstep depends on the frame the actor had on entering
      // it.
      const s32 frame = s32(A()->frame);
      const size_t before = evwraps::recorded().sounds.size();
      Frame();
      if (evwraps::recorded().sounds.size() > before) at.push_back(frame);
    }
    if (!c.steps) {
      EXPECT_TRUE(at.empty());
      continue;
    }
    ASSERT_EQ(at.size(), 4u);
    for (s32 frame : at) EXPECT_TRUE(frame == 1 || frame == 16) << frame;
    const evwraps::Sound& s = evwraps::recorded().sounds.back();
    EXPECT_EQ(s.bank, 4);
    EXPECT_EQ(s.cue, 10);
    EXPECT_EQ(s.owner, &A()->task);
  }
}

// Rows 0 to 14 use bank 4 for both actors, with the row as the cue. Rows 15 to 30 use bank 6 for A
// and bank 7 for B, with the cue counted from 15, so row 20 gives cue 5. Rows -1 and 31 lie
// outside and make no sound.
TEST_F(EventSkaterTest, SoundRowsTakeTheirBanksByActor) {
  Command(57);
  Command(69);
  const struct {
    s32 type, row;
    bool made;
    s32 bank, cue;
  } cases[] = {{67, 0, true, 4, 0},  {67, 14, true, 4, 14}, {67, 15, true, 6, 0},  {67, 30, true, 6, 15},
               {77, 20, true, 7, 5}, {77, 3, true, 4, 3},   {67, 31, false, 0, 0}, {77, -1, false, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type * 100 + c.row);
    evwraps::recorded().sounds.clear();
    Command(c.type, c.row, 10);
    // Checked without a frame in between, as the sound starts with the command.
    ASSERT_EQ(evwraps::recorded().sounds.size(), c.made ? 1u : 0u);
    if (!c.made) continue;
    EXPECT_EQ(evwraps::recorded().sounds[0].bank, c.bank);
    EXPECT_EQ(evwraps::recorded().sounds[0].cue, c.cue);
    EXPECT_EQ(evwraps::recorded().sounds[0].owner, c.type == 77 ? &B()->task : &A()->task);
  }
}

TEST_F(EventSkaterTest, PathsDropAtTheirEndOrRunBackAndForth) {
  auto* keys = arena_.Put(EventPathKeys{});
  std::vector<EventPathKey> k;
  for (s32 i = 0; i < 5; ++i) k.push_back({i, float(i), 0.0f, 0.0f});
  keys->position = arena_.PutArray(k);
  keys->positionCount = 5;
  const MotionRecord* path = arena_.Put(MotionRecord{reinterpret_cast<u32*>(keys), 5, 0, 0});
  Command(57);
  Command(69);
  Command(59, Word(path));
  Command(72, Word(path));
  std::vector<float> xs;
  for (s32 f = 0; f < 12; ++f) {
    Frame();
    xs.push_back(B()->pathPosition);
  }
  EXPECT_EQ(A()->path, nullptr);
  // A drops its path on reaching the end and is not placed at the last key, so it stays at x = 3.
  EXPECT_FLOAT_EQ(A()->position.x, 3.0f);
  // The end values 4 and 0 come once per turn, so B does not pause where it changes direction.
  const std::vector<float> expected = {1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 4};
  EXPECT_EQ(xs, expected);
  EXPECT_NE(B()->path, nullptr) << "the path stays";
  Command(71, Word(path));
  for (s32 f = 0; f < 6; ++f) Frame();
  EXPECT_EQ(B()->path, nullptr) << "71 runs forward and drops the path";
}

TEST_F(EventSkaterTest, TheBodyTakesItsVariantByAction) {
  Command(57);
  EXPECT_EQ(A()->body, placed_.play->model);
  EXPECT_EQ(A()->shadow, placed_.play->slots[15]);
  // Action 130 lies in a range with variant 1, which swaps the model and its textures together;
  // action 3 below swaps them back.
  Command(60, 130, 5);
  EXPECT_EQ(A()->body, placed_.play->slots[7]);
  EXPECT_EQ(A()->textures, placed_.ptex->slots[7]);
  Command(60, 3, 5);
  EXPECT_EQ(A()->body, placed_.play->model);
  // An action outside the motion table keeps the motion.
  ZbMotion* before = A()->motion;
  // Lies past the last row of the motion table, so no motion can be looked up and the current one
  // has to stay.
  Command(60, kMotionRowCount + 4, 5);
  EXPECT_EQ(A()->motion, before);
  Frame();
  EXPECT_EQ(A()->handModel, placed_.play->slots[19]);
  EXPECT_EQ(A()->handMotion, hand_[2]) << "hand-item pose 2";
  Command(68, 1);
  EXPECT_EQ(A()->handMotion, hand_[1]);
  EXPECT_FLOAT_EQ(A()->handFrame, 130.0f);
  Command(68, 3);
  EXPECT_EQ(A()->handMotion, nullptr) << "an absent entry leaves the hand item undrawn";
}

TEST_F(EventSkaterTest, Command64PlacesThePlayerAtActorA) {
  auto* p = reinterpret_cast<CharaRecord*>(taskCreate(
      nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(CharaRecord), kTaskIdPlayer, 0));
  p->kind = kKind;
  playwraps::recorded() = playwraps::Recorded{};
  playwraps::recorded().active = true;
  Command(57);
  Command(58, 5, 6, 7);
  Command(64);
  // The command only sets a flag on the manager. The placing is a separate call, made directly
  // below.
  EXPECT_NE(manager_->endActions & kEventEndPlacePlayer, 0);
  Frame();
  eventSkaterPlacePlayer(eventSkaterActorA);
  EXPECT_FLOAT_EQ(p->position.x, 5.0f);
  EXPECT_FLOAT_EQ(p->position.z, 7.0f);
  // Passes if either kind of record was made, since the test does not fix which way the player is
  // placed.
  ASSERT_FALSE(playwraps::recorded().copies.empty() && playwraps::recorded().placings.empty());
  playwraps::recorded() = playwraps::Recorded{};
  // With no actor A the call just has to return.
  eventSkaterPlacePlayer(nullptr);
}

}  // namespace
