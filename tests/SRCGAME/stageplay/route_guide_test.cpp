// The route guide over kit routes placed in the image, a stand-in player task 106 moved by hand, and the
// real arrow panel (task 90) under a stand-in runner; frames through the task system.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "KAPPO/kpGeometry.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/enemies/enemyHooks.h"
#include "SRCGAME/framework/relocate.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/stageplay/GAMECLEAR.h"
#include "SRCGAME/stageplay/install.h"
#include "SRCGAME/stageplay/noticePanel.h"
#include "SRCGAME/stageplay/objectResource.h"
#include "SRCGAME/stageplay/routeGuide.h"
#include "SRCGAME/stages/stageHooks.h"
#include "hud_fixture.h"
#include "kit/chara_common_writer.h"
#include "kit/route_guide_writer.h"
#include "stageplay_fixture.h"
#include "stageplay_wraps.h"

namespace {

class RouteGuideTest : public sptest::StagePlayTest {
 protected:
  void SetUp() override {
    StagePlayTest::SetUp();
    // The path position is a global and is not tied to the guide task, so it goes back to -1 here;
    // otherwise a path from an earlier test could carry over.
    routeGuidePathPosition = -1;
    taskCreate(
        nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(TaskRecord) + 64, kTaskIdRunner, 0);
    player_ = reinterpret_cast<CharaRecord*>(taskCreate(
        nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(CharaRecord), kTaskIdPlayer, 0));
    // The first start makes the guide and the second must answer null, so two guides can never
    // compete for the same globals.
    ASSERT_NE(routeGuideStart(nullptr), nullptr);
    EXPECT_EQ(routeGuideStart(nullptr), nullptr) << "one guide";
  }
  // The check comes after the base teardown, because the global pointer has to be null by the time
  // the tasks are gone. A stale pointer would reach the next test.
  void TearDown() override {
    StagePlayTest::TearDown();
    EXPECT_EQ(routeGuideTask, nullptr);
  }
  static RouteGuideTask* Guide() { return routeGuideTask; }
  // The route's records are placed in arena_, a fixture member, so they stay in place for as long
  // as the test's guide reads them.
  void Use(const kit::RouteSpec& spec) { routeGuideSetRoute(kit::PlaceRouteGuide(arena_, spec)); }
  void At(float x, float z) { player_->position = {x, 0.0f, z}; }
  // One frame with an offer when offer is set.
  void Step(bool offer = true) {
    // The 7 and 9 are the values the tests later read back, from offeredA and from
    // routeGuideGetTarget. An offer also keeps the guiding alive; Step(false) lets the count of
    // frames without one run on.
    if (offer) routeGuideReportTarget(7, 9, 50.0f);
    Frame();
  }
  static s32 Notice() { return noticePanelGetNotice(); }
  static const NoticePanelTask* Panel() {
    return reinterpret_cast<const NoticePanelTask*>(taskGet(kTaskIdNoticePanel));
  }
  // A chain of n points with a zone mark held by point 0, its zone left of the chain.
  static kit::RouteSpec ChainWithZoneMark(s32 n) {
    // The chain's points lie 100 apart along x, starting at 0. The zone sits around x -30, so a
    // player on point 0 is on the last leg but not yet in the zone.
    kit::RouteSpec spec = kit::ChainRoute(n);
    spec.marks.push_back({kit::ZoneMark(0, -30.0f, 0.0f, 10.0f), {}});
    return spec;
  }
  kit::ImageArena arena_{0x20F00000u, 0x20F80000u};
  CharaRecord* player_ = nullptr;
};

// The square runs from -50 to 50 on x and z. Its edges and corners count as inside, so x 50 passes
// and x 60 fails. The point (40, 40) is there because it falls in only one of the two triangles
// that make up the zone.
TEST(RouteZone, InsideOnTheEdgeOutsideAndTheSecondTriangle) {
  Point3 square[4];
  kit::SquareZone(square, 0.0f, 0.0f, 50.0f);
  Point3 ranged[4];
  kit::SquareZone(ranged, 0.0f, 0.0f, 50.0f);
  // Different heights at corners 0 and 1 switch the height test on: y 5 passes while 20 and -1
  // fail. In the flat square even y 500 passes.
  ranged[1].y = 10.0f;  // p0.y 0 to p1.y 10
  const struct {
    const Point3* zone;
    Point3 p;
    bool inside;
    const char* what;
  } cases[] = {
      {square, {0.0f, 0.0f, 0.0f}, true, "inside"},
      {square, {50.0f, 0.0f, 0.0f}, true, "on an edge"},
      {square, {-50.0f, 0.0f, -50.0f}, true, "on a corner"},
      {square, {60.0f, 0.0f, 0.0f}, false, "outside"},
      {square, {40.0f, 0.0f, 40.0f}, true, "only in the second triangle"},
      {square, {0.0f, 500.0f, 0.0f}, true, "equal heights test no height"},
      {ranged, {0.0f, 5.0f, 0.0f}, true, "within the height range"},
      {ranged, {0.0f, 20.0f, 0.0f}, false, "above the height range"},
      {ranged, {0.0f, -1.0f, 0.0f}, false, "below the height range"},
  };
  for (const auto& c : cases) EXPECT_EQ(routeZoneTest(&c.p, c.zone), c.inside) << c.what;
}

// A line is two end points of x, y and z. The diagonal goes from x 250 at z -50 to x 270 at z 50,
// so at z 0 it lies at x 260: a move from 200 to 300 crosses it, one that ends at 240 falls short,
// and at z 200 the line has already ended. The alongZ line has slope 0 by rule, equal to that of a
// move straight along x, and equal slopes never cross. A move from z -10 to z 40 has a slope of
// its own and crosses at z 15.
TEST(RouteLine, CrossedInOneDirectionAndEqualSlopesNever) {
  const float diagonal[6] = {250.0f, 0.0f, -50.0f, 270.0f, 0.0f, 50.0f};
  const float alongZ[6] = {250.0f, 0.0f, -50.0f, 250.0f, 0.0f, 50.0f};
  const float raised[6] = {250.0f, 0.0f, -50.0f, 270.0f, 10.0f, 50.0f};
  const struct {
    const float* line;
    Point3 from, to;
    bool crossed;
    const char* what;
  } cases[] = {
      {diagonal, {200, 0, 0}, {300, 0, 0}, true, "along +x"},
      {diagonal, {300, 0, 0}, {200, 0, 0}, false, "the wrong way"},
      {diagonal, {200, 0, 0}, {240, 0, 0}, false, "short of the line"},
      {diagonal, {200, 0, 200}, {300, 0, 200}, false, "past the line's end"},
      {alongZ, {200, 0, 0}, {300, 0, 0}, false, "a line along z counts as slope 0, as the move's"},
      {alongZ, {200, 0, -10}, {300, 0, 40}, true, "a sloped move crosses it"},
      {raised, {200, 5, 0}, {300, 5, 0}, true, "within the line's heights"},
      {raised, {200, 20, 0}, {300, 20, 0}, false, "above them"},
  };
  for (const auto& c : cases) EXPECT_EQ(routeLineCrossed(c.line, &c.from, &c.to), c.crossed) << c.what;
}

TEST_F(RouteGuideTest, ALinkZoneStartsTheSearchFromBothPointsWithTheirOwnDistances) {
  kit::RouteSpec spec = ChainWithZoneMark(6);
  // The player will stand about 45 units from point 3 and 63 from point 4, outside both of these
  // reaches, which leaves the link zone to start the search.
  spec.points[3].point.reach = spec.points[4].point.reach = 100.0f;  // 10 units about each point
  RouteLink link{};
  link.position = {350.0f, 0.0f, 0.0f};
  kit::SquareZone(link.zone, 350.0f, 0.0f, 50.0f);
  link.reach = 10000.0f;
  link.first = 3;
  link.second = 4;
  spec.links.push_back(link);
  Use(spec);
  At(340.0f, 20.0f);
  // The search is called directly and no frame runs first, so the guide's own copy of the player's
  // position has to be set by hand.
  Guide()->position = player_->position;
  routeGuideSearch(Guide(), -1);
  const Point3 p3{300.0f, 0.0f, 0.0f}, p4{400.0f, 0.0f, 0.0f};
  // Both ends of the link are seeded, each with its own distance to the player: the offset is 40
  // by 20 from point 3 and 60 by 20 from point 4.
  EXPECT_FLOAT_EQ(routeGuideSearchTable[3].distance, kpDistancePointPoint(&p3, &player_->position));
  EXPECT_FLOAT_EQ(routeGuideSearchTable[4].distance, kpDistancePointPoint(&p4, &player_->position));
  // The path is stored goal first, and the position is the index of the point the player is at.
  // With five points it starts at 4 and counts down to 0 at the goal.
  ASSERT_EQ(routeGuidePathPosition, 4);
  const s8 path[] = {0, 1, 2, 3, 4};
  EXPECT_EQ(std::memcmp(routeGuidePath, path, sizeof path), 0) << "back from the goal to a, then b";
}

TEST_F(RouteGuideTest, WalkingThePathStepsAlongItAndAPointOffItSearchesAgain) {
  kit::RouteSpec spec = ChainWithZoneMark(5);
  kit::RoutePointSpec side{kit::SquarePoint(300.0f, 200.0f, 50.0f), {{3, 200.0f}}};
  spec.points.push_back(side);
  // Each point keeps its own neighbour list, so the link between point 3 and the side point 5 is
  // entered at both ends.
  spec.points[3].neighbours.push_back({5, 200.0f});
  Use(spec);
  At(400.0f, 0.0f);
  Step();
  EXPECT_EQ(Guide()->flags & kRouteGuideGuiding, kRouteGuideGuiding);
  ASSERT_EQ(routeGuidePathPosition, 4);
  ASSERT_NE(Panel(), nullptr) << "the first target makes the arrow panel";
  EXPECT_EQ(Notice(), 1);
  EXPECT_FLOAT_EQ(Panel()->target[0], 300.0f);
  routeGuideSearchTable[4].distance = 12345.0f;  // a search would clear it
  // Each step moves the player onto the next point of the path. At x 300 the position becomes 3
  // and the panel aims at x 200; the last turn, at x 100, gives position 1 and aims at 0.
  for (s32 x = 300; x >= 100; x -= 100) {
    At(static_cast<float>(x), 0.0f);
    Step();
    EXPECT_EQ(routeGuidePathPosition, x / 100);
    EXPECT_FLOAT_EQ(Panel()->target[0], static_cast<float>(x - 100));
  }
  EXPECT_FLOAT_EQ(routeGuideSearchTable[4].distance, 12345.0f) << "no search on the path";
  // Point 5 is not on the path 0, 1, 2, 3, 4, so the guide has to search again. The new path is 0,
  // 1, 2, 3, 5 with the player at index 4, and the next target is point 3 at x 300, z 0.
  At(300.0f, 200.0f);
  Step();
  EXPECT_NE(routeGuideSearchTable[4].distance, 12345.0f) << "off the path: searched from the point";
  ASSERT_EQ(routeGuidePathPosition, 4);
  EXPECT_EQ(routeGuidePath[4], 5);
  EXPECT_FLOAT_EQ(Panel()->target[0], 300.0f);
  EXPECT_FLOAT_EQ(Panel()->target[2], 0.0f);
}

// On point 0 there is no further point to aim at, so the target changes from the path to the
// mark's own position at x -30. Entering the mark's zone then takes the lock.
TEST_F(RouteGuideTest, TheLastLegAimsAtTheMarkAndAZoneLockHoldsWhileThePlayerStays) {
  Use(ChainWithZoneMark(3));
  At(100.0f, 0.0f);
  Step();
  At(0.0f, 0.0f);
  Step();
  EXPECT_EQ(Guide()->flags & kRouteGuideLastLeg, kRouteGuideLastLeg);
  EXPECT_EQ(Guide()->currentMark, 0);
  EXPECT_FLOAT_EQ(Panel()->target[0], -30.0f);
  At(-30.0f, 0.0f);
  Step();
  EXPECT_EQ(Guide()->flags & kRouteGuideLocked, kRouteGuideLocked);
  EXPECT_EQ(routeGuideLocked, 1);
  EXPECT_EQ(Notice(), 2);
  // The mark starts at 5 so that the 0 read back must have been written by the getter. The getter
  // answers 0 while a lock is held; with a guide but no lock it answers -1.
  s32 a = 0, b = 0, mark = 5;
  EXPECT_EQ(routeGuideGetTarget(&a, &b, &mark), 0);
  EXPECT_EQ(a, 7);
  EXPECT_EQ(b, 9);
  EXPECT_EQ(mark, 0);
  // Offers while locked are ignored.
  routeGuideReportTarget(1, 2, 1.0f);
  EXPECT_EQ(Guide()->request, 0);
  EXPECT_EQ(Guide()->offeredA, 7);
  // The 200 frames are more than the 150 a line lock lasts, which shows that a zone lock is held
  // by the player's presence and not by a count.
  for (s32 i = 0; i < 200; ++i) Step(false);
  EXPECT_EQ(routeGuideLocked, 1) << "still in the zone";
  At(0.0f, 0.0f);
  Step(false);
  EXPECT_EQ(routeGuideLocked, 0);
  EXPECT_EQ(Guide()->flags & kRouteGuideLocked, 0);
}

// The mark's line passes x 260 at z 0 and counts only when crossed towards +x. The player
// therefore starts beyond it at 300, goes back to 200 without a lock, and takes the lock on the
// return to 300.
TEST_F(RouteGuideTest, ALineMarkLocksOnlyTheOneWayAndUnlocksAtFrame151) {
  kit::RouteSpec spec = kit::ChainRoute(5);
  spec.marks.push_back({kit::LineMark(2, 250.0f, -50.0f, 270.0f, 50.0f), {}});
  Use(spec);
  At(300.0f, 0.0f);
  Step();
  At(200.0f, 0.0f);
  Step();
  EXPECT_EQ(routeGuideLocked, 0) << "crossed the wrong way";
  At(300.0f, 0.0f);
  Step();
  ASSERT_EQ(routeGuideLocked, 1);
  EXPECT_EQ(Guide()->currentMark, 0);
  // The player stays put here, so only the frame count can end the lock: it holds through frame
  // 150 and is gone at the next.
  for (s32 frame = 1; frame <= 150; ++frame) Step(false);
  EXPECT_EQ(routeGuideLocked, 1);
  Step(false);
  EXPECT_EQ(routeGuideLocked, 0) << "a line lock ends at frame 151";
}

// Guiding outlives the offers by a fixed count: 900 steps bring the count to 900, which is not yet
// above the limit, and one more step ends it.
TEST_F(RouteGuideTest, NineHundredFramesWithoutOffersEndGuidingAndRemoveThePanel) {
  Use(ChainWithZoneMark(4));
  At(300.0f, 0.0f);
  Step();
  ASSERT_NE(Panel(), nullptr);
  // The frame that starts guiding counts 0; it ends once the count is above 900.
  for (s32 i = 0; i < 900; ++i) Step(false);
  EXPECT_EQ(Guide()->flags & kRouteGuideGuiding, kRouteGuideGuiding);
  EXPECT_EQ(Notice(), 3) << "notice 3 after 150 frames shown";
  Step(false);
  EXPECT_EQ(Guide()->flags & kRouteGuideGuiding, 0);
  // The panel is given one more frame to go after guiding ends before the test looks for it.
  Frame();
  EXPECT_EQ(Panel(), nullptr);
}

// Clearing point 1's list cuts the chain, so from point 3 the search finds no way to the mark at
// point 0. A failure shows as -1 in the first path entry with position 0. Position 0 alone is no
// sign of it, since a path that has reached its goal has that position too.
TEST_F(RouteGuideTest, AFailedSearchAimsAtNothing) {
  kit::RouteSpec spec = ChainWithZoneMark(4);
  spec.points[1].neighbours.clear();
  spec.points[2].neighbours = {{1, 100.0f}, {3, 100.0f}, {99, 1.0f}};  // 99: no such point, passed over
  spec.marks.push_back({kit::ZoneMark(200, 0.0f, 900.0f, 1.0f), {}});  // its point is no point
  Use(spec);
  At(300.0f, 0.0f);
  Step();
  EXPECT_EQ(routeGuidePath[0], -1);
  EXPECT_EQ(routeGuidePathPosition, 0);
  EXPECT_EQ(Panel(), nullptr) << "no target, no panel";
  EXPECT_EQ(Guide()->flags & kRouteGuideLastLeg, 0);
}

// The limit is 128 for points and for marks alike. One entry too many refuses the whole route:
// with 129 marks even the two valid points are dropped, and the guide is left with counts of 0.
TEST_F(RouteGuideTest, RoutesOverTheLimitsAreRefused) {
  Use(kit::ChainRoute(128));
  EXPECT_EQ(Guide()->pointCount, 128);
  Use(kit::ChainRoute(129));
  EXPECT_EQ(Guide()->pointCount, 0);
  EXPECT_EQ(Guide()->points, nullptr);
  kit::RouteSpec marks = kit::ChainRoute(2);
  for (s32 i = 0; i < 129; ++i) marks.marks.push_back({kit::ZoneMark(0, 0.0f, 0.0f, 1.0f), {}});
  Use(marks);
  EXPECT_EQ(Guide()->markCount, 0);
  EXPECT_EQ(Guide()->pointCount, 0);
  // A point list that runs to the image's end without its end entry stops there.
  RoutePoint* tail = static_cast<RoutePoint*>(kit::ImageArena::At(host::kNominalImageBase + host::kImageSize - 2 * 72));
  // The two points fill the last 144 bytes of the image, so the count of 2 can only come from
  // stopping at the image's end.
  for (s32 i = 0; i < 2; ++i) tail[i] = kit::SquarePoint(0.0f, 0.0f, 1.0f);
  RouteRecord record{tail, nullptr, nullptr, nullptr};
  routeGuideSetRoute(arena_.Put(record));
  EXPECT_EQ(Guide()->pointCount, 2);
  // A null route is accepted and leaves no current mark, which is written as -1.
  routeGuideSetRoute(nullptr);
  EXPECT_EQ(Guide()->currentMark, -1);
}

TEST_F(RouteGuideTest, TheGetterWithoutAGuideAnswersMinusOneAndTheInstallFillsTheEntries) {
  taskKill(&Guide()->task);
  // The kill needs a frame to take effect; only then is the global pointer null and the getter in
  // its no-guide case.
  Frame();
  ASSERT_EQ(routeGuideTask, nullptr);
  s32 a = 3, b = 4, mark = 5;
  EXPECT_EQ(routeGuideGetTarget(&a, &b, &mark), -1);
  EXPECT_EQ(a + b + mark, 12) << "the outputs untouched";
  routeGuideReportTarget(1, 1, 1.0f);  // no guide: nothing

  // From here the guide is reached through the hook tables, so a missing entry or one filled with
  // the wrong function would show in the answers.
  InstallStagePlay();
  TaskRecord* guide = stageHooks().routeGuideStart(nullptr);
  ASSERT_NE(guide, nullptr);
  EXPECT_EQ(enemyHooks().routeGuideLocked(), 0);
  enemyHooks().routeGuideReportTarget(2, 3, 10.0f);
  EXPECT_EQ(Guide()->offeredA, 2);
  // An offer alone does not give a target: without a lock the getter still answers -1.
  EXPECT_EQ(stageHooks().routeGuideGetTarget(&a, &b, &mark), -1);
  EXPECT_EQ(stageHooks().routeGuideState(guide), 0);
  // The hook tables are global, so they are put back to keep the installed entries out of later
  // tests.
  enemyHooksReset();
  stageHooksReset();
}

}  // namespace

namespace {

constexpr u32 kMarkerMotion = 0x0EE70;  // resource 37's value
constexpr u32 kLengthMotion = 0x0C4F8;  // resource 2's value

// Adds what drawing needs to the guide fixture: a common block with two motions for the resources
// to point at, and active recorders for the model and frame draws.
class RouteDrawTest : public RouteGuideTest {
 protected:
  void SetUp() override {
    RouteGuideTest::SetUp();
    kit::CharaCommonSpec spec;
    // The block is written first because the two motions are then placed inside it. Their lengths
    // differ, 8 and 5, so the point where the frame counter wraps tells which one it follows.
    kit::WriteCharaCommonBlock(spec);
    *ImagePtr<ZbMotion>(kCommonBlockAddress + kMarkerMotion) = ZbMotion{0, 8, nullptr};
    *ImagePtr<ZbMotion>(kCommonBlockAddress + kLengthMotion) = ZbMotion{0, 5, nullptr};
    playwraps::recorded() = playwraps::Recorded{};
    playwraps::recorded().active = true;
    hudtest::recorded() = hudtest::Recorded{};
    hudtest::recorded().active = true;
  }
  // The common block lies at a fixed image address that outlasts the test, so its header is zeroed
  // to keep later tests from finding this block.
  void TearDown() override {
    playwraps::recorded() = playwraps::Recorded{};
    hudtest::recorded() = hudtest::Recorded{};
    std::memset(ImagePtr<void>(kCommonBlockAddress), 0, sizeof(CommonBlockHeader));
    RouteGuideTest::TearDown();
  }
};

TEST_F(RouteDrawTest, MarkersRouteModelAndTheArrowsGrowAndShrink) {
  kit::RouteSpec spec = ChainWithZoneMark(3);
  const RouteMarker marker{{1.0f, 2.0f, 3.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}};
  spec.marks[0].markers = {marker, marker};
  spec.model = static_cast<ObjectNode*>(arena_.Bytes(52));
  Use(spec);
  Frame();
  EXPECT_TRUE(playwraps::recorded().frameDraws.empty()) << "nothing drawn before guiding";
  At(100.0f, 0.0f);
  Step();
  At(0.0f, 0.0f);
  std::vector<s32> frames;
  // The list is emptied before each step, so the two draws counted are one frame's two markers.
  // The frames begin at 1 because a guided step has already run at x 100, and 4 followed by 0
  // shows a cycle of 5, not the marker motion's 8.
  for (s32 i = 0; i < 7; ++i) {
    playwraps::recorded().frameDraws.clear();
    Step();
    ASSERT_EQ(playwraps::recorded().frameDraws.size(), 2u);
    frames.push_back(playwraps::recorded().frameDraws[0].frame);
  }
  EXPECT_EQ(frames, (std::vector<s32>{1, 2, 3, 4, 0, 1, 2})) << "wrapping at resource 2's length";
  const playwraps::FrameDraw& d = playwraps::recorded().frameDraws[1];
  ObjectNode* model = nullptr;
  void* motion = nullptr;
  objectResourceGet(37, &model, nullptr, &motion);
  EXPECT_EQ(d.root, model);
  EXPECT_EQ(d.motion, motion);
  EXPECT_EQ(d.mode, 2);
  EXPECT_NE(std::find(hudtest::recorded().models.begin(), hudtest::recorded().models.end(), spec.model),
            hudtest::recorded().models.end());

  ASSERT_EQ(Guide()->flags & kRouteGuideLastLeg, kRouteGuideLastLeg);
  ASSERT_NE(Panel(), nullptr);
  auto* panel = reinterpret_cast<NoticePanelTask*>(taskGet(kTaskIdNoticePanel));
  // With the shown flag cleared, the next draw has to treat the arrow as newly coming into view.
  // The mark is then moved by hand, to z 100 for in front and to z -100 for behind.
  Guide()->flags &= ~kRouteGuideArrowShown;
  ScopedMatrix level(true);
  Guide()->marks[0].position = {0.0f, 0.0f, 100.0f};
  panel->arrowMode = 0;
  routeGuideDraw(&Guide()->task);
  EXPECT_EQ(panel->arrowMode, 3) << "in front: the arrow grows";
  // The mode is zeroed while the shown flag stays set. The second draw leaves it at 0, so the grow
  // request is made on the change and not on each draw.
  panel->arrowMode = 0;
  routeGuideDraw(&Guide()->task);
  EXPECT_EQ(panel->arrowMode, 0) << "once";
  Guide()->marks[0].position = {0.0f, 0.0f, -100.0f};
  routeGuideDraw(&Guide()->task);
  EXPECT_EQ(panel->arrowMode, 2) << "behind: it shrinks";
  EXPECT_EQ(Guide()->flags & kRouteGuideArrowShown, 0);
}

}  // namespace
