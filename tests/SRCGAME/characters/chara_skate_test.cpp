// Skating and jumping: the base mode and the air mode over whole frames on the kit stage, the player
// driven by the scripted pad through padRead with the collision pass running; and the steps that need
// numbers no stage gives (slopes, speeds, crafted histories) on a record of their own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "BRANKEL/pdPad.h"
#include "FRAMEWORK/game_settings.h"
#include "HOST/input/key_codes.h"
#include "HOST/input/scripted_input.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaAir.h"
#include "SRCGAME/characters/charaKnock.h"
#include "SRCGAME/characters/charaMode.h"
#include "SRCGAME/characters/charaMove.h"
#include "SRCGAME/characters/charaParams.h"
#include "SRCGAME/characters/controller.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/flow.h"
#include "characters_fixture.h"
#include "kit/chara_data_writer.h"
#include "kit/chara_stage_writer.h"
#include "kit/setup_file.h"
#include "kit/skater_motion_kit.h"

namespace charatest {
namespace {

constexpr TaskId kStageTask = 98;
// The speed that a fully pushed stick approaches on flat ground, without a dash.
constexpr float kTop = 1.851852f;
// The part of the gap between the speed and its target that one frame closes.
constexpr float kRate = 0.1388889f / 4.6296296f;  // 0.03

// The exec function receives nothing but its task record, so the stage reaches it through this
// global.
StageCollisionGrid* stageGrid = nullptr;
void StageExec(TaskRecord*) { collisionSetStage(stageGrid, kStageTask); }

// What the pad does in a frame: the keys held.
struct Pad {
  bool jump = false;
  bool dash = false;
  bool forward = false;
  bool back = false;
  bool right = false;
};

// The player on the kit stage, spawned at a start position facing heading 0 (toward -z).
class SkateTest : public CharaTest {
 protected:
  void SetUp() override {
    CharaTest::SetUp();
    // Done before the pad starts, so no setup file left from an earlier run is there at that
    // point.
    kit::RemoveSetupFile();
    padStartUp();
    stageGrid = kit::PlaceCharaStage(arena_);
    taskCreateArg(nullptr, StageExec, nullptr, nullptr, nullptr, sizeof(TaskRecord), kStageTask, 0, 0);
  }
  void TearDown() override {
    // The pad, the settings and padState are global and outlast the fixture. Clearing them keeps a
    // held key or a stick value from reaching the next test.
    pdExit();
    DestroyGameSettings();
    padState = PadState{};
    CharaTest::TearDown();
  }
  // Works on a fresh task list: the character data and the start position must be in place before
  // the spawn call, which is followed by two frames until the base mode has control.
  CharaRecord* Spawn(Point3 at = {0.0f, 0.0f, 0.0f}) {
    kit::PlaceCharaData(0, 0);
    Scene().startPos = at;
    EXPECT_NE(charaSpawnPlayer(nullptr, 0, nullptr, nullptr), nullptr);
    c_ = Chara(106);
    Step(Pad{});  // the wait at the start hands over to the base mode
    Step(Pad{});  // the placement frame
    return c_;
  }
  void Step(const Pad& pad) {
    // All five keys are written in each frame, so a key that the Pad leaves out is released and
    // not held over.
    script_.SetKey(host::dik::kSpace, pad.jump);
    script_.SetKey(host::dik::kE, pad.dash);
    script_.SetKey(host::dik::kUp, pad.forward);
    script_.SetKey(host::dik::kDown, pad.back);
    script_.SetKey(host::dik::kRight, pad.right);
    // The order matters: the devices are polled, padRead turns them into pad state, and then the
    // tasks run. With the task frame first, the skater would act on the input of the frame before.
    pdPollDevices();
    padRead();
    taskExecFrame();
  }
  void Steps(const Pad& pad, int n) {
    for (int i = 0; i < n; ++i) Step(pad);
  }
  // Puts the skater back at rest where it stands, facing heading 0.
  void Rest() {
    c_->speed = 0.0f;
    c_->heading = 0;
  }
  // Places the skater anew when it comes near the floor's -z edge, as a placement does: the next
  // classification reads nothing of the probes left behind.
  void KeepOnTheFloor() {
    // Pushing forward rolls toward -z, and waiting out a dash cooldown takes long enough to leave
    // the floor. Moving back to z = 30 gives the skater 70 units of new run.
    if (c_->position.z > -40.0f) return;
    c_->position = {0.0f, 0.0f, 30.0f};
    c_->justPlaced = 1;
  }
  // Set by Spawn and not owned here. After taskDestroyAll it must not be used until Spawn has run
  // again.
  CharaRecord* c_ = nullptr;
  kit::ImageArena arena_{0x20340000u, 0x20380000u};
  host::ScriptedInput script_;
  // Declared after script_, so it is built after it and destroyed before it; the installed backend
  // never points at a dead script.
  host::ScopedInputBackend use_{&script_};
};

const Pad kForward{.forward = true};
const Pad kReleased{};

TEST_F(SkateTest, ThePushedStickApproachesTheTopSpeedByThreeHundredthsOfTheRest) {
  Spawn();
  ASSERT_EQ(c_->modeFn, charaModeBase);
  EXPECT_EQ(c_->groundObjectId, 0);
  // Worked by hand: 1.851852 x 0.03, then 0.0555556 + 1.7962964 x 0.03, then 0.1094445 + 1.7424075 x 0.03.
  const float want[3] = {0.0555556f, 0.1094445f, 0.1617167f};
  for (float w : want) {
    Step(kForward);
    EXPECT_NEAR(c_->speed, w, 1e-5f);
  }
  float before = c_->speed;
  for (int i = 0; i < 30; ++i) {
    Step(kForward);
    // The gain is 0.03 of the gap left, so the gap shrinks to 0.97 of itself in a frame and the
    // top is approached but not reached.
    EXPECT_NEAR(c_->speed - before, (kTop - before) * kRate, 1e-5f) << "frame " << i;
    EXPECT_EQ(c_->action, 6);
    before = c_->speed;
  }
  EXPECT_LT(c_->position.z, -10.0f) << "the skater rolled along its heading";
  // Close to the top: never beyond it.
  c_->speed = 1.85f;
  for (int i = 0; i < 10; ++i) {
    Step(kForward);
    EXPECT_LE(c_->speed, kTop);
    EXPECT_GT(c_->speed, 1.85f);
  }
}

// A start record can carry any finite speed. Far past the speed limit the turn rate is negative and
// huge; the heading step must stay defined (the sanitizer run checks it) and turn at most a full turn.
TEST_F(SkateTest, ASpeedFarPastTheLimitKeepsTheHeadingStepDefined) {
  Spawn();
  for (float speed : {1.0e12f, -1.0e30f}) {
    SCOPED_TRACE(speed);
    c_->speed = speed;
    c_->heading = 0x1234;
    // The stick points to the right of forward, so a turn is asked for and the turn rate is really
    // used.
    Step(Pad{.forward = true, .right = true});
    EXPECT_EQ(c_->heading & 0xFFFF, 0x1234) << "a full turn either way leaves the angle where it was";
  }
}

TEST_F(SkateTest, ADashTriplesTheStepAndWaitsSixtyFramesFromItsStart) {
  Spawn();
  Steps(kForward, 5);
  const float before = c_->speed;
  Step(Pad{.dash = true, .forward = true});
  EXPECT_EQ(c_->dashFrames, 59) << "started at 60, one frame kept";
  EXPECT_EQ(c_->dashCooldown, 59);
  EXPECT_EQ(c_->tutorialEvent[0], 3);
  // The target becomes 2.5 and the share of the gap 0.03 x 3 = 0.09 for the frame.
  EXPECT_NEAR(c_->speed - before, (2.5f - before) * kRate * 3.0f, 1e-5f) << "the dash's top, three times the step";
  // Let go of the dash: it ends at once, and a new press does not start one before its sixty frames.
  Step(kForward);
  EXPECT_EQ(c_->dashFrames, 0);
  // Each pass presses and releases the dash, so there is a fresh press each time and the cooldown
  // alone can refuse it.
  for (int i = 0; i < 5; ++i) {
    KeepOnTheFloor();
    Step(Pad{.dash = true, .forward = true});
    EXPECT_EQ(c_->dashFrames, 0) << i;
    Step(kForward);
  }
  while (c_->dashCooldown > 0) {
    KeepOnTheFloor();
    Step(kForward);
  }
  Step(Pad{.dash = true, .forward = true});
  EXPECT_EQ(c_->dashFrames, 59) << "sixty frames after the start";
  // Not with the low motions.
  Step(kForward);
  // The cooldown from the dash just started has to run out first; otherwise the refusal below
  // would prove nothing about the low motions.
  while (c_->dashCooldown > 0) {
    KeepOnTheFloor();
    Step(kForward);
  }
  // Set after the wait, so it is the one thing left that can refuse the dash.
  c_->lowMotion = 1;
  Step(Pad{.dash = true, .forward = true});
  EXPECT_EQ(c_->dashFrames, 0);
}

TEST_F(SkateTest, BrakingByTheSpeedAndTheStick) {
  struct Case {
    const char* name;
    float speed;
    bool releaseAfterPush;  // else the stick is pulled back
    s32 action;
    // The deceleration is the speed at the start of the brake divided by this. From 2.0 it is 2.0
    // / 21 = 0.0952 a frame; from -0.5 it is +0.0833, which works against the backward motion.
    float divisor;
  } cases[] = {
      {"released at 0.8 after a push", 0.8f, true, 11, 6.0f},
      {"against the heading at 2.0", 2.0f, false, 14, 21.0f},
      {"against the heading at 3.0", 3.0f, false, 14, 30.0f},
      {"against the heading at 1.5", 1.5f, false, 12, 18.0f},
      {"against the heading at 0.5", 0.5f, false, 13, 15.0f},
      {"against the heading moving backward", -0.5f, false, 16, 6.0f},
  };
  for (const Case& k : cases) {
    // Destroying the tasks removes the stage task too, so it is created again before the new
    // spawn. Each case thus starts without the stick history of the one before.
    taskDestroyAll();
    taskCreateArg(nullptr, StageExec, nullptr, nullptr, nullptr, sizeof(TaskRecord), kStageTask, 0, 0);
    Spawn();
    // One pushed frame comes first, so that letting go counts as a release after a push. The speed
    // is written afterwards because this frame changes it.
    Step(kForward);
    c_->speed = k.speed;
    Step(k.releaseAfterPush ? kReleased : Pad{.back = true});
    EXPECT_EQ(c_->braking, 1) << k.name;
    EXPECT_EQ(c_->action, k.action) << k.name;
    EXPECT_FLOAT_EQ(c_->deceleration, -(k.speed / k.divisor)) << k.name;
  }
}

TEST_F(SkateTest, AFlickBackWhileBrakingTurnsQuickly) {
  Spawn();
  Step(kForward);
  c_->speed = 2.0f;
  Step(Pad{.back = true});
  ASSERT_EQ(c_->action, 14);
  // Measured after the first braking frame. The next one takes off 2.0 / 21, so the rate was fixed
  // by the speed when braking began and is not worked out again from the lower speed.
  const float braked = c_->speed;
  Step(Pad{.back = true});
  EXPECT_NEAR(c_->speed, braked - 2.0f / 21.0f, 1e-5f) << "the braking slows the skater down";
  // The stick went forward, back and forward again within a few frames. That history ends the
  // brake and starts the quick turn instead of plain acceleration.
  Step(kForward);
  EXPECT_EQ(c_->braking, 0);
  EXPECT_EQ(c_->action, 15);
  EXPECT_EQ(c_->actionHold, 1);
  EXPECT_EQ(c_->trickCountdown, 3);
  EXPECT_EQ(c_->tutorialEvent[0], 14);
}

TEST_F(SkateTest, StandingStillTheIdleActionsComeAtOneEightyAndThreeSixty) {
  Spawn();
  // The spawn frames may already have counted, so the expected count is built on the value found
  // here.
  s32 start = c_->idleCounter;
  for (int i = 1; i <= 400; ++i) {
    Step(kReleased);
    const s32 n = start + i;
    ASSERT_EQ(c_->idleCounter, n);
    EXPECT_EQ(c_->modeNumber, 0);
    // At 179 the action is still 0, at 180 it becomes 2 and at 360 it becomes 3; the mode number
    // stays 0 throughout.
    EXPECT_EQ(c_->action, n < 180 ? 0 : n < 360 ? 2 : 3) << n;
  }
  c_->holdSlots[1] = 1;
  Steps(kReleased, 5);
  EXPECT_EQ(c_->idleCounter, start + 400) << "a taken hold slot freezes the count";
  // The slot is given back so that it does not stay taken after the check.
  c_->holdSlots[1] = 0;
}

TEST_F(SkateTest, AJumpRisesLandsAndReturnsToTheGround) {
  Spawn();
  Steps(kForward, 10);
  Step(Pad{.jump = true, .forward = true});
  ASSERT_EQ(c_->modeFn, charaModeAir);
  EXPECT_EQ(c_->modeNumber, 2);
  // The rise is 18 steps, each 17 / 171 slower than the last. 18 + 17 + ... + 1 = 171, so the
  // steps add up to a height of 17 and the first one is 1.789.
  EXPECT_NEAR(c_->jumpVerticalSpeed, 18.0f * 17.0f / 171.0f, 1e-4f);
  float peak = 0.0f;
  int frames = 0;
  // The frame limit stops the loop if the skater never lands; the assertion after it then fails.
  while (c_->modeFn == charaModeAir && frames < 200) {
    Step(Pad{.jump = true, .forward = true});
    peak = std::max(peak, c_->position.y);
    ++frames;
  }
  ASSERT_EQ(c_->modeFn, charaModeBase) << "landed";
  EXPECT_NEAR(peak, 17.0f, 0.6f) << "button held: the whole rise";
  EXPECT_NEAR(c_->position.y, 0.0f, 1e-3f);
  EXPECT_EQ(c_->groundObjectId, 0);
  EXPECT_EQ(c_->action, 70) << "entry 4: between 5 and 20 below the peak";

  // Let go at once: the rise stops when the rise limit is over.
  Rest();
  // The jump button was held through the landing. These frames release it, so the next press is a
  // new one.
  Steps(kReleased, 3);
  Step(Pad{.jump = true});
  ASSERT_EQ(c_->modeFn, charaModeAir);
  // Letting go does not cut the rise at once: phase 0 lasts five more frames and phase 2 begins on
  // the sixth.
  for (int i = 1; i <= 5; ++i) {
    Step(kReleased);
    EXPECT_EQ(c_->jumpPhase, 0) << i;
    EXPECT_GT(c_->jumpVerticalSpeed, 0.0f) << i;
  }
  Step(kReleased);
  EXPECT_EQ(c_->jumpPhase, 2) << "the sixth frame ends the rise";
  // Without the button the peak stays under 12, against about 17 for the held jump above.
  const float low = c_->peakHeight;
  EXPECT_LT(low, 12.0f);
  // The frame count runs on from the first jump, so 400 is the limit for both flights together.
  while (c_->modeFn == charaModeAir && frames < 400) {
    Step(kReleased);
    ++frames;
  }
  EXPECT_EQ(c_->modeFn, charaModeBase);
}

TEST_F(SkateTest, ADeepDropReachesPhaseFourAndLandsWithEntryEight) {
  Spawn({-20.0f, 80.0f, 0.0f});  // high above the floor
  // No ground under the probes: the skater drops.
  EXPECT_EQ(c_->modeFn, charaModeAir);
  // A skater that loses the ground without a jump starts in phase 1, not in the rising phase 0.
  EXPECT_EQ(c_->jumpPhase, 1);
  EXPECT_EQ(c_->action, 74);
  int frames = 0;
  while (c_->jumpPhase != 4 && frames < 200) {
    Step(kReleased);
    ++frames;
  }
  ASSERT_EQ(c_->jumpPhase, 4);
  EXPECT_EQ(c_->action, 76);
  // Phase 4 begins more than 56 below the peak, at about 80 - 56 = 24. The extra 6 allows for a
  // little over one frame at the terminal speed of 5.5555553.
  EXPECT_LT(c_->position.y, 80.0f - 56.0f + 6.0f);
  while (c_->modeFn == charaModeAir && frames < 400) {
    Step(kReleased);
    ++frames;
  }
  EXPECT_EQ(c_->modeFn, charaModeBase);
  EXPECT_EQ(c_->action, 75) << "landed before the phase's frames ran out";
  EXPECT_NEAR(c_->position.y, 0.0f, 1e-3f);
}

TEST_F(SkateTest, RollingOntoTheRampAndJumpingFromIt) {
  Spawn({40.0f, 0.0f, 0.0f});
  // Heading 0 faces -z and a full turn is 65536, so this quarter turn faces +x, where the ramp is.
  c_->heading = -0x4000;  // toward +x
  c_->speed = 2.5f;
  int frames = 0;
  while (c_->groundObjectId != 10 && frames < 40) {
    Step(Pad{});
    ++frames;
  }
  ASSERT_EQ(c_->groundObjectId, 10);
  Step(Pad{});
  EXPECT_GT(c_->slopeAngle, 4000);
  // With 65536 to a turn, 4836 is about 26.6 degrees, a rise of one unit in two.
  EXPECT_NEAR(c_->groundSteepness, 4836, 60);
  // The ramp's steep rise slows the skater (its target is below the speed).
  const float before = c_->speed;
  Step(Pad{});
  EXPECT_LT(c_->speed, before);
  // Fast on a steep ramp: the jump is the targeted launch.
  c_->speed = 2.5f;
  Step(Pad{.jump = true});
  ASSERT_EQ(c_->modeFn, charaModeAir);
  EXPECT_EQ(c_->jumpLock, 1);
  EXPECT_EQ(c_->cameraRequest, 5);
  EXPECT_GE(c_->jumpVerticalSpeed, 2.5f);
}

// ---- Steps on a record of their own.

class SkateStepTest : public CharaTest {
 protected:
  void SetUp() override {
    CharaTest::SetUp();
    chara_ = std::make_unique<CharaRecord>();
    // A fresh record holds no parameter tables. Tests that assign a new CharaRecord have to set
    // params and moveParams again before they call the movement code.
    c().params = charaParamsProgram(0);
    c().moveParams = &skaterMoveParams;
    c().speedCap = -1.0f;
  }
  CharaRecord& c() { return *chara_; }
  std::unique_ptr<CharaRecord> chara_;
};

TEST_F(SkateStepTest, AccelerateByGroundSlopeStickAndDash) {
  struct Case {
    const char* name;
    s32 ground, slope;
    float stick;
    // dashFrames counts a running dash and dashHeld is the button. The button alone gives no
    // speed: without the stick it just cuts the slowing down to a tenth.
    s32 dashFrames, dashHeld, doubleTop;
    // The speed moves by 0.03 of the gap to its target, and the factor is 1 + gap / 2.5, never
    // below 1. Uphill on the ramp the target is 1.851852 - 7646 x 0.462963 / 15838 = 1.62835, so a
    // speed of 1 becomes 1.01885.
    float speed, wantSpeed, wantFactor;
  } cases[] = {
      {"flat, pushed", 0, 0, 1.0f, 0, 0, 0, 1.0f, 1.0f + (1.851852f - 1.0f) * kRate, 1.0f + 0.851852f / 2.5f},
      {"a stick of 0.95 counts as 1", 0, 0, 0.95f, 0, 0, 0, 0.0f, 1.851852f * kRate, 1.0f + 1.851852f / 2.5f},
      {"half a stick", 0, 0, 0.5f, 0, 0, 0, 0.0f, 0.925926f * kRate, 1.0f + 0.925926f / 2.5f},
      {"double top", 0, 0, 1.0f, 0, 0, 1, 1.0f, 1.0f + (3.703704f - 1.0f) * kRate, 1.0f + 2.703704f / 2.5f},
      {"dashing", 0, 0, 1.0f, 10, 1, 0, 1.0f, 1.0f + (2.5f - 1.0f) * kRate * 3.0f, 1.0f + 1.5f / 2.5f},
      {"ramp uphill", 10, 8192, 1.0f, 0, 0, 0, 1.0f,
       1.0f + (1.851852f - (8192 - 546) * 0.462963f / (16384 - 546) - 1.0f) * kRate,
       1.0f + (1.851852f - (8192 - 546) * 0.462963f / (16384 - 546) - 1.0f) / 2.5f},
      {"ramp downhill, released", 9, -8192, 0.0f, 0, 0, 0, 0.0f, (8192 - 546) * 3.7037f / (16384 - 546) * kRate,
       1.0f + (8192 - 546) * 3.7037f / (16384 - 546) / 2.5f},
      {"uphill elsewhere", 0, 3000, 1.0f, 0, 0, 0, 0.5f,
       0.5f + (1.851852f - (3000 - 546) * 1.388889f / (6371 - 546) - 0.5f) * kRate,
       1.0f + (1.851852f - (3000 - 546) * 1.388889f / (6371 - 546) - 0.5f) / 2.5f},
      {"steep uphill elsewhere", 0, 7000, 1.0f, 0, 0, 0, 0.5f, 0.5f + (-1.388889f - 0.5f) * kRate, 1.0f},
      {"downhill elsewhere", 0, -3000, 0.0f, 0, 0, 0, 0.0f, (3000 - 546) * 5.555556f / (6371 - 546) * kRate,
       1.0f + (3000 - 546) * 5.555556f / (6371 - 546) / 2.5f},
      {"steep downhill elsewhere", 0, -7000, 0.0f, 0, 0, 0, 0.0f, 5.555556f * kRate, 1.0f + 5.555556f / 2.5f},
      {"coasting with the dash held", 0, 0, 0.0f, 0, 1, 0, 1.0f, 1.0f - 1.0f * kRate * 0.1f, 1.0f},
      {"released: slowing down", 0, 0, 0.0f, 0, 0, 0, 1.0f, 1.0f - 1.0f * kRate, 1.0f},
      {"the snap to 0", 0, 0, 0.0f, 0, 0, 0, 0.13f, 0.0f, 1.0f},
      {"no snap while pushed", 0, 0, 1.0f, 0, 0, 0, -0.13f, -0.13f + (1.851852f + 0.13f) * kRate,
       1.0f + 1.981852f / 2.5f},
      {"the clamp", 0, -7000, 1.0f, 0, 0, 0, 4.6f, 4.6296296f, 1.0f + (1.851852f + 5.555556f - 4.6f) / 2.5f},
  };
  // The record is kept from row to row, so a row sets all the inputs that the formula uses. In the
  // clamp row the speed would reach 4.684 and is cut to 4.6296296, while the factor still uses the
  // full gap.
  for (const Case& k : cases) {
    c().groundObjectId = k.ground;
    c().slopeAngle = k.slope;
    c().stickHistory[0] = k.stick;
    c().dashFrames = k.dashFrames;
    c().dashHeld = k.dashHeld;
    c().speed = k.speed;
    charaAccelerate(&c(), k.doubleTop);
    EXPECT_NEAR(c().speed, k.wantSpeed, 1e-5f) << k.name;
    EXPECT_NEAR(c().motionSpeedFactor, k.wantFactor, 1e-4f) << k.name;
  }
  // The held and the slowed targets.
  c() = CharaRecord{};
  c().params = charaParamsProgram(0);
  c().moveParams = &skaterMoveParams;
  c().stickHistory[0] = 1.0f;
  // A taken hold slot sets its own target of 1.666667 and beats the doubled top that the call asks
  // for.
  c().holdSlots[0] = 1;
  charaAccelerate(&c(), 1);
  EXPECT_NEAR(c().speed, 1.666667f * kRate, 1e-6f) << "held: no double top";
  c().holdSlots[0] = 0;
  c().speed = 0.0f;
  // While this count runs, the target on flat ground is half the usual top: 1.851852 / 2 =
  // 0.925926.
  c().slowDownCountdown = 5;
  charaAccelerate(&c(), 0);
  EXPECT_NEAR(c().speed, 0.9259259f * kRate, 1e-6f);
}

TEST_F(SkateStepTest, TheEntriesOfTheBaseMode) {
  struct Case {
    s32 action, hold;
  } want[10] = {{0, 0}, {0, 0}, {64, 1}, {67, 1}, {70, 1}, {96, 1}, {97, 1}, {1, 0}, {75, 1}, {78, 0}};
  for (s32 e = 0; e < 10; ++e) {
    c().speed = 3.0f;
    // The counters and words start non-zero, so the entry has to clear them for the checks below
    // to pass.
    c().dashFrames = c().dashCooldown = c().idleCounter = c().trickCountdown = 7;
    c().jumpVerticalSpeed = 2.0f;
    c().reactionBlock = c().zoneRelease = c().stopMarker = 1;
    c().braking = c().holdBraking = 0;
    // Starts as the opposite of the wanted value, so an entry that leaves the word alone fails
    // whether it should be 0 or 1.
    c().actionHold = 1 - want[e].hold;
    charaSetBaseMode(&c(), e);
    EXPECT_EQ(c().modeFn, charaModeBase) << e;
    EXPECT_EQ(c().action, want[e].action) << e;
    EXPECT_EQ(c().actionHold, want[e].hold) << e;
    EXPECT_EQ(c().dashFrames + c().dashCooldown + c().idleCounter + c().trickCountdown, 0) << e;
    EXPECT_EQ(c().reactionBlock + c().zoneRelease + c().stopMarker, 0) << e;
    EXPECT_FLOAT_EQ(c().jumpVerticalSpeed, 0.0f) << e;
    EXPECT_EQ(c().braking, e == 9 ? 1 : 0) << e;
    EXPECT_EQ(c().holdBraking, e == 9 ? 1 : 0) << e;
    // Entry 9 lands braking: at speed 3.0 it loses 3.0 / 30 = 0.1 a frame. The other entries leave
    // no deceleration behind.
    EXPECT_FLOAT_EQ(c().deceleration, e == 9 ? -(3.0f / 30.0f) : 0.0f) << e;
  }
}

TEST_F(SkateStepTest, TheFeatureWordsOfTheTakeOffClasses) {
  struct Case {
    s32 klass;
    s32 action, jumpAction, phase;
    bool rising;  // a jump arc, else a fall arc
    s32 edgeWord;
    // The start speed is 1.0, so this column shows the effect of the class: 1.333 is the jump
    // boost, 1.0 a drop that keeps its speed, and 0.0 the stop of class 8.
    float pushX, speed;
    s32 tilt, hold;
  } cases[] = {
      {0, 65, 65, 0, true, 0, 0.0f, 1.333f, 300, 0},  // jump, boost, tilt
      {1, 53, 74, 0, true, 1, 3.0f, 1.333f, 300, 0},  // jump from the edge
      {2, 65, 65, 0, true, 0, 0.0f, 1.333f, 300, 0},  // jump with the brake test
      {4, 74, 74, 1, false, 0, 0.0f, 1.0f, 300, 0},   // drop
      {5, 52, 74, 1, false, 1, 3.0f, 1.0f, 300, 0},   // drop from the edge
      {6, 74, 74, 1, false, 0, 0.0f, 1.0f, 300, 0},
      {7, 92, 74, 2, false, 1, 3.0f, 1.0f, 300, 1},   // stagger from the edge
      {8, 92, 74, 2, false, 0, -5.0f, 0.0f, 300, 1},  // stagger, the rail push, the stop
  };
  for (const Case& k : cases) {
    c() = CharaRecord{};
    c().params = charaParamsProgram(0);
    c().moveParams = &skaterMoveParams;
    c().speed = 1.0f;
    c().action = 6;
    // The slope goes over into tilt and angleX is cleared, so the two start with different
    // non-zero values.
    c().slopeAngle = 300;
    c().angleX = 100;
    charaTakeOff(&c(), k.klass);
    EXPECT_EQ(c().modeFn, charaModeAir) << k.klass;
    EXPECT_EQ(c().modeNumber, 2) << k.klass;
    EXPECT_EQ(c().action, k.action) << k.klass;
    EXPECT_EQ(c().jumpAction, k.jumpAction) << k.klass;
    EXPECT_EQ(c().jumpPhase, k.phase) << k.klass;
    if (k.rising) {
      EXPECT_NEAR(c().jumpVerticalSpeed, 18.0f * 17.0f / 171.0f, 1e-4f) << k.klass;
      EXPECT_EQ(c().jumpButtonHeld, 1) << k.klass;
    } else {
      EXPECT_FLOAT_EQ(c().jumpVerticalSpeed, 0.0f) << k.klass;
      // A fall arc starts with no vertical speed and takes its gravity from the same 17 / 171 as
      // the jump, so both fall alike.
      EXPECT_NEAR(c().jumpGravity, 17.0f / 171.0f, 1e-6f) << k.klass;
    }
    EXPECT_EQ(c().edgeWord, k.edgeWord) << k.klass;
    EXPECT_FLOAT_EQ(c().groundPush.x, k.pushX) << k.klass;
    EXPECT_NEAR(c().speed, k.speed, 1e-5f) << k.klass;
    EXPECT_EQ(c().tilt, k.tilt) << k.klass;
    EXPECT_EQ(c().angleX, 0) << k.klass;
    EXPECT_EQ(c().actionHold, k.hold) << k.klass;
  }
  // The brake of class 2 against a steep slope, and the tutorial word without it.
  c() = CharaRecord{};
  c().params = charaParamsProgram(0);
  c().moveParams = &skaterMoveParams;
  c().speed = 1.0f;
  // The brake limit of class 2 lies between 500 and 600. The second take-off on the same record
  // shows that the word is written back to 0 and does not just stay unset.
  c().slopeAngle = 600;
  charaTakeOff(&c(), 2);
  EXPECT_EQ(c().brakeWord, 1);
  c().slopeAngle = 500;
  charaTakeOff(&c(), 2);
  EXPECT_EQ(c().brakeWord, 0);
  EXPECT_EQ(c().tutorialEvent[0], 10);
}

TEST_F(SkateStepTest, TheJumpArcAndTheJumpActions) {
  // A height of 17 in 18 frames gives a step of 17 / (18 x 19 / 2) = 0.0994 and a first speed of
  // 18 such steps, 1.789.
  charaSetJumpArc(&c(), 17.0f, 18, 18);
  EXPECT_FLOAT_EQ(c().jumpRiseStep, 17.0f / 171.0f);
  EXPECT_FLOAT_EQ(c().jumpVerticalSpeed, 18.0f * (17.0f / 171.0f));
  EXPECT_FLOAT_EQ(c().jumpGravity, 17.0f / 171.0f);

  struct Case {
    const char* name;
    float speed;
    s32 action;
    bool flick;
    s32 wantJumpAction;
    bool trick;
  } cases[] = {
      {"from a grind family", 1.0f, 30, false, 31, false},
      {"fast", 1.5f, 6, false, 62, false},
      {"medium", 1.0f, 6, false, 65, false},
      {"slow", 0.5f, 6, false, 68, false},
      {"standing", 0.0f, 6, false, 71, false},
      {"flick from a grind family", 1.0f, 38, true, 40, false},
      {"flick", 1.0f, 6, true, 17, false},
      {"exactly at the speed jump threshold", 2.7777777f, 6, false, 62, false},
      {"above it: the speed jump", 2.8f, 6, false, 62, true},
  };
  // The action depends on the speed and on the action before. The speed jump needs more than
  // 2.7777777; exactly that value still gives the ordinary fast jump 62.
  for (const Case& k : cases) {
    c() = CharaRecord{};
    c().params = charaParamsProgram(0);
    c().moveParams = &skaterMoveParams;
    c().speed = k.speed;
    c().action = k.action;
    if (k.flick) {  // pushed along now, away two frames ago, along before that
      // Index 0 is the newest frame. Two frames ago the stick pointed half a turn away, 0x8000,
      // with a push along the heading on either side of it.
      const float mags[9] = {1, 0, 1, 1, 0, 0, 0, 0, 0};
      const s32 dirs[9] = {0, 0, 0x8000, 0, 0, 0, 0, 0, 0};
      for (int i = 0; i < 9; ++i) {
        c().stickHistory[i] = mags[i];
        c().desiredHeadingHistory[i] = dirs[i];
      }
    }
    charaTakeOffApply(&c(), charaTakeOffFeatures[0]);
    EXPECT_EQ(c().flickWord, k.flick ? 1 : 0) << k.name;
    EXPECT_EQ(c().trickWord, k.trick ? 1 : 0) << k.name;
    EXPECT_EQ(c().jumpAction, k.wantJumpAction) << k.name;
    if (k.trick) {
      // Either of the two actions is accepted, so the test does not depend on which one the code
      // picks.
      EXPECT_TRUE(c().action == 56 || c().action == 57) << k.name;
      EXPECT_EQ(c().cameraRequest, 6) << k.name;
      // No motion: n is taken as 2, the arc (17, 1, 1) and the speed 36 / 2 times.
      EXPECT_FLOAT_EQ(c().jumpVerticalSpeed, 17.0f) << k.name;
      EXPECT_NEAR(c().speed, 3.3333333f, 1e-4f) << "18 times, then capped by the boost";
    } else {
      EXPECT_EQ(c().action, k.wantJumpAction) << k.name;
    }
  }
  // The fall variants at the top of the arc.
  const s32 from[] = {17, 24, 28, 32, 36, 40, 44, 49, 54, 65, 68, 71, 62, 74};
  const s32 to[] = {18, 25, 29, 33, 37, 41, 45, 50, 55, 66, 69, 72, 63, 63};
  for (size_t i = 0; i < std::size(from); ++i) EXPECT_EQ(charaFallAction(from[i]), to[i]) << from[i];
}

TEST_F(SkateStepTest, ALaunchMotionOfFewerThanTwoFramesCountsAsTwo) {
  for (u16 frames : {u16(0), u16(1)}) {
    c() = CharaRecord{};
    c().params = charaParamsProgram(0);
    c().moveParams = &skaterMoveParams;
    // Declared outside the if, because the record points into its motion list and it has to live
    // until the end of the pass.
    std::unique_ptr<kit::SkaterMotionKit> motions;
    if (frames > 0) {
      motions = std::make_unique<kit::SkaterMotionKit>(kStreamArea, frames);
      c().motionList = motions->List();
    }
    // Makes sure the record really sees a length of 0 or 1; with a longer motion the checks below
    // would not reach the lower bound.
    ASSERT_EQ(charaActionFrames(&c(), 58), frames) << "the launch motions' length";
    // The targeted launch: rise step and gravity the vertical speed over n / 2, the lock's rate over n.
    c().speed = 3.0f;
    c().angleX = -0x2000;                    // a ramp rising ahead
    const Vector3 normal{0.6f, 0.8f, 0.0f};  // the ground's plane, kept by the classification
    // The normal lies as three raw floats from index 3 on, so it is copied in as bytes.
    std::memcpy(&c().surfaceData[3], &normal, sizeof normal);
    c().heading = 0x1000;
    charaTakeOffApply(&c(), charaTakeOffFeatures[3]);
    EXPECT_TRUE(std::isfinite(c().jumpRiseStep)) << frames;
    // With n = 1 or 0, n / 2 would be 0 in whole numbers and the division would not give a finite
    // step. With n taken as 2 the divisor is 1, so the step equals the vertical speed.
    EXPECT_FLOAT_EQ(c().jumpRiseStep, c().jumpVerticalSpeed) << frames;
    EXPECT_FLOAT_EQ(c().jumpGravity, c().jumpVerticalSpeed) << frames;
    // The turn still to make is 2d, spread over n = 2 frames. For a difference of 100 the rate
    // would be 200 / 2 = 100.
    const s32 d = calcAngleDiff(charaNormalAngle(&normal) + 0x8000, 0x1000);
    EXPECT_EQ(c().lockTurnRate, std::abs(2 * d) / 2) << frames;
    // The speed jump.
    c().speed = 2.9f;
    c().action = 6;
    charaTakeOffApply(&c(), charaTakeOffFeatures[0]);
    // The arc here is height 17 over one frame, so 17 x 1 / 1 is both the step and the first
    // speed.
    EXPECT_FLOAT_EQ(c().jumpVerticalSpeed, 17.0f) << frames;
    EXPECT_TRUE(std::isfinite(c().speed)) << frames;
  }
}

TEST_F(SkateStepTest, TheLandingEntryByTheDropFromThePeak) {
  struct Case {
    const char* name;
    float drop;
    // An ordinary landing goes by the drop: below 5 entry 1, from 5 entry 4, from 20 entry 3, from
    // 40 entry 2. A glance result, phase 4 or a targeted launch comes before that rule.
    s32 klass, phase, phaseFrames, lock, ground, glance;
    s32 action;  // of the entry: 1 -> 0, 2 -> 64, 3 -> 67, 4 -> 70, 5 -> 96, 6 -> 97, 8 -> 75, 9 -> 78
  } cases[] = {
      {"4.9", 4.9f, 8, 2, 0, 0, 0, 0, 0},
      {"5.0", 5.0f, 8, 2, 0, 0, 0, 0, 70},
      {"19.9", 19.9f, 8, 2, 0, 0, 0, 0, 70},
      {"20", 20.0f, 8, 2, 0, 0, 0, 0, 67},
      {"39.9", 39.9f, 8, 2, 0, 0, 0, 0, 67},
      {"40", 40.0f, 8, 2, 0, 0, 0, 0, 64},
      {"class 9 by the same rule", 30.0f, 9, 2, 0, 0, 0, 0, 67},
      {"class 10", 30.0f, 10, 2, 0, 0, 0, 0, 96},
      {"class 11", 30.0f, 11, 2, 0, 0, 0, 0, 97},
      {"class 16 of the wall ride by the rule of 8", 10.0f, 16, 2, 0, 0, 0, 0, 70},
      {"the glance result wins", 30.0f, 8, 2, 0, 0, 0, 9, 78},
      {"phase 4 with frames left", 60.0f, 8, 4, 3, 0, 0, 0, 75},
      {"phase 4 run out: the crash knock-down", 60.0f, 8, 4, 0, 0, 0, 0, 77},
      {"a targeted launch onto the ramp", 1.0f, 8, 2, 0, 1, 10, 0, 75},
      {"a targeted launch onto id 9", 1.0f, 8, 2, 0, 1, 9, 8, 75},
      {"a targeted launch elsewhere", 1.0f, 8, 2, 0, 1, 0, 0, 0},
  };
  for (const Case& k : cases) {
    c() = CharaRecord{};
    c().params = charaParamsProgram(0);
    c().moveParams = &skaterMoveParams;
    c().peakHeight = 50.0f;
    // The drop is the peak minus the height now, so a drop of 30 puts the skater at y = 20.
    c().position.y = 50.0f - k.drop;
    c().jumpPhase = k.phase;
    c().jumpPhaseFrames = k.phaseFrames;
    c().jumpLock = k.lock;
    c().groundObjectId = k.ground;
    c().glanceResult = k.glance;
    c().jumpVerticalSpeed = -3.5f;
    // No row expects 99, so a landing that leaves the action as it was is noticed.
    c().action = 99;
    charaLand(&c(), k.klass);
    // Action 77 is the one result that does not return to the base mode: phase 4 had no frames
    // left, so the skater tumbles.
    EXPECT_EQ(c().modeFn, k.action == 77 ? charaModeTumble : charaModeBase) << k.name;
    EXPECT_EQ(c().action, k.action) << k.name;
    if (k.lock && k.ground) {
      // Coming down on the ramp after a targeted launch turns the falling speed of -3.5 into 3.5
      // along the ground.
      EXPECT_FLOAT_EQ(c().speed, 3.5f) << k.name;
    }
  }
}

TEST_F(SkateStepTest, SteeringInTheAirAndTheDeepFall) {
  // Without a camera or controller the stick's relative angle is the heading itself.
  struct Case {
    s32 heading;
    float speed, wantSpeed;
    // One step turns by 182, about one degree: 5000 becomes 4818 and -5000 becomes -4818. Outside
    // the steering range the heading stays and the speed drops by 0.0617284, stopping at 0 when
    // less than that is left.
    s32 wantHeading;
  } cases[] = {
      {1000, 1.0f, 1.0f, 1000},                 // inside the dead angle
      {5000, 1.0f, 1.0f, 5000 - 182},           // beyond it: a step back
      {-5000, 0.2f, 0.462963f, -5000 + 182},    // and a slow speed raised to the air acceleration
      {30000, 1.0f, 1.0f - 0.0617284f, 30000},  // beyond the steer range: the air brake
      {-30000, 0.05f, 0.0f, -30000},            // not below 0
  };
  for (const Case& k : cases) {
    c().jumpPhase = 2;
    c().jumpGravity = 0.1f;
    c().jumpVerticalSpeed = 0.0f;
    c().stickHistory[0] = 1.0f;
    c().heading = k.heading;
    c().speed = k.speed;
    charaAirStep(&c());
    // The heading may be stored as any value that means the same angle, so it is brought into the
    // signed range before comparing.
    EXPECT_EQ(calcAngleSigned(c().heading), k.wantHeading) << k.heading;
    EXPECT_NEAR(c().speed, k.wantSpeed, 1e-5f) << k.heading;
  }
  // Falling: the fall factor without the button, the terminal speed.
  c().stickHistory[0] = 0.0f;
  // Gravity of at least 0.1 would give -5.6 or faster, so this one step reaches the limit and must
  // be cut to -5.5555553.
  c().jumpVerticalSpeed = -5.5f;
  c().jumpGravity = 0.1f;
  c().jumpButtonHeld = 0;
  charaAirStep(&c());
  EXPECT_FLOAT_EQ(c().jumpVerticalSpeed, -5.5555553f);
  // A drop of more than 56 below the peak: phase 4, action 76.
  c().jumpPhase = 1;
  c().jumpPhaseFrames = 10;
  c().peakHeight = 100.0f;
  // 55.5 below the peak is still short of 56. The 43.9 that follows makes it 56.1, which switches
  // to phase 4 and reloads the phase frames with 18.
  c().position.y = 44.5f;
  charaAirStep(&c());
  EXPECT_EQ(c().jumpPhase, 1);
  c().position.y = 43.9f;
  charaAirStep(&c());
  EXPECT_EQ(c().jumpPhase, 4);
  EXPECT_EQ(c().action, 76);
  EXPECT_EQ(c().jumpPhaseFrames, 18);
}

TEST_F(SkateStepTest, TheGroundHandlerOnCraftedGrounds) {
  struct Case {
    const char* name;
    s32 ground, slope;
    float speed;
    u8 buttons;
    // A targeted launch needs three things together: ground 10, a slope above a limit between 100
    // and 200, and a speed above a limit between 1.5 and 2.0. The rows take away one at a time,
    // and each then gives a normal take-off.
    s32 wantLock, wantAir, wantDash;
  } cases[] = {
      {"a jump on a steep ramp, fast: the targeted launch", 10, 200, 2.0f, kButtonJump, 1, 1, 0},
      {"a jump on a gentle ramp: the normal take-off", 10, 100, 2.0f, kButtonJump, 0, 1, 0},
      {"a jump on a steep ramp, slow", 10, 200, 1.5f, kButtonJump, 0, 1, 0},
      {"a jump on a steep floor of id 0", 0, 200, 2.0f, kButtonJump, 0, 1, 0},
      {"a dash on plain ground", 0, 0, 1.0f, kButtonDash, 0, 0, 60},
      {"no dash on ground 5", 5, 0, 1.0f, kButtonDash, 0, 0, 0},
      {"no dash on ground 31", 31, 0, 1.0f, kButtonDash, 0, 0, 0},
      {"no dash on ground 61", 61, 0, 1.0f, kButtonDash, 0, 0, 0},
  };
  for (const Case& k : cases) {
    ControllerRecord ctrl{};
    ctrl.input.buttons = k.buttons;
    c() = CharaRecord{};
    c().params = charaParamsProgram(0);
    c().moveParams = &skaterMoveParams;
    c().speedCap = -1.0f;
    // The handler reads the buttons through the parent task, so the controller's task has to be
    // the parent for the press to arrive.
    c().task.parent = &ctrl.task;
    c().groundObjectId = k.ground;
    c().slopeAngle = k.slope;
    c().speed = k.speed;
    c().stickHistory[0] = 1.0f;
    c().modeFn = charaModeBase;
    charaBaseClassGround(&c());
    EXPECT_EQ(c().modeFn == charaModeAir ? 1 : 0, k.wantAir) << k.name;
    EXPECT_EQ(c().jumpLock, k.wantLock) << k.name;
    if (k.wantAir && !k.wantLock) {
      EXPECT_EQ(c().jumpButtonHeld, 1) << k.name;
    }
    // The handler is called on its own, so the dash still shows its full 60. In a whole frame one
    // is counted off at once and 59 is seen.
    EXPECT_EQ(c().dashFrames, k.wantDash) << k.name;
  }
}

TEST_F(SkateStepTest, APitZoneInTheAirEndsTheFrame) {
  ZoneParameters* zone = reinterpret_cast<ZoneParameters*>(&c().pitBlock);  // any record: only its presence counts
  c().modeFn = charaModeAir;
  c().jumpPhase = 0;
  c().jumpRiseStep = 0.1f;
  // The skater is still rising, so without the early end an air step would follow and count a
  // phase frame.
  c().jumpVerticalSpeed = 1.0f;
  c().zoneHit = zone;
  c().health = 100;
  charaModeAir(&c());
  EXPECT_EQ(c().modeFn, charaModePitDrift) << "the pit fall";
  EXPECT_EQ(c().jumpPhaseFrames, 0) << "no air step after it";
}

s32 DemoRunning() { return 1; }

TEST_F(SkateStepTest, TheDemoTurnsTheSkaterAfterItsFrames) {
  charaHooks().demoPlayWord = DemoRunning;
  // The first value counts take-offs and the second is the turn in degrees. -10 degrees is -1820
  // of 65536 after cutting the fraction.
  attractHeadingCorrection = {2, -10.0f};
  c().heading = 0;
  charaTakeOff(&c(), 4);
  EXPECT_EQ(c().heading, 0);
  // The first take-off lowers the count to 1 and turns nothing. The second reaches 0 and turns the
  // skater, and the third finds the count used up.
  charaTakeOff(&c(), 4);
  EXPECT_EQ(c().heading, static_cast<s32>(-10.0f * 65536.0f / 360.0f));
  charaTakeOff(&c(), 4);
  EXPECT_EQ(c().heading, static_cast<s32>(-10.0f * 65536.0f / 360.0f)) << "once";
  // The correction is global, so it is cleared to keep a later take-off in another test from
  // turning.
  attractHeadingCorrection = {0, 0.0f};
}

}  // namespace
}  // namespace charatest
