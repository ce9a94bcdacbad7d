// Kinds 8 and 24, the flying machines, on the brains' stage (three boxes in a row, a floor with a wall)
// with the kind's block written into data slot 0 at its item offsets: relocation and the kinds' rows,
// the formations after create, the volleys of both kinds over frames (the sight probe against the
// stage's wall, the player's state), the states the brain's flags drive, the sound ids and the motion
// controller.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpView.h"
#include "SRCGAME/enemies/enemyBrainB.h"
#include "SRCGAME/enemies/enemyKind8.h"
#include "SRCGAME/enemies/enemyLib.h"
#include "SRCGAME/enemies/enemyShot.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/sprayTarget.h"
#include "SRCGAME/framework/zbMotion.h"
#include "brains_fixture.h"
#include "kit/enemy_writer.h"
#include "kit/flyer_writer.h"
#include "kit/reports.h"
#include "kit/spray_writer.h"

namespace {

using enemytest::BrainTest;
using enemytest::kBrainWaypointsAt;

constexpr s32 kPlayerBodyPoint = 18;  // the posed point the manager tracks
constexpr s32 kFlashFrames = 4;

// The posed root yaw of slot 0 of a work motion.
s32 RootYaw(const ZbMotion* work) { return static_cast<const s32*>(work->tracks[0].rotation)[1]; }

class Kind8Test : public BrainTest {
 protected:
  void SetUp() override {
    BrainTest::SetUp();
    enemyKind8SlotsReset();
    spec_.frames[1] = 6;    // M1, the flight loop
    spec_.frames[3] = 5;    // M3, the climb
    spec_.frames[5] = 7;    // M5, the settle
    spec_.frames[12] = 9;   // M12, the brake
    spec_.frames[13] = 10;  // M13, the loop
    spec_.partFrames = {12, 6, 4};
    spec_.bareRoot = 1u << 9;  // M9, the flying aim, leaves the root to the base motion
    kit::WriteFlyerBlock(0, spec_);
    enemyKindState(8)->slot = 0;
    // The shared muzzle flash: one node and a motion of a few frames.
    flash_ = kit::WriteEnemyMuzzleFlash(kFlashFrames);
    sprayTargetReset();
  }
  void TearDown() override {
    for (SprayTarget* t : targets_) sprayTargetFree(t);
    enemyKind8SlotsReset();
    BrainTest::TearDown();
  }

  // A loop of four points from the first, which is where the squad starts.
  const void* Loop(const Point3& first) {
    auto* p = ImagePtr<BrainBPoint>(kBrainWaypointsAt);
    const Point3 pts[4] = {first,
                           {first.x + 40, first.y, first.z},
                           {first.x + 40, first.y, first.z + 30},
                           {first.x, first.y, first.z + 30}};
    for (int i = 0; i < 4; ++i) p[i] = BrainBPoint{pts[i], 1.0f, 35.0f, 0, 0};
    return p;
  }
  // A squad of n machines whose trigger never fires, its loop starting at the place.
  EnemyRecord* Squad(s32 n, s32 kind = 8, const Point3& at = {50, 20, 50}) {
    record_ = MakeRecord(at, 0, n, kind);
    record_->triggerData = nearTrigger_;
    placement_ = EnemyPlacement{kind, 4, nearTrigger_, 4, Loop(at)};
    enemyCreateKind8(record_, &placement_);
    return record_;
  }
  std::vector<EnemyFlyer*> Machines() const {
    std::vector<EnemyFlyer*> out;
    for (EnemyMember* m = record_->members; m; m = m->next)
      out.push_back(reinterpret_cast<EnemyFlyer*>(reinterpret_cast<u8*>(m) - offsetof(EnemyFlyer, member)));
    return out;
  }
  template <class T>
  std::vector<T*> Children(TaskCallback exec) const {
    std::vector<T*> out;
    for (TaskRecord* c = record_->task.child; c; c = c->next)
      if (c->exec == exec && !(c->flags & kTaskKill)) out.push_back(reinterpret_cast<T*>(c));
    return out;
  }
  // One machine shown, flying (state 2) at its place, its inits run.
  EnemyFlyer* Flying(s32 kind = 8, const Point3& at = {50, 20, 50}) {
    Squad(1, kind, at);
    Frame();
    EnemyFlyer* f = Machines().at(0);
    f->member.flags &= ~kFlyerWaiting;
    Frame();
    EXPECT_EQ(f->state, 2);
    return f;
  }
  // The frame as the stage runs it: the tasks, then the manager's hand-over of the signals and its
  // record of the player's body point.
  void Step() {
    Frame();
    enemyManagerExec(nullptr);
  }
  SprayTarget* SpotAround(const Point3& c) {
    static std::vector<std::unique_ptr<kit::SprayTemplateWriter>> writers;
    writers.push_back(std::make_unique<kit::SprayTemplateWriter>());
    kit::SprayNodeSpec n;
    n.chunkType = kCnkVertexColour;
    n.colours = {0x12345678u};
    n.codes = {0};
    const PlaneVolume box = kit::BoxVolume({c.x - 30, c.y - 30, c.z - 30}, {c.x + 30, c.y + 30, c.z + 30});
    writers.back()->Outer(box).Volume(box, c).Reference({c.x + 10.0f, c.y, c.z}, {1, 0, 0}).Nodes({n});
    kpPushMatrix(nullptr);
    kpUnitMatrix(nullptr);
    SprayTarget* t = sprayTargetCreatePlain(writers.back()->Build());
    kpPopMatrix(1);
    targets_.push_back(t);
    return t;
  }

  kit::FlyerBlockSpec spec_;
  EnemyRecord* record_ = nullptr;
  EnemyPlacement placement_{};
  ZbMotion* flash_ = nullptr;
  std::vector<SprayTarget*> targets_;
};

TEST_F(Kind8Test, TheBlockIsRelocatedAtTwoBasesAndFillsBothKindsRows) {
  const u32 base = ImageAddress(kEnemyDataBase);
  ASSERT_NE(enemyKind8Tree(0), nullptr);
  for (s32 t = 0; t < kFlyerTrees; ++t)
    EXPECT_EQ(reinterpret_cast<uintptr_t>(enemyKind8Tree(t)), base + kFlyerTreeOffsets[t]) << t;
  ObjectNode* n = enemyKind8Tree(0);
  for (int i = 0; i < 9; ++i) {
    ASSERT_NE(n->child, nullptr) << "tree 0's chain, node " << i;
    n = n->child;
  }
  for (s32 m = 0; m < kFlyerMotions; ++m) {
    ASSERT_NE(enemyKind8Motion(m), nullptr) << m;
    EXPECT_EQ(enemyKind8Motion(m)->frameCount, spec_.frames[size_t(m)]) << m;
  }
  for (s32 p = 0; p < kFlyerParts; ++p) EXPECT_EQ(enemyKind8Part(p)->frameCount, spec_.partFrames[size_t(p)]) << p;

  // The rows: the main model, and the second sub-model is the part with its running motion.
  const struct { s32 kind, mainTree, firstTree, partTree; } rows[] = {{8, 0, 1, 5}, {24, 2, 3, 6}};
  for (const auto& c : rows) {
    const EnemyKindData* row = enemyKindDataRow(c.kind);
    ASSERT_NE(row->model, nullptr) << c.kind;
    EXPECT_EQ(*row->model, enemyKind8Tree(c.mainTree)) << c.kind;
    ASSERT_EQ(row->subModelCount, 2) << c.kind;
    EXPECT_EQ(*row->subModels[0].model, enemyKind8Tree(c.firstTree)) << c.kind;
    EXPECT_EQ(*row->subModels[0].motion, nullptr) << c.kind;
    EXPECT_EQ(*row->subModels[1].model, enemyKind8Tree(c.partTree)) << c.kind;
    EXPECT_EQ(*row->subModels[1].motion, enemyKind8Part(0)) << c.kind;
  }

  // Read again into slot 2: every word moves by the slots' difference; a word of -1 stays.
  enemyKind8Slots()->trees[4] = 0xFFFFFFFFu;
  kit::WriteFlyerBlock(0x62000, spec_);
  EXPECT_EQ(enemyKind8Slots()->trees[4], 0xFFFFFFFFu);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(enemyKind8Tree(6)), base + 0x62000 + kFlyerTreeOffsets[6]);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(enemyKind8Motion(20)), base + 0x62000 + kFlyerMotionOffsets[20]);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(enemyKind8Part(2)), base + 0x62000 + kFlyerPartOffsets[2]);
  EXPECT_EQ(enemyKind8Motion(13)->frameCount, spec_.frames[13]);
  EXPECT_GE(reinterpret_cast<uintptr_t>(enemyKind8Tree(0)->child), base + 0x62000);
  EXPECT_EQ(*enemyKindDataRow(24)->subModels[1].model, enemyKind8Tree(6));
}

TEST_F(Kind8Test, EachCountFliesItsFormationAndTheMachinesAreLinkedInOrder) {
  for (s32 n = 1; n <= kFlyerMaxMembers; ++n) {
    Squad(n);
    const std::vector<EnemyFlyer*> m = Machines();
    ASSERT_EQ(m.size(), size_t(n)) << n;
    EXPECT_EQ(Children<BrainBTask>(enemyBrainBExec).size(), 1u);
    ASSERT_EQ(Children<EnemySquadWave>(enemySquadWaveExec).size(), 1u);
    EXPECT_EQ(Children<EnemySquadWave>(enemySquadWaveExec)[0]->params, &enemyVolleyParamsKind8.wave);
    EXPECT_EQ(enemyVolleyParamsKind8.wave.keepDistance, 250.0f);
    Frame();  // the brain's first frame places the members
    const Point3* offsets = kFlyerFormations[n - 1];
    EXPECT_EQ(record_->memberOffsets, offsets);
    // The formation turned with the record: each place as far from the record, and from every other
    // place, as the table's offsets are.
    const auto dist = [](const Point3& a, const Point3& b) {
      return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    };
    const Point3 origin{0, 0, 0};
    for (s32 i = 0; i < n; ++i) {
      EXPECT_EQ(m[size_t(i)]->memberIndex, i);
      const Point3& t = m[size_t(i)]->member.targetPoint;
      EXPECT_NEAR(dist(t, record_->position), dist(offsets[i], origin), 1e-3f) << n << " " << i;
      for (s32 j = 0; j < i; ++j)
        EXPECT_NEAR(dist(t, m[size_t(j)]->member.targetPoint), dist(offsets[i], offsets[j]), 1e-3f) << n << " " << i;
    }
    taskKill(&record_->task);
    Frame();
  }
}

TEST_F(Kind8Test, Kind24TakesItsOwnVolleysWithTheBrainBlocksRangeAndTheSecondModels) {
  Squad(2, 24);
  ASSERT_EQ(Children<EnemySquadWave>(enemySquadWaveExec).size(), 1u);
  EXPECT_EQ(Children<EnemySquadWave>(enemySquadWaveExec)[0]->params, &enemyVolleyParamsKind24.wave);
  EXPECT_EQ(enemyVolleyParamsKind24.wave.keepDistance, 250.0f) << "150 stored, the brain block's range taken";
  Frame();
  for (EnemyFlyer* f : Machines()) {
    EXPECT_EQ(f->mainTree, enemyKind8Tree(2));
    EXPECT_EQ(f->secondTree, enemyKind8Tree(3));
    EXPECT_EQ(f->partTree, enemyKind8Tree(6));
    EXPECT_EQ(f->member.flags & (kFlyerWaiting | kFlyerNotShown), kFlyerWaiting | kFlyerNotShown);
    EXPECT_NE(f->workMotion, nullptr);
  }
}

TEST_F(Kind8Test, TheDisplayMarksAMachineOutOfViewAndDrawsItInView) {
  EnemyFlyer* f = Flying();
  f->flashMotion = flash_;
  // The game's view from the origin, toward the machine and away from it.
  const auto look = [](bool at) {
    kpInitView(&gameView);
    gameView.direction = at ? Vector3{0.6963f, 0.2785f, 0.6963f} : Vector3{-0.6963f, -0.2785f, -0.6963f};
  };
  look(true);
  Frame();
  taskDisplayFrame();
  EXPECT_EQ(f->member.flags & kBrainBMemberMayEnd, 0u);
  look(false);
  Frame();
  taskDisplayFrame();
  EXPECT_TRUE(f->member.flags & kBrainBMemberMayEnd);
  kpInitView(&gameView);
}

TEST_F(Kind8Test, CountZeroMakesOnlyTheBrainAndControllerAndSixIsRefused) {
  Squad(0);
  EXPECT_EQ(record_->members, nullptr);
  EXPECT_EQ(Children<BrainBTask>(enemyBrainBExec).size(), 1u);
  EXPECT_EQ(Children<EnemySquadWave>(enemySquadWaveExec).size(), 1u);
  EXPECT_TRUE(Children<EnemyFlyer>(enemyKind8MemberExec).empty());
  taskKill(&record_->task);
  Frame();

  kit::RecordedReports().Clear();
  Squad(6);
  EXPECT_EQ(record_->members, nullptr);
  EXPECT_TRUE(Children<EnemyFlyer>(enemyKind8MemberExec).empty());
  EXPECT_EQ(Children<BrainBTask>(enemyBrainBExec).size(), 1u);
  EXPECT_TRUE(record_->flags & kEnemyFinished);
  EXPECT_FALSE(kit::RecordedReports().assertions.empty());
}

struct VolleyCase {
  const char* what;
  s32 kind;
  Point3 at;          // where the machine hovers
  bool untargetable;  // the player in mode 1 with its countdown running
  s32 shots;
  s32 gap;      // frames between shots
  s32 aimLead;  // frames between the probe and the first shot
  std::vector<s16> types;
  bool flying = false;  // a flying volley (laid over the flight) instead of a hover volley
};

TEST_F(Kind8Test, AVolleyOverFramesForEachKind) {
  const Point3 clear{50, 20, 50}, behindWall{150, 20, 50};  // the wall lies at z 90 over x 100..200
  const std::vector<VolleyCase> cases = {
      {"kind 8, clear line", 8, clear, false, 5, 6, 45, {0, 1, 1, 1, 1}},
      {"kind 8, line blocked", 8, behindWall, false, 5, 6, 45, {0, 0, 0, 0, 0}},
      {"kind 8, player untargetable", 8, clear, true, 5, 6, 45, {0, 0, 0, 0, 0}},
      {"kind 24, clear line", 24, clear, false, 10, 1, 30, {0, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"kind 8, flying", 8, clear, false, 5, 6, 45, {0, 1, 1, 1, 1}, true},
  };
  for (const VolleyCase& c : cases) {
    const Point3 player{c.at.x, 0.0f, 150.0f};
    MovePlayer(player);
    player_->posedPoints[kPlayerBodyPoint] = {player.x, 5.0f, player.z};
    player_->modeNumber = c.untargetable ? 1 : 0;
    player_->trickCountdown = c.untargetable ? 100 : 0;
    EnemyFlyer* f = Flying(c.kind, c.at);
    enemyManagerExec(nullptr);
    // Hovering (or flying), handed an attack turn by the controller.
    f->state = c.flying ? 2 : 3;
    f->motionRequest = f->motionState = c.flying ? 1 : 9;
    f->member.flags |= kMemberThrowOrder;
    int start = -1, probe = -1;
    bool fired = false, overlaid = false;
    int aimedFrames = 0;
    std::vector<int> shots;
    std::vector<s16> types;
    std::set<TaskRecord*> seen;
    for (int frame = 0; frame < 3 || (frame < 200 && f->attackState != 0); ++frame) {
      Step();
      fired |= player_->underAttackWord == 1;
      aimedFrames += player_->aimedAtWord == 1;
      if (start < 0 && f->attackState == (c.flying ? 6 : 3)) start = frame;
      if (probe < 0 && (f->member.flags & kFlyerAimStarted)) probe = frame;
      std::set<TaskRecord*> now;
      for (TaskRecord* t = host_->child; t; t = t->next) {
        if (t->exec != enemyShotExec) continue;
        now.insert(t);
        const auto* s = reinterpret_cast<const EnemyShot*>(t);
        if (seen.count(t) || s->type == kShotProbe) continue;
        shots.push_back(frame);
        types.push_back(s->type);
        if (shots.size() == 1) {
          overlaid = f->overlayRequest == (c.flying ? 18 : 15) && f->flashMotion == flash_;
          EXPECT_NE(f->sound, nullptr) << c.what;
        }
      }
      seen = now;
    }
    ASSERT_GE(start, 0) << c.what;
    ASSERT_EQ(shots.size(), size_t(c.shots)) << c.what;
    EXPECT_EQ(shots[0] - start, 60) << c.what << ": the first shot 60 frames on";
    EXPECT_EQ(shots[0] - probe, c.aimLead) << c.what << ": the probe the aim lead before";
    for (size_t i = 1; i < shots.size(); ++i) EXPECT_EQ(shots[i] - shots[i - 1], c.gap) << c.what << " " << i;
    EXPECT_EQ(types, c.types) << c.what;
    EXPECT_TRUE(overlaid) << c.what << ": the hover fire overlay and the flash at the first shot";
    EXPECT_TRUE(fired) << c.what;
    // The aim reaches the player while it holds; a blocked line is known once the probe answered (a
    // frame after it was sent).
    if (c.types.back() == 1)
      EXPECT_GE(aimedFrames, c.aimLead - 2) << c.what;
    else
      EXPECT_LE(aimedFrames, 2) << c.what;
    EXPECT_EQ(f->member.flags & (kBrainBMemberAttack | kFlyerAimHeld | kFlyerAimStarted | kFlyerAttacking), 0u)
        << c.what;
    taskKill(&record_->task);
    Frame();
  }
}

TEST_F(Kind8Test, AMachineWhosePlaceStaysKeepsSpeedZeroAndItsHeading) {
  EnemyFlyer* f = Flying();
  const s32 yaw = f->angles[1];
  for (int i = 0; i < 20; ++i) {
    Frame();
    EXPECT_EQ(f->speed, 0.0f) << i;
    EXPECT_EQ(f->angles[1], yaw) << i;
  }
}

TEST_F(Kind8Test, InFlightTheRollFollowsTheTurnCappedOnlyFromAbove) {
  const struct {
    s32 turn;  // of the yaw since the frame before, every frame
    s32 roll;  // where the drawn roll settles
  } cases[] = {
      {0x1000, 0x4000},                                                          // capped
      {-0x100, static_cast<s32>(-256.0f * (4.6296296f * 0.216f * 12.860283f))},  // below zero, no cap
  };
  for (const auto& c : cases) {
    EnemyFlyer* f = Flying();
    for (int i = 0; i < 40; ++i) {
      f->lastYaw = f->angles[1] - c.turn;
      Frame();
      if (i == 0) {
        EXPECT_EQ(enemyLibAngleDiff(0, f->drawAngles[2]), c.turn > 0 ? 1274 : -1274) << c.turn;
      }
    }
    EXPECT_EQ(enemyLibAngleDiff(0, f->drawAngles[2]), c.roll) << c.turn;
    taskKill(&record_->task);
    Frame();
  }
}

TEST_F(Kind8Test, HoveringItFacesThePlayerWhileTheSquadHasThePlayerNear) {
  EnemyFlyer* f = Flying();
  MovePlayer({f->member.position.x, f->member.position.y, f->member.position.z - 100.0f});
  f->state = 3;
  f->motionRequest = f->motionState = 9;
  const s32 yaw = f->angles[1];
  Frame();
  EXPECT_EQ(f->angles[1], yaw) << "without the squad's flag it keeps its heading";
  record_->flags |= kBrainBPlayerNear;
  s32 facing[3] = {0, yaw, 0};
  const Vector3 toPlayer{0.0f, 0.0f, -100.0f};
  enemyLibTurnToVector(facing, &toPlayer, 0x8000);
  ASSERT_GT(std::abs(enemyLibAngleDiff(yaw, facing[1])), 0x2000);
  int frames = 0;
  while (f->angles[1] != facing[1] && frames < 30) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(frames, (std::abs(enemyLibAngleDiff(yaw, facing[1])) + 3093) / 3094) << "17 degrees a frame";
  for (s32 i = 0; i < 3; ++i) EXPECT_EQ(f->drawAngles[i], f->angles[i]);
  EXPECT_EQ(f->state, 3);
}

TEST_F(Kind8Test, TheLoopReturnsToFlightWhenItsMotionEnds) {
  EnemyFlyer* f = Flying();
  f->member.flags |= kBrainBMemberLooping;
  Frame();
  EXPECT_EQ(f->state, 5);
  Frame();
  EXPECT_EQ(f->state, 6);
  EXPECT_EQ(f->motionState, 7);
  for (int i = 0; i < spec_.frames[13] - 1; ++i) Frame();
  EXPECT_EQ(f->state, 6) << "M13 still playing";
  EXPECT_TRUE(FramesUntil([f] { return f->state == 2; }, 5));
  EXPECT_EQ(f->member.flags & kBrainBMemberLooping, 0u);
}

TEST_F(Kind8Test, TheStatesFollowTheBrainsFlags) {
  const struct {
    u8 state, motion;
    u32 flags, recordFlags;
    u8 next;
    s32 request;  // -1: the motion state's own
  } cases[] = {
      {2, 1, kBrainBMemberLand, 0, 14, -1},
      {2, 1, kBrainBMemberLanding, 0, 14, -1},
      {2, 1, kBrainBMemberRetreat, 0, 14, -1},
      {14, 1, 0, 0, 15, 5},
      {15, 3, 0, 0, 3, -1},
      {3, 9, kBrainBMemberRetreat, 0, 7, -1},
      {3, 9, kBrainBMemberFly, 0, 12, -1},
      {3, 9, kBrainBMemberLanding, 0, 8, -1},
      {7, 9, 0, 0, 7, 8},
      {8, 9, 0, 0, 8, 0},
      {8, 0, 0, 0, 9, 4},
      {8, 0, 0, kEnemyWaveRunning, 8, -1},
      {9, 10, 0, 0, 4, -1},
      {4, 10, kBrainBMemberFly, 0, 10, -1},
      {4, 10, kBrainBMemberStunned, 0, 4, 12},
      {10, 10, 0, 0, 11, 3},
      {11, 1, 0, 0, 2, 1},
      {12, 9, 0, 0, 13, 6},
      {13, 1, 0, 0, 2, -1},
  };
  EnemyFlyer* f = Flying();
  for (const auto& c : cases) {
    f->state = c.state;
    f->motionRequest = f->motionState = c.motion;
    f->motionStarted = 1;
    f->baseMotion = enemyKind8Motion(0);
    f->baseFrame = 0.0f;
    f->member.flags = (f->member.flags & kFlyerAtPlace) | c.flags;
    record_->flags = (record_->flags & ~kEnemyWaveRunning) | c.recordFlags;
    Frame();
    EXPECT_EQ(f->state, c.next) << int(c.state) << " with " << std::hex << c.flags;
    EXPECT_EQ(f->motionRequest, c.request < 0 ? c.motion : c.request)
        << int(c.state) << " with " << std::hex << c.flags;
  }
}

TEST_F(Kind8Test, PaintableOnlyInTheLowStatesAndKind24ReportsOnlyOnceShown) {
  EnemyFlyer* f = Flying();
  record_->sprayTarget = SpotAround(f->member.position);
  for (u8 s = 0; s < 16; ++s) {
    if (s == 0 || s == 1) continue;  // the start and the wait
    f->state = s;
    f->motionRequest = f->motionState = 8;  // a motion no state waits for
    f->member.flags &= kFlyerAtPlace;
    Frame();
    const bool low = s == 4 || s == 8 || s == 9;
    EXPECT_EQ((f->member.flags & kFlyerPaintable) != 0, low) << int(s);
  }
  record_->sprayTarget = nullptr;
  taskKill(&record_->task);
  Frame();

  Squad(1, 24);
  enemyManagerExec(nullptr);
  const auto reports = [] {
    s32 n = 0, mine = 0;
    const EnemyPositionReport* r = enemyPositionReports(&n);
    for (s32 i = 0; i < n; ++i) mine += r[i].kind == 24;
    return mine;
  };
  for (int i = 0; i < 5; ++i) {
    Step();
    Frame();
    EXPECT_EQ(reports(), 0) << "not yet shown";
    enemyManagerExec(nullptr);
  }
  Machines()[0]->member.flags &= ~kFlyerWaiting;
  Frame();
  Frame();
  EXPECT_EQ(Machines()[0]->member.flags & kFlyerNotShown, 0u);
  EXPECT_GE(reports(), 1);
}

TEST_F(Kind8Test, SoundIds) {
  std::srand(1);
  std::set<s32> cues;
  for (int i = 0; i < 40; ++i) cues.insert(enemySoundIdKind8(4, 0));
  EXPECT_EQ(cues, (std::set<s32>{0x80000, 0x80001}));
  const struct {
    s32 event, arg, id;
  } cases[] = {{5, 1, s32(0xFFFF0003)},
               {5, 2, s32(0xFFFF0004)},
               {5, 3, s32(0xFFFF0004)},
               {5, 4, s32(0xFFFF0005)},
               {0, 0, -1},
               {6, 1, -1}};
  for (const auto& c : cases) EXPECT_EQ(enemySoundIdKind8(c.event, c.arg), c.id) << c.event << " " << c.arg;
}

// ---- The motion controller, called directly on a machine whose task passes have stopped.

class Kind8MotionTest : public Kind8Test {
 protected:
  EnemyFlyer* Machine() {
    EnemyFlyer* f = Flying();
    // Only this test steps the controller from here on.
    f->task.exec = nullptr;
    f->member.flags &= ~kFlyerNotShown;
    f->overlayRequest = f->overlayState = 13;
    return f;
  }
  static void Start(EnemyFlyer* f, u8 state) {
    f->motionRequest = state;
    f->motionState = u8(state + 1);
  }
};

TEST_F(Kind8MotionTest, OneShotMotionsRequestTheirFollowUpAtTheirEnd) {
  EnemyFlyer* f = Machine();
  const struct {
    u8 state;
    s32 motion;
    u8 next;
  } cases[] = {{2, 1, 1}, {3, 3, 1}, {4, 5, 10}, {5, 12, 9}, {6, 12, 1}, {7, 13, 1}};
  for (const auto& c : cases) {
    Start(f, c.state);
    int updates = 0;
    while (f->motionRequest == c.state && updates < 100) {
      enemyKind8MotionUpdate(f);
      ++updates;
    }
    EXPECT_EQ(f->baseMotion, enemyKind8Motion(c.motion)) << int(c.state);
    EXPECT_EQ(f->motionRequest, c.next) << int(c.state);
    EXPECT_EQ(updates, spec_.frames[size_t(c.motion)] + 1) << int(c.state) << ": the first frame, then each frame once";
  }
}

TEST_F(Kind8MotionTest, DuringTheHoverOverlaysTheMotionStateWaits) {
  EnemyFlyer* f = Machine();
  Start(f, 2);
  f->overlayRequest = 14;
  for (int i = 0; i < 30; ++i) enemyKind8MotionUpdate(f);
  EXPECT_EQ(f->motionRequest, 2);
  EXPECT_EQ(f->baseMotion, enemyKind8Motion(6)) << "the hover aim replaces the base";
  f->overlayRequest = 13;
  f->motionStarted = 0;
  for (int i = 0; i < 30 && f->motionRequest == 2; ++i) enemyKind8MotionUpdate(f);
  EXPECT_EQ(f->motionRequest, 1) << "back to 13 the state runs to its end";
}

TEST_F(Kind8MotionTest, TheBasePoseTakesWholeFramesAloneAndTheFractionUnderAnOverlay) {
  EnemyFlyer* f = Machine();
  Start(f, 10);  // M16 loop
  enemyKind8MotionUpdate(f);
  f->baseFrame = 2.5f;
  f->motionRequest = f->motionState;
  // Without an overlay: frame 3.5 (after the step) poses frame 3.
  enemyKind8MotionUpdate(f);
  EXPECT_EQ(RootYaw(f->workMotion), kit::FlyerRootYaw(16, 3));
  // Under the flying aim (M9, which leaves the root alone) the base's fraction is posed.
  f->overlayRequest = 17;
  enemyKind8MotionUpdate(f);  // the overlay's first frame: 4.5
  EXPECT_EQ(f->overlayMotion, enemyKind8Motion(9));
  const s32 yaw = RootYaw(f->workMotion);
  EXPECT_GT(yaw, kit::FlyerRootYaw(16, 4));
  EXPECT_LT(yaw, kit::FlyerRootYaw(16, 5));
}

TEST_F(Kind8MotionTest, TheFlightLoopRestartsAtTheSeededRate) {
  EnemyFlyer* f = Machine();
  std::srand(1);
  Start(f, 1);
  int restarts = 0;
  for (int i = 0; i < 10000; ++i) {
    enemyKind8MotionUpdate(f);
    if (f->motionRequest == 2) {
      ++restarts;
      f->motionRequest = 1;
    }
  }
  EXPECT_GE(restarts, 3);
  EXPECT_LE(restarts, 25);
}

TEST_F(Kind8MotionTest, ThePartBurstsOnASpeedJumpAndIsDroppedAtTheSettlesEnd) {
  EnemyFlyer* f = Machine();
  Start(f, 9);  // the hover: part P0
  enemyKind8MotionUpdate(f);
  EXPECT_EQ(f->partMotion, enemyKind8Part(0));
  f->lastSpeed = 0.0f;
  f->speed = 1.6f;
  enemyKind8MotionUpdate(f);
  EXPECT_EQ(f->partMotion, enemyKind8Part(0)) << "a rise of 1.6 is no burst";
  f->speed = 1.7f;
  enemyKind8MotionUpdate(f);
  EXPECT_EQ(f->partMotion, enemyKind8Part(2));
  f->speed = 0.0f;
  int frames = 0;
  while (f->partMotion == enemyKind8Part(2) && frames < 50) {
    enemyKind8MotionUpdate(f);
    ++frames;
  }
  EXPECT_EQ(f->partMotion, enemyKind8Part(0)) << "back to the running loop";
  EXPECT_EQ(frames, spec_.partFrames[2] - 1);

  Start(f, 4);  // the settle: part P1, dropped at its last frame
  enemyKind8MotionUpdate(f);
  EXPECT_EQ(f->partMotion, enemyKind8Part(1));
  for (int i = 0; i < spec_.partFrames[1] && f->partMotion; ++i) enemyKind8MotionUpdate(f);
  EXPECT_EQ(f->partMotion, nullptr);
}

// A machine's held sound is its child task: the task system ends it first, so the machine's destroy must
// not reach it (the sanitizer run sees a write into the freed task otherwise).
TEST_F(Kind8Test, AMachineEndingWithItsSoundHeldDoesNotTouchTheEndedSound) {
  EnemyFlyer* f = Flying();
  f->sound = reinterpret_cast<SoundEffectTaskRecord*>(taskCreate(
      &f->task, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(SoundEffectTaskRecord), 0, 0));
  ASSERT_NE(f->sound, nullptr);
  const TaskId machine = f->task.id;
  taskKill(f->task.parent);
  Frame();
  EXPECT_EQ(taskGet(machine), nullptr);
}

}  // namespace
