// Kinds 5 and 23 on the humanoid squads' stage with the kit's twelve-node kind in kind 5's tables: the
// divers' blast, vanish and leaving of the chain (the controller handed on, the record finished by the
// last one), the landing's sound event, the stunned stand, kind 23's billboards at nodes 9 and 11 and its
// position reports.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "KAPPO/kpMatrix.h"
#include "SRCGAME/enemies/enemyKinds5And31.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "SRCGAME/enemies/enemyShot.h"
#include "SRCGAME/enemies/enemySound.h"
#include "SRCGAME/enemies/enemyTables.h"
#include "humanoid_fixture.h"
#include "kit/kind5_writer.h"

namespace enemytest {
namespace {

// One lookup made through RecordingSoundId, kept as the pair it was asked for.
struct SoundEvent {
  s32 event;
  s32 argument;
};
// Kept in a static because RecordingSoundId is installed as a plain function and has no fixture to
// write to. The list outlives a test, so SetUp empties it.
std::vector<SoundEvent>& SoundEvents() {
  static std::vector<SoundEvent> events;
  return events;
}
// Notes the request, then answers with the real kind 5 mapping, so callers get the id they would
// get without the recording.
s32 RecordingSoundId(s32 event, s32 argument) {
  SoundEvents().push_back({event, argument});
  return enemySoundIdKind5(event, argument);
}

class Kind5Test : public HumanoidTest {
 protected:
  void SetUp() override {
    HumanoidTest::SetUp();
    kind5_ = std::make_unique<kit::Kind5Kind>(6);
    kind5_->Install();
    // Kinds 5 and 23 share the recorder, so events of either kind land in the same list in call
    // order.
    EnemySoundIdTable[5] = EnemySoundIdTable[23] = RecordingSoundId;
    SoundEvents().clear();
  }
  void TearDown() override {
    HumanoidTest::TearDown();
    kind5_.reset();
    enemyKind5TablesReset();
  }
  // Builds a squad of either kind through the one create function. The member count must be set
  // before that call. placement_ belongs to the fixture, so a second squad in the same test
  // overwrites the kind written for the first.
  EnemyRecord* Squad5(s32 kind, const Point3& at, s32 yaw, s32 count) {
    EnemyRecord* r = MakeRecord(at, yaw, 0, kind);
    r->memberCount = count;
    r->members = nullptr;
    auto* node = static_cast<EnemyLiveNode*>(dvMemAlloc(sizeof(EnemyLiveNode)));
    *node = {r, nullptr};
    // Walks the links rather than the nodes, so an empty list and a filled one take the same path
    // and the new node goes to the end.
    EnemyLiveNode** tail = &enemyLiveLists()[kind];
    while (*tail) tail = &(*tail)->next;
    *tail = node;
    placement_.kind = kind;
    enemyCreateKind5(r, &placement_);
    return r;
  }
  // Sets the body up at the end of a dive: on the ground, past its take-off.
  static void Landing(EnemyBody* b) {
    b->state = 5;
    b->motionState = 4;
    // Clears the touch as well, so a test that wants a touched landing must set kBodyTouched after
    // calling this.
    b->member.flags &= ~(kBodyAirborne | kBodyTouched);
    b->frameCounter = 10;
    b->diveVerticalSpeed = 0.0f;
  }
  // Looks only at the host's direct children. A task marked for killing can still be linked there,
  // so the flag is checked to leave it out.
  std::vector<TaskRecord*> Under26(TaskCallback exec) const {
    std::vector<TaskRecord*> out;
    for (TaskRecord* c = host_->child; c; c = c->next)
      if (c->exec == exec && !(c->flags & kTaskKill)) out.push_back(c);
    return out;
  }
  // The id must be taken while the body still lives. The lookup comes first, so the body's flags
  // are read only if the id still leads to this very body; a released one is not touched.
  static bool Gone(EnemyBody* b, TaskId id) { return taskGet(id) != &b->task || (b->task.flags & kTaskKill); }

  std::unique_ptr<kit::Kind5Kind> kind5_;  // in the image, mapped by the set-up
  EnemyPlacement placement_{5, 0, 0, 0, nullptr};
};

TEST_F(Kind5Test, TheSquadIsChainedInItsFormationWithItsBlocks) {
  EnemyRecord* r = Squad5(5, {100, 0, 50}, 0, 3);
  const auto bodies = Bodies(r);
  ASSERT_EQ(bodies.size(), 3u);
  EXPECT_EQ(Brain(r)->params, &enemyHumanoidParamsKind5);
  auto* ctrl = Child<EnemySquadCtrl>(r, enemySquadCtrlExec);
  ASSERT_NE(ctrl, nullptr);
  EXPECT_EQ(ctrl->params, &enemySquadParamsKind5);
  // Compares addresses: the squad's lead is the dive length field itself, not a copy of its value.
  EXPECT_EQ(enemySquadParamsKind5.lead, &enemyHumanoidParamsKind5.diveFrames);
  // Turned half round: the member offset (9, 0, 3) lies at (-9, 0, -3) from the record.
  EXPECT_NEAR(bodies[1]->member.targetPoint.x, 91.0f, 1e-3f);
  // From the record at (100, 0, 50): 100 - 9 = 91 and 50 - 3 = 47.
  EXPECT_NEAR(bodies[1]->member.targetPoint.z, 47.0f, 1e-3f);
  for (s32 i = 0; i < 3; ++i) {
    EXPECT_EQ(bodies[i]->memberIndex, i);
    // Both bits of 0x101 must be set; the mask leaves the other flags out of the check.
    EXPECT_EQ(bodies[i]->member.flags & 0x101u, 0x101u);
    EXPECT_EQ(bodies[i]->stateTable, enemyBodyStatesKind5);
    EXPECT_EQ(bodies[i]->params, &enemyHumanoidParamsKind5);
    EXPECT_EQ(reinterpret_cast<EnemyKind5Body*>(bodies[i])->billboards[0], nullptr);
  }
  EnemyRecord* r23 = Squad5(23, {100, 0, 150}, 0, 1);
  EXPECT_EQ(Bodies(r23)[0]->params, &enemyHumanoidParamsKind23);
  EXPECT_EQ(Child<EnemySquadCtrl>(r23, enemySquadCtrlExec)->params, &enemySquadParamsKind23);
}

// Within 15 at the landing, and a touch during the dive, blow the body up: the probe of owner 63, a blast at
// its place, the vanish; it leaves the chain and the last one finishes the record.
TEST_F(Kind5Test, ADiveThatReachesThePlayerBlastsVanishesAndLeavesTheChain) {
  EnemyRecord* r = Squad5(5, {100, 0, 50}, 0, 2);
  Frames(2);
  auto bodies = Bodies(r);
  ASSERT_EQ(bodies.size(), 2u);
  EnemyBody* first = bodies[0];
  const TaskId firstId = first->task.id;
  MovePlayer({first->member.position.x + 10.0f, 0.0f, first->member.position.z});
  Landing(first);
  // The state function is called directly, with no frame after the player was moved, so the
  // distance is written by hand to match the 10 units.
  first->playerDistance = 10.0f;
  enemyKind5StateDive(first);
  EXPECT_EQ(first->state, 19);
  EXPECT_EQ(first->motionState, 20);
  EXPECT_EQ(first->groundProbe->owner, kEnemyBlastProbeOwner);
  ASSERT_EQ(Under26(enemyBlastExec).size(), 1u);
  EXPECT_NEAR(reinterpret_cast<EnemyBlast*>(Under26(enemyBlastExec)[0])->position.x, first->member.position.x, 1e-3f);
  int frames = 0;
  while (!Gone(first, firstId) && frames < 30) {
    Frame();
    ++frames;
  }
  // The lower bound catches a body removed at once, the upper one a body that lingers after its
  // motion.
  EXPECT_GE(frames, 5) << "the vanish motion plays out";
  EXPECT_LE(frames, 8);
  ASSERT_EQ(Bodies(r).size(), 1u);
  // The chain's head has moved on to the second body, and with one member left the record must not
  // be finished yet.
  EXPECT_EQ(r->members, &bodies[1]->member);
  EXPECT_EQ(r->flags & kEnemyFinished, 0u);

  EnemyBody* last = bodies[1];
  const TaskId lastId = last->task.id;
  MovePlayer({400, 0, 250});
  Landing(last);
  // At 300 the distance rule cannot apply, so the blast here can come only from the touch flag.
  last->playerDistance = 300.0f;
  last->member.flags |= kBodyTouched;
  enemyKind5StateDive(last);
  EXPECT_EQ(last->state, 19);
  EXPECT_TRUE(FramesUntil([&] { return Gone(last, lastId); }, 30));
  EXPECT_EQ(r->members, nullptr);
  EXPECT_NE(r->flags & kEnemyFinished, 0u);
}

TEST_F(Kind5Test, ADiveThatLandsElsewherePlaysEvent4) {
  EnemyRecord* r = Squad5(5, {100, 0, 50}, 0, 1);
  Frames(2);
  EnemyBody* b = Bodies(r)[0];
  MovePlayer({400, 0, 250});
  Landing(b);
  // Neither cause of a blast holds: 300 is beyond 15, and Landing has cleared the touch.
  b->playerDistance = 300.0f;
  // Drops whatever the two frames above recorded, so the single event counted below comes from
  // this call.
  SoundEvents().clear();
  enemyKind5StateDive(b);
  EXPECT_EQ(b->state, 6);
  EXPECT_EQ(b->motionState, 5);
  EXPECT_EQ(b->speed, 0.0f);
  EXPECT_NE(b->member.flags & kBodyTumbling, 0u);
  EXPECT_TRUE(Under26(enemyBlastExec).empty());
  ASSERT_EQ(SoundEvents().size(), 1u);
  EXPECT_EQ(SoundEvents()[0].event, 4);
  EXPECT_EQ(SoundEvents()[0].argument, 1);
}

// The controller pointing at a member that vanishes goes on with the member after it.
TEST_F(Kind5Test, AMemberVanishingWhileTheControllerPointsAtItHandsItOn) {
  EnemyRecord* r = Squad5(5, {100, 0, 50}, 0, 3);
  Frames(2);
  auto bodies = Bodies(r);
  auto* ctrl = Child<EnemySquadCtrl>(r, enemySquadCtrlExec);
  EnemyBody* middle = bodies[1];
  const TaskId id = middle->task.id;
  Landing(middle);
  middle->member.flags |= kBodyTouched;
  enemyKind5StateDive(middle);
  ASSERT_EQ(middle->state, 19);
  for (int i = 0; i < 30 && !Gone(middle, id); ++i) {
    // Pointed back before each frame, so that the controller is on this member in the very frame
    // it leaves, whatever it chose in the frame before.
    ctrl->current = &middle->member;
    Frame();
  }
  ASSERT_TRUE(Gone(middle, id));
  EXPECT_EQ(ctrl->current, &bodies[2]->member);
  ASSERT_EQ(Bodies(r).size(), 2u);
  // The vector was filled before the removal, so its first and last entries can be checked as
  // direct neighbours now.
  EXPECT_EQ(bodies[0]->member.next, &bodies[2]->member);
}

// No frame runs after the flags are set, so each change of state comes from the direct calls:
// follow goes from 3 to 20, the tagged state holds 20 while the flag is set and returns to 3 once
// it is cleared.
TEST_F(Kind5Test, AStunnedBodyStandsUntilTheFlagIsGone) {
  EnemyRecord* r = Squad5(5, {100, 0, 50}, 0, 1);
  Frames(2);
  EnemyBody* b = Bodies(r)[0];
  b->state = 3;
  b->speed = 1.0f;
  b->member.flags |= kBodyStunned | kBodyNear;
  enemyKind5StateFollow(b);
  EXPECT_EQ(b->state, 20);
  EXPECT_EQ(b->motionState, 21);
  EXPECT_EQ(b->speed, 0.0f);
  EXPECT_EQ(b->member.flags & kBodyNear, 0u);
  enemyKind5StateTagged(b);
  EXPECT_EQ(b->state, 20);
  b->member.flags &= ~kBodyStunned;
  enemyKind5StateTagged(b);
  EXPECT_EQ(b->state, 3);
  EXPECT_EQ(b->motionState, 0);
}

// Kind 23's bodies, once shown, carry two billboards that follow the anchor under nodes 9 and 11, and report
// their positions; kind 5's never do.
TEST_F(Kind5Test, Kind23CarriesBillboardsAtNodes9And11AndReportsItsPosition) {
  EnemyRecord* r5 = Squad5(5, {100, 0, 50}, 0, 2);
  Frames(3);
  s32 count = 0;
  const EnemyPositionReport* reports = enemyPositionReports(&count);
  for (s32 i = 0; i < count; ++i) EXPECT_NE(reports[i].kind, 5);
  for (EnemyBody* b : Bodies(r5)) EXPECT_EQ(reinterpret_cast<EnemyKind5Body*>(b)->billboards[0], nullptr);
  // The kind 5 squad is removed before the kind 23 one is placed at the same spot.
  Drop(r5);
  Frame();

  EnemyRecord* r = Squad5(23, {100, 0, 50}, 0x2000, 1);
  auto* k = reinterpret_cast<EnemyKind5Body*>(Bodies(r)[0]);
  ASSERT_TRUE(FramesUntil([&] { return k->billboards[0] != nullptr; }, 60));
  Frames(3);
  EnemyBody* b = &k->body;
  for (s32 i = 0; i < 2; ++i) {
    EnemyBillboard* bb = k->billboards[i];
    ASSERT_NE(bb, nullptr);
    EXPECT_EQ(bb->task.parent, &b->task);
    EXPECT_EQ(bb->holdTime < 0, true);
    EXPECT_NE(bb->collision, nullptr);
    // Works out the expected place separately: the node's place plus the anchor offset, in the
    // body's frame, carried through the body's position and drawn yaw.
    Matrix44 m;
    kpUnitMatrix(&m);
    kpTranslate(&m, b->member.position.x, b->member.position.y, b->member.position.z);
    kpRotateY(&m, b->drawYaw);
    const Point3 place = kit::Kind5Kind::NodePlace(kKind23AnchorNodes[i]);
    const Point3 local{place.x + kKind23Anchor.x, place.y + kKind23Anchor.y, place.z + kKind23Anchor.z};
    Point3 want;
    kpCalcPoint(&m, &local, &want);
    EXPECT_NEAR(bb->position.x, want.x, 0.05f);
    EXPECT_NEAR(bb->position.y, want.y, 0.05f);
    EXPECT_NEAR(bb->position.z, want.z, 0.05f);
  }
  // Fetched again, since the earlier pointer and count date from before this squad existed.
  reports = enemyPositionReports(&count);
  bool reported = false;
  for (s32 i = 0; i < count; ++i)
    if (reports[i].kind == 23 && std::fabs(reports[i].position.x - b->member.position.x) < 1e-3f) reported = true;
  EXPECT_TRUE(reported);
  // The billboards go with the body.
  const TaskId first = k->billboards[0]->task.id;
  Drop(r);
  Frames(2);
  // Looked up by the id saved before the drop, as the billboard's own memory may be gone by now.
  EXPECT_EQ(enemyIdTask(first, nullptr), nullptr);
}

TEST_F(Kind5Test, SoundIds) {
  struct Case {
    s32 event, argument, id;
  };
  // For events 1 and 5 the argument picks the sound: 5 with 1, 2 and 5 gives the common cues 3, 4
  // and 5. Events 2 and 6 have no sound and give -1.
  const Case cases[] = {{0, 0, 0x50000},
                        {1, 1, 0x50006},
                        {1, 3, 0x50007},
                        {1, 4, 0x50008},
                        {3, 0, 0x50001},
                        {4, 1, 0x50002},
                        {5, 1, enemySoundCommon(3)},
                        {5, 2, enemySoundCommon(4)},
                        {5, 5, enemySoundCommon(5)},
                        {7, 0, 0x50009},
                        {2, 0, -1},
                        {6, 0, -1}};
  for (const Case& c : cases) EXPECT_EQ(enemySoundIdKind5(c.event, c.argument), c.id) << c.event << "/" << c.argument;
}

}  // namespace
}  // namespace enemytest
