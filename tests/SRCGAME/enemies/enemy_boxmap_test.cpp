// Box lookup, route planning toward and away from a target, and the six trigger tests, on kit-made maps
// and trigger data in the image.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "KAPPO/kpMatrix.h"
#include "SRCGAME/enemies/enemyBoxMap.h"
#include "enemies_fixture.h"

namespace {

using enemytest::EnemyTest;

// The two blocks sit 0x10000 bytes apart in the image, so a map and trigger data can be written
// side by side as long as the map stays below that size.
constexpr u32 kMapAt = 0x20400000;
constexpr u32 kTriggerAt = 0x20410000;

using Nodes = std::vector<std::pair<s32, s32>>;

// A row of n boxes of size 10 along x, each linked to its neighbours.
std::vector<kit::EnemyBoxSpec> Row(int n) { return kit::EnemyBoxGrid(n, 1, 10.0f); }

// Ties one record to a group and to the fixture's player, then offers helpers used in a fixed
// order: Use installs a map, Place puts the record on it, a planner call fills the ring, and Route
// reads the result back.
class BoxMapTest : public EnemyTest {
 protected:
  // The base runs first because player_ is used below. The parent link matters to the trigger
  // tests, which look for the done bit in group_. With lastTargetBox at -1, a target in any real
  // box counts as a change of box, so the first call plans a route.
  void SetUp() override {
    EnemyTest::SetUp();
    group_.task.exec = enemyGroupExec;
    record_.task.parent = &group_.task;
    record_.player = &player_->task;
    record_.lastTargetBox = -1;
    record_.boxIndex = -1;
    record_.targetPoint = &player_->position;
  }
  // The ring belongs to the record and is given back before the base tears down. Tests that never
  // call Place still have a null ring here.
  void TearDown() override {
    enemyRouteRingFree(record_.routeRing);
    EnemyTest::TearDown();
  }
  void Use(const std::vector<kit::EnemyBoxSpec>& boxes) { enemyBoxMapSet(kit::WriteEnemyBoxMap(kMapAt, boxes)); }
  // Places the record with a fresh ring, as a record's init does.
  void Place(const Point3& p) {
    // One ring serves the whole test. A second Place resets only the start node and the cursor, so
    // later nodes keep the previous route, and lastTargetBox is left as it was.
    if (!record_.routeRing) record_.routeRing = enemyRouteRingAlloc();
    record_.routeCursor = record_.routeRing;
    record_.position = p;
    // Reads the global map, so Use or enemyBoxMapSet must come before Place. A point outside every
    // box leaves -1 in both the record and the start node.
    record_.boxIndex = enemyBoxMapFind(enemyBoxMap, &p);
    record_.routeRing->box = record_.boxIndex;
  }
  // (box, portal flag) from the cursor up to the end mark.
  std::vector<std::pair<s32, s32>> Route() const {
    std::vector<std::pair<s32, s32>> out;
    const RouteNode* n = record_.routeCursor;
    // The ring is closed, so the node count bounds the walk in case a route has no end mark (a
    // negative box).
    for (int i = 0; i < kRouteRingNodes && n->box >= 0; ++i, n = n->next) out.push_back({n->box, n->flag});
    return out;
  }
  const EnemyBox& Box(s32 i) const { return enemyBoxMap->boxes[i]; }

  EnemyGroup group_{};
  EnemyRecord record_{};
};

TEST_F(BoxMapTest, LookupTakesMinInclusiveMaxExclusiveAndTheFirstBox) {
  std::vector<kit::EnemyBoxSpec> boxes = Row(2);
  kit::EnemyBoxSpec overlap;
  overlap.min = {5, -10, 0};
  overlap.max = {15, 10, 10};
  boxes.push_back(overlap);
  // Box 99 does not exist in this map. The link is there to show that a lookup goes by the bounds
  // and is not disturbed by a bad link.
  boxes[0].links.insert(boxes[0].links.begin(), EnemyBoxLink{99, {0, 0, 0}});
  const BoxMap* map = kit::WriteEnemyBoxMap(kMapAt, boxes);
  const struct {
    Point3 p;
    s32 box;
  } cases[] = {
      {{0, 0, 0}, 0},    // min corner
      {{10, 0, 5}, 1},   // max face of box 0: the neighbour
      {{7, 0, 5}, 0},    // in boxes 0 and 2: the lower index
      {{12, 0, 5}, 1},   // in boxes 1 and 2
      {{20, 0, 5}, -1},  // max face of the last box
      {{5, 10, 5}, -1},  // max y
      {{5, 0, -0.1f}, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(enemyBoxMapFind(map, &c.p), c.box) << c.p.x << " " << c.p.y << " " << c.p.z;
  EXPECT_EQ(enemyBoxMapFind(nullptr, &cases[0].p), -1);
}

TEST_F(BoxMapTest, AMapWithAMatrixTransformsThePointFirst) {
  Matrix44 m;
  kpUnitMatrix(&m);
  // The matrix carries world points into map space: x = 115 becomes 15, inside box 1 (10 to 20),
  // while x = 15 becomes -85, outside the row.
  kpTranslate(&m, -100.0f, 0.0f, 0.0f);
  const BoxMap* map = kit::WriteEnemyBoxMap(kMapAt, Row(2), &m);
  const Point3 moved{115, 0, 5}, plain{15, 0, 5};
  EXPECT_EQ(enemyBoxMapFind(map, &moved), 1);
  EXPECT_EQ(enemyBoxMapFind(map, &plain), -1);
}

TEST_F(BoxMapTest, MapsWithoutUsableBoxesHoldNoPoint) {
  const Point3 p{5, 0, 5};
  BoxMap* map = kit::WriteEnemyBoxMap(kMapAt, Row(2));
  map->count = 0;
  EXPECT_EQ(enemyBoxMapFind(map, &p), -1);
  map->count = -3;
  EXPECT_EQ(enemyBoxMapFind(map, &p), -1);
  // Boxes that run past the image's end, and boxes outside it.
  map->count = 0x7FFFFFFF;
  EXPECT_EQ(enemyBoxMapFind(map, &p), -1);
  // This box does contain p, so a lookup that read it would answer 0. The expected -1 comes from
  // where the array lives, not from its bounds.
  static EnemyBox outside[1] = {{{0, -10, 0}, {10, 10, 10}, {5, 0, 5}, 0, nullptr}};
  map->count = 1;
  map->boxes = outside;
  EXPECT_EQ(enemyBoxMapFind(map, &p), -1);
  // A matrix outside the image.
  map = kit::WriteEnemyBoxMap(kMapAt, Row(2));
  static Matrix44 hostMatrix;
  map->matrix = &hostMatrix;
  EXPECT_EQ(enemyBoxMapFind(map, &p), -1);
}

TEST_F(BoxMapTest, TheRingIsOneClosedBlockOfEmptyNodes) {
  RouteNode* ring = enemyRouteRingAlloc();
  ASSERT_NE(ring, nullptr);
  for (s32 i = 0; i < kRouteRingNodes; ++i) {
    EXPECT_EQ(ring[i].box, -1);
    // The modulo makes the last node point back to the first, which closes the ring.
    EXPECT_EQ(ring[i].next, &ring[(i + 1) % kRouteRingNodes]);
  }
  enemyRouteRingFree(ring);
  EXPECT_EQ(enemyRouteRingAlloc(0), nullptr);
}

// The planner answers 0 when the target shares the record's box, 1 when it lies in another box,
// and 2 when it is in none. Each hop adds two nodes that name the box being entered: its portal
// (flag 1), then its centre (flag 0). Two hops therefore give 1 + 2 * 2 = 5 nodes.
TEST_F(BoxMapTest, RoutesOnSmallMaps) {
  Use(Row(4));
  Place(Box(0).centre);
  // Same box: straight for the target.
  player_->position = {2, 0, 2};
  EXPECT_EQ(enemyRouteToTarget(&record_), 0);
  EXPECT_EQ(Route(), (Nodes{{0, 0}}));
  EXPECT_EQ(record_.routeCursor->point, &Box(0).centre);
  // A neighbour.
  player_->position = {15, 0, 5};
  EXPECT_EQ(enemyRouteToTarget(&record_), 1);
  EXPECT_EQ(Route(), (Nodes{{0, 0}, {1, 1}, {1, 0}}));
  // Node points refer to the map's own data rather than to copies, so the map must stay in place
  // while a route is in use.
  EXPECT_EQ(record_.routeCursor->next->point, &enemyBoxMap->boxes[0].links[0].portal);
  // Two hops.
  Place(Box(0).centre);
  player_->position = {25, 0, 5};
  EXPECT_EQ(enemyRouteToTarget(&record_), 1);
  EXPECT_EQ(Route(), (Nodes{{0, 0}, {1, 1}, {1, 0}, {2, 1}, {2, 0}}));
  EXPECT_EQ(record_.lastTargetBox, 2);
  // Outside the map.
  player_->position = {500, 0, 5};
  EXPECT_EQ(enemyRouteToTarget(&record_), 2);
  EXPECT_EQ(record_.routeCursor->box, -1);
  EXPECT_EQ(record_.lastTargetBox, -1);
}

TEST_F(BoxMapTest, ADeadEndIsLeftAndALinkOutOfTheMapSkipped) {
  // Box 0 leads to 1 (a dead end whose only link goes back, its portal nearest the target) and to 2,
  // which leads on to the target box 3; a link to box 99 comes first.
  std::vector<kit::EnemyBoxSpec> b(4);
  for (int i = 0; i < 4; ++i) {
    b[i].min = {static_cast<float>(i) * 10, -10, 0};
    b[i].max = {static_cast<float>(i) * 10 + 10, 10, 10};
  }
  // The portal to box 1 lies exactly on the target, at distance 0, while the one to box 2 is about
  // 35 away. A search that prefers the nearest portal enters box 1 first and has to back out, and
  // the expected route keeps no trace of it.
  b[0].links = {{99, {0, 0, 0}}, {1, {35, 0, 5}}, {2, {0, 0, 9}}};
  b[1].links = {{0, {10, 0, 5}}};
  b[2].links = {{3, {30, 0, 5}}};
  Use(b);
  Place(Box(0).centre);
  player_->position = {35, 0, 5};
  EXPECT_EQ(enemyRouteToTarget(&record_), 1);
  EXPECT_EQ(Route(), (Nodes{{0, 0}, {2, 1}, {2, 0}, {3, 1}, {3, 0}}));
}

TEST_F(BoxMapTest, ACycleIsNotWalkedTwiceAndNoRouteLeavesTheCentre) {
  // 0-1-2-3 around a square, 2 leading on to 4; 5 is not reachable.
  std::vector<kit::EnemyBoxSpec> b = kit::EnemyBoxGrid(2, 2, 10.0f);
  kit::EnemyBoxSpec four, five;
  four.min = {20, -10, 10};
  four.max = {30, 10, 20};
  five.min = {50, -10, 0};
  five.max = {60, 10, 10};
  b.push_back(four);
  b.push_back(five);
  // Box 4 can be entered only through this link from box 3. Box 5 gets no link at all.
  b[3].links.push_back({4, {20, 0, 15}});
  Use(b);
  Place(Box(0).centre);
  player_->position = {25, 0, 15};
  EXPECT_EQ(enemyRouteToTarget(&record_), 1);
  const Nodes route = Route();
  // The way round the square is left open, so only a minimum length, both ends and the absence of
  // repeated centres are checked. The assertion also keeps front and back off an empty vector.
  ASSERT_GE(route.size(), 5u);
  EXPECT_EQ(route.front(), (std::pair<s32, s32>{0, 0}));
  EXPECT_EQ(route.back(), (std::pair<s32, s32>{4, 0}));
  std::vector<s32> centres;
  for (const auto& n : route)
    if (n.second == 0) centres.push_back(n.first);
  for (size_t i = 0; i < centres.size(); ++i)
    for (size_t j = i + 1; j < centres.size(); ++j) EXPECT_NE(centres[i], centres[j]);

  Place(Box(0).centre);
  player_->position = {55, 0, 5};
  // The answer is still 1 when no path exists. Only the route, cut down to the start centre, tells
  // the two cases apart.
  EXPECT_EQ(enemyRouteToTarget(&record_), 1);
  EXPECT_EQ(Route(), (Nodes{{0, 0}}));
}

// Reaching box 39 in full would take 1 + 2 * 39 = 79 nodes. The planner has to cut the route short
// and still leave room for the end mark.
TEST_F(BoxMapTest, ARouteLongerThanTheRingEndsBeforeItsStart) {
  Use(Row(40));
  Place(Box(0).centre);
  // The ring held a longer route before: every node names a box.
  RouteNode* n = record_.routeRing;
  // With every node naming a box, no old end mark can stop Route by luck; the planner must write
  // its own.
  for (s32 i = 0; i < kRouteRingNodes; ++i, n = n->next) {
    n->box = 7;
    n->flag = 0;
  }
  // The loop above also overwrote the start node, which has to name the record's box again before
  // planning.
  record_.routeRing->box = 0;
  player_->position = {395, 0, 5};
  EXPECT_EQ(enemyRouteToTarget(&record_), 1);
  const Nodes route = Route();
  ASSERT_LT(route.size(), static_cast<size_t>(kRouteRingNodes));
  ASSERT_GE(route.size(), 50u);
  for (size_t i = 0; i < route.size(); ++i) {
    // Node 0 is the centre of box 0, then each box takes two nodes: i = 1 gives box 1 with flag 1,
    // i = 2 gives box 1 with flag 0, i = 3 gives box 2 with flag 1.
    EXPECT_EQ(route[i].first, static_cast<s32>((i + 1) / 2)) << i;
    EXPECT_EQ(route[i].second, static_cast<s32>(i % 2)) << i;
  }
  // The end mark follows, and the walk stops before the start node comes round again.
  const RouteNode* end = record_.routeCursor;
  for (size_t i = 0; i < route.size(); ++i) end = end->next;
  EXPECT_EQ(end->box, -1);
  EXPECT_NE(end, record_.routeRing + 1);
}

TEST_F(BoxMapTest, ARecordBetweenTheFirstTwoPointsSkipsTheFirst) {
  Use(Row(3));
  // At x = 9 the record is past box 0's centre (x = 5) but short of the face at x = 10. The cursor
  // moves on to the portal, so the record does not turn back to the centre first.
  Place({9, 0, 5});
  player_->position = {25, 0, 5};
  EXPECT_EQ(enemyRouteToTarget(&record_), 1);
  EXPECT_EQ(Route(), (Nodes{{1, 1}, {1, 0}, {2, 1}, {2, 0}}));
}

TEST_F(BoxMapTest, PlanningOnlyWhenTheTargetChangesBox) {
  Use(Row(4));
  Place(Box(0).centre);
  player_->position = {25, 0, 5};
  EXPECT_EQ(enemyRouteToTarget(&record_), 1);
  RouteNode* cursor = record_.routeCursor;
  cursor->next->next->box = 77;  // a mark a second plan would overwrite
  // From x = 25 to 28 the target stays in box 2, so the mark survives. The move to x = 35 enters
  // box 3 and brings a new plan. The return value is 1 either way, which is why the mark is
  // needed.
  player_->position = {28, 0, 2};
  EXPECT_EQ(enemyRouteToTarget(&record_), 1);
  EXPECT_EQ(cursor->next->next->box, 77);
  player_->position = {35, 0, 5};
  EXPECT_EQ(enemyRouteToTarget(&record_), 1);
  EXPECT_EQ(Route(), (Nodes{{0, 0}, {1, 1}, {1, 0}, {2, 1}, {2, 0}, {3, 1}, {3, 0}}));
}

TEST_F(BoxMapTest, TheEvadeRunsThreeBoxesAwayOnlyWithThePlayerClose) {
  Use(Row(6));
  Place(Box(1).centre);
  // The record stands at x = 15, so the player is 4 away: outside a radius of 3, inside a radius
  // of 10. Box 5 lies beyond the expected end, so the route stops because of its depth and not
  // because the row runs out.
  player_->position = {11, 0, 5};
  // Beyond the radius: the centre alone.
  EXPECT_EQ(enemyRouteEvade(&record_, 3.0f), 0);
  EXPECT_EQ(Route(), (Nodes{{1, 0}}));
  EXPECT_EQ(record_.targetPoint, &player_->position);
  // Within it: depth 3 on the far side, the target moved to the last box's centre.
  EXPECT_EQ(enemyRouteEvade(&record_, 10.0f), 1);
  EXPECT_EQ(Route(), (Nodes{{1, 0}, {2, 1}, {2, 0}, {3, 1}, {3, 0}, {4, 1}, {4, 0}}));
  EXPECT_EQ(record_.targetPoint, &Box(4).centre);
  // Outside every box.
  record_.position = {-50, 0, 5};
  // The player is 61 away, well within this radius, so the 0 comes from the record having no box.
  EXPECT_EQ(enemyRouteEvade(&record_, 1000.0f), 0);
  EXPECT_EQ(record_.boxIndex, -1);
}

TEST_F(BoxMapTest, RecordFindBoxStoresTheBox) {
  Use(Row(3));
  Place({-5, 0, 5});
  record_.position = {25, 0, 5};
  EXPECT_EQ(enemyRecordFindBox(&record_), 1);
  EXPECT_EQ(record_.boxIndex, 2);
  EXPECT_EQ(record_.routeRing->box, 2);
  record_.position = {-5, 0, 5};
  // A failed lookup answers 0 and keeps the last known box, unlike the evade call, which stores
  // -1.
  EXPECT_EQ(enemyRecordFindBox(&record_), 0);
  EXPECT_EQ(record_.boxIndex, 2);
}

TEST_F(BoxMapTest, LinksOutsideTheImageLeadNowhere) {
  BoxMap* map = kit::WriteEnemyBoxMap(kMapAt, Row(3));
  auto* boxes = const_cast<EnemyBox*>(map->boxes);
  // The link itself is valid, leading to box 1 through the right face; only its address lies
  // outside the image. The planner treats box 0 as having no way out.
  static EnemyBoxLink host[1] = {{1, {10, 0, 5}}};
  boxes[0].links = host;
  enemyBoxMapSet(map);
  Place(Box(0).centre);
  player_->position = {15, 0, 5};
  EXPECT_EQ(enemyRouteToTarget(&record_), 1);
  EXPECT_EQ(Route(), (Nodes{{0, 0}}));
}

// ---- Triggers.

struct TriggerCase {
  // Becomes part of the generated test name, so it must be unique and made of letters and digits.
  const char* name;
  s32 mode;
  std::vector<float> data;  // an angle word is given as its float value
  // Start of the player's last movement; it matters to the crossing modes, 2 and 3.
  Point3 previous;
  Point3 player;
  // Goes into angles[1]; 0x8000 is half a turn.
  s32 yaw;
  // Expected both as the return value and as the group's done bit.
  s32 fired;
};

class TriggerTest : public BoxMapTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerTest, FiresAsTheModeSays) {
  const TriggerCase& c = GetParam();
  std::vector<u32> words;
  for (size_t i = 0; i < c.data.size(); ++i) {
    u32 w;
    // The cone's first word is an integer angle. Stored as a float, 4096 would be the bit pattern
    // 0x45800000 instead of 0x1000.
    if (c.mode == 1 && i == 0) {
      w = static_cast<u32>(static_cast<s32>(c.data[i]));
    } else {
      std::memcpy(&w, &c.data[i], 4);
    }
    words.push_back(w);
  }
  record_.triggerMode = c.mode;
  record_.triggerData = kit::WriteEnemyTriggerData(kTriggerAt, words.data(), words.size() * 4);
  // Mode 5 measures its quad from the record, so the record is moved off the origin to show that
  // its position counts.
  record_.position = c.mode == 5 ? Point3{100, 0, 100} : Point3{0, 0, 0};
  record_.angles[1] = c.yaw;
  record_.playerLastPosition = c.previous;
  player_->position = c.player;
  EXPECT_EQ(enemyRecordTriggerTest(&record_), c.fired);
  EXPECT_EQ(group_.doneBits & kGroupStepDone, c.fired);
}

// The quad's corners run as a strip: (c0, c1, c2) and (c3, c1, c2).
const std::vector<float> kQuad{0, 0, 10, 0, 0, 10, 10, 10};
// Corners are x, z pairs relative to the record, 10 wide and 2 deep. With the record at (100,
// 100), a player at (95, 99) has offset (-5, -1), which half a turn brings to (5, 1), inside the
// quad.
const std::vector<float> kLocal{0, 0, 10, 0, 0, 2, 10, 2};

// Height is ignored by the quad and radius cases: (3, 100, 4) is 5 away on the ground and fires on
// the edge, while (4, 0, 4) is about 5.7 away. For the cone, 4096 is 22.5 degrees, so a player at
// 45 degrees is out. The crossing line is x = 0; a move from x = -5 to 5 meets it at z = 2, and
// one ending at x = -1 stops short. Mode 3 accepts only the move towards positive x.
INSTANTIATE_TEST_SUITE_P(
    Modes, TriggerTest,
    ::testing::Values(TriggerCase{"QuadFirstTriangle", 0, kQuad, {}, {2, 50, 2}, 0, 1},
                      TriggerCase{"QuadSecondTriangle", 0, kQuad, {}, {8, 0, 8}, 0, 1},
                      TriggerCase{"QuadEdge", 0, kQuad, {}, {10, 0, 5}, 0, 1},
                      TriggerCase{"QuadOutside", 0, kQuad, {}, {11, 0, 5}, 0, 0},
                      TriggerCase{"ConeAhead", 1, {4096, 20}, {}, {0, 5, 10}, 0, 1},
                      TriggerCase{"ConeTooWide", 1, {4096, 20}, {}, {10, 0, 10}, 0, 0},
                      TriggerCase{"ConeTooFar", 1, {4096, 20}, {}, {0, 0, 30}, 0, 0},
                      TriggerCase{"ConeBehind", 1, {4096, 20}, {}, {0, 0, -10}, 0, 0},
                      TriggerCase{"Crossing", 2, {0, -10, 0, 10}, {-5, 0, 1}, {5, 0, 3}, 0, 1},
                      TriggerCase{"CrossingReversed", 2, {0, -10, 0, 10}, {5, 0, 3}, {-5, 0, 1}, 0, 1},
                      TriggerCase{"CrossingShort", 2, {0, -10, 0, 10}, {-5, 0, 1}, {-1, 0, 3}, 0, 0},
                      TriggerCase{"OneWay", 3, {0, -10, 0, 10}, {-5, 0, 1}, {5, 0, 3}, 0, 1},
                      TriggerCase{"OneWayReversed", 3, {0, -10, 0, 10}, {5, 0, 3}, {-5, 0, 1}, 0, 0},
                      // Equal absolute slopes never cross: parallel, at right angles, and a vertical line (slope 0)
                      // against a flat one.
                      TriggerCase{"Parallel", 2, {0, 0, 10, 10}, {0, 0, 1}, {10, 0, 11}, 0, 0},
                      TriggerCase{"RightAngle", 2, {0, 0, 10, 10}, {0, 0, 10}, {10, 0, 0}, 0, 0},
                      TriggerCase{"VerticalAndFlat", 2, {0, -10, 0, 10}, {-5, 0, 2}, {5, 0, 2}, 0, 0},
                      TriggerCase{"RadiusEdge", 4, {5}, {}, {3, 100, 4}, 0, 1},
                      TriggerCase{"RadiusOut", 4, {5}, {}, {4, 0, 4}, 0, 0},
                      TriggerCase{"LocalQuadTurned", 5, kLocal, {}, {95, 0, 99}, 0x8000, 1},
                      TriggerCase{"LocalQuadUnturnedPlace", 5, kLocal, {}, {105, 0, 101}, 0x8000, 0},
                      TriggerCase{"LocalQuadUnturned", 5, kLocal, {}, {105, 0, 101}, 0, 1}),
    [](const ::testing::TestParamInfo<TriggerCase>& info) { return std::string(info.param.name); });

TEST_F(BoxMapTest, TheSkipFlagCompletesTheStepWithoutATest) {
  record_.triggerMode = 4;
  // A zero radius with the player 100 away cannot fire, so the first answer of 1 can come only
  // from the skip flag.
  const float far = 0.0f;
  record_.triggerData = kit::WriteEnemyTriggerData(kTriggerAt, &far, 4);
  player_->position = {100, 0, 0};
  record_.flags = kEnemySkipStep;
  EXPECT_EQ(enemyRecordTriggerTest(&record_), 1);
  EXPECT_EQ(record_.flags & kEnemySkipStep, 0u);
  EXPECT_EQ(group_.doneBits & kGroupStepDone, 1);
  // The flag is used up by the first call. Clearing the done bit lets the second call show that
  // the ordinary test runs again and fails.
  group_.doneBits = 0;
  EXPECT_EQ(enemyRecordTriggerTest(&record_), 0);
  EXPECT_EQ(group_.doneBits, 0);
}

TEST_F(BoxMapTest, AModeOutsideTheTableAndDataOutsideTheImageAnswerZero) {
  const float radius = 1000.0f;
  record_.triggerData = kit::WriteEnemyTriggerData(kTriggerAt, &radius, 4);
  for (s32 mode : {9, -1, 6}) {
    record_.triggerMode = mode;
    EXPECT_EQ(enemyRecordTriggerTest(&record_), 0) << mode;
  }
  static const float hostRadius = 1000.0f;
  record_.triggerMode = 4;
  // The trigger data is held as a 32-bit address, so the host pointer is cut to its low 32 bits on
  // a 64-bit build.
  record_.triggerData = static_cast<u32>(reinterpret_cast<uintptr_t>(&hostRadius));
  EXPECT_EQ(enemyRecordTriggerTest(&record_), 0);
  // The flag is honoured before the mode and data are looked at, so the step completes even with
  // mode 9 and an address outside the image.
  record_.flags = kEnemySkipStep;
  record_.triggerMode = 9;
  EXPECT_EQ(enemyRecordTriggerTest(&record_), 1);
}

}  // namespace
