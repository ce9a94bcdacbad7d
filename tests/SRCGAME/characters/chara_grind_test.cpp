// The grind and the wall ride: the player on the kit stage's rail (id 3, along x at z 40, y 2) and by its
// wall (id 4 at x -40), whole frames through the pad state and the collision pass; the rail's slope
// physics and the ride's frame count on the record. The stage play's entries are recording fakes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "BRANKEL/pdPad.h"
#include "FRAMEWORK/game_settings.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaAir.h"
#include "SRCGAME/characters/charaGrind.h"
#include "SRCGAME/characters/charaMode.h"
#include "SRCGAME/characters/charaParams.h"
#include "SRCGAME/characters/charaRoute.h"
#include "SRCGAME/characters/charaTrick.h"
#include "SRCGAME/characters/controller.h"
#include "SRCGAME/framework/collision.h"
#include "characters_fixture.h"
#include "kit/chara_data_writer.h"
#include "kit/chara_stage_writer.h"
#include "kit/route_writer.h"
#include "kit/setup_file.h"
#include "kit/spray_writer.h"
#include "trick_calls.h"

namespace charatest {
namespace {

// The same id goes to the stage task and to collisionSetStage, so the grid is set in the name of
// the task that sets it.
constexpr TaskId kStageTask = 98;
// The run's end removes the task with this id, and the last test checks that by looking it up.
// SetUp creates one with an empty exec so that there is something to remove.
constexpr TaskId kSessionTask = 26;

// At file scope because StageExec is a plain function with no access to the fixture. SetUp points
// it at the grid of the current test before the stage task can run.
StageCollisionGrid* stageGrid = nullptr;
// Gives the entry the form of a mode function, so that a test can store it in modeFn and have the
// ride entered from inside a frame.
void EnterWallRide(CharaRecord* chara) { charaEnterWallRide(chara); }
void StageExec(TaskRecord*) { collisionSetStage(stageGrid, kStageTask); }

// The two flags are inputs that a test sets and the fake hooks return. The other fields record
// what the character code asked of the session and area.
struct Seen {
  std::vector<s32> scores;
  s32 flagA = 0;
  s32 flagD = 0;
  std::vector<s32> states;
  s32 areaEnds = 0;
};
// The hooks are lambdas without captures, so their record has to be reachable without the fixture.
// It outlives each test, which is why SetUp overwrites it.
Seen& See() {
  static Seen s;
  return s;
}

// The tests drive the player in two ways: Step runs whole frames from pad to collision, while
// direct calls to an entry or class handler isolate one rule from the classification. Most start
// from OnRail, even those about the wall ride, because it leaves a live player with a controller
// and an empty take-off list.
class GrindTest : public CharaTest {
 protected:
  void SetUp() override {
    CharaTest::SetUp();
    kit::RemoveSetupFile();
    See() = Seen{};
    Calls() = TrickCalls{};
    CharaHooks& h = charaHooks();
    h.sessionScoreAdd = [](s32 points) { See().scores.push_back(points); };
    h.sessionFlagA = [] { return See().flagA; };
    h.sessionFlagD = [] { return See().flagD; };
    // The null result means that no task comes of the requested state; the request is just noted.
    h.sessionSetState = [](s32 state) -> TaskRecord* {
      See().states.push_back(state);
      return nullptr;
    };
    h.areaTaskEnd = [] { ++See().areaEnds; };
    taskCreate(
        nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(TaskRecord), kSessionTask, 0);
    // The grid must exist before the stage task's first frame, because StageExec passes the
    // pointer on as it is.
    stageGrid = kit::PlaceCharaStage(arena_);
    taskCreateArg(nullptr, StageExec, nullptr, nullptr, nullptr, sizeof(TaskRecord), kStageTask, 0, 0);
  }
  void TearDown() override {
    DestroyGameSettings();
    // The pad state is global, so a jump button left held by the last Step would reach the next
    // test's player.
    padState = PadState{};
    CharaTest::TearDown();
  }
  // The player placed at the point facing +x, after its first two frames.
  CharaRecord* Spawn(Point3 at, void* route = nullptr, s32* done = nullptr) {
    kit::PlaceCharaData(0, 0);
    Scene().startPos = at;
    // Angles count 65536 to the full turn, so -0x4000 is a quarter turn, which here faces +x.
    // OnRail uses the same value for the heading.
    Scene().startAngle = {0, -0x4000, 0};
    EXPECT_NE(charaSpawnPlayer(nullptr, 0, route, done), nullptr);
    c_ = Chara(106);
    Step();
    Step();
    return c_;
  }
  // The player dropped onto the rail from just above it, grinding at the speed. A skater meets a rail
  // from the air: the ground mode's classification does not look for rails.
  CharaRecord* OnRail(float speed, float x = -25.0f, void* route = nullptr, s32* done = nullptr) {
    // Spawned on the floor ten units beside the rail, so that the first two frames cannot touch
    // it.
    Spawn({x, 0.0f, 30.0f}, route, done);
    // The rail is at y 2, so the skater starts 0.6 above it and falls onto it within a few frames.
    c_->position = {x, 2.6f, 40.0f};
    c_->heading = -0x4000;
    c_->speed = speed;
    charaTakeOff(c_, 4);
    // The bound keeps a missed rail from looping for ever; the expectation below then reports it.
    for (int i = 0; i < 10 && c_->modeNumber != kModeGrind; ++i) Step();
    EXPECT_EQ(c_->modeNumber, kModeGrind);
    // Set again so that a test starts from the exact speed, whatever the airborne frames and the
    // grind entry did to it.
    c_->speed = speed;
    // Drops the class 4 take-off made above, so that a test sees just the take-offs it causes
    // itself.
    Calls().takeOffs.clear();
    return c_;
  }
  // The held word is rewritten for each frame, so a Step(true) after a plain Step is a new press
  // and the next plain Step releases it.
  void Step(bool jump = false) {
    padState.held = jump ? kPadConfirm : 0u;
    taskExecFrame();
  }
  std::vector<TrickPointsRecord*> Points() {
    std::vector<TrickPointsRecord*> out;
    for (TaskId id = kTrickPointsFirst; id <= kTrickPointsLast; ++id) {
      TaskRecord* t = taskGet(id);
      // Other tasks may use these ids, so the exec function identifies a points record. One
      // already marked for killing is left out.
      if (t && t->exec == trickPointsExec && !(t->flags & kTaskKill))
        out.push_back(reinterpret_cast<TrickPointsRecord*>(t));
    }
    return out;
  }
  // Ends the player's tasks so that the next case spawns it again.
  void Despawn() {
    // The frame after the two kills lets the tasks go before the skater table is cleared. From
    // here c_ points to a dead record until Spawn sets it again.
    taskKill(&c_->task);
    taskKill(charaController(c_));
    Frames(1);
    skaterTableClear();
  }
  // A new press of the jump button in the controller's input of this frame.
  void PressJump() {
    // For tests that call a handler directly, where no frame runs to read the pad. Clearing
    // prevButtons is what makes the button count as newly pressed and not as held.
    auto* ctrl = reinterpret_cast<ControllerRecord*>(charaController(c_));
    ctrl->input.buttons = kButtonJump;
    ctrl->prevButtons = 0;
  }

  CharaRecord* c_ = nullptr;
  // The range ends below 0x20390000, where the checkpoint test places its route arena, so the two
  // can exist together.
  kit::ImageArena arena_{0x20340000u, 0x20380000u};
};

// ---- The slope physics.

TEST_F(GrindTest, TheSlopePhysicsOfTheRail) {
  // Changes of speed per frame, except for top, which is the limit in both directions. low and up
  // are equal, so just the scaled uphill rows can tell them apart.
  const float flat = 0.006481481f, low = 0.01851852f, down = 0.04629629f, up = 0.01851852f, top = 3.333333f;
  // The slope's pull grows linearly from 546 (3 degrees) to 6371 (35 degrees). 3458 is 19 degrees,
  // so the scale is 2912 / 5825, just under one half.
  const float scale = static_cast<float>(3458 - 546) / static_cast<float>(6371 - 546);
  struct Case {
    const char* what;
    s32 slope;
    float speed, want;
  };
  // A step that would cross zero stops there: 0.02 uphill less 0.025 would be -0.005 and gives 0.
  // From exact rest nothing is crossed, so the same slope gives -0.025. Below the low speed the
  // uphill pull is not scaled, as the 3458 row at 0.3 shows. The limit applies last: 3.3 + 0.0463
  // is cut to 3.3333.
  const Case cases[] = {
      {"flat above the low speed", 0, 1.0f, 1.0f - flat},
      {"flat below the low speed", 0, 0.3f, 0.3f - low},
      {"flat within the slope limit", 546, 1.0f, 1.0f - flat},
      {"flat backward above the low speed", -546, -1.0f, -1.0f + flat},
      {"flat backward below the low speed", 0, -0.3f, -0.3f + low},
      {"flat at rest", 0, 0.0f, 0.0f},
      {"flat stops instead of reversing", 0, 0.01f, 0.0f},
      {"downhill beyond its angle", -7000, 1.0f, 1.0f + down},
      {"downhill scaled", -3458, 1.0f, 1.0f + scale * down},
      {"downhill from rest", -7000, 0.0f, down},
      {"downhill backward stops", -7000, -0.02f, 0.0f},
      {"downhill to the top speed", -7000, 3.3f, top},
      {"uphill beyond its angle", 7000, 1.0f, 1.0f - flat - up},
      {"uphill scaled", 3458, 1.0f, 1.0f - flat - scale * up},
      {"uphill below the low speed", 7000, 0.3f, 0.3f - flat - low},
      {"uphill scaled below the low speed", 3458, 0.3f, 0.3f - flat - low},
      {"uphill stops instead of reversing", 7000, 0.02f, 0.0f},
      {"uphill from rest slides back", 7000, 0.0f, -flat - low},
      {"uphill backward to the top speed", 7000, -3.33f, -top},
  };
  // A bare record is enough, since the step is given nothing but the slope, the speed and the move
  // parameters.
  CharaRecord c{};
  c.moveParams = &skaterMoveParams;
  for (const Case& k : cases) {
    c.slopeAngle = k.slope;
    c.speed = k.speed;
    charaGrindSpeedStep(&c);
    EXPECT_NEAR(c.speed, k.want, 1e-6f) << k.what;
    // The tolerance above would accept a tiny remainder, but a stopped skater must have a speed of
    // exactly zero.
    if (k.want == 0.0f) {
      EXPECT_EQ(c.speed, 0.0f) << k.what;
    }
  }
}

// ---- Whole frames on the rail.

TEST_F(GrindTest, ASkaterMeetingTheRailGrinds) {
  OnRail(1.0f);
  EXPECT_EQ(c_->modeFn, charaModeGrind);
  EXPECT_EQ(c_->cameraRequest, 4);
  EXPECT_GE(c_->grindVariant, 0);
  EXPECT_LT(c_->grindVariant, 6);
  // Each variant owns four actions, so variants 0 to 5 start at actions 22, 26, 30, 34, 38 and 42.
  EXPECT_EQ(c_->action, 22 + 4 * c_->grindVariant);
  EXPECT_EQ(c_->grindStopCounter, 6);
  EXPECT_EQ(c_->grindBonusCounter, 0);
  const float x = c_->position.x;
  Step();
  Step();
  EXPECT_EQ(c_->modeNumber, kModeGrind);
  // Two frames at just under 1.0 cover nearly 2 units, so 1.5 leaves room for the friction.
  EXPECT_GT(c_->position.x, x + 1.5f) << "sliding along the rail toward +x";
  EXPECT_NEAR(c_->position.z, 40.0f, 0.3f);
  EXPECT_NEAR(c_->speed, 1.0f - 2 * 0.006481481f, 1e-5f);
}

TEST_F(GrindTest, AGrindTrickEveryThirtyFiveUnits) {
  OnRail(1.5f);
  float run = 0.0f;
  int frames = 0;
  while (c_->modeNumber == kModeGrind && frames < 40) {
    const float before = c_->trickDistance;
    const s32 combo = c_->comboCount;
    // Adds the speed before the frame's friction. From 1.5, losing 0.00648 a frame, the sum is
    // about 34.2 after 24 frames and 35.6 after 25, well inside the limit of 40 frames.
    run += std::fabs(c_->speed);
    Step();
    ++frames;
    if (c_->comboCount != combo) {
      // One frame adds at most 1.5, so the distance before the scoring frame must already have
      // been within 1.5 of the threshold.
      EXPECT_GT(before + 1.5f, 35.0f) << "scored after 35 units";
      break;
    }
    ASSERT_LE(c_->trickDistance, 35.0f) << frames;
  }
  EXPECT_EQ(c_->comboCount, 1);
  EXPECT_GT(run, 35.0f);
  EXPECT_LT(run, 35.0f + 1.6f);
  // The distance restarts from zero; what went beyond 35 units is not carried into the next trick.
  EXPECT_FLOAT_EQ(c_->trickDistance, 0.0f);
  ASSERT_EQ(Points().size(), 1u);
  EXPECT_EQ(Points()[0]->multiplier, 1);
}

TEST_F(GrindTest, ASkaterStoppingOnTheRailPaysItsComboAndSlidesOff) {
  OnRail(0.05f);
  c_->comboCount = 3;
  int moving = 0;
  while (c_->speed != 0.0f && moving < 10) {
    Step();
    ++moving;
  }
  // The speed runs 0.05, 0.0315, 0.013 and then 0, because the third step would cross zero.
  EXPECT_EQ(moving, 3) << "0.05 stops by the friction below the low speed";
  EXPECT_EQ(c_->comboCount, 0) << "paid";
  bool bonus = false;
  for (auto* p : Points()) bonus |= p->points == 50;
  EXPECT_TRUE(bonus);
  // grindStopCounter starts at 6, so the skater stays for the frame that stopped it and leaves on
  // the sixth frame after that, which makes 7.
  int still = 1;  // the frame that stopped
  Calls().takeOffs.clear();
  while (c_->modeNumber == kModeGrind && still < 20) {
    Step();
    ++still;
  }
  EXPECT_EQ(still, 7);
  EXPECT_EQ(Calls().takeOffs, std::vector<s32>{8});
  EXPECT_EQ(c_->knockWord, 1);
  EXPECT_EQ(c_->modeNumber, kModeAir);
  // The bonus is not added to the session at once: it travels with its points record, so the
  // frames must run until that record delivers it.
  for (int i = 0; i < 60; ++i) Step();
  EXPECT_EQ(See().scores, std::vector<s32>{50}) << "the bonus reached the session score";
}

TEST_F(GrindTest, AFlickJumpOntoTheRailScoresTheFirstFiveTicksDouble) {
  for (s32 flick : {1, 0}) {
    OnRail(1.0f);
    c_->flickWord = flick;
    // Entered again by hand, because the entry is where flickWord is turned into the bonus
    // counter.
    charaEnterGrind(c_);
    EXPECT_EQ(c_->grindBonusCounter, flick ? 5 : 0);
    std::vector<s32> multipliers;
    for (int tick = 0; tick < 6; ++tick) {
      // At 35 units with a speed of 0.5 the next tick passes the threshold, so each pass of the
      // loop scores one trick and yields one multiplier.
      c_->trickDistance = 35.0f;
      c_->speed = 0.5f;
      grindClassRail(c_);
      multipliers.push_back(Points().back()->multiplier);
      Frames(1);
    }
    // The counter of 5 doubles five tricks and the sixth is back to 1. Without the flick the
    // multiplier is 1 throughout.
    const std::vector<s32> want = flick ? std::vector<s32>{2, 2, 2, 2, 2, 1} : std::vector<s32>(6, 1);
    EXPECT_EQ(multipliers, want) << flick;
    EXPECT_EQ(c_->grindBonusCounter, 0);
    Despawn();
  }
}

TEST_F(GrindTest, TheEntrySpeedAndTutorialEvent) {
  OnRail(0.0f);
  // The slope is forced because the kit's rail is level. A standing skater entering on a downhill
  // slope gets a starting push, while the uphill entry below leaves it at rest.
  c_->slopeAngle = -1000;
  charaEnterGrind(c_);
  EXPECT_FLOAT_EQ(c_->speed, 0.09259259f);
  EXPECT_EQ(c_->tutorialEvent[kTutorialMode], 8);
  c_->speed = 0.0f;
  c_->slopeAngle = 1000;
  charaEnterGrind(c_);
  EXPECT_EQ(c_->speed, 0.0f) << "only on a negative slope";
  // The tutorial event depends on the entry speed: the slow entry above reported 8 and this fast
  // one reports 9.
  c_->speed = 2.0f;
  charaEnterGrind(c_);
  EXPECT_EQ(c_->tutorialEvent[kTutorialMode], 9);
}

TEST_F(GrindTest, AJumpOffTheRailTakesOffWithClassTwo) {
  OnRail(1.0f);
  Step(true);
  EXPECT_EQ(Calls().takeOffs, std::vector<s32>{2});
  EXPECT_EQ(c_->modeNumber, kModeAir);
}

TEST_F(GrindTest, ASessionClearTakesTheSkaterOffWithClassEight) {
  OnRail(1.0f);
  c_->comboCount = 4;
  // Flag A is the one that reports the goal in ground mode. On the rail the skater first has to
  // come off, and unlike a stop on the rail this pays nothing for the combo.
  See().flagA = 1;
  Step();
  EXPECT_EQ(Calls().takeOffs, std::vector<s32>{8});
  EXPECT_EQ(c_->comboCount, 0) << "the combo is lost";
  EXPECT_EQ(c_->knockWord, 1);
  EXPECT_EQ(c_->slopeAngle, 0);
  EXPECT_TRUE(See().scores.empty());
}

TEST_F(GrindTest, TheRailsRouteCheckpointPassesByDistance) {
  kit::ImageArena routes{0x20390000u, 0x203A0000u};
  // The box encloses the rail at y 2 and z 40 with room on each side, so the whole slide from x
  // -25 counts as inside.
  const PlaneVolume rail = kit::BoxVolume({-32, -5, 35}, {32, 8, 45});
  RouteCheckpoint** route = kit::PlaceRoute(routes, {{kRouteRunDistance, 10.0f, 0, {rail}}, {kRouteEnd}});
  s32 done = 0;
  OnRail(1.0f, -25.0f, route, &done);
  int frames = 0;
  while (done == 0 && frames < 30) {
    Step();
    ++frames;
  }
  EXPECT_EQ(done, 1);
  // At about 1 unit a frame less friction, ten frames cover roughly 9.7 units, so the 10 units are
  // reached around frame 11.
  EXPECT_GE(frames, 10);
  EXPECT_LE(frames, 12);
}

// ---- The wall ride.

TEST_F(GrindTest, TheWallRideRidesItsFramesThenTakesOff) {
  OnRail(0.0f);
  Calls().takeOffs.clear();
  for (s32 side : {0, 1}) {
    c_->edgeSide = side;
    charaEnterWallRide(c_);
    EXPECT_EQ(c_->modeFn, charaModeWallRide);
    EXPECT_EQ(c_->modeNumber, kModeWallRide);
    EXPECT_EQ(c_->cameraRequest, 3);
    EXPECT_EQ(c_->action, side ? 46 : 51);
    EXPECT_EQ(c_->tutorialEvent[kTutorialMode], 12);
    EXPECT_EQ(c_->jumpPhaseFrames, 15);
  }
  // At rest no ride distance builds up, so the calls below exercise the frame count alone.
  c_->speed = 0.0f;
  for (int frame = 1; frame <= 15; ++frame) {
    wallRideClassWall(c_);
    ASSERT_TRUE(Calls().takeOffs.empty()) << frame;
  }
  EXPECT_EQ(c_->jumpPhaseFrames, 0);
  // The count is already 0 here. The ride ends when it would go below 0, so fifteen calls ride and
  // the sixteenth takes off.
  wallRideClassWall(c_);
  EXPECT_EQ(Calls().takeOffs, std::vector<s32>{5});
}

TEST_F(GrindTest, ASkaterFallingAtTheWallRidesItThenTakesOff) {
  Spawn({-30.0f, 0.0f, 0.0f});
  // Four units in front of the wall and high enough that the skater meets it before the floor.
  c_->position = {-36.0f, 6.0f, 0.0f};
  c_->heading = 0x4000;  // toward the wall at x -40
  c_->speed = 1.0f;
  charaTakeOff(c_, 4);
  for (int i = 0; i < 5 && c_->modeFn != charaModeWallRide; ++i) Step();
  ASSERT_EQ(c_->modeFn, charaModeWallRide) << "class 18 of the air mode";
  EXPECT_EQ(c_->modeNumber, kModeWallRide);
  Calls().takeOffs.clear();
  int wallFrames = 0;
  while (c_->modeFn == charaModeWallRide && wallFrames < 30) {
    Step();
    // Just the frames classified as wall are counted, so that the result compares directly with
    // the ride's own count.
    if (c_->modeClass == 18) ++wallFrames;
  }
  EXPECT_EQ(wallFrames, 16) << "15 ride frames, then the count goes below 0";
  EXPECT_EQ(Calls().takeOffs, std::vector<s32>{5});
  EXPECT_EQ(c_->modeNumber, kModeAir);
}

TEST_F(GrindTest, TheWallRidesEdgeAndOffClassesTakeOff) {
  // The wall's classification gives 0 or 18 without ground; the handlers of 1..7 still leave with 7.
  struct Case {
    void (*handler)(CharaRecord*);
    s32 takeOff;
  };
  // Called directly because the stage cannot produce these classes. Each handler must hand over to
  // the air mode with its own take-off class.
  for (const Case& k : {Case{wallRideClassEdge, 5}, Case{wallRideClassOff, 7}}) {
    OnRail(0.0f);
    charaEnterWallRide(c_);
    Calls().takeOffs.clear();
    k.handler(c_);
    EXPECT_EQ(Calls().takeOffs, std::vector<s32>{k.takeOff});
    EXPECT_EQ(c_->modeFn, charaModeAir);
    Despawn();
  }
}

TEST_F(GrindTest, TheJumpButtonLeavesTheWallWithClassOne) {
  OnRail(0.0f);
  charaEnterWallRide(c_);
  Calls().takeOffs.clear();
  // No frame may run between the press and the handler, since the input was written straight into
  // the controller.
  PressJump();
  wallRideClassWall(c_);
  EXPECT_EQ(Calls().takeOffs, std::vector<s32>{1});
}

TEST_F(GrindTest, AWallRideTrickEveryTenUnits) {
  OnRail(0.0f);
  charaEnterWallRide(c_);
  // Raised from 15 so that the frame count cannot end the ride while the distance is being tested.
  c_->jumpPhaseFrames = 100;
  std::vector<int> scored;
  for (int frame = 1; frame <= 8; ++frame) {
    const s32 combo = c_->comboCount;
    c_->speed = -3.0f;  // the distance counts either way
    wallRideClassWall(c_);
    if (c_->comboCount != combo) scored.push_back(frame);
  }
  // Three units a call gives 3, 6, 9, 12, so the fourth call passes 10. The eighth rather than the
  // seventh follows because the 2 units left over are dropped.
  EXPECT_EQ(scored, (std::vector<int>{4, 8}));
  Frames(1);
  bool named = false;
  for (TaskId id = kTrickBannerFirst; id <= kTrickBannerLast; ++id) {
    auto* b = reinterpret_cast<TrickBannerRecord*>(taskGet(id));
    // The id range can hold empty slots and other tasks, so the slot, its exec and its text are
    // checked before the name is compared.
    named |= b && b->task.exec == trickBannerExec && b->text && std::string(b->text) == "Wall Ride";
  }
  EXPECT_TRUE(named);
}

TEST_F(GrindTest, TheWallRideLeavesByItsClasses) {
  struct Case {
    const char* what;
    Point3 at;
    s32 takeOff;  // -1: none
    CharaModeFn mode;
  };
  const Case cases[] = {
      {"nothing near in the air takes off with class 5", {0.0f, 30.0f, 0.0f}, 5, charaModeAir},
      {"the floor lands", {0.0f, 0.5f, 0.0f}, -1, charaModeBase},
  };
  for (const Case& k : cases) {
    Spawn(k.at);
    // Spawn has already run two frames, so the position is put back to the height under test.
    c_->position = k.at;
    c_->modeFn = EnterWallRide;  // entered inside the frame, as the modes enter it
    // The first frame just enters the ride. The class that ends it is found in the second frame,
    // after the take-off list has been cleared.
    Step();
    EXPECT_EQ(c_->modeFn, charaModeWallRide) << k.what;
    Calls().takeOffs.clear();
    Step();
    if (k.takeOff >= 0) {
      EXPECT_EQ(Calls().takeOffs, std::vector<s32>{k.takeOff}) << k.what;
    } else {
      EXPECT_TRUE(Calls().takeOffs.empty()) << k.what;
    }
    EXPECT_EQ(c_->modeFn, k.mode) << k.what;
    Despawn();
  }
}

// ---- The run's end, from the ground mode.

TEST_F(GrindTest, TheRunEndsByGoalDefeatAndStop) {
  struct Case {
    const char* what;
    s32 flagA, flagD, defeated;
    s32 mode, action, state;
    bool areaEnded;
  };
  // The goal asks for state 5 and leaves the area running. A defeat and a stop both use the end
  // mode but differ in action and state, and both end the area.
  const Case cases[] = {
      {"the goal", 1, 0, 0, kModeGoal, 21, 5, false},
      {"a defeat", 0, 0, 1, kModeEnd, 20, 9, true},
      {"a stop", 0, 1, 0, kModeEnd, 19, 8, true},
  };
  for (const Case& k : cases) {
    See() = Seen{};
    // The run's end of the previous case removed this task, so it has to be made again before the
    // next player runs.
    if (!taskGet(kSessionTask)) {
      taskCreate(
          nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(TaskRecord), kSessionTask, 0);
    }
    Spawn({0.0f, 0.0f, 0.0f});
    Step();
    ASSERT_EQ(c_->modeFn, charaModeBase) << k.what;
    See().flagA = k.flagA;
    See().flagD = k.flagD;
    c_->defeated = k.defeated;
    Step();
    EXPECT_EQ(c_->modeNumber, k.mode) << k.what;
    EXPECT_EQ(c_->action, k.action) << k.what;
    EXPECT_EQ(See().states, std::vector<s32>{k.state}) << k.what;
    EXPECT_EQ(See().areaEnds, k.areaEnded ? 1 : 0) << k.what;
    Step();
    EXPECT_EQ(taskGet(kSessionTask), nullptr) << k.what << ": the world root is gone";
    // The flags are still set in the second frame, so this shows that the new mode does not repeat
    // the request.
    EXPECT_EQ(See().states.size(), 1u) << k.what << ": requested once";
    Despawn();
  }
}

}  // namespace
}  // namespace charatest
