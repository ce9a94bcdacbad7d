// The path walkers over whole frames: kit placement lists and a stage set's walker tables in the image, the
// kit floor and wall as the stage grid, the stand-in player moved by each test, the game view as the camera.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "FRAMEWORK/leaderboard.h"
#include "HOST/base/memory.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/enemies/enemyData.h"
#include "SRCGAME/enemies/install.h"
#include "SRCGAME/enemies/pathWalkers.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/flowStates.h"
#include "SRCGAME/framework/frontEndServices.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/stages/stageHooks.h"
#include "SRCGAME/stages/stageState.h"
#include "enemies_fixture.h"
#include "kit/enemy_writer.h"
#include "kit/motion_writer.h"
#include "kit/store_fixture.h"
#include "kit/walker_writer.h"

namespace {

using enemytest::EnemyTest;

// These fixed addresses in the image hold the kit data, and all four lie below arena_'s start at
// 0x20580000. The stage grid built from the arena therefore starts above the lists, nodes and set
// tables.
constexpr u32 kList = 0x20300000;
constexpr u32 kNodes = 0x20310000;
constexpr u32 kSetData = 0x20500000;
constexpr u32 kSet4Data = 0x20510000;
// Shorter than the dodge itself, so a test can see a walker still dodging after its motion has run
// out: its frame goes on to 12 while the drawn frame stays at 9.
constexpr s32 kShortDodge = 10;  // frames of the dodge motions

// The hooks take plain functions, which cannot reach the fixture, so their state is kept here and
// SetUp zeroes it for each test.
s32 g_demo;
s32 g_counter;
s32 g_counterCalls;
s32 DemoWord() { return g_demo; }
// Stands in for the save record's counter. A call for another counter is still counted in
// g_counterCalls but changes nothing and returns 0. For kWalkerCounter the result is the count
// after the bump, so 99 becomes 100 and 100 is returned; the count stops at 255.
s32 CounterAdd(s32 n) {
  ++g_counterCalls;
  if (n != kWalkerCounter) return 0;
  if (g_counter < 255) ++g_counter;
  return g_counter;
}

// The tables for stage set 0. A model left out of the list has no tree, which is why a walker of
// model 7 deletes itself. A test that adds a model or a class must add it here as well, or its
// walker has no tree or no motion.
kit::WalkerSetSpec SetSpec() {
  kit::WalkerSetSpec s;
  s.models = {0, 5, 26, 27, 43, 44, 45, 46};
  for (int c : {0, 1, 4, 10, 22}) s.walkFrames[c] = 20;
  s.walkFrames[23] = s.walkFrames[24] = 12;
  s.reactionFrames = {{0, kShortDodge}, {1, kShortDodge}, {2, 12}, {3, 8}, {4, 6}, {5, 16}, {6, 16}, {7, 16}, {8, 16}};
  return s;
}

// A walker with one node only, which stands at that node and does not walk.
kit::WalkerSpec Standing(uint8_t model, const Point3& at, uint8_t walkClass = 0) {
  kit::WalkerSpec s;
  s.model = model;
  s.walkClass = walkClass;
  s.nodes = {at};
  return s;
}

// The rig for the walker tests. SetUp builds the stage, the tables, the camera and a distant
// player. A test then creates a group, moves the player or the camera and steps whole frames,
// reading the walkers back through the group's child tasks. Since the near list, hooks, scene
// record and view are global, TearDown puts them back.
class WalkerTest : public EnemyTest {
 protected:
  void SetUp() override {
    EnemyTest::SetUp();
    // The near list and the rest of the walkers' state outlive a group, so they are cleared before
    // anything is created.
    pathWalkersStateReset();
    g_demo = 0;
    g_counter = 0;
    g_counterCalls = 0;
    charaHooks().demoPlayWord = DemoWord;
    frontEndServices().saveRecordCounterAdd = CounterAdd;
    flowdetail::SetMissionBit(0);
    // Static so that the lambda below can use it without a capture. It is set again for each test,
    // because the grid comes from that test's own arena.
    static StageCollisionGrid* grid;
    grid = kit::PlaceEnemyStage(arena_);
    tasktest::OnExec()[25] = [](TaskRecord*) { collisionSetStage(grid, 25); };
    StageSet(0);
    kit::WriteWalkerSet(0, kSetData, SetSpec());
    Camera({0.0f, 20.0f, 200.0f});
    // 500 away is far outside the 12 and 30 distances used for bumps, so no walker reacts until a
    // test brings the player near.
    MovePlayer({0.0f, 0.0f, 500.0f});
  }
  void TearDown() override {
    // This entry uses a grid made from this test's arena, so it must be gone before another test
    // runs frames.
    tasktest::OnExec().erase(25);
    charaHooksReset();
    frontEndServices().saveRecordCounterAdd = nullptr;
    flowdetail::SetMissionBit(0);
    pathWalkersStateReset();
    kpInitView(&gameView);
    EnemyTest::TearDown();
  }

  // Makes scene record 0 the current one with nothing set but its stage. The clearing keeps fields
  // of an earlier case out. Call it before Create, since the walkers are made from the chosen
  // set's tables.
  static void StageSet(s32 set) {
    auto* scene = ImagePtr<SceneRecord>(kSceneListAddress);
    std::memset(static_cast<void*>(scene), 0, sizeof(SceneRecord));
    scene->stage = set;
    sceneRecordSelect(0);
  }
  // The camera at the point looking along -z (or the given direction).
  static void Camera(const Point3& at, const Vector3& direction = {0.0f, 0.0f, -1.0f}) {
    // Starting from the initial view each time keeps settings of an earlier call from carrying
    // over.
    kpInitView(&gameView);
    gameView.position = at;
    gameView.direction = direction;
  }
  // Sets all five fields on each call, so giving a position alone also stops the player. BumpFrom
  // relies on this when it sends him away.
  void MovePlayer(const Point3& at, const Vector3& velocity = {}, float speed = 0.0f, float vertical = 0.0f,
                  s32 yaw = 0) {
    player_->position = at;
    player_->velocity = velocity;
    player_->speed = speed;
    player_->jumpVerticalSpeed = vertical;
    player_->heading = yaw;
  }
  // Both passes, n times.
  static void Step(int n = 1) {
    // The display pass comes second and sets the hidden flag and the view depth, so the walkers'
    // own pass acts on them one frame later. A camera move thus needs one Step to be noticed and
    // another to change a walker's state.
    for (int i = 0; i < n; ++i) {
      Frame();
      taskDisplayFrame();
    }
  }
  // The walkers keep pointers into the written list (their placement), so a second group that
  // lives beside the first needs another address. With the default address, end the first group
  // before creating the next.
  TaskRecord* Create(const std::vector<kit::WalkerSpec>& walkers, u32 at = kList) {
    return pathWalkersCreate(host_, kit::WriteWalkerList(at, walkers));
  }
  // The group's live walkers and flyers in child order, which the tests match to the order of the
  // records. A null group gives an empty result, and a child already marked for killing is left
  // out even if its memory is still there.
  static std::vector<PathWalker*> Walkers(TaskRecord* group) {
    std::vector<PathWalker*> out;
    for (TaskRecord* c = group ? group->child : nullptr; c; c = c->next)
      if (!(c->flags & kTaskKill) && (c->exec == pathWalkerExec || c->exec == pathFlyerExec))
        out.push_back(reinterpret_cast<PathWalker*>(c));
    return out;
  }
  // A group of one walker standing at the origin (model, class), started.
  PathWalker* StandingWalker(uint8_t model = 0, uint8_t walkClass = 0) {
    group_ = Create({Standing(model, {0.0f, 0.0f, 0.0f}, walkClass)});
    // Two frames bring a one-node walker to state 3, standing.
    Step(2);
    const auto w = Walkers(group_);
    // Null when the walker deleted itself in those frames, for example because its model has no
    // tree.
    return w.empty() ? nullptr : w[0];
  }
  // The frame after the kill lets the deletion go through, so that near-list slots are given back
  // and kList can be written again.
  void EndGroup() {
    taskKill(group_);
    group_ = nullptr;
    Step();
  }
  // The player 5 from the walker coming at it at speed 1: a bump.
  void BumpFrom(const Point3& at) {
    // A distance of 5 is within 12, where any movement bumps, and yaw 0x8000 faces -z, towards the
    // walker. The speed of 1 gives a dodge at 1.1.
    MovePlayer({at.x, at.y, at.z + 5.0f}, {0.0f, 0.0f, -1.0f}, 1.0f, 0.0f, 0x8000);
    Step();
    // Away again and at rest after a single frame, so the dodge that follows is the result of one
    // bump.
    MovePlayer({at.x, at.y, at.z + 500.0f});
  }

  // The group that StandingWalker made or a test stored; EndGroup kills this one.
  TaskRecord* group_ = nullptr;
  kit::ImageArena arena_{0x20580000u, 0x20600000u};
};

// ---- Lists.

TEST_F(WalkerTest, AListMakesTheGroupAndAWalkerForEachUsableRecord) {
  // A first record of model 255: the group and no walker.
  TaskRecord* group = Create({});
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->exec, pathWalkerGroupExec);
  EXPECT_TRUE(Walkers(group).empty());

  // Class 25 is skipped, the record after it still read; so are records without nodes or with nodes
  // outside the image.
  kit::WalkerSpec noClass = Standing(0, {0, 0, 0});
  noClass.walkClass = 25;
  kit::WalkerSpec noNodes = Standing(0, {0, 0, 0});
  noNodes.nodeCount = 0;
  kit::WalkerSpec outside = Standing(0, {0, 0, 0});
  outside.nodesAt = 0x10;
  outside.rawNodesWord = true;
  group = Create({noClass, noNodes, outside, Standing(5, {10, 0, 0}), Standing(43, {20, 0, 0})});
  // Read before any frame has run: bad classes and bad node lists are refused while the group is
  // being made. A missing tree shows only after a frame, as the second half of the test has it.
  auto w = Walkers(group);
  ASSERT_EQ(w.size(), 2u);
  EXPECT_EQ(w[0]->placement->model, 5);
  EXPECT_EQ(w[0]->task.exec, pathWalkerExec);
  // Both bits are clear once the walker has started and is in view; the standing test expects 0.
  EXPECT_EQ(w[0]->flags, 3u);
  EXPECT_NE(w[0]->segment, nullptr);
  EXPECT_FLOAT_EQ(w[0]->speed, 0.2777778f);
  EXPECT_EQ(w[1]->task.exec, pathFlyerExec) << "model 43 flies";
  EXPECT_EQ(w[1]->task.display, pathFlyerDisplay);
  EXPECT_EQ(w[1]->segment, nullptr) << "no probe for a flyer";
  taskKill(group);
  Step();

  // A model without a tree in the set deletes its walker; so does a tree word outside the image, and a
  // motion word outside it is no motion.
  auto* set = ImagePtr<PathWalkerSetBlock>(kPathWalkerSetBlockAddress[0]);
  // Overwrites two words of the tables SetUp has written. Model 26 loses a usable tree and its
  // walker goes, while class 1 loses only its motion and its walker stays.
  set->trees[26] = reinterpret_cast<ObjectNode*>(0x10);
  set->walkMotions[1] = reinterpret_cast<ZbMotion*>(0x10);
  group = Create({Standing(7, {0, 0, 0}), Standing(26, {0, 0, 0}), Standing(0, {5, 0, 0}, 1)});
  Step();
  w = Walkers(group);
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0]->placement->model, 0);
  EXPECT_EQ(w[0]->motion, nullptr);
  Step(3);
  EXPECT_EQ(w[0]->state, 3) << "it stands all the same";
  // With no motion there is nothing to advance, so the frame stays at 0 after several steps.
  EXPECT_EQ(w[0]->frame, 0);
}

TEST_F(WalkerTest, StageSetsChooseTheirTablesAndSetsThreeAndSixMakeNone) {
  kit::WalkerSetSpec set4;
  set4.models = {0, 60};
  set4.walkFrames[0] = 20;
  // Block 3 serves stage sets 4 and 5 alike. It holds model 0 too, so that walker's absence in
  // those sets comes from the model's number and not from a missing tree.
  kit::WriteWalkerSet(3, kSet4Data, set4);
  struct Case {
    s32 stageSet;
    size_t walkers;  // after one frame
  } cases[] = {{0, 2}, {3, 0}, {6, 0}, {4, 1}, {5, 1}};
  for (const Case& c : cases) {
    StageSet(c.stageSet);
    // Model 0 exists in set 0 and in the shared set, but sets 4 and 5 take models from 59 only.
    TaskRecord* group = Create({Standing(0, {0, 0, 0}), Standing(c.stageSet >= 4 ? 60 : 5, {5, 0, 0})});
    // Sets 3 and 6 still get their group; it only has no walkers.
    ASSERT_NE(group, nullptr) << c.stageSet;
    Step();
    const auto w = Walkers(group);
    EXPECT_EQ(w.size(), c.walkers) << c.stageSet;
    if (c.stageSet >= 4 && !w.empty()) {
      EXPECT_EQ(w[0]->placement->model, 60);
    }
    taskKill(group);
    Step();
  }
}

TEST_F(WalkerTest, AListStopsAtTheImagesEndAndNoGroupWithoutAnId) {
  // Two records filling the image's last 40 bytes, with no end record after them.
  const u32 end = host::kNominalImageBase + host::kImageSize;
  // Both walkers share nodes placed at kNodes, because the list fills the image up to its end and
  // leaves no room for nodes behind it. The reader has to stop at the image's end, as no record of
  // model 255 follows.
  kit::WalkerSpec a = Standing(0, {}), b = Standing(5, {});
  a.nodes = b.nodes = {{0, 0, 0}};
  a.nodesAt = kNodes;
  b.nodesAt = kNodes;
  auto* list = kit::WriteWalkerList(end - 2 * sizeof(PathWalkerPlacement), {a, b}, false);
  TaskRecord* group = pathWalkersCreate(host_, list);
  EXPECT_EQ(Walkers(group).size(), 2u);

  // Every enemy id taken: no group and no walker.
  for (TaskId id = kEnemyIdFirst; id <= kEnemyIdLast; ++id)
    if (!taskGet(id)) taskCreate(nullptr, nullptr, nullptr, nullptr, nullptr, sizeof(TaskRecord), id, 0);
  EXPECT_EQ(Create({Standing(0, {0, 0, 0})}), nullptr);
}

TEST_F(WalkerTest, TheStagesReachTheWalkersThroughTheirHook) {
  // Emptied first, so the entry called below is the one InstallEnemies put there.
  stageHooksReset();
  InstallEnemies();
  TaskRecord* group = stageHooks().pathWalkersCreate(stage_, kit::WriteWalkerList(kList, {Standing(0, {0, 0, 0})}));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->exec, pathWalkerGroupExec);
  EXPECT_EQ(group->parent, stage_);
  EXPECT_EQ(Walkers(group).size(), 1u);
  stageHooksReset();
}

// ---- Walking.

TEST_F(WalkerTest, OneNodeStandsAndThreeNodesWalkTheLoop) {
  PathWalker* w = StandingWalker();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->state, 3);
  EXPECT_EQ(w->speed, 0.0f);
  EXPECT_EQ(w->flags, 0u);
  EndGroup();

  kit::WalkerSpec loop;
  loop.walkClass = 22;  // 2.78 a frame
  loop.nodes = {{0, 0, 0}, {60, 0, 0}, {60, 0, 60}};
  // A quarter turn: yaw 0 faces +z and 0x4000 faces +x, towards node 1.
  loop.yaw = 0x4000;
  group_ = Create({loop});
  w = Walkers(group_)[0];
  // Starts at 1, since a walker placed on node 0 already heads for the next one.
  std::vector<s32> visited{w->nodeIndex};
  // At 2.78 a frame the sides of 60 take about 22 frames and the diagonal of 85 about 31. Four
  // node changes need roughly 100 frames, so 200 is ample and still ends the loop if the walker
  // gets stuck.
  for (int frame = 0; frame < 200 && visited.size() < 5; ++frame) {
    const s32 before = w->nodeIndex;
    // Taken before the step, because the index has moved on by the time the change is seen.
    const Point3 target = loop.nodes[before];
    Step();
    ASSERT_TRUE(w->state <= 2) << frame;
    if (w->nodeIndex != before) {
      visited.push_back(w->nodeIndex);
      const float dx = target.x - w->position.x, dz = target.z - w->position.z;
      EXPECT_LE(dx * dx + dz * dz, 100.0f) << "changes node within 10.0 of it";
    }
  }
  EXPECT_EQ(visited, (std::vector<s32>{1, 2, 0, 1, 2}));
}

// A veer is 4096, or 22.5 degrees with 65536 to the turn. The walker heads along +x, and adding to
// the yaw leans it towards -z. A player at z 1, about 8.06 away, therefore makes it 0x4000 + 4096,
// and one at z -1 the reverse.
TEST_F(WalkerTest, APlayerWithinTwelveAheadMakesItVeer) {
  struct Case {
    Point3 player;
    s32 yaw;  // after the first walking frame
  } cases[] = {
      {{8, 0, 1}, 0x4000 + 4096},   // ahead on the left of the path: veers away
      {{8, 0, -1}, 0x4000 - 4096},  // ahead on the right
      {{-8, 0, 1}, 0x4000},         // behind
      {{13, 0, 0}, 0x4000},         // beyond 12.0
  };
  for (const Case& c : cases) {
    kit::WalkerSpec walk;
    walk.nodes = {{0, 0, 0}, {100, 0, 0}};
    walk.yaw = 0x4000;
    group_ = Create({walk});
    MovePlayer(c.player);  // standing: it never bumps
    PathWalker* w = Walkers(group_)[0];
    Step(3);
    EXPECT_EQ(w->state, 2);
    EXPECT_EQ(w->heading[1], c.yaw) << c.player.x << " " << c.player.z;
    EndGroup();
  }
}

// ---- Bumps.

TEST_F(WalkerTest, BumpsByThePlayersSpeedDistanceAndDirection) {
  const float c30 = std::cos(0.8f), s30 = std::sin(0.8f);  // 45.8 degrees off
  // Within 12 any movement bumps, even going away or only rising. At 30 it takes speed and aim:
  // 2.5 straight on does, 1.9 or 45.8 degrees off the line does not. The dodge speeds fit 1.1
  // times the player's speed (2.5 gives 2.75, 2.0 gives 2.2), but no less than 0.9259259, as the
  // rows at 0.5 and 0 show.
  struct Case {
    const char* name;
    float speed, vertical, distance;
    Vector3 direction;  // the player's movement; the player stands at distance along +z
    bool bumps;
    float dodgeSpeed;
  } cases[] = {
      {"standing close", 0.0f, 0.0f, 5.0f, {0, 0, -1}, false, 0},
      {"30 at 2.5 straight on", 2.5f, 0.0f, 30.0f, {0, 0, -1}, true, 2.75f},
      {"30 at 1.9", 1.9f, 0.0f, 30.0f, {0, 0, -1}, false, 0},
      {"30 at 2.5 off the line", 2.5f, 0.0f, 30.0f, {s30, 0, -c30}, false, 0},
      {"within 12 going away", 0.5f, 0.0f, 10.0f, {0, 0, 1}, true, 0.9259259f},
      {"within 12 only rising", 0.0f, 1.0f, 10.0f, {0, 1, 0}, true, 0.9259259f},
      {"within 12 at 2.0", 2.0f, 0.0f, 10.0f, {1, 0, 0}, true, 2.2f},
  };
  for (const Case& c : cases) {
    PathWalker* w = StandingWalker();
    ASSERT_NE(w, nullptr);
    // The yaw 0x1234 does not match the movement, so the check on drawYaw shows that it comes from
    // the player's heading.
    MovePlayer({0, 0, c.distance}, c.direction, c.speed, c.vertical, 0x1234);
    Step();
    EXPECT_EQ(w->state == 6, c.bumps) << c.name;
    if (c.bumps) {
      EXPECT_FLOAT_EQ(w->speed, c.dodgeSpeed) << c.name;
      EXPECT_EQ(w->drawYaw, 0x1234) << "faces the player's direction";
      // The dodge goes a quarter turn to either side of the player's heading, and both sides are
      // accepted.
      EXPECT_TRUE(w->heading[1] == 0x1234 + 0x4000 || w->heading[1] == 0x1234 - 0x4000) << c.name;
      // Slot 0 is free in each round only because EndGroup made the walker before give it back.
      EXPECT_EQ(w->nearSlot, 0);
      EXPECT_EQ(pathWalkerNearList[0], w);
    } else {
      EXPECT_EQ(w->state, 3) << c.name;
    }
    EndGroup();
  }
}

// The stumble byte matters for model 0 but not for 46, which goes straight to state 8 and loops a
// walk motion of its own.
TEST_F(WalkerTest, TheDodgeRunsSixteenFramesThenStumblesOrLoopsItsAfterMotion) {
  struct Case {
    uint8_t model, stumble;
    s32 afterState;
    int afterMotion;  // reaction motion, or 100 + walk motion
  } cases[] = {{0, 0, 8, kWalkerReactAfter},
               {0, 1, 7, kWalkerReactStumble},
               {45, 0, 8, 100 + kWalkerAfterMotion45},
               {46, 1, 8, 100 + kWalkerAfterMotion46}};
  const PathWalkerSetBlock* set = ImagePtr<PathWalkerSetBlock>(kPathWalkerSetBlockAddress[0]);
  for (const Case& c : cases) {
    kit::WalkerSpec s = Standing(c.model, {0, 0, 0});
    s.stumble = c.stumble;
    group_ = Create({s});
    Step(2);
    PathWalker* w = Walkers(group_)[0];
    BumpFrom(w->position);
    ASSERT_EQ(w->state, 6);
    // BumpFrom has already run the frame that starts the dodge. Fifteen more keep it in state 6,
    // covering up to 16.5 at speed 1.1, and the sixteenth ends it.
    Step(kWalkerDodgeFrames - 1);
    EXPECT_EQ(w->state, 6);
    EXPECT_GT(std::hypot(w->position.x, w->position.z), 10.0f) << "moved sideways";
    EXPECT_NEAR(w->position.y, 0.0f, 1e-4f) << "kept on the floor";
    Step();
    EXPECT_EQ(w->state, c.afterState) << int(c.model);
    EXPECT_EQ(w->nearSlot, -1);
    EXPECT_EQ(pathWalkerNearList[0], nullptr);
    EXPECT_EQ(w->speed, 0.0f);
    // The dodge turned the heading sideways while drawYaw kept facing the player's way; at the end
    // the two agree again.
    EXPECT_EQ(w->heading[1], w->drawYaw);
    EXPECT_EQ(w->motion,
              c.afterMotion >= 100 ? set->walkMotions[c.afterMotion - 100] : set->reactionMotions[c.afterMotion]);
    if (c.afterState == 7) {
      Step(12);
      EXPECT_EQ(w->state, 8) << "after the stumble motion once";
      EXPECT_EQ(w->motion, set->reactionMotions[kWalkerReactAfter]);
    }
    EndGroup();
  }
}

TEST_F(WalkerTest, AWallOnTheDodgeTurnsTheWalkerAlongIt) {
  // Standing just before the kit wall (z 90, facing -z) and dodging into it: it is held off and slides along.
  kit::WalkerSpec s = Standing(0, {150, 0, 88});
  group_ = Create({s});
  Step(2);
  PathWalker* w = Walkers(group_)[0];
  MovePlayer({150, 0, 83}, {0, 0, 1}, 1.0f, 0.0f, 0x4000);
  Step();
  MovePlayer({150, 0, 583});
  ASSERT_EQ(w->state, 6);
  // With the player's yaw at 0x4000 the sideways heading is either 0 or 0x8000, towards the wall
  // or away from it. Setting it here makes the outcome certain.
  w->heading[1] = 0;  // the dodge heads straight at the wall
  // Fourteen frames stay inside the sixteen of the dodge, so the walker is moving throughout.
  for (int i = 0; i < 14; ++i) {
    Step();
    EXPECT_LT(w->position.z, 90.0f) << "never through the wall, frame " << i;
  }
  EXPECT_GT(std::fabs(w->position.x - 150.0f), 5.0f) << "slid along it";
}

// ---- Counts.

TEST_F(WalkerTest, TheHundredthCountedBumpUnlocksThirteen) {
  kit::StoreFixture store;
  store.Start();
  // Two bumps from here give 99 and then 100, which checks both sides of the limit. The second
  // needs a new walker, as the first is still dodging.
  g_counter = 98;
  PathWalker* w = StandingWalker();
  BumpFrom(w->position);
  EXPECT_EQ(g_counter, 99);
  EXPECT_FALSE(IsAchievementUnlocked(13));
  EndGroup();
  w = StandingWalker();
  BumpFrom(w->position);
  EXPECT_EQ(g_counter, 100);
  EXPECT_TRUE(IsAchievementUnlocked(13));
}

TEST_F(WalkerTest, ADemoRunCountsNoBumpAndPlaysNoSound) {
  kit::StoreFixture store;
  store.Start();
  PathWalker* w = StandingWalker();
  BumpFrom(w->position);
  EXPECT_EQ(g_counterCalls, 1);
  ASSERT_NE(w->sound, nullptr) << "the reaction sound";
  EXPECT_EQ(w->sound->kind, 16);
  EXPECT_EQ(w->sound->soundNumber, 0);
  EndGroup();

  // One below the limit, so a single counted bump would unlock the achievement.
  g_demo = 1;
  g_counter = 99;
  w = StandingWalker();
  BumpFrom(w->position);
  EXPECT_EQ(w->state, 6) << "it dodges all the same";
  // Still the one call from the first half: a demo run does not reach the counter at all.
  EXPECT_EQ(g_counterCalls, 1);
  EXPECT_EQ(w->sound, nullptr);
  EXPECT_FALSE(IsAchievementUnlocked(13));
}

TEST_F(WalkerTest, WithTheCounterEntryEmptyNoAchievement) {
  kit::StoreFixture store;
  store.Start();
  // The entry may be null. The dodge must go on without it, and there is then no count to compare
  // with 100.
  frontEndServices().saveRecordCounterAdd = nullptr;
  PathWalker* w = StandingWalker();
  BumpFrom(w->position);
  EXPECT_EQ(w->state, 6);
  EXPECT_FALSE(IsAchievementUnlocked(13));
}

TEST_F(WalkerTest, MissionThirtyTwoUnlocksTwelveForBothModelsInOneCreate) {
  // A hundred apart, so a bump at one model leaves the other outside the player's reach.
  const Point3 a{0, 0, 0}, b{100, 0, 0};
  struct Case {
    u32 mission;
    bool reversed;
    bool newCreateBetween;
    bool unlocked;
  } cases[] = {{32, false, false, true}, {32, true, false, true}, {32, false, true, false}, {4, false, false, false}};
  // The two bumps may come in either order, but both must fall within one create: a new group
  // between them starts over. Mission 4 shows that the same bumps do nothing elsewhere.
  for (const Case& c : cases) {
    kit::StoreFixture store;  // a store of its own: nothing unlocked yet
    store.Start();
    flowdetail::SetMissionBit(c.mission);
    group_ = Create({Standing(26, a), Standing(27, b)});
    Step(2);
    BumpFrom(c.reversed ? b : a);
    EXPECT_FALSE(IsAchievementUnlocked(12));
    if (c.newCreateBetween) {
      EndGroup();
      group_ = Create({Standing(26, a), Standing(27, b)});
      Step(2);
    }
    BumpFrom(c.reversed ? a : b);
    EXPECT_EQ(IsAchievementUnlocked(12), c.unlocked) << c.mission << c.reversed << c.newCreateBetween;
    EndGroup();
  }
}

// ---- The near list.

TEST_F(WalkerTest, TheNearListHoldsTenAndOnlyTheyCauseChainDodges) {
  // Eleven walkers in a row through the player, all bumped in one frame; two more outside the bump radius.
  std::vector<kit::WalkerSpec> specs;
  // The z values run from -10 to 10 in steps of 2 around the player's 0, so each of the eleven is
  // within 12 and bumped in the same frame.
  for (int i = 0; i < 11; ++i) specs.push_back(Standing(0, {200.0f, 0.0f, 2.0f * static_cast<float>(i - 5)}));
  specs.push_back(Standing(5, {0, 0, 0}));
  specs.push_back(Standing(5, {0, 0, 100}));
  group_ = Create(specs);
  Step(2);
  auto w = Walkers(group_);
  ASSERT_EQ(w.size(), 13u);
  MovePlayer({200, 0, 0}, {0, 0, -1}, 1.0f, 0.0f, 0);
  Step();
  MovePlayer({200, 0, 500});
  for (int i = 0; i < 11; ++i) EXPECT_EQ(w[i]->state, 6) << i;
  // The slots are filled in the order the walkers run, which leaves none for the last.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(pathWalkerNearList[i], w[i]) << i;
  EXPECT_EQ(w[10]->nearSlot, -1) << "the eleventh holds no slot";
  Step();  // their first dodging frame gives them their direction

  // A walker 6 along a dodging walker's movement steps aside; one the same way from the eleventh does not;
  // one 6 behind a dodging walker does not either.
  PathWalker* inWay = w[11];
  PathWalker* pastEleventh = w[12];
  // Moves a walker to a spot measured along another's dodge; a negative value puts it behind.
  // position and nextPosition are set together so that the next frame starts from the new spot.
  // The other walker's direction must be valid, hence the extra Step before the first use.
  const auto placeAt = [](PathWalker* p, const PathWalker* from, float along) {
    p->position = p->nextPosition = {from->position.x + along * from->direction.x, 0.0f,
                                     from->position.z + along * from->direction.z};
  };
  placeAt(inWay, w[0], -6.0f);
  placeAt(pastEleventh, w[10], 6.0f);
  Step();
  EXPECT_EQ(inWay->state, 3) << "behind the dodging walker";
  EXPECT_EQ(pastEleventh->state, 3) << "the eleventh causes no chain";
  placeAt(inWay, w[0], 6.0f);
  Step();
  EXPECT_EQ(inWay->state, 6) << "in the way of the dodging walker";
  EXPECT_FLOAT_EQ(inWay->speed, w[0]->speed) << "at the dodging walker's speed";
  // A chain dodge treats the dodging walker as a bump treats the player: the one in the way faces
  // along its heading.
  EXPECT_EQ(inWay->drawYaw, w[0]->heading[1]);
}

TEST_F(WalkerTest, AWalkerDeletedWhileDodgingGivesItsSlotBack) {
  // Another group's walker stands in the way; the dodging one's group is deleted under it.
  TaskRecord* other = Create({Standing(0, {40, 0, 0})}, kList + 0x1000);
  PathWalker* stays = Walkers(other)[0];
  PathWalker* w = StandingWalker();
  BumpFrom(w->position);
  ASSERT_EQ(pathWalkerNearList[0], w);
  EndGroup();
  EXPECT_EQ(pathWalkerNearList[0], nullptr);
  Step(2);  // the other walker's chain test reads the list
  EXPECT_EQ(stays->state, 3);
}

TEST_F(WalkerTest, ADodgedWalkerOutOfViewGoesBackToItsStart) {
  PathWalker* w = StandingWalker();
  BumpFrom(w->position);
  Step(4);
  ASSERT_EQ(w->state, 6);
  ASSERT_GT(std::hypot(w->position.x, w->position.z), 1.0f);
  Camera({0.0f, 20.0f, -200.0f});  // the walker is behind it now
  // The return takes three frames: the display hides the walker, the next pass drops the dodge to
  // state 0, and the one after puts it on node 0 in state 1. Back in view, two more frames have it
  // standing.
  Step();
  EXPECT_EQ(w->flags & kWalkerHidden, kWalkerHidden);
  Step();
  EXPECT_EQ(w->state, 0) << "hidden during the dodge";
  EXPECT_EQ(pathWalkerNearList[0], nullptr);
  Step();
  EXPECT_EQ(w->state, 1);
  EXPECT_EQ(w->position.x, 0.0f);
  EXPECT_EQ(w->position.z, 0.0f);
  Camera({0.0f, 20.0f, 200.0f});
  Step(2);
  EXPECT_EQ(w->state, 3) << "standing at its spot again";
}

// ---- Flyers.

TEST_F(WalkerTest, AFlyerTakesOffClimbsAndSitsAgainOnceHidden) {
  PathWalker* f = StandingWalker(43);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->state, 3);
  BumpFrom(f->position);
  EXPECT_EQ(f->state, 6);
  ASSERT_NE(f->sound, nullptr);
  EXPECT_EQ(f->sound->kind, 17);
  EXPECT_EQ(f->sound->soundNumber, 5);
  // A flyer has a fixed take-off speed; a walker bumped at the same player speed of 1 would get
  // 1.1.
  EXPECT_FLOAT_EQ(f->speed, 1.8518518f);
  const PathWalkerSetBlock* set = ImagePtr<PathWalkerSetBlock>(kPathWalkerSetBlockAddress[0]);
  EXPECT_EQ(f->motion, set->reactionMotions[kWalkerReactTakeOff]);
  // The climb grows by 0.46296296 a frame, a quarter of the take-off speed, reaches 1.8518518 in
  // the fourth frame and is held there.
  const float climbs[] = {0.46296296f, 0.92592592f, 1.3888888f, 1.8518518f, 1.8518518f};
  float y = f->position.y;
  for (float climb : climbs) {
    Step();
    EXPECT_NEAR(f->verticalSpeed, climb, 1e-5f);
    EXPECT_NEAR(f->position.y - y, climb, 1e-4f);
    y = f->position.y;
  }
  Camera({0.0f, 20.0f, -200.0f});
  Step(3);
  EXPECT_EQ(f->state, 1);
  EXPECT_EQ(f->position.y, 0.0f) << "at node 0 again";
  EXPECT_EQ(f->probeContacts, nullptr);
  EndGroup();

  // A flyer placed with three nodes stands.
  kit::WalkerSpec three = Standing(44, {0, 0, 0});
  // A walker would go round these three nodes; a flyer stays on the first.
  three.nodes = {{0, 0, 0}, {50, 0, 0}, {50, 0, 50}};
  group_ = Create({three});
  Camera({0.0f, 20.0f, 200.0f});
  Step(3);
  EXPECT_EQ(Walkers(group_)[0]->state, 3);
  EXPECT_EQ(Walkers(group_)[0]->position.x, 0.0f);
}

TEST_F(WalkerTest, ModelFortyFourCallsAfterSixHundredFramesInView) {
  Camera({0.0f, 20.0f, 50.0f});
  PathWalker* f = StandingWalker(44);
  int first = -1;
  // Counting starts at 2 because StandingWalker has already run two frames.
  for (int frame = 2; frame < 700 && first < 0; ++frame) {
    Step();
    if (f->sound) first = frame;
  }
  ASSERT_GT(first, 600);
  EXPECT_EQ(f->sound->kind, 17);
  EXPECT_EQ(f->sound->soundNumber, 4);
}

// ---- Display and sounds.

TEST_F(WalkerTest, AmbientSoundsEveryThreeHundredAndOneFramesWithinDepthHundred) {
  struct Case {
    float cameraZ;  // the view depth is about this
    bool sounds;
  } cases[] = {{50.0f, true}, {150.0f, false}, {-4.0f, false}};
  for (const Case& c : cases) {
    // The depth is measured at a point 8.5 above the walker's feet. A camera at that height looks
    // straight at it, so the depth equals cameraZ.
    Camera({0.0f, 8.5f, c.cameraZ});
    PathWalker* w = StandingWalker(0, 10);  // class 10: sound 18 every 300
    ASSERT_NE(w, nullptr);
    std::vector<int> at;
    // 700 frames have room for two sounds 301 apart but not for a third.
    for (int frame = 0; frame < 700; ++frame) {
      Step();
      if (w->sound) {
        at.push_back(frame);
        EXPECT_EQ(w->sound->kind, 16);
        EXPECT_EQ(w->sound->soundNumber, 18);
        // Marks the sound as ended, so that it is not met again in the next frame and counted
        // twice.
        w->sound->finished = 1;
      }
    }
    if (c.sounds) {
      ASSERT_EQ(at.size(), 2u) << c.cameraZ;
      EXPECT_EQ(at[1] - at[0], 301);
    } else {
      EXPECT_TRUE(at.empty()) << c.cameraZ << " " << w->viewDepth;
    }
    EndGroup();
  }
}

TEST_F(WalkerTest, AtMostThirtyDeferredEntriesAFrameAndOnlyWithinTwoHundred) {
  // Picks the walkers' own entries out of the display history by their draw function, as other
  // tasks may have entries there too.
  const auto entries = [] {
    std::vector<PathWalkerDrawEntry*> out;
    for (DisplayEntry* e = taskSystem.entryHistory[0]; e; e = e->next)
      if (e->draw == pathWalkerEntryDraw) out.push_back(reinterpret_cast<PathWalkerDrawEntry*>(e));
    return out;
  };
  std::vector<kit::WalkerSpec> specs;
  // Even the farthest, at x 34, is about 106 from the player, so distance rules out none of the 35
  // and only the limit of 30 does.
  for (int i = 0; i < 35; ++i) specs.push_back(Standing(0, {static_cast<float>(i), 0.0f, 0.0f}));
  MovePlayer({0, 0, 100});
  group_ = Create(specs);
  Step(3);
  EXPECT_EQ(entries().size(), 30u);
  EndGroup();

  specs.clear();
  for (int i = 0; i < 5; ++i) specs.push_back(Standing(0, {static_cast<float>(i), 0.0f, 0.0f}));
  MovePlayer({0, 0, 210});
  group_ = Create(specs);
  Step(3);
  EXPECT_TRUE(entries().empty()) << "beyond 200";
  // The camera has not moved; bringing the player from 210 to 190 is enough, so the 200 is
  // measured from him.
  MovePlayer({0, 0, 190});
  Step();
  EXPECT_EQ(entries().size(), 5u);
  EndGroup();

  // A dodge motion of 10 frames is drawn at its last frame from the dodge's eleventh frame on.
  PathWalker* w = StandingWalker();
  BumpFrom(w->position);
  MovePlayer({0, 0, 20});
  Step(12);
  ASSERT_EQ(w->state, 6);
  EXPECT_EQ(w->frame, 12);
  const auto e = entries();
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0]->frame, kShortDodge - 1);
  EXPECT_EQ(e[0]->motion, w->motion);
  EXPECT_EQ(e[0]->tree, w->tree);
}

// The display under a set matrix: the walker's view point lies at the given depth.
class WalkerDisplayTest : public WalkerTest {
 protected:
  // Runs one display with the walker's view point on the camera's axis at the given depth, and
  // returns the first component of the constant material it leaves. The material starts at 1 and
  // the 3D control at 0, so a return of 1 means that no alpha was set, and a control still at 0
  // that nothing was drawn.
  float DisplayAt(PathWalker* w, float depth, void (*display)(TaskRecord*) = pathWalkerDisplay) {
    kpPushMatrixEx();
    kpUnitMatrix(nullptr);
    kpTranslate(nullptr, 0.0f, -8.5f, depth);
    const float none[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    kpSetConstantMaterial(none);
    kpSet3DControl(0);
    display(&w->task);
    kpPopMatrixEx();
    return kpGetConstantMaterial()[0];
  }
  kit::NodeTree tree_{std::vector<kit::NodeSpec>{kit::NodeSpec{}}};
};

TEST_F(WalkerDisplayTest, TheNearFadeAndTheShadowDisc) {
  PathWalker w{};
  w.tree = tree_.Root();
  // The zeroed walker would otherwise name slot 0 of the near list.
  w.nearSlot = -1;
  struct Case {
    s32 angle;
    float depth;
    float alpha;
  } cases[] = {
      {13653, 5.0f, -std::sqrt(1.0f - 5.0f / 20.0f)},
      {13653, 15.0f, -std::sqrt(1.0f - 15.0f / 20.0f)},
      {8192, 5.0f, -std::sqrt(1.0f - 5.0f / (20.0f * 13653.0f / 8192.0f))},
      {8192, 15.0f, -std::sqrt(1.0f - 15.0f / (20.0f * 13653.0f / 8192.0f))},
  };
  kit::WriteEnemyCommonEntries({{kEnemyCommonShadowDiscModel, 64}});
  for (const Case& c : cases) {
    stageMainView()->angle = c.angle;
    // The group's display works out the near limit and its inverse from the view angle, so it must
    // run after each change of the angle and before a walker is displayed.
    pathWalkerGroupDisplay(nullptr);
    EXPECT_NEAR(DisplayAt(&w, c.depth), c.alpha, 1e-5f) << c.angle << " " << c.depth;
    EXPECT_EQ(kpGet3DControl(), 0xC22u) << "no shadow disc after the fade";
    EXPECT_EQ(kpGetMaterialOverrideValue(), 0x800u);
    EXPECT_EQ(w.flags, 0u);
    EXPECT_NEAR(w.viewDepth, c.depth, 1e-4f);
  }
  // The limit is scaled by 13653 over the angle, which 0 cannot divide, so the limit of 20 stands.
  stageMainView()->angle = 0;  // no angle: the standard limit
  pathWalkerGroupDisplay(nullptr);
  EXPECT_FLOAT_EQ(pathWalkerNearLimit, 20.0f);
  stageMainView()->angle = 13653;
  pathWalkerGroupDisplay(nullptr);
  EXPECT_FLOAT_EQ(pathWalkerNearLimitInverse, 0.05f);
  // Beyond the near limit: the model, then the disc at half alpha.
  EXPECT_FLOAT_EQ(DisplayAt(&w, 25.0f), -0.5f);
  EXPECT_EQ(kpGet3DControl(), 0xC22u);
  // A flyer draws no disc.
  EXPECT_FLOAT_EQ(DisplayAt(&w, 25.0f, pathFlyerDisplay), 1.0f);
  EXPECT_EQ(kpGet3DControl(), 0x402u);
  // Behind the camera: hidden, nothing drawn.
  EXPECT_FLOAT_EQ(DisplayAt(&w, -9.0f), 1.0f);
  // A negative depth sets only the hidden flag; the material is left as DisplayAt set it.
  EXPECT_EQ(w.flags, kWalkerHidden);
  // Not started: the view test only.
  w.flags = kWalkerNotStarted;
  EXPECT_FLOAT_EQ(DisplayAt(&w, 5.0f), 1.0f);
  EXPECT_EQ(kpGet3DControl(), 0u);
  // At depth 5 it is in view, so the hidden flag is not added, and the not-started flag stays for
  // the walker's own pass to clear.
  EXPECT_EQ(w.flags, kWalkerNotStarted);
}

// No common entries are written here, so there is no disc model to draw. The result beyond the
// near limit matches a flyer's: alpha 1 and control 0x402.
TEST_F(WalkerDisplayTest, WithoutTheDiscEntryOnlyTheModel) {
  PathWalker w{};
  w.tree = tree_.Root();
  stageMainView()->angle = 13653;
  pathWalkerGroupDisplay(nullptr);
  EXPECT_FLOAT_EQ(DisplayAt(&w, 25.0f), 1.0f);
  EXPECT_EQ(kpGet3DControl(), 0x402u);
}

}  // namespace
