// The motion step on the kit skeleton: action changes, the motion players, the overlays, the drawn angles,
// and the drawing decisions (detail, fade, colour offsets, spray count, deferred entry).
#include <cmath>
#include <memory>

#include "KAPPO/kpMatrix.h"
#include "SRCGAME/characters/charaMotion.h"
#include "SRCGAME/framework/zbMotionWork.h"
#include "characters_fixture.h"
#include "kit/skater_motion_kit.h"

namespace charatest {
namespace {

// The address at which the motion kit places its list.
constexpr u32 kListArea = 0x20340000;

// The kit's motions are built to be read back from the output: the root's x is the row number, its
// y the frame, and its turn row x 100 + frame. A blend of two rows therefore shows in x as the
// weighted mean of their numbers, which is how these tests tell which motion played and with what
// weight.
class MotionTest : public CharaTest {
 protected:
  void SetUp() override {
    CharaTest::SetUp();
    // The tests write to the global action and motion tables, so these are restored both before
    // and after each test.
    charaMotionDataRestore();
    kit_ = std::make_unique<kit::SkaterMotionKit>(kListArea);
    c_ = std::make_unique<CharaRecord>();
    c_->models.mainModel = c_->models.model = kit_->Root();
    c_->motionList = kit_->List();
    c_->params = charaParamsTable[0];
    c_->health = 100;
    c_->motionSpeedFactor = 1.0f;
    c_->blendInWeight = 1.0f;  // as the character's init leaves it
    // The works are made for the model set above, and the standing pose is put into them from the
    // list, so both must be in place first.
    charaCreateMotionWorks(c_.get());
    ASSERT_NE(c_->workMotions[kWorkOutput], nullptr);
  }
  void TearDown() override {
    // The works belong to the record and have to be released while it and the kit's skeleton still
    // exist.
    charaFreeMotionWorks(c_.get());
    charaMotionDataRestore();
    CharaTest::TearDown();
  }
  // Sets the action without a change being seen.
  void Hold(s32 action) { c_->action = c_->previousAction = action; }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) charaMotionStep(c_.get());
  }
  // Reads the first key of the output's first track, which is the root. It refers to the live
  // work, so the value changes with the next Step.
  const Point3& Out() const { return c_->workMotions[kWorkOutput]->tracks[0].position[0]; }
  s32 OutTurn() const { return static_cast<const s32*>(c_->workMotions[kWorkOutput]->tracks[0].rotation)[1]; }

  std::unique_ptr<kit::SkaterMotionKit> kit_;
  std::unique_ptr<CharaRecord> c_;
};

TEST_F(MotionTest, TheWorksStartInTheStandingPoseAndAreFreed) {
  EXPECT_FLOAT_EQ(Out().x, static_cast<float>(kRowStanding));
  charaFreeMotionWorks(c_.get());
  for (ZbMotion* w : c_->workMotions) EXPECT_EQ(w, nullptr);
  // TearDown frees the works once more, so they are created again to leave the fixture as the
  // other tests do.
  charaCreateMotionWorks(c_.get());
}

TEST_F(MotionTest, WalkAndDashSwapWithoutBlendOrFrameReset) {
  // Walk (6) and dash (7) share one locomotion frame. It runs on from 5 to 6 while the dash weight
  // moves by a sixth towards the new action.
  for (auto [from, to, dashAfter] : {std::tuple{6, 7, 0.5f + 1.0f / 6}, std::tuple{7, 6, 0.5f - 1.0f / 6}}) {
    Hold(from);
    c_->actionFrame = 5.0f;
    c_->dashBlendWeight = 0.5f;
    c_->action = to;
    Step();
    EXPECT_FLOAT_EQ(c_->blendInWeight, 1.0f) << from << "->" << to;
    EXPECT_FLOAT_EQ(c_->actionFrame, 6.0f) << from << "->" << to;
    EXPECT_NEAR(c_->dashBlendWeight, dashAfter, 1e-6) << from << "->" << to;
  }
}

TEST_F(MotionTest, AnOtherChangeRestartsTheFrameAndBlendsFromTheLastPose) {
  Hold(0);
  Step(3);
  c_->action = 20;
  // The frame restarts at 0, is posed there, and then advances, so it reads 1 afterwards.
  Step();
  EXPECT_FLOAT_EQ(c_->actionFrame, 1.0f);
  // Output = blend(standing pose, row 20 at frame 0) by 1/6.
  EXPECT_NEAR(Out().x, 112.0f + (20.0f - 112.0f) / 6.0f, 1e-3);
  EXPECT_NEAR(c_->blendInWeight, 2.0f / 6.0f, 1e-6);
  // Six steps in all bring the blend to full weight, after which nothing of the old pose is left.
  Step(5);
  EXPECT_FLOAT_EQ(Out().x, 20.0f);
}

TEST_F(MotionTest, LeavingAHandOverRowTurnsTheHeadingByTheRootsTurn) {
  // The flag belongs to the row being left: what its root has turned is added to the heading, so
  // that the skater does not snap back when the next motion starts from zero.
  charaActionTable[20].half[0].flags = kActionHandOverRoot;
  Hold(20);
  c_->actionFrame = 3.0f;
  Step();  // the current pose's root turns by 20 x 100 + 3
  c_->heading = 1000;
  c_->action = 0;
  Step();
  EXPECT_EQ(c_->heading, 1000 + 2003);
  // Not into a player 7 row.
  Hold(20);
  c_->actionFrame = 3.0f;
  Step();
  c_->heading = 1000;
  c_->action = 112;
  Step();
  EXPECT_EQ(c_->heading, 1000);
}

TEST_F(MotionTest, AReversingRowHandsOverAndTurnsSpeedAndDecelerationRound) {
  // Here the flag is on the row being entered. The heading takes over the root's 20 x 100 + 2, and
  // the speed changes sign so that the skater still travels the same way.
  charaActionTable[21].half[0].flags = kActionReverse;
  Hold(20);
  c_->actionFrame = 2.0f;
  Step();
  c_->heading = 0;
  c_->speed = 2.0f;
  c_->deceleration = 0.1f;
  c_->action = 21;
  Step();
  EXPECT_EQ(c_->heading, 2002);
  EXPECT_FLOAT_EQ(c_->speed, -2.0f);
  EXPECT_FLOAT_EQ(c_->deceleration, -0.1f);
}

TEST_F(MotionTest, LowMotionFollowsThePreviousRowThenTheNewOne) {
  struct Case {
    u32 prevFlags, newFlags;
    s32 action, lowBefore, lowAfter;
  };
  // The previous row's flags apply first and the new row's after them, so the new row wins where
  // they disagree. Within one row a clear beats a set, as the row with both shows.
  const Case cases[] = {
      {kActionSetLowNext, 0, 30, 0, 1},
      {kActionClearLowNext, 0, 30, 1, 0},
      {0, kActionSetLowEnter, 30, 0, 1},
      {0, kActionClearLowEnter, 30, 1, 0},
      {kActionSetLowNext, kActionClearLowEnter, 30, 0, 0},
      {kActionClearLowNext, kActionSetLowEnter, 30, 1, 1},
      {kActionSetLowNext | kActionClearLowNext, 0, 30, 0, 0},
      {kActionSetLowNext, kActionSetLowEnter, 17, 0, 0},  // action 17 keeps it
  };
  for (const Case& k : cases) {
    charaMotionDataRestore();
    // The flags go into each half of the row, so the result does not depend on which half is in
    // use.
    for (auto& h : charaActionTable[40].half) h.flags = k.prevFlags;
    for (auto& h : charaActionTable[k.action].half) h.flags = k.newFlags;
    Hold(40);
    c_->lowMotion = k.lowBefore;
    c_->action = k.action;
    Step();
    EXPECT_EQ(c_->lowMotion, k.lowAfter) << k.prevFlags << " " << k.newFlags << " " << k.action;
  }
}

TEST_F(MotionTest, BadActionsAndRowsPlayTheStandingRow) {
  // A bad action number and a row with a bad motion number both fall back to the first row, so the
  // step always has a row to play.
  c_->action = 200;
  EXPECT_EQ(charaActionRow(c_.get(), 200), &charaActionTable[0].half[0]);
  charaActionTable[30].half[0].motion = 300;
  EXPECT_EQ(charaActionRow(c_.get(), 30), &charaActionTable[0].half[0]);
  EXPECT_EQ(charaGetMotion(c_.get(), 170), nullptr);
  // Shortens the list, so that a motion number within the table's range can still have no motion
  // behind it.
  kit_->EndListAt(50);
  EXPECT_EQ(charaGetMotion(c_.get(), 60), nullptr);
  EXPECT_NE(charaGetMotion(c_.get(), 49), nullptr);
  // A row beyond the list poses nothing: the output stays as it was.
  charaActionTable[30].half[0].motion = 60;
  Hold(30);
  const float before = Out().x;
  Step();
  EXPECT_FLOAT_EQ(Out().x, before);
}

TEST_F(MotionTest, TheLowHealthMotionPlaysBelowTheThreshold) {
  charaMotionTable[20].lowHealth = 33;
  // The comparison is strict: one below the threshold plays motion 33, and exactly at it the
  // normal motion stays.
  c_->health = c_->params->lowHealth - 1;
  EXPECT_EQ(charaGetMotion(c_.get(), 20), kit_->Motion(33));
  c_->health = c_->params->lowHealth;
  EXPECT_EQ(charaGetMotion(c_.get(), 20), kit_->Motion(20));
}

TEST_F(MotionTest, PlayerSevenReportsTheEndInTheFrameItReachesTheLastFrame) {
  c_->action = 112;
  for (int i = 1; i <= 31; ++i) {
    Step();
    // The end is reported in step 31 and in none before it, so a mode waiting on motionEnded
    // reacts in that same frame.
    EXPECT_EQ(c_->motionEnded, i == 31 ? 1 : 0) << "frame " << i;
  }
  EXPECT_FLOAT_EQ(c_->actionFrame, 31.0f);
  // The ratio belongs to the frame that was posed, 30 of 32, while actionFrame has already moved
  // on to 31.
  EXPECT_NEAR(c_->frameRatio, 30.0f / 32.0f, 1e-6);
  EXPECT_NEAR(c_->spray.motionStepFraction, 1.0f / 32.0f, 1e-6);
  EXPECT_FLOAT_EQ(Out().x, 139.0f);
}

TEST_F(MotionTest, PlayerEightBlendsByTheAngleToTheGroundAxis) {
  // Up to a quarter turn (0x4000) the weight is 0; it then rises over 10922 units, or 60 degrees.
  // 27305 is 10921 units beyond the start, just short of the full weight that 30000 has.
  for (auto [d, w] : {std::pair{0x3FFF, 0.0f}, {0x4000, 0.0f}, {27305, 10921.0f / 10922.0f}, {30000, 1.0f}}) {
    Hold(9);
    c_->heading = 0;
    c_->groundAxisHeading = d;
    c_->actionFrame = 0.0f;
    Step();
    EXPECT_NEAR(Out().x, 91.0f * w, 1e-3) << d;
  }
  // Below 50 km/h a frame a frame, above by speed x 2.16.
  c_->speed = 0.4f;
  c_->actionFrame = 0.0f;
  // 0.4 x 2.16 would be 0.864, but the step does not fall below one frame. At 1.0 the next step
  // adds 2.16 to the 1.0 reached here.
  Step();
  EXPECT_FLOAT_EQ(c_->actionFrame, 1.0f);
  c_->speed = 1.0f;
  Step();
  EXPECT_NEAR(c_->actionFrame, 3.16f, 1e-5);
}

TEST_F(MotionTest, TheWalkLayerWeightsFollowTheSpeed) {
  struct Case {
    float speed;
    s32 a, b;
    float w, lean;
  };
  // The bases change at 0.463, 0.926 and 1.852, and each factor is one over the width of its
  // interval. At 1.0 the weight is 0.0741 x 1.08 = 0.08 between bases 1 and 2. Above the last
  // interval both bases are 3, so the weight no longer matters.
  const Case cases[] = {
      {0.3f, 0, 0, 0.0f, 0.0f},
      {0.5f, 0, 1, (0.5f - 0.46296296f) * 2.16f, 0.0f},
      {1.0f, 1, 2, (1.0f - 0.9259259f) * 1.08f, (1.0f - 0.9259259f) * 1.08f},
      {2.0f, 2, 3, (2.0f - 1.8518518f) * 2.16f, 1.0f},
      {2.5f, 3, 3, 0.0f, 1.0f},
  };
  for (const Case& k : cases) {
    const LocomotionBlend b = charaWalkBlend(k.speed);
    EXPECT_EQ(b.baseA, k.a) << k.speed;
    EXPECT_EQ(b.baseB, k.b) << k.speed;
    EXPECT_NEAR(b.base, k.w, 1e-6) << k.speed;
    EXPECT_NEAR(b.leanMix, k.lean, 1e-6) << k.speed;
  }
  // The dash uses a wider interval: 0.574 x 0.72 = 0.413 of the way on from base 2.
  const LocomotionBlend dash = charaDashBlend(1.5f);
  EXPECT_EQ(dash.baseA, 2);
  EXPECT_NEAR(dash.base, (1.5f - 0.9259259f) * 0.72f, 1e-6);
  // At 1.0, no lean, no crouch, walking: the output is that base blend.
  Hold(6);
  c_->speed = 1.0f;
  c_->actionFrame = 4.0f;
  Step();
  EXPECT_NEAR(Out().x, 1.0f + (1.0f - 0.9259259f) * 1.08f, 1e-4);
  EXPECT_NEAR(Out().y, 4.0f, 1e-4);
}

TEST_F(MotionTest, TheLocomotionFrameStep) {
  struct Case {
    s32 action;
    float lean, speedFactor;
    s32 dashFrames, holdSlot;
    float step;
  };
  const Case cases[] = {
      {6, 0.5f, 1.5f, 0, 0, 1.5f},                                // walking: row step x speed factor, whatever the lean
      {7, 0.05f, 1.5f, 0, 0, 1.5f},                               // dashing with little lean: the same
      {7, 0.5f, 1.0f, 0, 0, 1.5f},                                // dashing with lean: (|lean| + 1) x row step
      {7, -0.8f, 1.0f, 0, 0, 1.8f}, {6, 0.0f, 3.0f, 0, 0, 2.0f},  // at most 2
      {6, 0.0f, 1.0f, 5, 0, 1.3f},                                // during a dash
      {6, 0.0f, 0.5f, 0, 1, 2.0f},                                // always 2 with a held slot
  };
  // All the inputs of the frame step are set for each row, because a dash or a held slot left from
  // an earlier row would override the lean and the speed factor.
  for (const Case& k : cases) {
    Hold(k.action);
    c_->lean = k.lean;
    c_->motionSpeedFactor = k.speedFactor;
    c_->dashFrames = k.dashFrames;
    c_->holdSlots[0] = k.holdSlot;
    c_->actionFrame = 2.0f;
    Step();
    EXPECT_NEAR(c_->actionFrame, 2.0f + k.step, 1e-5) << k.action << " lean " << k.lean;
  }
}

TEST_F(MotionTest, TheLeanAndCrouchLayers) {
  // At 0.3 the base is purely row 0, so anything in x comes from the layer under test.
  Hold(6);
  c_->speed = 0.3f;
  c_->lean = 0.5f;
  Step();
  // Base row 0, the right slow lean row 6, half way.
  EXPECT_NEAR(Out().x, 3.0f, 1e-4);
  c_->lean = -0.5f;
  Step();
  // Half of row 4, the slow lean to the other side.
  EXPECT_NEAR(Out().x, 2.0f, 1e-4);
  // With no lean, the crouch layer is alone. It rises by a sixth a frame during a dash, and 8 / 6
  // is row 8 at that weight.
  c_->lean = 0.0f;
  c_->dashFrames = 10;
  c_->crouchWeight = 0.0f;
  Step();
  EXPECT_NEAR(c_->crouchWeight, 1.0f / 6.0f, 1e-6);
  EXPECT_NEAR(Out().x, 8.0f / 6.0f, 1e-3);
}

TEST_F(MotionTest, PlayerSixRunsItsThreePhasesWithEachCurve) {
  // Phase 0 plays the first motion, row 9; phase 1 blends from its last frame into frame 0 of row
  // 59; phase 2 plays row 59. The curve just shapes the blend of phase 1, so the timing is the
  // same for all three values.
  for (s32 curve : {0, 1, 2}) {
    charaMotionDataRestore();
    ActionRow& r = charaActionTable[11].half[0];
    r.curve = curve;
    r.curveStep = 0.25f;
    Hold(11);
    c_->actionFrame = 0.0f;
    c_->player6Phase = 0;
    c_->blendInWeight = 1.0f;
    Step(31);
    EXPECT_EQ(c_->player6Phase, 1) << curve;
    EXPECT_EQ(c_->motionEnded, 0) << curve;
    EXPECT_EQ(c_->motionRow, 9);
    // The first blended frame already uses one curveStep, so the samples are 0.25, 0.5 and 0.75,
    // and the fourth step reaches 1.
    float t = 0.25f;
    for (int i = 0; i < 3; ++i, t += 0.25f) {
      Step();
      float x = t;
      // Curve 0 is linear, which gives 9 + 50 x 0.25 = 21.5 at the first sample. The others are
      // worked out here as a Bezier curve over the table's eleven values, with the parameter as t.
      if (curve) {
        Point3 pts[11];
        for (int k = 0; k < 11; ++k) pts[k] = {(curve == 1 ? charaEaseOutCurve : charaEaseInCurve)[k], 0, 0};
        const s32 n = 11;
        const BezierCountRef ref{0, &n};
        Point3 out;
        kpBezierCurvePoint(pts, &out, &ref, t);
        x = out.x;
      }
      EXPECT_NEAR(Out().x, 9.0f + 50.0f * x, 1e-3) << "curve " << curve << " t " << t;
      EXPECT_NEAR(Out().y, 31.0f + (0.0f - 31.0f) * x, 1e-2) << "curve " << curve;
    }
    Step();  // the parameter reaches 1
    EXPECT_EQ(c_->player6Phase, 2);
    Step();
    EXPECT_FLOAT_EQ(Out().x, 59.0f);
    EXPECT_EQ(c_->motionRow, 59);
  }
  // Without a second motion the action ends with the first.
  charaMotionDataRestore();
  // With no second motion there is nothing to blend to, so the phase stays 0 and the end is
  // reported as soon as the first motion is over.
  charaActionTable[11].half[0].secondMotion = -1;
  Hold(11);
  c_->actionFrame = 0.0f;
  c_->player6Phase = 0;
  Step(31);
  EXPECT_EQ(c_->motionEnded, 1);
  EXPECT_EQ(c_->player6Phase, 0);
}

TEST_F(MotionTest, EachPlayerLeavesItsRowAndEffectFlags) {
  charaMotionTable[139].flags = kMotionStepFraction | kMotionSwipeA;
  charaMotionTable[9].flags = kMotionLimbStreaks;
  struct Case {
    s32 action, row;
    u32 flags;
  };
  // Players that blend several motions leave -1, since no single row describes the pose. Where 77
  // is expected, the player does not write the row at all.
  const Case cases[] = {
      {0, kRowStanding, 0},
      {4, 77, 0},
      {5, 77, 0},
      {6, -1, kMotionDashRibbons},
      {7, -1, kMotionDashRibbons},
      {8, 77, 0},
      {9, -1, 0},
      {10, -1, 0},
      {11, 9, kMotionLimbStreaks},
      {112, 139, kMotionStepFraction | kMotionSwipeA},
  };
  for (const Case& k : cases) {
    Hold(k.action);
    // Both values are seeded with something no player produces, so that an untouched field can be
    // told from a written one. The effect flags must be replaced in every case, or streaks from an
    // earlier motion would stay on.
    c_->motionRow = 77;
    c_->actionEffectFlags = 0xFFFF;
    c_->player6Phase = 0;
    Step();
    EXPECT_EQ(c_->motionRow, k.row) << "action " << k.action;
    EXPECT_EQ(c_->actionEffectFlags, k.flags) << "action " << k.action;
  }
}

TEST_F(MotionTest, TheTimedOverlayRisesAndFallsBySixths) {
  Hold(0);
  // The 3 is the number of frames the overlay rises. It turns back at a weight of 3/6 without ever
  // reaching 1, and at that peak the output is 112 - 82 / 2 = 71.
  charaStartOverlay(c_.get(), 30, 3);
  const float want[] = {1 / 6.f, 2 / 6.f, 3 / 6.f, 2 / 6.f, 1 / 6.f, 0.f, 0.f};
  for (float w : want) {
    Step();
    EXPECT_NEAR(c_->overlayWeight, w, 1e-6);
    // Row 30's overlay replaces every channel of the root: the output moves toward row 30 by the weight.
    EXPECT_NEAR(Out().x, 112.0f + (30.0f - 112.0f) * w, 1e-3);
  }
}

// A plain counter at file scope, because the hook is a function pointer without a context
// argument.
int heldFlagCalls = 0;
void CountHeldFlag() { ++heldFlagCalls; }

TEST_F(MotionTest, TheHeldOverlayAndTheHeldFlag) {
  heldFlagCalls = 0;
  charaHooks().sessionHeldFlag = CountHeldFlag;
  Hold(0);
  c_->holdSlots[1] = 5;
  // Long enough for the overlay to reach full weight, but just short of the time after which the
  // session is told.
  Step(14);  // under half a second
  EXPECT_FLOAT_EQ(c_->heldOverlayWeight, 1.0f);
  EXPECT_NEAR(Out().x, static_cast<float>(kRowHeldDown), 1e-3);
  EXPECT_EQ(heldFlagCalls, 0);
  Step(2);
  EXPECT_GE(heldFlagCalls, 1);
  const int calls = heldFlagCalls;
  // Letting go clears the timer at once, while the overlay fades out by a sixth a frame.
  c_->holdSlots[1] = 0;
  Step();
  EXPECT_FLOAT_EQ(c_->heldTimer, 0.0f);
  EXPECT_NEAR(c_->heldOverlayWeight, 5.0f / 6.0f, 1e-6);
  c_->holdSlots[1] = 5;
  Step(14);
  EXPECT_EQ(heldFlagCalls, calls);  // the timer started again
}

TEST_F(MotionTest, TheDrawnAnglesApproachAndBuildTheMatrix) {
  Hold(0);
  c_->angleX = 1000;
  c_->angleZ = -500;
  c_->heading = 5000;
  Step();
  // Pitch and roll cover a fifth of the remaining distance each frame. The heading instead turns
  // at a fixed rate of 1820 units, or 10 degrees, so two steps give 3640.
  EXPECT_EQ(c_->drawAngles[0], 200);
  EXPECT_EQ(c_->drawAngles[2], -100);
  EXPECT_EQ(c_->drawAngles[1], 1820);
  Step();
  EXPECT_EQ(c_->drawAngles[1], 3640);
  EXPECT_TRUE(c_->task.flags & kTaskMatrixValid);
  c_->position = {1, 2, 3};
  Step();
  // Elements 12 to 14 of the matrix hold the translation, which follows the position without any
  // smoothing.
  EXPECT_FLOAT_EQ(c_->task.matrix.m[12], 1.0f);
  EXPECT_FLOAT_EQ(c_->task.matrix.m[13], 2.0f);
  EXPECT_FLOAT_EQ(c_->task.matrix.m[14], 3.0f);
}

TEST_F(MotionTest, TheModelSetFollowsTheSprayCamera) {
  ObjectNode alt{};
  c_->models.altModel = &alt;
  Hold(0);
  // The model is chosen anew in each step from the current request, so clearing the request is
  // enough to bring the main model back.
  c_->cameraRequest = 2;
  Step();
  EXPECT_EQ(c_->models.model, &alt);
  c_->cameraRequest = 0;
  Step();
  EXPECT_EQ(c_->models.model, kit_->Root());
}

TEST_F(MotionTest, TheSprayPoseBySpotPlace) {
  struct Case {
    Point3 spot;
    s32 row;
  };
  // Heading 0: ahead is -z, +x is the positive side.
  const Case cases[] = {
      {{0, 10, -10}, 160},  {{10, 10, -3}, 166}, {{10, 10, 10}, 164}, {{-10, 10, -3}, 165},
      {{-10, 10, 10}, 163}, {{0, 0, -10}, 161},  {{10, 0, 10}, 164},  {{-10, 0, 10}, 163},
      {{2, 0, 2}, 161},     {{0, 30, -10}, 162}, {{10, 30, 10}, 164},
  };
  for (const Case& k : cases) {
    c_->spray.tapSpotPoint = k.spot;
    EXPECT_EQ(charaSprayPose(c_.get()), k.row) << k.spot.x << " " << k.spot.y << " " << k.spot.z;
  }
}

TEST_F(MotionTest, DetailFadeAndCullingOfAComputerSkater) {
  c_->flags = kCharaComputer;
  struct Case {
    float depth;
    s32 detail;
    float alpha;
  };
  for (const Case& k :
       {Case{200, 2, 0}, Case{600, 1, 0}, Case{900, 1, -0.6f}, Case{1000, 1, -1.0f}, Case{1100, 0, 0}}) {
    // Starts at a value no case expects, so a call that fails to write the alpha is caught.
    float alpha = 9;
    EXPECT_EQ(charaDetail(c_.get(), k.depth, &alpha), k.detail) << k.depth;
    EXPECT_NEAR(alpha, k.alpha, 1e-5) << k.depth;
  }
  // This flag caps the detail at 1 even at depth 0, where distance alone would give 2.
  c_->flags = kCharaLowDetail;
  float alpha;
  EXPECT_EQ(charaDetail(c_.get(), 0.0f, &alpha), 1);
}

TEST_F(MotionTest, TheColourOffsetsOfInvulnerabilityAndTheGlow) {
  float argb[4];
  c_->frameCounter = 0;
  c_->invulnerableTimer = 10;
  charaColorOffset(c_.get(), argb);
  EXPECT_FLOAT_EQ(argb[1], 0.0f);
  c_->frameCounter = 3;  // a fifth of the way: sin(72 degrees)
  charaColorOffset(c_.get(), argb);
  // The invulnerability flash repeats its sine every 15 frames and is halved: sin(72 degrees) / 2
  // is about 0.476, added to the red and taken from the green and blue.
  const float e = std::fabs(kpSin(3 * 65536 / 15)) / 2;
  EXPECT_NEAR(argb[1], e, 1e-6);
  EXPECT_NEAR(argb[2], -e, 1e-6);
  EXPECT_NEAR(argb[3], -e, 1e-6);
  c_->invulnerableTimer = 0;
  c_->healthGlowTimer = 5;
  c_->frameCounter = 5;
  charaColorOffset(c_.get(), argb);
  // The health glow is twice as slow, with 30 frames to the turn. Frame 5 is 60 degrees, so about
  // 0.433 is taken from the red and added to the blue.
  const float g = std::fabs(kpSin(5 * 65536 / 30)) / 2;
  EXPECT_NEAR(argb[1], -g, 1e-6);
  EXPECT_NEAR(argb[3], g, 1e-6);
  c_->healthGlowTimer = 0;
  charaColorOffset(c_.get(), argb);
  EXPECT_FLOAT_EQ(argb[1] + argb[2] + argb[3], 0.0f);
}

TEST_F(MotionTest, TheSprayCountCellsAndTheCountdown) {
  float uv[4];
  // The cells lie four to a row, each 0.25 wide and 0.32 high here. Digit 9 is column 1 of row 2,
  // so it runs from 0.64 to 0.96; the other set uses a height of 0.33.
  charaSprayCountCell(9, 0, uv);
  EXPECT_FLOAT_EQ(uv[0], 0.25f);
  EXPECT_FLOAT_EQ(uv[1], 0.64f);
  EXPECT_FLOAT_EQ(uv[3], 0.96f);
  charaSprayCountCell(1, 1, uv);
  EXPECT_FLOAT_EQ(uv[0], 0.25f);
  EXPECT_FLOAT_EQ(uv[1], 0.0f);
  EXPECT_FLOAT_EQ(uv[3], 0.33f);
  charaSprayCountCell(0, 0, uv);
  EXPECT_FLOAT_EQ(uv[0], 0.0f);
  EXPECT_EQ(charaSpotCountdown(0), 9);
  EXPECT_EQ(charaSpotCountdown(100), 6);
  EXPECT_EQ(charaSpotCountdown(288), 0);  // 9 - 10 would be a cell outside the grid
  // A negative value is held at 9, the highest digit, just as the low end is held at 0.
  EXPECT_EQ(charaSpotCountdown(-50), 9);
}

TEST_F(MotionTest, TheDeferredEntryKeepsItsPoseWhileTheSkaterMoves) {
  Hold(20);
  Step();
  // Raw storage in the size of the real entry, viewed both as the general display entry and as the
  // character's own. The alignment is needed because it holds pointers.
  alignas(8) u8 block[kCharaDrawEntrySize] = {};
  DisplayEntry* entry = reinterpret_cast<DisplayEntry*>(block);
  charaDrawEntryInit(&c_->task, entry);
  CharaDrawEntry* e = reinterpret_cast<CharaDrawEntry*>(block);
  ASSERT_NE(e->pose, nullptr);
  EXPECT_EQ(e->model, kit_->Root());
  // The pose starts with 8 bytes and then 16 for each skeleton node; the first float after these
  // is the root's x.
  const float* value =
      reinterpret_cast<const float*>(reinterpret_cast<const u8*>(e->pose) + 8 + 16 * kit::kSkeletonNodes);
  EXPECT_FLOAT_EQ(value[0], 20.0f);
  // The entry is drawn later than it is made, so it must own a copy of the pose. If it pointed
  // into the works, these ten steps would change it to row 30.
  c_->action = 30;
  Step(10);
  EXPECT_FLOAT_EQ(value[0], 20.0f);
  charaDrawEntryRelease(entry);
  EXPECT_EQ(e->pose, nullptr);
  // A model the works were not made for is drawn unposed.
  ObjectNode other{};
  c_->models.model = &other;
  charaDrawEntryInit(&c_->task, entry);
  EXPECT_EQ(e->pose, nullptr);
}

}  // namespace
}  // namespace charatest
