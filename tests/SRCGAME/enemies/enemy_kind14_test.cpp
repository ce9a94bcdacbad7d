// Kind 14, the path vehicle, on the kit floor with the path brain: the drive, the path-code handlers as a
// table of (code, motion state, flags) to what follows, the held turn, the fall, the blocked coast, the
// contact sides, the end of the run reported to the group, the swap and the puff over frames, the draw
// entry and its puff block, and the kind's relocation of a kit data file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "HOST/base/memory.h"
#include "KAPPO/kpMatrix.h"
#include "SRCGAME/enemies/enemyData.h"
#include "SRCGAME/enemies/enemyKindSlots.h"
#include "SRCGAME/framework/blockPool.h"
#include "kit/reports.h"
#include "vehicles_fixture.h"

namespace {

using Kind14Test = enemytest::VehicleTest<EnemyKind14Body>;
using enemytest::StraightPath;

TEST_F(Kind14Test, TheVehicleDrivesTheKitPathOnTheGround) {
  EnemyKind14Body* b = Make(StraightPath());
  Frame();
  EXPECT_EQ(b->motionState, -1);  // not started: no motion step
  // Taken after the first frame, in which the vehicle has not moved yet, so the distance covers
  // just the 60 frames that follow.
  const Point3 start = r_->position;
  Frames(60);
  EXPECT_EQ(b->motionState, 13);
  EXPECT_GT(r_->position.x, start.x + 60.0f);
  EXPECT_NEAR(r_->position.z, 50.0f, 0.5f);
  EXPECT_NEAR(r_->position.y, 0.0f, 0.01f);
  EXPECT_FALSE(r_->flags & (kVehicleAirborne | kVehicleBlocked | kVehicleStopped));
  EXPECT_TRUE(b->task.flags & kTaskMatrixValid);
  // Level ground: no tilt.
  EXPECT_EQ(b->angles[0], 0);
  EXPECT_EQ(b->angles[2], 0);
  // The tolerance of 0x100 is about 1.4 degrees around the heading along +x.
  EXPECT_NEAR(b->angles[1], 0x4000, 0x100);
  // The group must not hear of a finished path while the vehicle is still driving.
  EXPECT_EQ(reinterpret_cast<EnemyGroup*>(group_)->doneBits & kGroupPathDone, 0);
}

TEST_F(Kind14Test, PathCodesLeadToTheirMotionStatesAndFlags) {
  const float kBrake = kKind14Params.braking;
  // The fields up to airborneFrames are set before the call, the others are checked after it. Code
  // 12 in state 13 shows the airborne limit: 3 frames keep state 13, 4 lead to the fall in state
  // 3.
  const struct Case {
    s32 code;
    s32 state;
    u32 flags;  // besides the running record's
    float speed;
    s32 airborneFrames;
    // The requested state, not the motion state already running. Code 13 keeps state 13 when the
    // stop animation flag is already set, and otherwise goes to 2.
    s32 next;
    u32 set;
    u32 cleared;
    // A blocked row expects 3 whether it starts to stop or already does, where the unblocked row
    // in state 5 only loses one braking step.
    float speedAfter;  // -1: unchanged
    bool coasting;
  } cases[] = {
      {1, 13, 0, 2.0f, 0, 14, kVehicleTurning, 0, -1, false},
      {4, 13, 0, 2.0f, 0, 15, kVehicleTurning, 0, -1, false},
      {3, 14, 0, 2.0f, 0, 14, 0, 0, -1, false},  // a turn runs on under another turn code
      {9, 13, 0, 2.0f, 0, 14, kVehicleTurning | kVehicleStopping, 0, -1, true},
      {10, 13, 0, 2.0f, 0, 15, kVehicleTurning | kVehicleStopping, 0, -1, true},
      {10, 8, kVehicleTurning, 2.0f, 0, 8, kVehicleStopAnimation, kVehicleTurning, 2.0f - kBrake, false},
      {9, 14, 0, 2.0f, 0, 14, 0, 0, -1, false},
      {11, 14, 0, 2.0f, 0, 11, 0, 0, -1, false},
      {11, 15, 0, 2.0f, 0, 12, 0, 0, -1, false},
      {11, 13, 0, 2.0f, 0, 13, 0, 0, -1, false},
      {12, 13, 0, 2.0f, 3, 13, kVehicleStopping | kVehicleStopAnimation, 0, -1, true},
      {12, 13, 0, 2.0f, 4, 3, kVehicleStopping | kVehicleStopAnimation, 0, -1, true},
      {12, 3, kVehicleAirborne, 2.0f, 6, 3, 0, 0, -1, false},
      {12, 4, 0, 2.0f, 0, 4, 0, 0, 2.0f - 3.0f * kBrake, false},
      {13, 13, 0, 2.0f, 0, 2, kVehicleStopping | kVehicleStopAnimation, 0, -1, true},
      {13, 13, kVehicleStopAnimation, 2.0f, 0, 13, kVehicleStopping, 0, -1, true},
      {13, 13, kVehicleBlocked, 2.0f, 0, 2, kVehicleStopping | kVehicleStopAnimation, 0, 3.0f, true},
      {13, 5, 0, 2.0f, 0, 5, 0, 0, 2.0f - kBrake, false},
      {13, 5, kVehicleBlocked, 2.0f, 0, 5, 0, 0, 3.0f, false},
      {14, 13, 0, 2.0f, 0, 6, kVehicleStopping | kVehicleStopAnimation, 0, -1, true},
      {14, 9, 0, 2.0f, 0, 9, 0, 0, 2.0f - kBrake, false},
      {15, 13, 0, 2.0f, 0, 13, kVehicleStopping, 0, 2.0f - kBrake, true},
      {15, 13, 0, 0.0f, 0, 16, kVehicleStopping | kVehicleStopped, 0, -1, false},
      {0, 13, 0, 2.0f, 0, 13, 0, 0, -1, false},
      {40, 13, 0, 2.0f, 0, 13, 0, 0, -1, false},  // outside the table: as code 0
      {-3, 14, 0, 2.0f, 0, 14, 0, 0, -1, false},
  };
  EnemyKind14Body* b = Driving();
  // Both flags change what the handler does, so they are left out here and given by the rows that
  // need them.
  const u32 running = r_->flags & ~(kVehicleAirborne | kVehicleBlocked);
  for (const Case& c : cases) {
    InState(c.state);
    r_->flags = running | c.flags;
    r_->speed = c.speed;
    r_->fallSpeed = 0.0f;
    // Code 14 in state 13 takes its next state from here, which is why that row expects 6.
    b->pendingState = 6;
    Brain()->hookCounter = c.airborneFrames;
    // The hook set by an earlier row would otherwise count as coasting in the next.
    Brain()->haltHook = nullptr;
    Code(c.code);
    enemyKind14PathCode(b);
    const std::string what = "code " + std::to_string(c.code) + " in state " + std::to_string(c.state);
    EXPECT_EQ(b->requestedState, c.next) << what;
    // This check and the next name the bits at fault. The comparison of the whole word after them
    // also catches a bit that no row mentions.
    EXPECT_EQ(r_->flags & c.set, c.set) << what;
    EXPECT_EQ(r_->flags & c.cleared, 0u) << what;
    const u32 expected = (running | c.flags | c.set) & ~c.cleared;
    EXPECT_EQ(r_->flags, expected) << what;
    // Code 12 in state 4 brakes by three steps, and codes 13 and 14 in states 5 and 9 by one.
    EXPECT_FLOAT_EQ(r_->speed, c.speedAfter < 0.0f ? c.speed : c.speedAfter) << what;
    EXPECT_EQ(Brain()->haltHook == enemyKind14Coast, c.coasting) << what;
  }
  // Codes 40 and -3 lie on either side of the range, and both must be reported yet handled as code
  // 0.
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("kind 14 path point code 0 to 15"));
}

TEST_F(Kind14Test, LandingAfterTheFallSetsTheRiseAndBrakingStopsTheCoast) {
  EnemyKind14Body* b = Driving();
  InState(3);
  // In state 3 a clear airborne flag means the ground has been reached, and this is what starts
  // the landing.
  r_->flags &= ~kVehicleAirborne;
  Code(12);
  enemyKind14PathCode(b);
  EXPECT_EQ(b->requestedState, 4);
  EXPECT_FLOAT_EQ(r_->fallSpeed, 0.2f);
  // Three times the braking step a frame; at 0 the brain no longer coasts.
  InState(4);
  r_->speed = 0.5f;
  // Set by hand, since the code that installs the coast has not run here.
  Brain()->haltHook = enemyKind14Coast;
  enemyKind14PathCode(b);
  EXPECT_FLOAT_EQ(r_->speed, 0.5f - 3.0f * kKind14Params.braking);
  // The second step would reach or pass zero, so the speed must end at exactly 0 and not turn
  // negative.
  enemyKind14PathCode(b);
  EXPECT_EQ(r_->speed, 0.0f);
  EXPECT_EQ(Brain()->haltHook, nullptr);
}

TEST_F(Kind14Test, ATurnCodeHoldsTheTurnAtItsLastTurnFrameUntilAnotherCode) {
  EnemyKind14Body* b = Driving();
  Code(3);  // +0x3000 over 13 frames
  Frame();
  EXPECT_EQ(b->motionState, 14);
  // 0x3000 is 67.5 degrees of a full 0x10000 turn.
  EXPECT_EQ(b->turnAngle, 0x3000);
  EXPECT_FLOAT_EQ(b->turnFrames, 13.0f);
  EXPECT_EQ(b->motion, kit_->Motion(12));
  for (int i = 0; i < 40; ++i) {
    // The code is given again before each frame, as on a path that keeps asking for the turn. The
    // animation must then wait and not start over.
    Code(3);
    Frame();
    ASSERT_EQ(b->motionState, 14);
    // Checked in every frame, so running past the last turn frame and coming back would be
    // noticed. The check after the loop shows that it did get there.
    ASSERT_LE(b->frame, 13.0f);
  }
  EXPECT_FLOAT_EQ(b->frame, 13.0f);
  EXPECT_NE(b->sound[1], nullptr);  // the turn sound
  // From state 14 this code leads to 11, the way out of this turn; from state 15 it would lead to
  // 12.
  Code(11);
  Frame();
  EXPECT_EQ(b->motionState, 11);
  Code(0);
  EXPECT_TRUE(FramesUntil([&] { return b->motionState == 13; }, 20));
  // The cast to 16 bits makes the difference wrap at a full turn, so 0x0010 against 0xFFF0 counts
  // as 0x20 and not as almost a whole turn.
  EXPECT_NEAR(static_cast<s16>(b->angles[1] - r_->angles[1]), 0, 0x200);
}

TEST_F(Kind14Test, LeavingTheGroundUnderCode12ForMoreThanThreeFramesFalls) {
  // The floor ends at x 500; the point at 460 asks for the fall.
  EnemyKind14Body* b = Driving({{{300, 0, 50}, 3.0f, 0}, {{460, 0, 50}, 3.0f, 12}, {{700, 0, 50}, 3.0f, 0}});
  // The code arrives while the floor is still below, so the wait that follows covers the rest of
  // the way to the edge.
  ASSERT_TRUE(FramesUntil([&] { return Brain()->passedValue == 12; }, 200));
  EXPECT_TRUE(FramesUntil([&] { return b->motionState == 3; }, 200));
  // The same limit as in the code table: the fall is not taken at 3 airborne frames.
  EXPECT_GT(Brain()->hookCounter, 3);
  Frame();  // the fall's attitude
  EXPECT_GT(r_->position.x, 500.0f);
  EXPECT_TRUE(r_->flags & kVehicleAirborne);
  EXPECT_EQ(b->angles[0], 0);
  EXPECT_EQ(b->motion, kit_->Motion(1));
}

TEST_F(Kind14Test, ABlockedRecordCoastsHalfATurnAwayAtHalfItsSpeed) {
  Driving();
  r_->flags |= kVehicleBlocked;
  // The ground factor applies only with this flag clear, and the first lead point below counts on
  // it.
  r_->flags &= ~kVehicleAirborne;
  r_->angles[1] = 0x4000;  // toward +x
  r_->speed = 3.0f;
  const Point3 at = r_->position;
  enemyKind14Coast(Brain());
  // Half a turn is 0x8000, and 0x4000 + 0x8000 = 0xC000. The cast keeps the comparison free of
  // sign.
  EXPECT_EQ(static_cast<u16>(r_->angles[1]), 0xC000);
  EXPECT_FLOAT_EQ(r_->speed, 1.5f);
  // The heading is now -x, so the lead point lies at the halved speed times the ground factor on
  // the smaller side of x.
  EXPECT_NEAR(Brain()->leadPoint.x, at.x - 1.5f * kKind14Params.groundFactor, 1e-3);
  EXPECT_NEAR(Brain()->leadPoint.z, at.z, 1e-3);
  // Airborne the ground factor is left out.
  r_->flags &= ~kVehicleBlocked;
  r_->flags |= kVehicleAirborne;
  // The blocked flag is gone, so this call neither turns nor halves again: the heading stays
  // 0xC000 and the speed 1.5.
  enemyKind14Coast(Brain());
  EXPECT_NEAR(Brain()->leadPoint.x, at.x - 1.5f, 1e-3);
}

TEST_F(Kind14Test, ContactsOfKinds30To32ReactBySideAndKind) {
  // The vehicle stands at its place heading +x (0x4000); the other node lies around it.
  const struct Case {
    const char* name;
    u32 kind;
    Point3 other;  // relative to the record
    // Puts the row in state 15 in place of 13. The same side then leads to another stop state, for
    // example 9 in place of 2 from behind.
    bool turning;
    s32 side;
    s32 pending;  // -1: unchanged
    s32 code;
  } cases[] = {
      {"from behind", 30, {-10, 0, 0}, false, 0, 2, 14},
      {"head-on", 30, {10, 0, 0}, false, 1, 2, 14},
      {"from -z", 30, {0, 0, -10}, false, 3, 5, 14},
      {"from +z", 30, {0, 0, 10}, false, 2, 6, 14},
      {"from behind turning", 30, {-10, 0, 0}, true, 0, 9, 14},
      {"head-on turning", 30, {10, 0, 0}, true, 1, 10, 14},
      {"from +z turning", 30, {0, 0, 10}, true, 2, 8, 14},
      {"from -z turning", 30, {0, 0, -10}, true, 3, 7, 14},
      {"kind 31", 31, {10, 0, 0}, false, 1, -1, 0},
      {"kind 32", 32, {10, 0, 0}, false, 1, -1, 13},
  };
  EnemyKind14Body* b = Driving();
  for (const Case& c : cases) {
    InState(c.turning ? 15 : 13);
    r_->flags &= ~kVehicleBlocked;
    r_->angles[1] = 0x4000;
    // With no speed and a node at rest there is no movement to judge by, so the side follows from
    // the heading and the place of the node.
    r_->speed = 0.0f;
    // The rows for kinds 31 and 32 expect this -1 back, which shows that they leave the pending
    // state alone.
    b->pendingState = -1;
    Code(0);
    kit::ContactListWriter w;
    const Point3 other{r_->position.x + c.other.x, r_->position.y, r_->position.z + c.other.z};
    const ContactRecord* contact = Contact(w, 900, c.kind, other);
    const VehicleContact vc = enemyVehicleContact(static_cast<const ContactDetail*>(contact->detail), r_->angles[1]);
    // All four sides are told apart here, and the stop states of the reaction depend on them.
    EXPECT_EQ(enemyKind14ContactSide(vc.normal, vc.segment), c.side) << c.name;
    enemyKind14ContactReact(b, contact);
    EXPECT_EQ(b->pendingState, c.pending) << c.name;
    EXPECT_EQ(Brain()->passedValue, c.code) << c.name;
    // Kind 32 is the only one in the table that may set the blocked flag; it was cleared at the
    // start of the row.
    EXPECT_EQ((r_->flags & kVehicleBlocked) != 0, c.kind == 32) << c.name;
    if (c.kind == 32) {
      // Minus the normal: turned to the other node at the normal's length (the coast then turns it away).
      EXPECT_FLOAT_EQ(r_->speed, 1.0f) << c.name;
      // The node is at +x, so the heading stays at a quarter turn, give or take the rounding of
      // the angle.
      EXPECT_NEAR(static_cast<u16>(r_->angles[1]), 0x4000, 0x10) << c.name;
    }
  }
}

TEST_F(Kind14Test, AMovingContactTakesItsSideFromTheOwnMovement) {
  EnemyKind14Body* b = Driving();
  InState(13);
  r_->angles[1] = 0x4000;  // the heading would say head-on
  kit::ContactListWriter w;
  // Moving along -x away from a node at +x: hit from behind.
  const ContactRecord* c = Contact(w, 900, 30, {r_->position.x + 10, r_->position.y, r_->position.z}, {-1, 0, 0}, 2.0f);
  enemyKind14ContactReact(b, c);
  EXPECT_EQ(b->pendingState, 2);
  EXPECT_GT(r_->speed, 0.0f);
}

TEST_F(Kind14Test, Code15AtSpeedZeroStopsAndTellsTheGroupThroughTheBrain) {
  // The second point carries code 15 at a low speed, so the vehicle brakes to a stop and the last
  // point at 300 only gives the path a way to go on.
  EnemyKind14Body* b = Driving({{{0, 0, 50}, 2.0f, 0}, {{60, 0, 50}, 0.5f, 15}, {{300, 0, 50}, 2.0f, 0}});
  ASSERT_TRUE(FramesUntil([&] { return (r_->flags & kVehicleStopped) != 0; }, 300));
  EXPECT_EQ(r_->speed, 0.0f);
  EXPECT_EQ(Brain()->state, 3);  // halted
  // With the speed at 0 the coast hook must be gone, or the halted brain would keep moving the
  // record.
  EXPECT_EQ(Brain()->haltHook, nullptr);
  // State 16 and the done bit of the group come one frame after the stopped flag.
  Frame();
  EXPECT_EQ(b->motionState, 16);
  EXPECT_NE(reinterpret_cast<EnemyGroup*>(group_)->doneBits & kGroupPathDone, 0);
  // Stopped (after the frame that settles it on its probes), it moves no further and no longer makes draw
  // entries.
  Frame();
  const Point3 at = r_->position;
  // Kept for the last check. The count may fall as old entries are released, but must not rise.
  const s32 live = enemyLiveCounts()[14];
  Frames(10);
  EXPECT_EQ(r_->position.x, at.x);
  // It stands on its probes and meets the player with its polygon model.
  EXPECT_TRUE(r_->flags & kVehicleLanded);
  // Both lists are searched by collider. The standing vehicle must be found by its polygon model
  // and no longer by its primitive one.
  bool polygon = false, primitive = false;
  for (s32 i = 0; i < collisionState.meshModels.size(); ++i)
    polygon |= collisionState.meshModels.at(i).collider == b->polygon;
  for (s32 i = 0; i < collisionState.models.size(); ++i)
    primitive |= collisionState.models.at(i).collider == b->primitive;
  EXPECT_TRUE(polygon);
  EXPECT_FALSE(primitive);
  EXPECT_LE(enemyLiveCounts()[14], live);
}

TEST_F(Kind14Test, APointCodeOutsideTheTableDrivesAsCode0) {
  EnemyKind14Body* b = Driving({{{0, 0, 50}, 2.0f, 0}, {{40, 0, 50}, 2.0f, 40}, {{400, 0, 50}, 2.0f, 0}});
  // The brain passes the code on unchanged, so it is the handler that has to deal with a number
  // outside its table.
  ASSERT_TRUE(FramesUntil([&] { return Brain()->passedValue == 40; }, 100));
  const float x = r_->position.x;
  Frames(20);
  EXPECT_EQ(b->motionState, 13);
  // More than 30 in 20 frames is over 1.5 a frame, too much for a vehicle that has begun to brake.
  EXPECT_GT(r_->position.x, x + 30.0f);
  EXPECT_FALSE(r_->flags & kVehicleStopping);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("kind 14 path point code 0 to 15"));
}

TEST_F(Kind14Test, TheSwapComesAtTheStopFrameAndThePuffFallsFromTrack5ThereUntilBelow30) {
  EnemyKind14Body* b = Driving();
  Code(13);
  Frame();
  ASSERT_EQ(b->motionState, 2);
  EXPECT_EQ(b->model, kit_->Driving());
  // Runs up to the last frame before the swap and checks on the way that neither the puff nor the
  // new model comes early. The next step lands on exactly 9.
  while (b->frame < 7.5f) {
    Frame();
    ASSERT_EQ(b->puffMotion, nullptr);
    ASSERT_EQ(b->model, kit_->Driving());
  }
  Frame();  // frame 9: the swap and the puff's start
  ASSERT_FLOAT_EQ(b->frame, 9.0f);
  EXPECT_EQ(b->model, kit_->Stopped());
  EXPECT_EQ(b->puffMotion, kit_->Puff());
  EXPECT_FLOAT_EQ(b->puffFrame, 0.0f);
  // The place of the track at the swap frame. The puff takes x and z from it, while its height
  // starts at 0.
  const Point3 track = kit::VehicleKind::Track5(9);
  EXPECT_FLOAT_EQ(b->puffPosition.x, track.x);
  EXPECT_FLOAT_EQ(b->puffPosition.z, track.z);
  EXPECT_FLOAT_EQ(b->puffPosition.y, 0.0f);
  int frames = 0;
  float y = 0.0f;
  // The puff ends by its motion becoming null, and the limit of 100 keeps a puff that never ends
  // from hanging the test.
  while (b->puffMotion && frames < 100) {
    Frame();
    ++frames;
    if (b->puffMotion) {
      // Each fall is measured from the height of the frame before. 32 falls make 29.63 and the
      // 33rd makes 30.56, which is past the limit of 30.
      EXPECT_NEAR(b->puffPosition.y, y - 0.9259259f, 1e-4);
      y = b->puffPosition.y;
      EXPECT_LE(b->puffFrame, 9.0f);
    }
  }
  // 0.9259259 a frame: the 33rd fall is the first below -30.
  EXPECT_EQ(frames, 33);
  // The puff moves only downward, so x still matches the track after the whole fall.
  EXPECT_FLOAT_EQ(b->puffPosition.x, track.x);
  EXPECT_TRUE(r_->flags & kVehicleStopped);  // motion 0 (12 frames) ended long ago
}

TEST_F(Kind14Test, AStopMotionWithFiveTracksLeavesThePuffWhereItWas) {
  // Five tracks are numbered 0 to 4, so the track 5 that gives the puff its place does not exist.
  Make(StraightPath(), 5);
  ASSERT_TRUE(FramesUntil([&] { return body_->motionState == 13; }, 20));
  // Values that no track supplies, so it can be seen that x and z were left as they were.
  body_->puffPosition = {1.0f, 2.0f, 3.0f};
  Code(13);
  ASSERT_TRUE(FramesUntil([&] { return body_->puffMotion != nullptr; }, 20));
  EXPECT_FLOAT_EQ(body_->frame, 9.0f);
  EXPECT_FLOAT_EQ(body_->puffPosition.x, 1.0f);
  EXPECT_FLOAT_EQ(body_->puffPosition.z, 3.0f);
}

TEST_F(Kind14Test, TheDrawEntryIsMadeOnlyWhileRunningWithin500OfThePlayer) {
  const s32* live = enemyLiveCounts();
  EnemyKind14Body* b = Make(StraightPath());
  MovePlayer({0, 0, 50});
  Frame();  // not started yet
  EXPECT_EQ(live[14], 0);
  Frame();
  ASSERT_FALSE(r_->flags & kVehicleNotStarted);
  // The first entry is made in the frame in which the record starts, so the count is exactly 1.
  const s32 near = live[14];
  EXPECT_EQ(near, 1);
  Frame();
  EXPECT_EQ(live[14], near + 1);  // one entry a frame, kept in the history
  // 600 away is beyond the limit of 500 even if the vehicle drives a few units toward the player
  // in this frame.
  MovePlayer({r_->position.x + 600.0f, 0, 50});
  Frame();
  // The entries already in the history stay, and only the new one is missing.
  EXPECT_EQ(live[14], near + 1);
  (void)b;
}

TEST_F(Kind14Test, AnEntryWithTheBlockPoolEmptyDrawsWithoutItsPuff) {
  EnemyKind14Body* b = Driving();
  Code(13);
  // The puff must also have reached a frame of 0 or more, so that the entry has something to take
  // along.
  ASSERT_TRUE(FramesUntil([&] { return b->puffMotion != nullptr && b->puffFrame >= 0.0f; }, 20));
  // Zeroed memory of the full size of this kind's entry, because the init writes more than the
  // common part that its parameter type shows.
  std::vector<u8> bytes(sizeof(EnemyKind14Entry), 0);
  auto* entry = reinterpret_cast<DisplayEntry*>(bytes.data());
  enemyKind14EntryInit(&b->task, entry);
  auto* e = reinterpret_cast<EnemyKind14Entry*>(entry);
  ASSERT_NE(e->puff, nullptr);
  EXPECT_FLOAT_EQ(e->puff->position.x, b->puffPosition.x);
  enemyKind14EntryDraw(entry);
  enemyKind14EntryRelease(entry);
  // The release gives the block back and clears the pointer, so the same entry can be initialised
  // again below.
  EXPECT_EQ(e->puff, nullptr);

  // Collects blocks until the pool returns null, so the next init finds none for its puff.
  std::vector<void*> taken;
  while (void* p = blockAlloc(24)) taken.push_back(p);
  const s32 before = enemyLiveCounts()[14];
  enemyKind14EntryInit(&b->task, entry);
  EXPECT_EQ(e->puff, nullptr);
  // An entry without a puff block is still a live entry and counts as one.
  EXPECT_EQ(enemyLiveCounts()[14], before + 1);
  enemyKind14EntryDraw(entry);
  enemyKind14EntryRelease(entry);
  // Init and release must balance in this case as well, or the live count would creep up whenever
  // the pool is empty.
  EXPECT_EQ(enemyLiveCounts()[14], before);
  // The blocks go back so that whatever runs next finds the pool filled.
  for (void* p : taken) blockFree(p);
}

TEST_F(Kind14Test, TheRelocationTakesTheTablesFromTheDataBlockInTheSlot) {
  const std::vector<uint8_t> file = kit::EnemyVehicleDataFile(14);
  const u32 base = kEnemyDataSlotSize;  // slot 1
  std::memcpy(ImagePtr(kEnemyDataBase + base), file.data(), file.size());
  enemyRelocateKind14(0, base);
  const EnemyKind14Tables* t = enemyKind14Tables();
  const uintptr_t first = reinterpret_cast<uintptr_t>(ImagePtr(kEnemyDataBase + base));
  // The tables are walked as plain pointers, so the struct may hold nothing else.
  const auto* words = reinterpret_cast<const uintptr_t*>(t);
  for (u32 i = 0; i < kKind14TableWords; ++i) {
    // The lower bound skips the table itself, whose words take 4 bytes each in the file. The upper
    // bound is the end of the copied file.
    EXPECT_GE(words[i], first + 4 * kKind14TableWords) << i;
    EXPECT_LT(words[i], first + file.size()) << i;
  }
  EXPECT_EQ(t->motion[3]->frameCount, 2);
  EXPECT_EQ(t->textures[0], enemyKindTextureGroup(14)->list);
  // The data row of the kind reaches the model through a pointer, so it must show the relocated
  // model without being updated separately.
  EXPECT_EQ(*enemyKindDataRow(14)->model, t->model[0]);
  EXPECT_TRUE(kit::RecordedReports().assertions.empty());
}

TEST_F(Kind14Test, ARecordThatNeverStartsIsNeitherDrawnNorRegistered) {
  EnemyKind14Body* b = Make(StraightPath());
  r_->triggerData = nearTrigger_;  // never fires
  MovePlayer({0, 0, -100});
  // Looks for the primitive model and for two of the probes in the collision lists. One hit is
  // enough to count as registered.
  const auto registered = [&] {
    bool model = false, probe = false;
    for (s32 i = 0; i < collisionState.models.size(); ++i)
      model |= collisionState.models.at(i).collider == b->primitive;
    for (s32 i = 0; i < collisionState.segments.size(); ++i)
      probe |= collisionState.segments.at(i).collider == b->wheelProbe[0] ||
               collisionState.segments.at(i).collider == b->groundProbe;
    return model || probe;
  };
  for (int i = 0; i < 10; ++i) {
    Frame();
    // Checked after every frame, since a registration that lasted a single frame would be gone by
    // the end of the loop.
    ASSERT_FALSE(registered()) << i;
  }
  EXPECT_EQ(enemyLiveCounts()[14], 0);
  EXPECT_EQ(b->motionState, -1);
  EXPECT_EQ(r_->position.x, 0.0f);
  // The same record now gets a trigger that fires. This shows that the search above can find it
  // and that only the trigger had held it back.
  r_->triggerData = farTrigger_;
  Frames(3);
  EXPECT_TRUE(registered());
  EXPECT_GT(enemyLiveCounts()[14], 0);
}

TEST_F(Kind14Test, AHeadOnContactThroughTheBrainStopsTheRunWithStopAnimation1) {
  EnemyKind14Body* b = Driving();
  kit::ContactListWriter w;
  Contact(w, 900, 30, {r_->position.x + 10, r_->position.y, r_->position.z}, {1, 0, 0}, 2.0f);
  b->primitiveContacts = w.Head();  // as the collision pass left it for the brain's ground follow
  Frame();
  // One frame carries the whole chain: the ground follow reacts and leaves 2 pending with code 14,
  // and the code handler then requests that state.
  EXPECT_EQ(b->pendingState, 2);
  EXPECT_EQ(b->motionState, 2);
  EXPECT_TRUE(r_->flags & kVehicleStopping);
  // The stop animation needs several frames to bring the vehicle to rest, hence the wait before
  // the model is checked.
  ASSERT_TRUE(FramesUntil([&] { return (r_->flags & kVehicleStopped) != 0; }, 100));
  EXPECT_EQ(b->model, kit_->Stopped());
  Frame();
  EXPECT_NE(reinterpret_cast<EnemyGroup*>(group_)->doneBits & kGroupPathDone, 0);
}

TEST_F(Kind14Test, BeyondTheFadeTheDisplayFinishesARetiringRecord) {
  EnemyKind14Body* b = Driving();
  Code(13);
  // Waits for a running puff, so that the near row goes through the drawing of it too.
  ASSERT_TRUE(FramesUntil([&] { return b->puffMotion != nullptr && b->puffFrame >= 0.0f; }, 20));
  const struct {
    float depth;
    u32 flags;
    bool finished;
  } cases[] = {{50.0f, kEnemyRetire, false}, {2000.0f, 0, false}, {2000.0f, kEnemyRetire, true}};
  // Both flags are removed first, so a finished flag from one row cannot carry over to the next.
  const u32 running = r_->flags & ~(kEnemyRetire | kEnemyFinished);
  for (const auto& c : cases) {
    r_->flags = running | c.flags;
    kpPushMatrix(nullptr);
    kpUnitMatrix(nullptr);
    kpTranslate(nullptr, 0.0f, 0.0f, c.depth);
    enemyKind14Display(&b->task);  // in view it draws the model, the effect and the puff
    // Undoes the push of this row, so the matrix stack is as deep after the loop as before it.
    kpPopMatrix(1);
    EXPECT_EQ((r_->flags & kEnemyFinished) != 0, c.finished) << c.depth;
  }
}

TEST_F(Kind14Test, ADataBlockWhoseTableLiesOutsideTheSlotLeavesTheTablesEmpty) {
  // The generic kit kind file: its first word is a mark, far outside any slot.
  const std::vector<uint8_t> file = kit::EnemyDataFile(14);
  std::vector<uint8_t> block(4 * kKind14TableWords, 0);
  // Copies no more than the smaller of the two sizes. What a short file does not fill stays zero.
  std::memcpy(block.data(), file.data(), std::min(file.size(), block.size()));
  std::memcpy(ImagePtr(kEnemyDataBase), block.data(), block.size());
  enemyRelocateKind14(0, 0);
  const EnemyKind14Tables* t = enemyKind14Tables();
  // After a refusal the pointers must be null, so that no address outside the slot is left in the
  // tables.
  EXPECT_EQ(t->model[0], nullptr);
  EXPECT_EQ(t->motion[0], nullptr);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("kind 14 data table offsets inside the data slot"));
}

TEST_F(Kind14Test, TheWheelProbesTiltTheBodyTowardTheGroundTheyTouch) {
  // Under the matrix the exec builds, the wheel on the higher ground and the nose on a rise come out higher.
  const struct {
    const char* name;
    float wheel[2];  // ground heights under wheel 1 (-x) and wheel 2 (+x)
    bool roll;       // wheel 1 higher than wheel 2
    bool noseUp;
  } cases[] = {
      {"wheel 1 higher", {2.0f, 0.0f}, true, false},
      {"wheel 2 higher", {0.0f, 2.0f}, false, false},
      {"both lower: a rise ahead", {-3.0f, -3.0f}, false, true},
  };
  EnemyKind14Body* b = Driving();
  for (const auto& c : cases) {
    InState(13);
    // The tilt starts level in each row, so what is measured comes from the contacts of that row
    // alone.
    b->angles[0] = b->angles[2] = 0;
    kit::ContactListWriter w[2];
    const Point3 tri[3] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    for (int i = 0; i < 2; ++i) {
      // Puts the contact right at the probe's x and z and changes only the height, on a level
      // triangle whose normal points up.
      w[i].Segment(0, 1.0f, {b->probe[i].x, c.wheel[i], b->probe[i].z}, tri, {0, 1, 0});
      b->wheelContacts[i] = w[i].Head();
    }
    enemyKind14Attitude(b);
    Matrix44 m;
    kpUnitMatrix(&m);
    kpTranslate(&m, r_->position.x, r_->position.y, r_->position.z);
    kpRotateY(&m, b->angles[1]);
    kpRotateX(&m, -b->angles[0]);
    kpRotateZ(&m, -b->angles[2]);
    Point3 p[2], front, back;
    // Carries the wheel points of the body through the matrix, so the test compares real heights
    // and does not depend on the sign of an angle.
    for (int i = 0; i < 2; ++i) kpCalcPoint(&m, &kKind14WheelPoints[i], &p[i]);
    const Point3 ahead{0, 0, 10}, behind{0, 0, -10};
    kpCalcPoint(&m, &ahead, &front);
    kpCalcPoint(&m, &behind, &back);
    // The margin of 0.5 keeps rounding from counting as a tilt. In the third row both wheels are
    // equally low, so there is no roll, only a raised nose.
    EXPECT_EQ(p[0].y > p[1].y + 0.5f, c.roll) << c.name;
    EXPECT_EQ(front.y > back.y + 0.5f, c.noseUp) << c.name;
    // The writers end with this pass of the loop, so the body must not keep their lists.
    b->wheelContacts[0] = b->wheelContacts[1] = nullptr;
  }
}

}  // namespace
