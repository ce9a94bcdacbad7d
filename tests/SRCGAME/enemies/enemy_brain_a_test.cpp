// Brain A over frames on the three-box row: showing itself only out of view, the route, direct and return
// states, the map edge, pauses of a leader and its follower, kind 2's exceptions, retiring, the stun after a
// tag, and the columns that records of one kind form (and leave when one of them ends).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "BRANKEL/dvSystem.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpView.h"
#include "SRCGAME/enemies/enemyBody.h"
#include "SRCGAME/enemies/enemyBrainA.h"
#include "SRCGAME/enemies/enemyKindSlots.h"
#include "SRCGAME/enemies/enemySound.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/framework/sprayTarget.h"
#include "SRCGAME/stages/stageState.h"
#include "brains_fixture.h"

namespace {

using enemytest::BrainTest;

// Ties brain A to the base fixture. Tests edit params_, a fresh copy of the kind 0 values for each
// test, before they call Make, which hands the brain its address. The live lists and the view
// record are shared outside the fixture, so SetUp and TearDown put them back around every test.
class BrainATest : public BrainTest {
 protected:
  void SetUp() override {
    BrainTest::SetUp();
    params_ = enemyHumanoidParamsKind0;
    View({0, 0, 0}, {0, 0, 0});  // the shared view record: a camera that sees nothing
  }
  void TearDown() override {
    // The live lists outlive a test, so every node still on them is freed here, for all kinds. The
    // head is moved on before its node is freed, because next can't be read afterwards.
    for (s32 k = 0; k < kEnemyKindCount; ++k) {
      while (EnemyLiveNode* n = enemyLiveLists()[k]) {
        enemyLiveLists()[k] = n->next;
        dvMemFree(n);
      }
    }
    BrainTest::TearDown();
    View({0, 0, 0}, {0, 0, 0});
  }
  EnemyBrain* Make(EnemyRecord* r) {
    return MakeBrain<EnemyBrain>(r, enemyBrainExec, enemyBrainInit, enemyBrainDestroy, &params_);
  }
  // Puts the record on its kind's live list, as the record init does.
  static void Link(EnemyRecord* r) {
    auto* node = static_cast<EnemyLiveNode*>(dvMemAlloc(sizeof(EnemyLiveNode)));
    *node = {r, nullptr};
    // Walks to the null link at the end and appends there, so the order of the Link calls is the
    // order on the list. An empty list needs no special case, since tail then points at the head
    // itself.
    EnemyLiveNode** tail = &enemyLiveLists()[r->kind];
    while (*tail) tail = &(*tail)->next;
    *tail = node;
  }
  static void Unlink(EnemyRecord* r) {
    // at points to the link that leads to the node, so the first node is taken out in the same way
    // as a later one. The return after the free matters: the loop step would otherwise read
    // through the changed link and skip a record.
    for (EnemyLiveNode** at = &enemyLiveLists()[r->kind]; *at; at = &(*at)->next)
      if ((*at)->record == r) {
        EnemyLiveNode* n = *at;
        *at = n->next;
        dvMemFree(n);
        return;
      }
  }
  // A record of its own members (the fixture's heads serve the first record only).
  EnemyRecord* Second(const Point3& at, s32 members, s32 kind = 0) {
    // The record is made with no members and then given a chain in second_, which has room for
    // six. With 2 members, entry 0 points to entry 1 and entry 1 to null. Another call in the same
    // test would overwrite the same entries.
    EnemyRecord* r = MakeRecord(at, 0x4000, 0, kind);
    r->memberCount = members;
    for (s32 i = 0; i < members; ++i)
      second_[i] = EnemyMember{at, kEnemyDormant | kEnemyHidden, at, i + 1 < members ? &second_[i + 1] : nullptr};
    r->members = members > 0 ? &second_[0] : nullptr;
    return r;
  }
  static ViewRecord* View(const Point3& at, const Vector3& direction) {
    ViewRecord* v = stageMainView();
    v->position = at;
    v->direction = direction;
    v->angle = 0x2000;
    // The cone is set again after every change of position, direction or angle, so that the
    // culling matches the new fields.
    viewSetCullCone(v);
    return v;
  }

  EnemyHumanoidParams params_{};
  std::array<EnemyMember, 6> second_{};
};

TEST_F(BrainATest, ASquadInViewStaysHiddenAndDormantUntilNoMemberIsSeenThenItsTriggerCounts) {
  // The camera stands at z -100 and looks along +z at the squad at z 50. Turning it to -z later is
  // the only change, so the move from state 1 to 3 comes from the view alone.
  View({150, 20, -100}, {0, 0, 1});
  EnemyRecord* r = MakeRecord({150, 0, 50}, 0, 2, 0);
  EnemyBrain* b = Make(r);
  Frames(10);
  EXPECT_EQ(b->state, 1);
  EXPECT_EQ(r->flags & (kEnemyDormant | kEnemyHidden), kEnemyDormant | kEnemyHidden);
  EXPECT_TRUE(members_[0].flags & kBodyHidden);
  EXPECT_EQ(enemyGroupDoneBits(group_) & kGroupStepDone, 0);
  View({150, 20, -100}, {0, 0, -1});  // looking away
  Frame();
  EXPECT_FALSE(r->flags & (kEnemyDormant | kEnemyHidden));
  EXPECT_FALSE(members_[1].flags & (kBodyDormant | kBodyHidden));
  EXPECT_EQ(enemyGroupDoneBits(group_) & kGroupStepDone, kGroupStepDone);
  EXPECT_EQ(b->state, 3);
}

TEST_F(BrainATest, ItFollowsTheRouteIntoThePlayersBoxThenGoesStraightAndWalksBackIntoTheMap) {
  EnemyRecord* r = MakeRecord({50, 0, 50}, 0x4000, 1, 0);
  EnemyBrain* b = Make(r);
  std::vector<s32> states;
  ASSERT_TRUE(FramesUntil(
      [&] {
        // Notes a state only when it differs from the last one, so the list keeps the order of the
        // changes. The brain must pass through the route state 4 before it reaches state 5; being
        // in the right box at the end would not prove that.
        if (states.empty() || states.back() != b->state) states.push_back(b->state);
        return b->state == 5;
      },
      400));
  const auto route = std::find(states.begin(), states.end(), 4);
  EXPECT_NE(route, states.end());
  EXPECT_EQ(r->boxIndex, 2);
  EXPECT_GT(r->position.x, 200.0f);

  // Put outside the map (beyond z 100) with the last place inside in box 2: back to that box's centre.
  r->position = b->centre = {250, 0, 130};
  b->lastInside = {250, 0, 50};
  b->state = 3;
  r->speed = r->fallSpeed = 0.0f;  // standing: the ground step leaves the centre where it was put
  r->flags &= ~static_cast<u32>(kEnemyAirborne);
  b->groundContacts = nullptr;
  Frame();
  ASSERT_EQ(b->state, 6);
  EXPECT_EQ(r->targetPoint, &enemyBoxMap->boxes[2].centre);
  // State 6 lasts until the centre is inside again, below z 100, and then the target goes back to
  // the player.
  ASSERT_TRUE(FramesUntil([&] { return b->state != 6; }, 200));
  EXPECT_LT(r->position.z, 100.0f);
  EXPECT_EQ(r->targetPoint, &player_->position);
}

TEST_F(BrainATest, ACentreThatWouldStepOutOfTheMapKeepsItsPlaceAndOnlyTurns) {
  EnemyRecord* r = MakeRecord({50, 0, 99}, 0, 1, 0);
  EnemyBrain* b = Make(r);
  Frame();
  const Point3 outside{80, 0, 300};
  r->targetPoint = &outside;
  // From z 99 a straight step of 1.8 would end at 100.8, past the edge at 100. The target lies to
  // the side at x 80, so a turn shows in the angles even though the step is refused with -1.
  r->speed = 1.8f;
  b->centre = r->position;
  b->yaw = 0;  // facing +z, toward the edge
  EXPECT_EQ(enemyBrainApproach(b), -1.0f);
  EXPECT_EQ(b->centre.z, 99.0f);
  EXPECT_EQ(b->centre.x, 50.0f);
  EXPECT_NE(r->angles[1], 0);
  EXPECT_EQ(r->angles[1], b->yaw);
  // Inside, the same step moves the centre.
  const Point3 inside{80, 0, 10};
  r->targetPoint = &inside;
  b->centre = {50, 0, 50};
  EXPECT_GT(enemyBrainApproach(b), 0.0f);
  EXPECT_NE(b->centre.z, 50.0f);
}

TEST_F(BrainATest, ALeaderPausesAfterWord0FramesForWord1FramesAndItsFollowerWithIt) {
  params_.chaseFrames = 30;
  params_.pauseFrames = 20;
  MovePlayer({190, 0, 90});
  EnemyRecord* a = MakeRecord({112, 0, 20}, 0x4000, 1, 0);
  EnemyRecord* f = Second({104, 0, 14}, 1);
  EnemyBrain* ba = Make(a);
  EnemyBrain* bf = Make(f);
  Frames(2);
  // The column, made after the start state cleared the links.
  a->follower = f;
  f->leader = a;
  f->targetPoint = &a->extraPoint;
  ASSERT_TRUE(FramesUntil([&] { return (a->flags & kEnemyPausing) != 0; }, 80));
  EXPECT_EQ(ba->state, 9);
  EXPECT_TRUE(members_[0].flags & kBodyPauseRequest);
  // The follower gets no pause count of its own to wait for here: it must enter state 9 within
  // three frames of its leader.
  ASSERT_TRUE(FramesUntil([&] { return bf->state == 9; }, 3));
  EXPECT_TRUE(second_[0].flags & kBodyPauseRequest);
  int paused = 0;
  // The limit of 100 ends the loop if the pause flag never clears, so the test fails on the count
  // instead of hanging.
  while ((a->flags & kEnemyPausing) && paused < 100) {
    Frame();
    ++paused;
  }
  EXPECT_NEAR(paused, 20, 1);
  EXPECT_EQ(ba->state, 5);
  Frame();
  EXPECT_FALSE(f->flags & kEnemyPausing);
  EXPECT_NE(bf->state, 9);
}

TEST_F(BrainATest, Kind2NeverPausesNorReportsFootsteps) {
  // Kind 0 is the control: the same setup must pause and be heard, otherwise the silence of kind 2
  // would prove nothing. Sixty frames leave ample room for a pause after 10.
  for (s32 kind : {0, 2}) {
    SCOPED_TRACE(kind);
    params_.chaseFrames = 10;
    enemySoundTaskCreate();
    MovePlayer({290, 0, 50});
    EnemyRecord* r = MakeRecord({120, 0, 50}, 0x4000, 1, kind);
    EnemyBrain* b = Make(r);
    bool paused = false;
    bool heard = false;
    for (int i = 0; i < 60; ++i) {
      // Set before each frame, so the flag is there on entry whatever the frame before did to it.
      members_[0].flags |= kBodyInFormation;
      Frame();
      paused = paused || b->state == 9;
      const auto* loop = reinterpret_cast<EnemySoundTask*>(taskGet(kTaskIdEnemySound));
      // A missing sound task or a negative level counts as no footstep. One report in any frame is
      // enough.
      heard = heard || (loop && loop->footstepLevel >= 0);
    }
    EXPECT_EQ(paused, kind != 2);
    EXPECT_EQ(heard, kind != 2);
    // Both tasks are killed and a frame is run before the next kind, because both passes use the
    // same fixture members.
    taskKill(&r->task);
    if (TaskRecord* loop = taskGet(kTaskIdEnemySound)) taskKill(loop);
    Frame();
  }
}

TEST_F(BrainATest, RetiringWhileHiddenOrFarEndsAtOnceElseItRunsAwayAtUpToTwiceTheTopSpeed) {
  // Retired before it was shown (in view): ended at once.
  {
    View({50, 20, -100}, {0, 0, 1});
    EnemyRecord* r = MakeRecord({50, 0, 50}, 0, 1, 0);
    Make(r);
    Frames(2);
    r->flags |= kEnemyRetire;
    Frame();
    EXPECT_TRUE(r->flags & kEnemyFinished);
    EXPECT_TRUE(members_[0].flags & kBodyRetreat);
    EXPECT_TRUE(members_[0].flags & kBodyInactive);
    Frame();
    View({0, 0, 0}, {0, 0, 0});
  }
  // Shown, with the player beyond the evade radius: no route, ended.
  {
    // The player is 200 away from the record, four times this radius. The old radius is restored
    // below, as the last case needs the player, 40 away, to be within it.
    params_.viewRadius = 50.0f;
    MovePlayer({250, 0, 50});
    EnemyRecord* r = MakeRecord({50, 0, 50}, 0, 1, 0);
    Make(r);
    Frames(3);
    r->flags |= kEnemyRetire;
    Frame();
    EXPECT_TRUE(r->flags & kEnemyFinished);
    Frame();
    params_.viewRadius = enemyHumanoidParamsKind0.viewRadius;
  }
  // Shown and near the player on a four-box row: it runs away along the evade route.
  enemyBoxMapSet(kit::WriteEnemyBoxMap(enemytest::kBrainMapAt, kit::EnemyBoxGrid(4, 1, 100.0f)));
  MovePlayer({20, 0, 50});
  EnemyRecord* r = MakeRecord({60, 0, 50}, 0x4000, 1, 0);
  EnemyBrain* b = Make(r);
  Frames(3);
  r->flags |= kEnemyRetire;
  Frame();
  ASSERT_EQ(b->state, 11);
  // Entering state 11 uses up the retire request, while the finished flag waits for the end of the
  // run.
  EXPECT_FALSE(r->flags & (kEnemyRetire | kEnemyFinished));
  float top = 0.0f;
  ASSERT_TRUE(FramesUntil(
      [&] {
        // The highest speed over the whole run is kept, since the speed in the last frame alone
        // might be lower.
        top = std::fmax(top, r->speed);
        return (r->flags & kEnemyFinished) != 0;
      },
      600));
  EXPECT_GT(top, params_.topSpeed * 1.2f);
  EXPECT_LE(top, 2.0f * params_.topSpeed + 1e-4f);
  EXPECT_GT(r->position.x, 250.0f);
}

TEST_F(BrainATest, RunningAwayEndsWhenEveryMemberIsCulled) {
  enemyBoxMapSet(kit::WriteEnemyBoxMap(enemytest::kBrainMapAt, kit::EnemyBoxGrid(4, 1, 100.0f)));
  MovePlayer({20, 0, 50});
  EnemyRecord* r = MakeRecord({60, 0, 50}, 0x4000, 2, 0);
  EnemyBrain* b = Make(r);
  Frames(3);
  r->flags |= kEnemyRetire;
  Frames(3);
  ASSERT_EQ(b->state, 11);
  // One culled member of two is not enough; the record finishes only once the second is culled as
  // well.
  members_[0].flags |= kBodyCulled;
  Frame();
  EXPECT_FALSE(r->flags & kEnemyFinished);
  members_[1].flags |= kBodyCulled;
  Frame();
  EXPECT_TRUE(r->flags & kEnemyFinished);
}

TEST_F(BrainATest, AStunAfterATagLastsWord23Frames) {
  params_.stunFrames = 30;
  MovePlayer({290, 0, 50});
  EnemyRecord* r = MakeRecord({60, 0, 50}, 0x4000, 1, 0);
  EnemyBrain* b = Make(r);
  Frames(5);
  SprayTarget target{};
  target.layerComplete = 1;
  r->sprayTarget = &target;
  Frame();
  ASSERT_EQ(b->state, 12);
  EXPECT_TRUE(r->flags & kEnemyTagged);
  EXPECT_FALSE(r->flags & kEnemyStun);
  EXPECT_TRUE(members_[0].flags & kEnemyTagged);
  int stunned = 0;
  while (b->state == 12 && stunned < 100) {
    Frame();
    ++stunned;
  }
  EXPECT_EQ(stunned, 30);  // and the tag's own frame
  EXPECT_FALSE(members_[0].flags & kEnemyTagged);
  // A tagged record is not stunned again by the same target.
  Frames(3);
  EXPECT_NE(b->state, 12);
  // The target is a local of this test, so the record must let go of it before it goes out of
  // scope.
  r->sprayTarget = nullptr;
}

// With 65536 units to a full turn, 5460 is just under 30 degrees, which is why 29 passes and 31
// fails on either side.
TEST_F(BrainATest, HeadOnWhenThePlayersReversedTravelIsWithin5460OfTheSquadsDirection) {
  EnemyRecord* r = MakeRecord({150, 0, 50}, 0x4000, 1, 0);
  EnemyBrain* b = Make(r);
  Frame();
  const struct {
    float degrees;  // of the player's travel against the squad's reversed direction
    bool headOn;
  } cases[] = {{0, true}, {29, true}, {-29, true}, {31, false}, {-31, false}, {180, false}, {90, false}};
  for (const auto& c : cases) {
    const float a = c.degrees * 3.14159265f / 180.0f;
    b->direction = {1, 0, 0};
    // At 0 degrees this is (-1, 0, 0), straight against the squad's direction of +x, and at 180
    // the player travels the same way as the squad.
    player_->velocity = {-std::cos(a), 0, std::sin(a)};
    // Cleared before each case, so a flag left by the case before can't pass for a result of this
    // call.
    r->flags &= ~static_cast<u32>(kEnemyHeadOn);
    EXPECT_EQ(enemyBrainHeadOn(b) != 0, c.headOn) << c.degrees;
    EXPECT_EQ((r->flags & kEnemyHeadOn) != 0, c.headOn) << c.degrees;
  }
  player_->velocity = {0, 0, 0};
  EXPECT_EQ(enemyBrainHeadOn(b), 0);
}

TEST_F(BrainATest, TwoIdleLeadersInOneBoxJoinAndTheOneNearerThePlayerLeads) {
  MovePlayer({250, 0, 50});
  EnemyRecord* far = MakeRecord({20, 0, 50}, 0x4000, 1, 0);
  EnemyRecord* near = Second({60, 0, 40}, 1);
  // The farther record is linked first, so list order would favour it. It is 230 from the player
  // and the other about 190, and the nearer one must still lead.
  Link(far);
  Link(near);
  Make(far);
  Make(near);
  // Waits for a link either way round, so a wrong choice of leader shows in the checks below and
  // not as a timeout.
  ASSERT_TRUE(FramesUntil([&] { return far->leader != nullptr || near->leader != nullptr; }, 30));
  EXPECT_EQ(far->leader, near);
  EXPECT_EQ(near->follower, far);
  EXPECT_EQ(near->leader, nullptr);
  EXPECT_EQ(far->targetPoint, &near->extraPoint);
}

TEST_F(BrainATest, AFollowerInFormationTakesItsLeadersSpeedElseCatchesUp) {
  EnemyRecord* lead = MakeRecord({150, 0, 50}, 0x4000, 1, 0);
  EnemyRecord* f = Second({130, 0, 50}, 1);
  EnemyBrain* bf = Make(f);
  Frame();
  f->leader = lead;
  lead->speed = 0.7f;
  f->flags |= kEnemyCloseBehind;
  f->speed = 0.0f;
  enemyBrainSpeedTo(bf, params_.topSpeed);
  // Close behind, the follower jumps from 0 to the leader's 0.7 in one call, with no acceleration
  // step. Without the flag it gains one acceleration step even beyond the top speed asked for,
  // which lets it close the gap.
  EXPECT_FLOAT_EQ(f->speed, 0.7f);
  f->flags &= ~static_cast<u32>(kEnemyCloseBehind);
  f->speed = params_.topSpeed;
  enemyBrainSpeedTo(bf, params_.topSpeed);
  EXPECT_FLOAT_EQ(f->speed, params_.topSpeed + params_.acceleration);
  f->leader = nullptr;
}

TEST_F(BrainATest, WhenTheLeadersRecordEndsItsFollowerIsUnlinkedAndChasesThePlayerAgain) {
  MovePlayer({250, 0, 50});
  EnemyRecord* far = MakeRecord({20, 0, 50}, 0x4000, 1, 0);
  EnemyRecord* near = Second({60, 0, 40}, 1);
  Link(far);
  Link(near);
  Make(far);
  Make(near);
  ASSERT_TRUE(FramesUntil([&] { return far->leader == near; }, 30));
  // The node goes before the task is killed, so the live list never offers a record that has
  // ended.
  Unlink(near);
  taskKill(&near->task);
  Frame();
  EXPECT_EQ(far->leader, nullptr);
  EXPECT_EQ(far->targetPoint, &player_->position);
  Frames(5);  // goes on chasing without touching the ended record
  EXPECT_EQ(far->leader, nullptr);
}

}  // namespace
