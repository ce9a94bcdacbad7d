// Kind 16, the sniper, on the brains' stage with its block written into data slot 0: relocation, the
// refused member counts, the watch's trigger interval, the aim (its lost trigger, the aim index by the
// player's speed, the sight probe deciding the hit), the turn away and run off, variant 1's turn overlay
// and the sight beam on the recording queue.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpView.h"
#include "SRCGAME/enemies/enemyKind16.h"
#include "SRCGAME/enemies/enemyLib.h"
#include "SRCGAME/enemies/enemyShot.h"
#include "SRCGAME/stages/stageState.h"
#include "brains_fixture.h"
#include "kit/contact_list_writer.h"
#include "kit/kind_block_writer.h"
#include "kit/queue_capture.h"
#include "kit/reports.h"

namespace {

using enemytest::BrainTest;

// Sets every one of the kSniperMotionCount motions to 8 frames. The 10 nodes matter to the
// relocation test, which walks nine child links below the root.
kit::KindBlockSpec SniperSpec() {
  kit::KindBlockSpec s;
  s.trees.assign(std::begin(kSniperTreeOffsets), std::end(kSniperTreeOffsets));
  s.motions.assign(std::begin(kSniperMotionOffsets), std::end(kSniperMotionOffsets));
  s.frames.assign(kSniperMotionCount, 8);
  s.nodes = 10;
  s.minimum = kSniperBlockMinimum;
  return s;
}

// The block is written before it is relocated, because relocation works on the offsets that the
// write has just put there. Call it again with another base to move the kind to a second block.
u32 WriteSniper(u32 slotBase) {
  const u32 at = kit::WriteKindBlock(slotBase, SniperSpec());
  enemyRelocateKind16(0, slotBase);
  return at;
}

// Each call to Make overwrites record_, so a test that makes several snipers must finish with one
// record before making the next.
class Kind16Test : public BrainTest {
 protected:
  // The slots are reset after the base set-up and before the block is written, so the trees and
  // motions found by the tests come from this block. The kind's slot is then set to 0 to match the
  // base offset used for the write.
  void SetUp() override {
    BrainTest::SetUp();
    enemyKind16SlotsReset();
    WriteSniper(0);
    enemyKindState(16)->slot = 0;
    Look({50, 20, -200}, {0, 0, 1});  // the stage in view
    // With all track entries holding one point, the aimed position is the same whichever aim index
    // the player's speed selects.
    SetTrack({250, 10, 50});
  }
  void TearDown() override {
    enemyKind16SlotsReset();
    BrainTest::TearDown();
  }
  // viewSetCullCone comes last because the cone has to be built from the new position, direction
  // and angle.
  void Look(const Point3& from, const Vector3& direction, s32 angle = 0x2000) {
    ViewRecord* v = stageMainView();
    v->position = from;
    v->direction = direction;
    v->angle = angle;
    viewSetCullCone(v);
  }
  static void SetTrack(const Point3& p) {
    for (Point3& t : enemyPlayerTrack) t = p;
  }
  // A sniper at the place facing +x (yaw 0x4000), with the member count.
  EnemySniper* Make(const Point3& at, s32 members = 1, u32 trigger = 0) {
    record_ = MakeRecord(at, 0x4000, members, 16);
    // A trigger of 0 means farTrigger_, with which the tests reach the aim (state 3) unaided.
    // Tests that need the sniper to stay in its watch (state 2) pass nearTrigger_.
    record_->triggerData = trigger ? trigger : farTrigger_;
    enemyCreateKind16(record_, nullptr);
    // The sniper hangs as a child task under its record and is recognised by its exec function. A
    // refused placement leaves no such child, so the result is then null.
    for (TaskRecord* c = record_->task.child; c; c = c->next)
      if (c->exec == enemyKind16Exec) return reinterpret_cast<EnemySniper*>(c);
    return nullptr;
  }
  // A frame after which the sniper counts as in view (its display run at a depth of 50) or out of it
  // (at 2000, beyond the fade).
  void ViewFrame(EnemySniper* e, bool inView) {
    // The frame runs before the display, so what the display finds out about visibility is first
    // acted on in the following frame. The pushed matrix holds a depth and nothing else, and the
    // pop restores the stack.
    Frame();
    kpPushMatrix(nullptr);
    kpUnitMatrix(nullptr);
    kpTranslate(nullptr, 0.0f, 0.0f, inView ? 50.0f : 2000.0f);
    enemyKind16Display(&e->task);
    kpPopMatrix(1);
  }
  bool Until(EnemySniper* e, s32 state, int limit = 400) {
    return FramesUntil([&] { return e->state == state; }, limit);
  }
  // The shots under the host by type.
  std::vector<s32> Shots() const {
    std::vector<s32> out;
    // Shots are children of the host and not of the sniper's record, so they can outlast the
    // sniper that fired them.
    for (TaskRecord* c = host_->child; c; c = c->next)
      if (c->exec == enemyShotExec) out.push_back(reinterpret_cast<EnemyShot*>(c)->type);
    return out;
  }
  static int Count(const std::vector<s32>& v, s32 type) {
    int n = 0;
    for (s32 t : v) n += t == type;
    return n;
  }

  EnemyRecord* record_ = nullptr;
};

TEST_F(Kind16Test, TheBlockIsRelocatedAtTwoBasesAndFillsTheKindRow) {
  ObjectNode* tree = enemyKind16Tree(0);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(tree), ImageAddress(kEnemyDataBase + kSniperTreeOffsets[0]));
  ObjectNode* n = tree;
  // Ten nodes in a chain give nine child links, so a link left unrelocated shows up as a failure
  // at its depth.
  for (int i = 0; i < 9; ++i) {
    ASSERT_NE(n->child, nullptr) << i;
    n = n->child;
  }
  for (s32 m = 0; m < kSniperMotionCount; ++m) ASSERT_NE(enemyKind16Motion(m), nullptr) << m;
  EnemyKindData* row = enemyKindDataRow(16);
  ASSERT_NE(row->model, nullptr);
  EXPECT_EQ(*row->model, tree);

  // Writing at a second base shows that the addresses are formed from the slot base: both trees
  // and motion 12 must move by exactly 0x62000.
  WriteSniper(0x62000);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(enemyKind16Tree(0)),
            ImageAddress(kEnemyDataBase + 0x62000 + kSniperTreeOffsets[0]));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(enemyKind16Tree(1)),
            ImageAddress(kEnemyDataBase + 0x62000 + kSniperTreeOffsets[1]));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(enemyKind16Motion(12)),
            ImageAddress(kEnemyDataBase + 0x62000 + kSniperMotionOffsets[12]));
  EXPECT_NE(enemyKind16Tree(0)->child, nullptr) << "the tree's links moved with it";
  // The row pointer is not fetched again. Its model field points at the tree pointer, so the new
  // tree is seen through the old row.
  EXPECT_EQ(*row->model, enemyKind16Tree(0));
}

// Events 0, 5 and 6 have an id and the other tested events give -1. The id of event 5 is written
// as a cast because 0xFFFF0003 does not fit a positive s32.
TEST_F(Kind16Test, TheSoundIdsOfItsEvents) {
  const struct {
    s32 event, id;
  } cases[] = {{0, 0x100000}, {5, static_cast<s32>(0xFFFF0003u)}, {6, 0x100002}, {1, -1}, {4, -1}, {7, -1}};
  for (const auto& c : cases) EXPECT_EQ(enemySoundIdKind16(c.event, 0), c.id) << c.event;
}

TEST_F(Kind16Test, MemberCountsOneAndTwoPickTheVariantOthersAreRefused) {
  for (s32 count : {1, 2}) {
    EnemySniper* e = Make({50, 0, 50}, count);
    ASSERT_NE(e, nullptr) << count;
    EXPECT_EQ(e->variant, count - 1);
    // The count in the record is rewritten to 1 for both variants: a placement with count 2 means
    // variant 1, not two snipers.
    EXPECT_EQ(record_->memberCount, 1);
    Frames(2);
    EXPECT_EQ(e->collisionModel != nullptr, count == 1) << count;
    EXPECT_EQ(e->collisionMesh != nullptr, count == 2) << count;
  }
  // 0 and 3 are the nearest counts on either side of the accepted range. The reports are cleared
  // in each pass so that the second count cannot succeed on the assertion raised by the first.
  for (s32 count : {0, 3}) {
    kit::RecordedReports().Clear();
    EXPECT_EQ(Make({50, 0, 50}, count), nullptr) << count;
    EXPECT_TRUE(record_->flags & kEnemyFinished) << count;
    EXPECT_TRUE(kit::RecordedReports().HasAssertion("a sniper placement of member count 1 or 2")) << count;
  }
}

TEST_F(Kind16Test, TheTriggerIsTestedOnceEvery61FramesWhileWatching) {
  EnemySniper* e = Make({50, 0, 50}, 1, nearTrigger_);
  ASSERT_TRUE(Until(e, 2));
  Frame();  // the first test, which does not fire
  EXPECT_EQ(e->state, 2);
  // The test loads a wait of 60, so the next 60 frames pass without a test and the 61st makes one.
  EXPECT_EQ(record_->stepCount, 60u);
  // A skip request makes the next test fire: it comes 61 frames after the last.
  record_->flags |= kEnemySkipStep;
  Frames(60);
  EXPECT_EQ(e->state, 2);
  EXPECT_TRUE(record_->flags & kEnemySkipStep) << "not tested in between";
  Frame();
  EXPECT_EQ(e->state, 3);
}

TEST_F(Kind16Test, ATriggerLostDuringTheAimReturnsToWatchingWithoutAShot) {
  EnemySniper* e = Make({50, 0, 50});
  ASSERT_TRUE(Until(e, 3));
  Frames(3);
  // Swapping the trigger under an aiming sniper makes its condition fail on the next frame. The 30
  // frames that follow would reveal a shot already on its way.
  record_->triggerData = nearTrigger_;
  Frame();
  EXPECT_EQ(e->state, 2);
  EXPECT_EQ(record_->stepCount, 0u);
  Frames(30);
  EXPECT_TRUE(Shots().empty());
}

// The pairs fit 150 entries per unit of speed, rounded down: 0.1 gives 15, and 0.19 gives 28.5 and
// so 28. At 0.2 the result would be 30, the whole track, so the oldest entry is taken, as it is
// for a negative speed.
TEST_F(Kind16Test, TheAimIndexFollowsThePlayersSpeed) {
  const struct {
    float speed;
    s32 back;  // frames behind the latest entry; -1 the oldest
  } cases[] = {{0.0f, 0}, {0.1f, 15}, {0.19f, 28}, {0.2f, -1}, {-0.1f, -1}};
  EnemySniper* e = Make({50, 0, 50});
  for (const auto& c : cases) {
    // Two positions of the latest entry exercise the wrap. Fifteen entries behind 0 is index 15,
    // behind 20 it is 5, and the oldest is the one just after the latest, 1 or 21.
    for (s32 latest : {0, 20}) {
      enemyPlayerTrackIndex = latest;
      player_->speed = c.speed;
      enemyKind16AimStep(e);
      const s32 want = c.back < 0 ? (latest + 1) % kEnemyTrackLength : (latest - c.back + kEnemyTrackLength) % 30;
      EXPECT_EQ(e->aimIndex, want) << c.speed << " latest " << latest;
    }
  }
}

// Mode 1 prevents the hit while the countdown runs and no longer, whereas mode 8 prevents it with
// the countdown at 0.
TEST_F(Kind16Test, TheShotHitsOnlyWithAClearSightATargetablePlayerAndTheAimHeld) {
  const struct {
    const char* what;
    bool blocked;
    s32 mode;
    s32 countdown;
    s32 hits;
  } cases[] = {
      {"clear", false, 0, 0, 1},
      {"blocked line", true, 0, 0, 0},
      {"player in mode 1 counting down", false, 1, 5, 0},
      {"player in mode 1, countdown over", false, 1, 0, 1},
      {"player not targetable", false, 8, 0, 0},
  };
  for (const auto& c : cases) {
    EnemySniper* e = Make({50, 0, 50});
    ASSERT_TRUE(Until(e, 3)) << c.what;
    // The case's conditions are applied after the probe has been sent and answered. Set earlier, a
    // sightResult of 1 could be overwritten by the real answer.
    ASSERT_TRUE(FramesUntil([&] { return (record_->flags & kSniperProbeSent) != 0; }, 60)) << c.what;
    Frames(2);  // the probe answered
    player_->modeNumber = c.mode;
    player_->slowDownCountdown = c.countdown;
    if (c.blocked) e->sightResult = 1;
    ASSERT_TRUE(Until(e, 5, 80)) << c.what;
    const auto shots = Shots();
    EXPECT_EQ(Count(shots, 1), c.hits) << c.what;
    // Exactly one shot is fired either way: type 1 when it hits, type 0 when it does not.
    EXPECT_EQ(Count(shots, 0), 1 - c.hits) << c.what;
    player_->modeNumber = 0;
    player_->slowDownCountdown = 0;
    // The sniper is ended and 30 frames are run so that its shot is gone before the next case
    // counts the shots under the host.
    record_->flags |= kEnemyFinished;
    taskKill(&e->task);
    Frames(30);
  }
}

TEST_F(Kind16Test, TouchedOrApproachedItTurnsAwayRunsAndEndsOutOfView) {
  const struct {
    const char* what;
    bool touch;
    Point3 player;
  } cases[] = {
      {"touched while watching", true, {250, 0, 50}},
      {"the player within 50 in front", false, {80, 0, 50}},
  };
  for (const auto& c : cases) {
    MovePlayer(c.player);
    EnemySniper* e = Make({50, 0, 50}, 1, nearTrigger_);
    ASSERT_TRUE(Until(e, 2)) << c.what;
    Frames(3);
    // Declared outside the condition so that the contact list lives for as long as e->contacts may
    // point into it.
    kit::ContactListWriter touch;
    if (c.touch) {
      touch.Model(kTaskIdPlayer, 3, 23);
      e->contacts = touch.Head();
    }
    ViewFrame(e, true);
    EXPECT_TRUE(e->state == 6 || e->state == 7) << c.what;
    EXPECT_EQ(e->motionState, 2) << c.what;
    // The sniper is kept in view while it turns, because once it runs out of view it finishes. The
    // limit of 60 ends the loop if state 8 is not reached.
    for (int i = 0; i < 60 && e->state != 8; ++i) ViewFrame(e, true);
    ASSERT_EQ(e->state, 8) << c.what;
    const Point3 from = record_->position;
    for (int i = 0; i < 20; ++i) ViewFrame(e, true);
    // Adding the x and z distances makes the check independent of the direction in which it runs.
    EXPECT_GT(std::fabs(record_->position.x - from.x) + std::fabs(record_->position.z - from.z), 10.0f) << c.what;
    EXPECT_FALSE(record_->flags & kEnemyFinished) << c.what;
    // The display reports the sniper out of view only after this call's own frame, so one more
    // frame is needed before the finished flag appears.
    ViewFrame(e, false);  // out of view
    Frame();
    EXPECT_TRUE(record_->flags & kEnemyFinished) << c.what;
    MovePlayer({250, 0, 50});
    Frames(2);
  }
}

// The overlay frame is the size of the yaw difference over 8192, an eighth of the 0x10000 turn,
// held at 1: 4096 gives 0.5 and 12000 still gives 1. The sign selects motion 11 or 12.
TEST_F(Kind16Test, VariantOneTurnsByAnOverlayFullAtAnEighthTurn) {
  const struct {
    s32 diff;
    s32 motion;  // -1 none
    float frame;
  } cases[] = {{0, -1, 0.0f}, {4096, 11, 0.5f}, {8192, 11, 1.0f}, {12000, 11, 1.0f}, {-4096, 12, 0.5f}};
  EnemySniper* e = Make({50, 0, 50}, 2, nearTrigger_);
  ASSERT_TRUE(Until(e, 2));
  for (const auto& c : cases) {
    e->state = 1;  // hold still: the show state does nothing once shown
    // Both yaws are set again for each case so that the difference is exactly diff, whatever the
    // last frame did to them.
    e->ownAngles[1] = 0x4000;
    e->watchYaw = 0x4000 + c.diff;
    Frame();
    if (c.motion < 0) {
      EXPECT_EQ(e->overlayMotion, nullptr) << c.diff;
    } else {
      EXPECT_EQ(e->overlayMotion, enemyKind16Motion(c.motion)) << c.diff;
      EXPECT_FLOAT_EQ(e->overlayFrame, c.frame) << c.diff;
    }
    EXPECT_EQ(e->baseMotion, enemyKind16Motion(3)) << "the base stays on its stand";
  }
}

TEST_F(Kind16Test, TheSightBeamIsRedWithFourVerticesWhenTouchingElseSix) {
  EnemySniper* e = Make({50, 0, 50});
  ASSERT_TRUE(Until(e, 3));
  Frames(2);
  kit::QueueCapture capture;
  // The flag is set by hand, so both beam shapes are tested without needing a probe to hit or miss
  // anything.
  for (bool touches : {false, true}) {
    if (touches)
      record_->flags |= kSniperBeamTouches;
    else
      record_->flags &= ~kSniperBeamTouches;
    kpUnitMatrix(nullptr);
    e->task.flags |= kTaskMatrixValid;
    kpGetMatrix(&e->task.matrix);
    capture.Reset();
    enemyKind16Display(&e->task);
    const auto runs = capture.Runs();
    ASSERT_FALSE(runs.empty());
    // The beam is the last thing the display draws, so it is the last run captured.
    const auto& beam = runs.back();
    ASSERT_EQ(beam.v.size(), touches ? 4u : 6u);
    // Both shapes begin with four vertices in the full beam colour. The untouched beam adds two
    // more to fade out, and the top byte of a colour is its alpha.
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(beam.v[i].colour, kSniperBeamColour) << i;
    if (!touches) {
      EXPECT_EQ(beam.v[5].colour >> 24, 0u) << "the far end is transparent";
    }
    EXPECT_EQ(e->beamVertices, touches ? 4 : 6);
  }
}

}  // namespace
