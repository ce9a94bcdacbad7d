// The humanoid body: contact reactions, grabs and holds, its formation walk over frames on a kit floor,
// the dive and the return, tumbling on a slope, the motion blend and lean, collision bands and the fade.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "KAPPO/kpMatrix.h"
#include "OTHERS/asmfuncs.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/enemies/enemyBody.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/stages/stageState.h"
#include "enemies_fixture.h"
#include "kit/collision_writer.h"
#include "kit/contact_list_writer.h"
#include "kit/enemy_writer.h"

namespace {

using enemytest::EnemyTest;

// Shared stage for the body tests: a record under the host task, the player, and a kit kind that
// supplies the models and motions. Bodies are created as children of the record. Some tests then
// run whole frames, with the floor registered each time; others write states, flags and handmade
// contact lists and call one body function directly, so that no other step of the exec interferes.
class EnemyBodyTest : public EnemyTest {
 protected:
  void SetUp() override {
    EnemyTest::SetUp();
    record_ = reinterpret_cast<EnemyRecord*>(
        enemyTaskCreate(host_, tasktest::Exec, nullptr, nullptr, nullptr, sizeof(EnemyRecord), 0));
    ASSERT_NE(record_, nullptr);
    record_->kind = 0;
    // At 500 units the player is beyond the near range (20) and the collision bands (50 and 70),
    // so a test meets him only after moving him or forging a contact.
    player_->position = {0.0f, 0.0f, 500.0f};
    player_->modeNumber = 0;
    kind_ = std::make_unique<kit::EnemyBodyKind>();
  }
  void TearDown() override {
    // The hooks outlive the fixture; left in place, this test's floor would be registered again
    // during the next test.
    tasktest::OnExec().clear();
    EnemyTest::TearDown();
  }

  // A body of the kit kind under the record at its formation point, shown and triggered unless asked.
  EnemyBody* Body(const Point3& at, bool active = true, kit::EnemyBodyKind* kind = nullptr) {
    auto* b = reinterpret_cast<EnemyBody*>(enemyTaskCreate(&record_->task, enemyBodyExec, enemyBodyDisplay, nullptr,
                                                           enemyBodyDestroy, sizeof(EnemyBody), 0));
    EnemyBodySetup s = (kind ? kind : kind_.get())->Setup();
    enemyBodySetupCommon(b, &s);
    // Only the formation point is given here. Tests that call body functions without running a
    // frame write member.position themselves when they need it.
    b->member.targetPoint = at;
    if (active) b->member.flags &= ~(kBodyDormant | kBodyHidden);
    return b;
  }
  // A level floor at y (or a slope rising by `rise` per unit of z) registered by task 25 every frame.
  void Floor(float y = 0.0f, float rise = 0.0f) {
    const float e = 400.0f;
    // The quad's diagonal keeps clear of the origin, where the bodies stand.
    const float f = e + 37.0f;
    // The heights follow y + z * rise at both z edges, so the floor passes through y at the
    // origin. With a rise of 0.25 and y 0 the edges lie at -100 (z -400) and 109.25 (z 437).
    CollisionObjectNode* floor =
        kit::PlaceFloorObject(arena_, -e, -e, f, f, y - e * rise, y - e * rise, y + f * rise, y + f * rise);
    // The lambda takes the pointer by value because it runs in later frames, after this function
    // has returned. A second call replaces the entry, so there is one floor at a time.
    tasktest::OnExec()[25] = [floor](TaskRecord*) { collisionEntryObject(floor, nullptr, 25); };
  }
  // Frames until the body reaches the state; answers whether it did.
  bool UntilState(EnemyBody* b, s32 state, int limit = 200) {
    return FramesUntil([&] { return b->state == state; }, limit);
  }
  // A body standing in formation (state 3) on the floor.
  EnemyBody* Standing(const Point3& at) {
    Floor();
    EnemyBody* b = Body(at);
    // ASSERT cannot be used in a function that returns a value, so after a failure here the caller
    // goes on with a body in some other state.
    EXPECT_TRUE(UntilState(b, 3));
    for (int i = 0; i < 5; ++i) Frame();
    return b;
  }

  kit::ImageArena arena_{0x20D80000u, 0x20DC0000u};
  EnemyRecord* record_ = nullptr;
  std::unique_ptr<kit::EnemyBodyKind> kind_;
};

// A player contact on the body's models: the player's centre, where it was a frame ago, its attribute.
ContactDetail& PlayerTouch(kit::ContactListWriter& w, u32 attribute, const Point3& centre, const Point3& previous,
                           const Point3& own) {
  // The body's own centre is the same now and a frame ago, so the player's movement alone decides
  // the contact side.
  ContactDetail& d = w.Model(kTaskIdPlayer, attribute, 0, 1.0f);
  d.otherCentre = centre;
  d.otherPreviousCentre = previous;
  d.centre = d.previousCentre = own;
  return d;
}

// Where the player is for each contact side of a body at the origin facing +z.
struct SideGeometry {
  Point3 centre, previous;
};
// Sides 0 and 1 have the player moving along -z, against the body's facing (z 6 to 5, and -4 to
// -5); sides 2 and 3 have him moving along +z (4 to 5, and -6 to -5). Within each pair the sign of
// z tells front from behind.
const SideGeometry kSides[4] = {
    {{0, 8, 5}, {0, 8, 6}},    // 0 in front, approaching
    {{0, 8, -5}, {0, 8, -4}},  // 1 behind, moving away
    {{0, 8, 5}, {0, 8, 4}},    // 2 in front, moving away
    {{0, 8, -5}, {0, 8, -6}},  // 3 behind, approaching
};

TEST_F(EnemyBodyTest, ContactSidesByFacingAndThePlayersMovement) {
  EnemyBody* b = Body({0, 0, 0});
  for (s32 side = 0; side < 4; ++side) {
    kit::ContactListWriter w;
    const ContactDetail& d = PlayerTouch(w, 0, kSides[side].centre, kSides[side].previous, {0, 8, 0});
    EXPECT_EQ(enemyBodyContactSide(b, &d), side);
  }
}

// Each row forges one contact and calls the check once, without a frame. On sides 0 and 1 a
// standing body is knocked: states 13 and 10 below a relative speed of 1.8518518, states 14 and 11
// from that speed up, with the push speed doubled from 0.9259259. Rows without a reaction expect
// state 3 and the speed the body started with.
TEST_F(EnemyBodyTest, ContactReactionsByAttributeSideMovementAndRelativeSpeed) {
  const struct {
    u32 attribute;
    s32 side;
    bool moving;
    float playerSpeed;
    s32 state, motion;
    float speed;
  } cases[] = {
      // Strikes.
      {3, 0, false, 1.0f, 13, 13, 0.9259259f},
      {7, 0, false, 1.85f, 13, 13, 0.9259259f},
      {8, 0, false, 1.8518518f, 14, 14, 1.8518518f},  // heavy at the limit
      {11, 1, false, 1.0f, 10, 10, 0.9259259f},
      {14, 1, false, 3.0f, 11, 11, 1.8518518f},
      {17, 2, true, 1.0f, 16, 16, 0.0f},  // a moving body grabs
      {9, 2, false, 1.0f, 3, 0, 0.0f},    // a standing one does nothing
      {10, 3, false, 5.0f, 3, 0, 0.0f},
      {30, 3, true, 5.0f, 3, 0, 1.0f},
      // Touches.
      {0, 0, false, 1.0f, 13, 13, 0.9259259f},
      {16, 1, false, 2.0f, 11, 11, 1.8518518f},
      {5, 2, false, 1.0f, 3, 0, 0.0f},
      {15, 3, false, 1.0f, 3, 0, 0.0f},
      {12, 0, true, 1.0f, 16, 16, 0.0f},
      {4, 1, true, 1.0f, 16, 16, 0.0f},
      {6, 2, true, 1.0f, 16, 16, 0.0f},
      {1, 3, true, 1.0f, 3, 0, 1.0f},  // behind and approaching: no grab
  };
  for (const auto& c : cases) {
    EnemyBody* b = Body({0, 0, 0});
    b->state = 3;
    b->motionState = 0;
    b->speed = c.moving ? 1.0f : 0.0f;
    // Four rows end in a grab and the player has only three slots, so they are emptied before each
    // row; otherwise the last grab could be refused.
    player_->holdSlots[0] = player_->holdSlots[1] = player_->holdSlots[2] = 0;
    // The body's own speed is added so that the difference between the two is the table's value
    // whether or not the body moves.
    player_->speed = c.playerSpeed + b->speed;
    kit::ContactListWriter w;
    PlayerTouch(w, c.attribute, kSides[c.side].centre, kSides[c.side].previous, {0, 8, 0});
    b->modelContacts = w.Head();
    enemyBodyCheckPlayerContact(b);
    EXPECT_EQ(b->state, c.state) << c.attribute << " side " << c.side;
    EXPECT_EQ(b->motionState, c.motion) << c.attribute << " side " << c.side;
    EXPECT_NEAR(b->speed, c.speed, 1e-6f) << c.attribute << " side " << c.side;
    b->modelContacts = nullptr;
    taskKill(&b->task);
  }
}

// One contact that would normally knock the body is offered again and again, so that only the
// player's mode and then the dormant flag can explain the result. A dormant body passes the
// contact on to its record as a skip request.
TEST_F(EnemyBodyTest, PlayerModesThatGiveNoReactionAndTheDormantSquadsSkipRequest) {
  EnemyBody* b = Body({0, 0, 0});
  kit::ContactListWriter w;
  PlayerTouch(w, 3, kSides[0].centre, kSides[0].previous, {0, 8, 0});
  b->modelContacts = w.Head();
  for (s32 mode : {6, 8, 9, 10, 11}) {
    player_->modeNumber = mode;
    b->state = 3;
    enemyBodyCheckPlayerContact(b);
    EXPECT_EQ(b->state, 3) << mode;
  }
  // Checked before the dormant case, so that the flag seen at the end can only come from there.
  EXPECT_EQ(record_->flags & kEnemySkipStep, 0u);
  player_->modeNumber = 0;
  b->member.flags |= kBodyDormant;
  enemyBodyCheckPlayerContact(b);
  EXPECT_NE(record_->flags & kEnemySkipStep, 0u);
  b->modelContacts = nullptr;
}

TEST_F(EnemyBodyTest, EqualCentresWithoutOwnMovementKnockNothing) {
  Floor();
  EnemyBody* b = Body({0, 0, 0});
  ASSERT_TRUE(UntilState(b, 3));
  b->state = 3;
  kit::ContactListWriter w;
  // With both centres at the same point there is no direction to push along, and with both speeds
  // at zero the contact offers no movement to use instead.
  ContactDetail& d = PlayerTouch(w, 3, {0, 8, 0}, {0, 8, 1}, {0, 8, 0});
  d.speed = d.otherSpeed = 0.0f;
  b->modelContacts = w.Head();
  enemyBodyKnockAway(b, &d);
  enemyBodyKnockFacing(b, &d);
  EXPECT_EQ(b->state, 3);
  EXPECT_EQ(b->member.flags & kBodyKnocked, 0u);
  b->modelContacts = nullptr;
  Frame();
  // A zero-length direction that had been normalised would show up here as a position that is not
  // a number.
  EXPECT_TRUE(std::isfinite(b->member.position.x) && std::isfinite(b->member.position.z));
}

// Runs with 0, 1, 2 and 3 slots already taken. Slot 0 uses the first hold point and slots 1 and 2
// share the second; with all three taken the grab returns 0 and leaves the state and holdSlot
// alone.
TEST_F(EnemyBodyTest, GrabsTakeTheFirstFreeSlotAndItsHoldPoint) {
  const Point3 at{10, 0, 0};
  for (s32 taken = 0; taken <= 3; ++taken) {
    for (s32 i = 0; i < 3; ++i) player_->holdSlots[i] = i < taken ? 1 : 0;
    EnemyBody* b = Body(at);
    // The expected place is this position plus the hold point, and no frame runs to put the body
    // there.
    b->member.position = at;
    b->state = 5;
    b->member.flags |= kBodyAttack | kBodyTouched;
    const s32 got = enemyBodyGrab(b);
    if (taken == 3) {
      EXPECT_EQ(got, 0);
      EXPECT_EQ(b->state, 5);
      EXPECT_EQ(b->holdSlot, -1);
    } else {
      EXPECT_EQ(got, 1);
      EXPECT_EQ(b->holdSlot, taken);
      EXPECT_EQ(player_->holdSlots[taken], 1);
      EXPECT_EQ(b->state, 16);
      EXPECT_EQ(b->motionState, 16);
      EXPECT_EQ(b->shakeOffCount, 10);
      EXPECT_EQ(b->member.flags & (kBodyAttack | kBodyTouched), 0u);
      EXPECT_NE(b->member.flags & kBodyHolding, 0u);
      const Point3& p = enemyBodyShapesKind0.hold[taken == 0 ? 0 : 1];
      EXPECT_NEAR(b->nextPosition.x, at.x + p.x, 1e-4f) << taken;
      EXPECT_NEAR(b->nextPosition.y, at.y + p.y, 1e-4f) << taken;
      EXPECT_NEAR(b->nextPosition.z, at.z + p.z, 1e-4f) << taken;
    }
    // The slot is forgotten before the kill, because destroy gives back the slot a body has noted
    // and could clear one that the next pass has marked as taken.
    b->state = 3;
    b->holdSlot = -1;
    taskKill(&b->task);
  }
  // A player in mode 9, or one that may not be attacked, is not grabbed.
  player_->holdSlots[0] = player_->holdSlots[1] = player_->holdSlots[2] = 0;
  EnemyBody* b = Body(at);
  for (s32 mode : {9, 3}) {
    player_->modeNumber = mode;
    EXPECT_EQ(enemyBodyGrab(b), 0) << mode;
  }
  EXPECT_EQ(player_->holdSlots[0], 0);
}

// Every pass sets up a fresh hold in slot 1 and applies one ending until the state changes or 30
// calls are over. Each ending must free the slot, clear the holding flag and leave the body
// knocked; the last pass applies none and must still be holding.
TEST_F(EnemyBodyTest, TheHoldEndsOnEachOfItsConditions) {
  enum End { kTravel, kShakes, kMode9, kUnattackable, kRetreat, kProbe28, kProbe29, kNone };
  for (int end = kTravel; end <= kNone; ++end) {
    // With slot 0 occupied the grab takes slot 1, whose ending is state 17; being thrown off from
    // slot 0 leads to state 18.
    player_->holdSlots[0] = 1;
    player_->holdSlots[1] = player_->holdSlots[2] = 0;
    player_->modeNumber = 0;
    // The travel case moves an anchor, so all of them are put back for each pass.
    for (Point3& a : player_->holdAnchors) a = {0, 10, 0};
    EnemyBody* b = Body({0, 0, 0});
    ASSERT_EQ(enemyBodyGrab(b), 1);
    ASSERT_EQ(b->holdSlot, 1);
    b->motionState = b->prevMotionState = 17;
    kit::ContactListWriter w;
    const Point3 tri[3] = {{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}};
    enemyBodyStateHold(b);  // settles on the anchor
    for (int frame = 0; frame < 30 && b->state == 16; ++frame) {
      switch (end) {
        case kTravel: player_->holdAnchors[1].x += 201.0f; break;
        // Switching between modes 0 and 2 is what counts as shaking. It has to bring shakeOffCount
        // from the 10 set by the grab down to 0 within the 30 calls.
        case kShakes: player_->modeNumber = frame % 2 ? 2 : 0; break;
        case kMode9: player_->modeNumber = 9; break;
        case kUnattackable: player_->modeNumber = 3; break;
        case kRetreat: b->member.flags |= kBodyRetreat; break;
        case kProbe28:
        case kProbe29:
          // The contact lies at y 9, just under the anchor at y 10; the two cases differ only in
          // the attribute, 28 or 29.
          w.Segment(end == kProbe28 ? 28 : 29, 1.0f, {0, 9, 0}, tri);
          b->groundContacts = w.Head();
          break;
        default: break;
      }
      enemyBodyStateHold(b);
    }
    if (end == kNone) {
      EXPECT_EQ(b->state, 16);
      EXPECT_EQ(player_->holdSlots[1], 1);
    } else {
      EXPECT_EQ(b->state, 17) << end;
      EXPECT_EQ(b->holdSlot, -1) << end;
      EXPECT_EQ(player_->holdSlots[1], 0) << end;
      EXPECT_EQ(b->member.flags & kBodyHolding, 0u) << end;
      EXPECT_NE(b->member.flags & kBodyKnocked, 0u) << end;
    }
    if (end == kShakes) {
      EXPECT_EQ(b->shakeOffCount, 0);
    }
    b->groundContacts = nullptr;
    b->state = 3;
    b->holdSlot = -1;
    taskKill(&b->task);
  }
}

// Angles have 65536 units to a turn. The throw offset is rotated by the yaw plus a half turn, with
// 8761 more for slot 0, while the body's yaw leaves the half turn out. From slot 0 the body
// therefore ends 8761 (about 48 degrees) further round, and from slot 1 its yaw is unchanged.
TEST_F(EnemyBodyTest, ThrownOffFromSlotZeroTurnsByTheExtraOffset) {
  for (s32 slot : {0, 1}) {
    for (s32 i = 0; i < 3; ++i) player_->holdSlots[i] = i < slot ? 1 : 0;
    // The previous pass left mode 9, in which a grab is refused.
    player_->modeNumber = 0;
    for (Point3& a : player_->holdAnchors) a = {0, 10, 0};
    EnemyBody* b = Body({0, 0, 0});
    ASSERT_EQ(enemyBodyGrab(b), 1);
    ASSERT_EQ(b->holdSlot, slot);
    b->motionState = b->prevMotionState = 17;
    enemyBodyStateHold(b);
    const s32 yaw = b->angles[1];
    player_->modeNumber = 9;
    enemyBodyStateHold(b);
    EXPECT_EQ(b->state, slot == 0 ? 18 : 17);
    const s32 turn = yaw + 0x8000 + (slot == 0 ? 8761 : 0);
    EXPECT_EQ(b->angles[1], turn - 0x8000);
    EXPECT_EQ(b->knockYaw, b->angles[1]);
    Matrix44 m;
    kpUnitMatrix(&m);
    // Height 10 is that of the anchors, on which the body settled in the first hold call.
    kpTranslate(&m, 0, 10, 0);
    kpRotateY(&m, turn);
    Point3 expected;
    kpCalcPoint(&m, &enemyBodyShapesKind0.throwOff[slot == 0 ? 0 : 1], &expected);
    EXPECT_NEAR(b->nextPosition.x, expected.x, 1e-4f);
    EXPECT_NEAR(b->nextPosition.z, expected.z, 1e-4f);
    taskKill(&b->task);
    Frame();
  }
}

// Slots 1 and 2 stand for other holders. Whichever way this body loses its hold, only slot 0 may
// be cleared, since a body that freed more would let go for the others.
TEST_F(EnemyBodyTest, DestroyAndStaleSlotsGiveBackOnlyTheNotedSlot) {
  player_->holdSlots[0] = 0;
  player_->holdSlots[1] = player_->holdSlots[2] = 1;
  EnemyBody* b = Body({0, 0, 0});
  ASSERT_EQ(enemyBodyGrab(b), 1);
  // Outside the hold state the slot goes back in the next exec.
  b->state = 3;
  b->motionState = 0;
  Frame();
  EXPECT_EQ(b->holdSlot, -1);
  EXPECT_EQ(player_->holdSlots[0], 0);
  EXPECT_EQ(player_->holdSlots[1], 1);
  EXPECT_EQ(player_->holdSlots[2], 1);
  // Destroy gives the noted slot back.
  ASSERT_EQ(enemyBodyGrab(b), 1);
  ASSERT_EQ(b->holdSlot, 0);
  taskKill(&b->task);
  // The frame after the kill is the one in which destroy has run and the slot can be checked.
  Frame();
  EXPECT_EQ(player_->holdSlots[0], 0);
  EXPECT_EQ(player_->holdSlots[1], 1);
  // The player gone first (a stage torn down): destroy writes nothing and does not fail.
  EnemyBody* c = Body({0, 0, 0});
  ASSERT_EQ(enemyBodyGrab(c), 1);
  // The player is killed first so that the body's destroy has to cope with a noted slot whose
  // owner no longer exists.
  taskKill(&player_->task);
  taskKill(&c->task);
  Frame();
  EXPECT_EQ(taskGet(kTaskIdPlayer), nullptr);
}

// A standing body saves work by probing only now and then. A frame with a segment in the collision
// state is taken as a probing frame, and the distance between such frames must be exactly 31.
TEST_F(EnemyBodyTest, StandingStillProbesTheGroundEvery31Frames) {
  EnemyBody* b = Standing({0, 0, 0});
  ASSERT_EQ(b->speed, 0.0f);
  std::vector<int> probing;
  for (int f = 0; f < 100; ++f) {
    Frame();
    if (collisionState.segments.size() > 0) probing.push_back(f);
  }
  // Even if the first probe comes as late as frame 30, the next ones at 61 and 92 still fall
  // within the 100 frames.
  ASSERT_GE(probing.size(), 3u);
  for (size_t i = 1; i < probing.size(); ++i) EXPECT_EQ(probing[i] - probing[i - 1], 31);
  EXPECT_NEAR(b->member.position.y, 0.0f, 1e-3f);
  EXPECT_EQ(b->state, 3);
}

// The order of the steps matters, because between 20 and 25 the flag keeps its last value: 24.5 is
// still near after 19.5, but 22 is not near after 25.5. This keeps the flag from flickering at a
// single limit.
TEST_F(EnemyBodyTest, TheNearFlagComesOnBelow20AndGoesOffAt25) {
  EnemyBody* b = Standing({0, 0, 0});
  const struct {
    float distance;
    bool near;
  } steps[] = {{30, false}, {20.5f, false}, {19.5f, true}, {24.5f, true}, {25.5f, false}, {22, false}};
  for (const auto& s : steps) {
    player_->position = {s.distance, 0, 0};
    Frame();
    EXPECT_EQ((b->member.flags & kBodyNear) != 0, s.near) << s.distance;
  }
}

TEST_F(EnemyBodyTest, AKnockWhileTheSquadPausesRecoversIntoLook) {
  for (bool pausing : {false, true}) {
    EnemyBody* b = Standing({0, 0, 0});
    if (pausing) record_->flags |= kEnemyPausing;
    kit::ContactListWriter w;
    ContactDetail& d = PlayerTouch(w, 3, kSides[0].centre, kSides[0].previous, {0, 8, 0});
    enemyBodyKnockAway(b, &d);
    ASSERT_EQ(b->state, 13);
    // State 15 may follow the knock before the body has recovered, so both states have to be over
    // before the result is read.
    ASSERT_TRUE(FramesUntil([&] { return b->state != 13 && b->state != 15; }, 100));
    EXPECT_EQ(b->state, pausing ? 9 : 3);
    EXPECT_EQ(b->member.flags & kBodyKnocked, 0u);
    record_->flags = 0;
    taskKill(&b->task);
    Frame();
  }
}

// Follows one attack from order to return: state 5 while diving, 6 while lying, 8 on the way back
// and 3 in formation. The body leaves state 6 only on the returning flag, which is why 60 idle
// frames are run before it is set.
TEST_F(EnemyBodyTest, ADiveLandsLiesUntilReturningThenGetsUpAndRunsBack) {
  EnemyBody* b = Standing({0, 0, 0});
  b->aimPoint = {0, 0, 60};
  b->member.flags |= kBodyAttack;
  ASSERT_TRUE(UntilState(b, 5, 5));
  ASSERT_TRUE(UntilState(b, 6, 100));
  EXPECT_NE(b->member.flags & kBodyTumbling, 0u);
  EXPECT_GT(b->member.position.z, 40.0f);
  for (int i = 0; i < 60; ++i) Frame();
  EXPECT_EQ(b->state, 6);
  EXPECT_NEAR(b->member.position.y, 0.0f, 0.5f);
  b->member.flags |= kBodyReturning;
  ASSERT_TRUE(UntilState(b, 8, 50));
  EXPECT_EQ(b->member.flags & (kBodyTumbling | kBodyKnocked), 0u);
  ASSERT_TRUE(UntilState(b, 3, 200));
  EXPECT_EQ(b->member.flags & (kBodyAttack | kBodyReturning), 0u);
  // The formation point is the origin, so this is the distance left to it; the body counts as back
  // without standing exactly on it.
  EXPECT_LT(std::hypot(b->member.position.x, b->member.position.z), 25.0f);
}

TEST_F(EnemyBodyTest, ADiveThatTouchesThePlayerGrabs) {
  EnemyBody* b = Standing({0, 0, 0});
  b->aimPoint = {0, 0, 60};
  b->member.flags |= kBodyAttack;
  ASSERT_TRUE(UntilState(b, 5, 5));
  Frame();
  kit::ContactListWriter w;
  PlayerTouch(w, 0, {0, 8, 5}, {0, 8, 5}, {0, 8, 0});
  b->modelContacts = w.Head();
  // The touch must be noted before the dive state runs, which then turns it into a grab and clears
  // the attack and touched flags.
  EXPECT_EQ(enemyBodyNotePlayerTouch(b), 1);
  enemyBodyStateDive(b);
  b->modelContacts = nullptr;
  EXPECT_EQ(b->state, 16);
  EXPECT_EQ(b->holdSlot, 0);
  EXPECT_EQ(b->member.flags & (kBodyAttack | kBodyTouched), 0u);
}

// The target is out of reach on purpose: even at twice the top speed, about 3.7 a frame, 300
// frames cover only some 1111 of the 3000 units. Only the time limit can end state 8.
TEST_F(EnemyBodyTest, AReturnThatNeverArrivesEndsAfter300Frames) {
  EnemyBody* b = Standing({0, 0, 0});
  b->member.targetPoint = {0, 0, 3000};
  b->state = 8;
  // The limit is counted from this counter, so it has to start at zero for the exact 300 below.
  b->frameCounter = 0;
  b->member.flags |= kBodyAttack | kBodyReturning;
  int frames = 0;
  while (b->state == 8 && frames < 400) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 300);
  EXPECT_EQ(b->state, 3);
  EXPECT_EQ(b->member.flags & (kBodyAttack | kBodyReturning), 0u);
}

// The three tumble points start in the air at y 5 and settle on the slope one by one; the body's
// pitch and roll then come from where they rest. A rise of 0.25 is about 14 degrees, or 2555 angle
// units, and the tolerance of 200 is about one degree.
TEST_F(EnemyBodyTest, ATumbleOnASlopeTiltsByTheFeetAndHeadPoints) {
  const float rise = 0.25f;  // along +z
  Floor(0.0f, rise);
  EnemyBody* b = Body({0, 0, 0});
  ASSERT_TRUE(UntilState(b, 3));
  b->state = 6;
  b->motionState = 6;
  b->member.flags |= kBodyTumbling;
  for (s32 i = 0; i < 3; ++i) {
    b->tumblePoints[i] = {enemyBodyShapesKind0.tumble[i].x, 5.0f, enemyBodyShapesKind0.tumble[i].z};
  }
  for (int i = 0; i < 40; ++i) Frame();
  // The head end (+z) rests higher: the body pitches up by the slope's angle, with no roll.
  const s32 slope = calcAngle2D(rise, 1.0f);
  EXPECT_NEAR(static_cast<s16>(b->angles[0]), slope, 200);
  EXPECT_NEAR(static_cast<s16>(b->angles[2]), 0, 200);
  // The third point lies 8 units along +z, where the slope is 8 * 0.25 = 2 high.
  EXPECT_NEAR(b->tumblePoints[2].y, 8.0f * rise, 0.3f);
}

// The weight is 0 at pitch 0 and from 8192 to 0x8000. From 1 to 8191 it is (8192 - pitch) * 6 /
// 8192, so it jumps to almost 6 at pitch 1. Above 0x8000 it is 10 up to 60985, then falls to about
// 6 at 0xFFFF, where 4550 steps take off nearly 4. A pitch of -1 gives the same as 0xFFFF.
TEST(EnemyBodyLean, WeightByPitch) {
  const struct {
    s32 pitch;
    float weight;
  } cases[] = {
      {0, 0.0f},
      {1, 8191.0f * 6.0f / 8192.0f},
      {8191, 6.0f / 8192.0f},
      {8192, 0.0f},
      {0x8000, 0.0f},
      {0x8001, 10.0f},
      {60985, 10.0f},
      {60986, 10.0f - 4.0f * 0.00021973193f},
      {0xFFFF, 10.0f - 4550 * 4.0f * 0.00021973193f},
      {-1, 10.0f - 4550 * 4.0f * 0.00021973193f},
  };
  for (const auto& c : cases) EXPECT_NEAR(enemyBodyLeanWeight(c.pitch), c.weight, 1e-4f) << c.pitch;
}

// One frame in motion 8 gives the blend a pose to start from; going back to motion 0 then starts
// it.
TEST_F(EnemyBodyTest, AMotionChangeBlendsInFromTheLastPose) {
  EnemyBody* b = Standing({0, 0, 0});
  b->motionState = 8;
  Frame();
  b->motionState = 0;
  std::vector<float> weights;
  for (int i = 0; i < 6; ++i) {
    Frame();
    // -1 stands for a blend that has been dropped, to tell it from one that still exists with
    // weight 0.
    weights.push_back(b->blendMotion ? b->blendWeight : -1.0f);
  }
  // The weight after each frame's pose: 0.6 after the first of 0.8, ... and the blend is gone after 0.
  const float expected[] = {0.6f, 0.4f, 0.2f, 0.0f, -1.0f, -1.0f};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(weights[i], expected[i], 1e-5f) << i;
}

// A kind may lack motions and models. This one has no stand, alert or look-standing motion and
// neither hand nor mesh model, and the body has to run its frames without them.
TEST_F(EnemyBodyTest, AbsentMotionWordsKeepThePoseAndFallBack) {
  kit::EnemyBodyKind sparse({kMotionStand, kMotionAlert, kMotionLookStanding}, false, false);
  Floor();
  EnemyBody* b = Body({0, 0, 0}, true, &sparse);
  // No alert motion: the alert ends at once; the stand falls back to the idle.
  ASSERT_TRUE(UntilState(b, 3, 10));
  Frame();
  EXPECT_EQ(b->motionState, 0);
  EXPECT_EQ(b->motion, sparse.Motion(kMotionIdle));
  // No look-standing motion: the pose stays as it was.
  b->motionState = 3;
  Frame();
  EXPECT_EQ(b->motion, nullptr);
  // Without hand and mesh models the collision skips them.
  player_->position = {0, 0, 5};
  // The near flag is what brings the hand model into the collision, so setting it makes this frame
  // meet the absent one.
  b->member.flags |= kBodyNear;
  Frame();
  EXPECT_EQ(b->handModel, nullptr);
  EXPECT_EQ(b->meshModel, nullptr);
}

// There are two limits: within 50 the model is registered, and within 70 its nodes are still moved
// along with the body. At 60 the centre follows but nothing is registered, and at 71 the centre
// stays where it was.
TEST_F(EnemyBodyTest, CollisionBandsByPlayerDistance) {
  EnemyBody* b = Standing({0, 0, 0});
  const struct {
    float distance;
    int models;
  } cases[] = {{49.9f, 1}, {60.0f, 0}, {71.0f, 0}};
  for (const auto& c : cases) {
    // The extra 0.5 makes up for the step the body takes below, so the distance during the frame
    // is the table's value.
    player_->position = {b->member.position.x + 0.5f + c.distance, 0, 0};
    const Point3 before = b->standModel->nodes[0].centre;
    b->member.position.x += 0.5f;
    // The next position is moved too, so that the frame does not take the body back to the old
    // one.
    b->nextPosition = b->member.position;
    Frame();
    EXPECT_EQ(collisionState.models.size(), c.models) << c.distance;
    const bool updated = b->standModel->nodes[0].centre.x != before.x;
    EXPECT_EQ(updated, c.distance < 70.0f) << c.distance;
  }
  // Knocked: the mesh model stands in for the others.
  player_->position = {10, 0, 0};
  b->member.flags |= kBodyKnocked;
  Frame();
  EXPECT_EQ(collisionState.models.size(), 0);
  EXPECT_EQ(collisionState.meshModels.size(), 1);
}

// The colliders registered this frame.
std::vector<void*> RegisteredModels() {
  std::vector<void*> out;
  for (s32 i = 0; i < collisionState.models.size(); ++i) out.push_back(collisionState.models.at(i).collider);
  return out;
}
bool Has(const std::vector<void*>& list, const void* p) { return std::find(list.begin(), list.end(), p) != list.end(); }

// The registered colliders are compared by address, frame by frame: the stand model within 50, the
// hands as well once near, and the attack model in place of the stand model under an attack order.
TEST_F(EnemyBodyTest, TheRegisteredModelFollowsTheAttackAndNearFlags) {
  EnemyBody* b = Standing({0, 0, 0});
  // If the kind used one model for both roles, the checks for the swap below would prove nothing.
  ASSERT_NE(b->attackModel, b->standModel);
  ASSERT_NE(b->handModel, nullptr);
  player_->position = {30, 0, 0};  // within 50, not near
  Frame();
  auto models = RegisteredModels();
  EXPECT_TRUE(Has(models, b->standModel));
  EXPECT_FALSE(Has(models, b->attackModel));
  EXPECT_FALSE(Has(models, b->handModel));
  player_->position = {10, 0, 0};  // near: the hands too
  Frame();
  models = RegisteredModels();
  EXPECT_TRUE(Has(models, b->standModel));
  EXPECT_TRUE(Has(models, b->handModel));
  // The attack order swaps in the attack model and clears the tumble speeds.
  b->tumbleSpeeds[1] = -1.0f;
  b->member.flags |= kBodyAttack;
  Frame();
  models = RegisteredModels();
  EXPECT_TRUE(Has(models, b->attackModel));
  EXPECT_FALSE(Has(models, b->standModel));
  EXPECT_EQ(b->tumbleSpeeds[1], 0.0f);
}

// Enemies closer than 4 are pushed apart by half the missing distance, and only this body moves,
// directly away from the other. At distance 3 behind it that is (4 - 3) * 0.5 = 0.5 along +z. An
// enemy straight below gives no horizontal direction and moves nothing.
TEST_F(EnemyBodyTest, PushApartFromTheFirstCloseEnemy) {
  const struct {
    s32 owner;
    Point3 other;
    float x, z;  // where the body ends
  } cases[] = {
      {700, {1, 8, 0}, -1.5f, 0.0f},           // d = 1: moves (4 - 1) x 0.5 away
      {700, {0, 8, -3}, 0.0f, 0.5f},           // d = 3
      {700, {5, 8, 0}, 0.0f, 0.0f},            // d = 5: far enough
      {700, {0, 3, 0}, 0.0f, 0.0f},            // same x and z: no direction
      {kTaskIdPlayer, {1, 8, 0}, 0.0f, 0.0f},  // not an enemy
  };
  for (const auto& c : cases) {
    EnemyBody* b = Body({0, 0, 0});
    kit::ContactListWriter w;
    ContactDetail& d = w.Model(c.owner, 0, 0);
    d.centre = {0, 8, 0};
    d.otherCentre = c.other;
    b->modelContacts = w.Head();
    enemyBodyPushApart(b);
    EXPECT_NEAR(b->member.position.x, c.x, 1e-5f) << c.other.x << " " << c.other.z;
    EXPECT_NEAR(b->member.position.z, c.z, 1e-5f) << c.other.x << " " << c.other.z;
    b->modelContacts = nullptr;
    taskKill(&b->task);
  }
}

// The body is held at the origin while its target lies the given distance ahead. The catch-up of
// 0.2777778 is added to the top or attack speed when far behind, giving 2.1296296 and 2.5925926; a
// retreat gets 3.7037037 without it, although the target is as far away.
TEST_F(EnemyBodyTest, TheWalkSpeedByAlarmRetreatAndDistance) {
  const struct {
    float distance;
    u32 recordFlags, bodyFlags;
    float speed;
  } cases[] = {
      {100, 0, 0, 1.8518518f + 0.2777778f},            // far behind: top speed and the catch-up
      {22, 0, 0, 1.8518518f},                          // close: top speed only
      {100, kEnemyAlarm, 0, 2.3148148f + 0.2777778f},  // the alarm: attack speed
      {100, 0, kBodyRetreat, 2.0f * 1.8518518f},       // retreat: twice the top speed
  };
  for (const auto& c : cases) {
    EnemyBody* b = Body({0, 0, c.distance});
    record_->flags = c.recordFlags;
    b->member.flags |= c.bodyFlags;
    b->arrivalDistance = 3.0f;
    // The 200 calls give the speed time to build up to its limit. Putting the position back each
    // time keeps the distance constant and makes the final z the length of a single step.
    for (int i = 0; i < 200; ++i) {
      b->nextPosition = {0, 0, 0};
      b->angles[1] = 0;
      enemyBodyMoveToTarget(b);
    }
    EXPECT_NEAR(b->speed, c.speed, 1e-4f) << c.distance << " " << c.recordFlags << " " << c.bodyFlags;
    EXPECT_NEAR(b->nextPosition.z, b->speed, 1e-4f);  // one step along the facing
    taskKill(&b->task);
  }
  record_->flags = 0;
}

// A call turns the body by at most 5461, about 30 degrees. Toward 0x2000 (8192) it takes two
// calls, the second covering the remaining 2731. On alarm the goal becomes the player at -0x4000,
// and the next call turns 5461 the other way, back to 2731.
TEST_F(EnemyBodyTest, FaceTargetTurnsToTheRecordOrToThePlayerOnAlarm) {
  EnemyBody* b = Body({0, 0, 0});
  record_->angles[1] = 0x2000;
  player_->position = {-100, 0, 0};  // yaw -0x4000
  enemyBodyFaceTarget(b);
  EXPECT_EQ(b->angles[1], 5461);  // by at most word 21
  enemyBodyFaceTarget(b);
  EXPECT_EQ(b->angles[1], 0x2000);
  // The yaw from before the last turn, not the one it ended with.
  EXPECT_EQ(b->prevYaw, 5461);
  record_->flags |= kEnemyAlarm;
  enemyBodyFaceTarget(b);
  EXPECT_EQ(b->angles[1], 0x2000 - 5461);
  record_->flags = 0;
}

TEST_F(EnemyBodyTest, TheHoldProbeTiltsOverTheDropAndTurnsFromWalls) {
  EnemyBody* b = Body({0, 0, 0});
  b->member.position = {0, 10, 0};
  // The slot is written without a grab, only to choose the hold height. It is reset at the end so
  // that destroy does not give back a slot this body never took.
  b->holdSlot = 1;
  const Point3 tri[3] = {{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}};
  {
    kit::ContactListWriter w;
    // The floor lies at y 4 under a body at y 10. That drop of 6 against the hold height of 18
    // tilts the body by about 18.4 degrees.
    w.Segment(0, 10.0f, {0, 4, 0}, tri);
    b->groundContacts = w.Head();
    EXPECT_EQ(enemyBodyHoldProbe(b), 0);
    EXPECT_EQ(b->angles[0], -calcAngle2D(6.0f, 18.0f));  // slot 1: hold height 18
  }
  {
    kit::ContactListWriter w;
    // A contact with a sideways normal is a wall: its normal along +x gives yaw 0x4000. As the
    // list holds no floor, the pitch left by the first block moves toward 0 by up to 910 in the
    // same call.
    w.Segment(1, 1.0f, {0, 10, 0}, tri, {1, 0, 0});
    b->groundContacts = w.Head();
    const s32 pitch = b->angles[0];
    EXPECT_EQ(enemyBodyHoldProbe(b), 0);
    EXPECT_EQ(b->angles[1], 0x4000);                          // faces away from the wall
    EXPECT_EQ(b->angles[0], zbAngleApproach(pitch, 0, 910));  // no floor: back toward level
  }
  b->groundContacts = nullptr;
  b->holdSlot = -1;
}

// Counts calls of the body's extra display, which show whether the display got past the culling.
int g_extraDisplays = 0;
void CountExtra(EnemyBody*) { ++g_extraDisplays; }

TEST_F(EnemyBodyTest, ABodyFadedOutIsCulledAndDrawsNothing) {
  ViewRecord* v = stageMainView();
  const ViewRecord kept = *v;  // the main view and the matrix stack are put back for the tests after
  v->position = {0, 0, 0};
  v->direction = {0, 0, 1};
  v->angle = 0x2000;
  // The cone is derived from the position, direction and angle, so it is set after all three.
  viewSetCullCone(v);
  EnemyBody* b = Body({0, 0, 0});
  b->extraDisplay = CountExtra;
  for (float z : {50.0f, 2000.0f}) {
    g_extraDisplays = 0;
    b->member.position = {0, 0, z};
    // Static, so that the memory handed to the matrix functions stays valid after the loop pass
    // ends, until the stack is reset below.
    static Matrix44 stack[16];
    kpInitMatrix(stack, 16, 0);
    kpUnitMatrix(nullptr);
    kpTranslate(nullptr, 0, 0, z);
    enemyBodyDisplay(&b->task);
    EXPECT_EQ((b->member.flags & kBodyCulled) != 0, z > 1000.0f) << z;
    EXPECT_EQ(g_extraDisplays, z > 1000.0f ? 0 : 1) << z;
  }
  *v = kept;
  kpResetMatrixStack();
}

int g_lastState = -1, g_lastMotion = -1;
void MarkState(EnemyBody* b) { g_lastState = b->state; }
void MarkMotion(EnemyBody* b) { g_lastMotion = b->motionState; }

// A body may bring its own state and motion tables, longer than the default ones, and the counts
// stored with them are the bounds. The default entries are copied in front and markers fill the
// rest, so the last entries, 21 and 24, must run.
TEST_F(EnemyBodyTest, InstalledTablesRunToTheirOwnLength) {
  EnemyBodyFn states[22], motions[25];
  for (s32 i = 0; i < 22; ++i) states[i] = i < kEnemyBodyStates ? enemyBodyDefaultStates[i] : MarkState;
  for (s32 i = 0; i < 25; ++i) motions[i] = i < kEnemyBodyMotions ? enemyBodyDefaultMotions[i] : MarkMotion;
  EnemyBody* b = Body({0, 0, 0});
  b->stateTable = states;
  b->stateCount = 22;
  b->motionTable = motions;
  b->motionCount = 25;
  b->state = 21;
  b->motionState = 24;
  Frame();
  EXPECT_EQ(g_lastState, 21);
  EXPECT_EQ(g_lastMotion, 24);
  // The marks are cleared so that a call made by mistake would show. States 22 and 25 are each one
  // past the end of their table and must run nothing.
  g_lastState = g_lastMotion = -1;
  b->state = 22;
  b->motionState = 25;
  Frame();
  EXPECT_EQ(g_lastState, -1);
  EXPECT_EQ(g_lastMotion, -1);
  // An empty entry runs nothing either.
  states[20] = nullptr;
  b->state = 20;
  Frame();
  EXPECT_EQ(b->state, 20);
}

}  // namespace
