// Kind 12, the leaning path vehicle, on the kit floor with the path brain: the drive, the engine sounds of
// code 17, the fall and the landing it starts itself, the contact reactions and the remembered contact
// task, the trail's points before and after the swap, the lean's step, the path codes and the relocation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "HOST/base/memory.h"
#include "KAPPO/kpMatrix.h"
#include "SRCGAME/enemies/enemyData.h"
#include "SRCGAME/enemies/enemyKindSlots.h"
#include "SRCGAME/framework/soundEffect.h"
#include "kit/reports.h"
#include "vehicles_fixture.h"

namespace {

using Kind12Test = enemytest::VehicleTest<EnemyKind12Body>;
using enemytest::StraightPath;

TEST_F(Kind12Test, TheVehicleDrivesTheKitPathOnTheGround) {
  // The drive assertions below rest on what Driving() hands over: a body that has already reached
  // its drive state and has the kit floor under it.
  EnemyKind12Body* b = Driving();
  const Point3 start = r_->position;
  Frames(40);
  EXPECT_EQ(b->motionState, 10);
  EXPECT_GT(r_->position.x, start.x + 40.0f);
  EXPECT_NEAR(r_->position.y, 0.0f, 0.01f);
  // The mask joins two flags, so the check passes only when both bits are clear.
  EXPECT_FALSE(r_->flags & (kVehicleAirborne | kVehicleStopped));
  EXPECT_EQ(b->angles[0], 0);
  EXPECT_EQ(b->angles[2], 0);
  EXPECT_NE(b->trail, nullptr);
  // -1 is what lastContact holds while no contact has been reacted to, so the drive itself must
  // leave it untouched.
  EXPECT_EQ(b->lastContact, -1);
}

TEST_F(Kind12Test, Code17PlaysOneEngineSoundOnlyWhenNoneIsHeldAndClearsTheCode) {
  EnemyKind12Body* b = Driving();
  // The loop variable is a reference to the pointer, so setting it to null empties the slot in the
  // body itself. The drive may already hold a sound, and code 17 starts one only into an empty
  // slot.
  for (SoundEffectTaskRecord*& s : b->sound)
    if (s) {
      // The task is killed before its slot is cleared, because the slot is the pointer used here
      // to reach it.
      taskKill(&s->task);
      s = nullptr;
    }
  // A fixed seed makes any rand() draw in the handler repeat from run to run.
  std::srand(3);
  Code(17);
  enemyKind12PathCode(b);
  ASSERT_NE(b->sound[0], nullptr);
  // The code is used up by the call. It reads 0 again here and also after the second call, which
  // starts no sound.
  EXPECT_EQ(Brain()->passedValue, 0);
  SoundEffectTaskRecord* held = b->sound[0];
  Code(17);
  enemyKind12PathCode(b);
  // Comparing the record pointers shows that the held sound was neither stopped nor replaced by a
  // new one.
  EXPECT_EQ(b->sound[0], held);
  EXPECT_EQ(Brain()->passedValue, 0);
}

TEST_F(Kind12Test, LeavingTheGroundForMoreThanThreeFramesFallsAndTouchingItLandsAndDrivesOn) {
  // The path lies 30 above the floor: the vehicle drops onto it.
  EnemyKind12Body* b = Make(StraightPath(2.0f, 0, 30.0f));
  // Holds a state only when it differs from the one before, so a state that lasts many frames
  // appears once and the order can be compared.
  std::vector<s32> states;
  for (int i = 0; i < 120; ++i) {
    Frame();
    // The empty test has to come first, since back() on an empty vector is undefined.
    if (states.empty() || states.back() != b->motionState) states.push_back(b->motionState);
    if (b->motionState == 13) {
      EXPECT_GT(Brain()->hookCounter, 3);
    }
  }
  // Start, drive, fall, landing and drive again, as motion state numbers.
  const std::vector<s32> expected{1, 10, 13, 16, 10};
  // This must stop the test when it fails, because the next line steps five elements back from the
  // end.
  ASSERT_GE(states.size(), expected.size());
  // Only the last five states are compared, so a state passed through earlier does not disturb the
  // check.
  EXPECT_EQ(std::vector<s32>(states.end() - 5, states.end()), expected);
  EXPECT_NEAR(r_->position.y, 0.0f, 0.01f);
  EXPECT_FALSE(r_->flags & kVehicleAirborne);
}

TEST_F(Kind12Test, PathCodesLeadToTheirMotionStatesAndFlags) {
  // Taken from the kind's parameters, so the expected speeds follow when the braking step is
  // tuned.
  const float kBrake = kKind12Params.braking;
  // The first five fields are put in place before the handler runs and the rest are what it must
  // leave behind. Code 11 shows how the state decides: with the turning flag set, state 12 leads
  // to 9 but state 11 leads to 8.
  const struct Case {
    s32 code;
    s32 state;
    u32 flags;
    float speed;
    s32 airborneFrames;
    // The state the handler requests. A row that repeats its own state here expects no change, as
    // code 15 does in state 10.
    s32 next;
    u32 set;
    u32 cleared;
    float speedAfter;  // -1: unchanged
    bool coasting;
  } cases[] = {
      {1, 10, 0, 2.0f, 0, 11, kVehicleTurning, 0, -1, false},
      {6, 10, 0, 2.0f, 0, 12, kVehicleTurning, 0, -1, false},
      {5, 12, 0, 2.0f, 0, 12, 0, 0, -1, false},
      {9, 10, 0, 2.0f, 0, 11, kVehicleTurning | kVehicleStopping, 0, -1, true},
      {10, 7, kVehicleTurning, 2.0f, 0, 7, kVehicleStopAnimation, kVehicleTurning, 2.0f - kBrake, false},
      {11, 12, kVehicleTurning, 2.0f, 0, 9, 0, kVehicleTurning, -1, false},
      {11, 11, kVehicleTurning, 2.0f, 0, 8, 0, kVehicleTurning, -1, false},
      {12, 10, 0, 2.0f, 0, 2, kVehicleStopping | kVehicleStopAnimation, 0, -1, true},
      {12, 2, 0, 2.0f, 0, 2, 0, 0, 2.0f - kBrake, false},
      {13, 10, 0, 1.0f, 0, 3, kVehicleStopping | kVehicleStopAnimation, 0, 3.0f, true},
      {13, 3, 0, 2.0f, 0, 3, 0, 0, 2.0f - kBrake, false},
      {14, 10, 0, 2.0f, 0, 14, 0, 0, -1, false},
      {14, 15, 0, 2.0f, 0, 15, 0, 0, -1, false},
      {15, 15, 0, 2.0f, 0, 16, 0, 0, -1, false},
      {15, 10, 0, 2.0f, 0, 10, 0, 0, -1, false},
      {16, 10, 0, 2.0f, 0, 10, kVehicleStopping, 0, 2.0f - kBrake, true},
      {16, 10, 0, 0.0f, 0, 10, kVehicleStopping | kVehicleStopped, 0, -1, false},
      {18, 10, 0, 2.0f, 0, 5, kVehicleStopping | kVehicleStopAnimation, 0, -1, true},
      {18, 4, 0, 2.0f, 0, 4, 0, 0, 2.0f - kBrake, false},
      {0, 10, 0, 2.0f, 4, 13, 0, 0, -1, false},  // the fall after more than 3 airborne frames
      {0, 10, 0, 2.0f, 3, 10, 0, 0, -1, false},
      {0, 13, 0, 2.0f, 0, 16, 0, 0, -1, false},  // on the ground again: the landing
      {0, 13, kVehicleAirborne, 2.0f, 0, 13, 0, 0, -1, false},
      {25, 10, 0, 2.0f, 0, 10, 0, 0, -1, false},  // outside the table: as code 0
  };
  EnemyKind12Body* b = Driving();
  // Airborne and blocked are taken out of the shared base because they steer the handler. A row
  // that needs one names it, as the last row for state 13 does.
  const u32 running = r_->flags & ~(kVehicleAirborne | kVehicleBlocked);
  for (const Case& c : cases) {
    InState(c.state);
    r_->flags = running | c.flags;
    r_->speed = c.speed;
    r_->fallSpeed = 0.0f;
    // Code 18 in state 10 goes to whatever state is pending, so this 5 is the next state of that
    // row.
    b->pendingState = 5;
    Brain()->hookCounter = c.airborneFrames;
    // Earlier rows leave the coast hook behind. Without the reset, a later row that expects no
    // coasting would fail.
    Brain()->haltHook = nullptr;
    Code(c.code);
    enemyKind12PathCode(b);
    const std::string what = "code " + std::to_string(c.code) + " in state " + std::to_string(c.state);
    EXPECT_EQ(b->requestedState, c.next) << what;
    // The whole flag word is compared, so a bit changed by mistake fails too. For code 10 in state
    // 7, turning must go, the stop animation must come and the others must stay.
    EXPECT_EQ(r_->flags, (running | c.flags | c.set) & ~c.cleared) << what;
    // With speedAfter at -1 the speed put in is expected back. Code 13 in state 10 raises 1 to 3,
    // while in state 3 it takes one braking step off 2.
    EXPECT_FLOAT_EQ(r_->speed, c.speedAfter < 0.0f ? c.speed : c.speedAfter) << what;
    EXPECT_EQ(Brain()->haltHook == enemyKind12Coast, c.coasting) << what;
  }
  // Code 25 files this report and is still handled, so an unknown code does not stop the vehicle.
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("kind 12 path point code 0 to 18"));
}

TEST_F(Kind12Test, Kind30ContactsStopBySideAndTheSameTaskIsNotReactedToTwice) {
  const struct Case {
    const char* name;
    Point3 other;  // relative to the record, which heads +x
    s32 side;
    s32 pending;
    s32 code;
    // Rows with false must leave the speed at 0. For the others the speed is not checked.
    bool pushed;
  } cases[] = {
      {"from behind", {-10, 0, 0}, 0, 2, 12, false},
      {"head-on", {10, 0, 0}, 1, 4, 18, true},
      {"from +z", {0, 0, 10}, 2, 5, 18, true},
      {"from -z", {0, 0, -10}, 1, 4, 18, true},
  };
  EnemyKind12Body* b = Driving();
  // Raised before each use, so the rows carry owners 901 to 904 and a lastContact left by the row
  // before cannot pass for the new one.
  s32 owner = 900;
  for (const Case& c : cases) {
    InState(10);
    // A full turn is 0x10000, so this quarter turn is the heading along +x.
    r_->angles[1] = 0x4000;
    r_->speed = 0.0f;
    Code(0);
    kit::ContactListWriter w;
    const Point3 other{r_->position.x + c.other.x, r_->position.y, r_->position.z + c.other.z};
    const ContactRecord* contact = Contact(w, ++owner, 30, other, {0, 0, 0}, 0.0f);
    const VehicleContact vc = enemyVehicleContact(static_cast<const ContactDetail*>(contact->detail), r_->angles[1]);
    // The side is checked before the reaction, so a wrong pending state can be told apart from a
    // wrong side.
    EXPECT_EQ(enemyKind12ContactSide(vc.normal, vc.segment), c.side) << c.name;
    enemyKind12ContactReact(b, contact);
    EXPECT_EQ(b->pendingState, c.pending) << c.name;
    EXPECT_EQ(Brain()->passedValue, c.code) << c.name;
    EXPECT_EQ(b->lastContact, owner) << c.name;
    if (!c.pushed) {
      EXPECT_EQ(r_->speed, 0.0f) << c.name;
    }
  }
  // Through the brain's ground follow: a contact of the task reacted to last is passed over.
  kit::ContactListWriter w;
  // The owner is still 904, the task remembered from the last row. The node stands 10 behind, a
  // place that would otherwise give code 12.
  Contact(w, owner, 30, {r_->position.x - 10, r_->position.y, r_->position.z});
  Code(0);
  b->primitiveContacts = w.Head();
  enemyKind12GroundFollow(Brain());
  EXPECT_EQ(Brain()->passedValue, 0);
  kit::ContactListWriter w2;
  // The same place and kind under owner 905, so the contact is no longer the remembered one and
  // gets its reaction.
  Contact(w2, owner + 1, 30, {r_->position.x - 10, r_->position.y, r_->position.z});
  b->primitiveContacts = w2.Head();
  r_->speed = 1.0f;
  enemyKind12GroundFollow(Brain());
  EXPECT_EQ(Brain()->passedValue, 12);
  EXPECT_EQ(b->lastContact, owner + 1);
  // The list is detached before its writer leaves scope, so nothing later can walk it.
  b->primitiveContacts = nullptr;
}

TEST_F(Kind12Test, Kinds31And32ContactsPushOffOrBlock) {
  EnemyKind12Body* b = Driving();
  InState(10);
  r_->angles[1] = 0x4000;
  kit::ContactListWriter w;
  enemyKind12ContactReact(b, Contact(w, 901, 32, {r_->position.x + 10, r_->position.y, r_->position.z}));
  EXPECT_EQ(Brain()->passedValue, 13);
  EXPECT_TRUE(r_->flags & kVehicleBlocked);
  // The speed becomes 1, the length of a unit normal, whatever the drive had left in it.
  EXPECT_FLOAT_EQ(r_->speed, 1.0f);
  kit::ContactListWriter w2;
  // Cleared so that the last check can show that kind 31 does not set it.
  r_->flags &= ~kVehicleBlocked;
  enemyKind12ContactReact(b,
                          Contact(w2, 902, 31, {r_->position.x + 10, r_->position.y, r_->position.z}, {1, 0, 0}, 2.0f));
  EXPECT_EQ(Brain()->passedValue, 18);
  // Either of the two stop states is accepted here; code 18 later requests the one that is
  // pending.
  EXPECT_TRUE(b->pendingState == 4 || b->pendingState == 5);
  EXPECT_FALSE(r_->flags & kVehicleBlocked);
}

TEST_F(Kind12Test, AfterTheSwapTheTrailsPointsNoLongerMove) {
  EnemyKind12Body* b = Driving();
  // Shown: the display (not run by these frames) clears the hidden flag while the vehicle is in view.
  const auto shown = [&] {
    r_->flags &= ~kVehicleHidden;
    Frame();
  };
  shown();
  Point3 last = b->trailPoints[0];
  shown();
  EXPECT_NE(b->trailPoints[0].x, last.x);  // fed while it drives
  Code(12);                                // stop 1: the swap at frame 32
  shown();
  ASSERT_EQ(b->motionState, 2);
  // The limit of 40 frames ends the loop even if the swap never comes, and the assertion after it
  // then fails.
  for (int i = 0; i < 40 && b->model != kit_->Stopped(); ++i) shown();
  ASSERT_EQ(b->model, kit_->Stopped());
  // The model is looked at after every frame, so the loop leaves on the frame of the swap itself.
  EXPECT_FLOAT_EQ(b->frame, 32.0f);
  last = b->trailPoints[0];
  const Point3 second = b->trailPoints[1];
  for (int i = 0; i < 5; ++i) shown();
  EXPECT_EQ(b->trailPoints[0].x, last.x);
  EXPECT_EQ(b->trailPoints[1].y, second.y);
}

TEST_F(Kind12Test, TheRollApproachesTheLeanByAtMost546AFrame) {
  // Sharp bends clear of the wall: the yaw changes fast.
  EnemyKind12Body* b =
      Driving({{{0, 0, 0}, 4.0f, 0}, {{-100, 0, 0}, 4.0f, 0}, {{-100, 0, -150}, 4.0f, 0}, {{100, 0, -150}, 4.0f, 0}});
  // The roll before the first frame, so the first step is measured as well.
  s32 roll = b->angles[2];
  s32 most = 0;
  for (int i = 0; i < 150; ++i) {
    Frame();
    ASSERT_EQ(b->motionState, 10) << i;
    // 546 is about 3 degrees of a 0x10000 turn. The change is measured between neighbouring
    // frames, not from level.
    const s32 step = std::abs(b->angles[2] - roll);
    ASSERT_LE(step, 546) << i;
    most = std::max(most, std::abs(b->angles[2]));
    roll = b->angles[2];
  }
  EXPECT_GT(most, 546);  // it did lean
}

TEST_F(Kind12Test, TheRelocationTakesTheTablesFromTheDataBlockInTheSlot) {
  const std::vector<uint8_t> file = kit::EnemyVehicleDataFile(12);
  // Slot 2, so offsets counted from the start of the data area instead of from this block would
  // miss it.
  const u32 base = 2 * kEnemyDataSlotSize;
  std::memcpy(ImagePtr(kEnemyDataBase + base), file.data(), file.size());
  enemyRelocateKind12(0, base);
  const EnemyKind12Tables* t = enemyKind12Tables();
  const uintptr_t first = reinterpret_cast<uintptr_t>(ImagePtr(kEnemyDataBase + base));
  // Reads the relocated tables as one flat run of pointers, which holds only while the struct has
  // nothing but pointers in it.
  const auto* words = reinterpret_cast<const uintptr_t*>(t);
  for (u32 i = 0; i < kKind12TableWords; ++i) {
    // In the file a table word is 4 bytes wide, so the data can begin no earlier than 4 times the
    // word count. A smaller address would point back into the table.
    EXPECT_GE(words[i], first + 4 * kKind12TableWords) << i;
    EXPECT_LT(words[i], first + file.size()) << i;
  }
  // Reads through a relocated pointer, so an offset that is in range but lands on the wrong data
  // is noticed.
  EXPECT_EQ(t->motion[15]->frameCount, 2);
  EXPECT_EQ(t->textures[1], enemyKindTextureGroup(12)->list);
  EXPECT_TRUE(kit::RecordedReports().assertions.empty());
}

TEST_F(Kind12Test, TheDisplayHidesBeyondTheFadeAndFinishesARetiringRecordThere) {
  EnemyKind12Body* b = Driving();
  // The first row starts hidden and must come into view again. The last shows that the retire flag
  // alone finishes nothing while the vehicle is near.
  const struct {
    float depth;
    u32 flags;
    bool hidden;
    bool finished;
  } cases[] = {
      {50.0f, kVehicleHidden, false, false},
      {2000.0f, 0, true, false},
      {2000.0f, kEnemyRetire, true, true},
      {50.0f, kEnemyRetire, false, false},
  };
  const u32 running = r_->flags & ~(kVehicleHidden | kEnemyRetire | kEnemyFinished);
  for (const auto& c : cases) {
    r_->flags = running | c.flags;
    // The depth is given through the current matrix, reset to unit first, and the pop below keeps
    // the stack level from row to row.
    kpPushMatrix(nullptr);
    kpUnitMatrix(nullptr);
    kpTranslate(nullptr, 0.0f, 0.0f, c.depth);
    enemyKind12Display(&b->task);
    kpPopMatrix(1);
    EXPECT_EQ((r_->flags & kVehicleHidden) != 0, c.hidden) << c.depth;
    EXPECT_EQ((r_->flags & kEnemyFinished) != 0, c.finished) << c.depth;
  }
}

TEST_F(Kind12Test, ADataBlockWhoseTableLiesOutsideTheSlotLeavesTheTablesEmpty) {
  // The generic kit kind file: its first word is a mark, far outside any slot.
  const std::vector<uint8_t> file = kit::EnemyDataFile(12);
  // Zero filled and exactly one table long, so a shorter file leaves zeros and a longer one is cut
  // off.
  std::vector<uint8_t> block(4 * kKind12TableWords, 0);
  std::memcpy(block.data(), file.data(), std::min(file.size(), block.size()));
  std::memcpy(ImagePtr(kEnemyDataBase), block.data(), block.size());
  enemyRelocateKind12(0, 0);
  const EnemyKind12Tables* t = enemyKind12Tables();
  // A refused table must leave null pointers, not some words relocated and others not.
  EXPECT_EQ(t->model[0], nullptr);
  EXPECT_EQ(t->motion[0], nullptr);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("kind 12 data table offsets inside the data slot"));
}

TEST_F(Kind12Test, ClimbingPastItsProbeTheVehiclePitchesNoseUp) {
  EnemyKind12Body* b = Driving();
  for (float rise : {2.0f, -2.0f}) {
    InState(10);
    // The current and previous yaw are equal, so no turn adds a lean to the pitch under test.
    r_->angles[1] = b->angles[1] = b->previousYaw = 0x4000;  // heading +x
    // The probe lies 3 behind and 2 below or above, which gives the slope its length of the square
    // root of 13.
    b->probe = {r_->position.x - 3.0f, r_->position.y - rise, r_->position.z};
    b->probeContacts = nullptr;
    enemyKind12Attitude(b);
    Matrix44 m;
    kpUnitMatrix(&m);
    kpTranslate(&m, r_->position.x, r_->position.y, r_->position.z);
    kpRotateY(&m, b->angles[1]);
    kpRotateX(&m, -b->angles[0]);
    kpRotateZ(&m, -b->angles[2]);
    const Point3 ahead{0, 0, 10}, behind{0, 0, -10};
    Point3 front, back;
    kpCalcPoint(&m, &ahead, &front);
    kpCalcPoint(&m, &behind, &back);
    EXPECT_EQ(front.y > back.y, rise > 0.0f) << rise;
    // The two points are 20 apart along the body. A rise of 2 over 3 gives 20 * 2 / 3.606, about
    // 11.09.
    EXPECT_NEAR(front.y - back.y, 20.0f * rise / std::sqrt(9.0f + rise * rise), 0.2f) << rise;
  }
}

}  // namespace
