/*
 * Checks two services that work once a frame, the area type at a query point and the warp gates
 * that moving tasks cross, and then the install step that hooks them up. For the area type,
 * regions are set once, and each frame clears the query, takes a point, updates and reads the
 * result. For the gates, a frame reset empties both lists, gates and movers register, and the
 * match then writes each mover's out slot and work positions, plus a global offset for the player.
 * The lists and the region pointer are shared state, so the tests reset them before use.
 */
#include "OTHERS/mathWrap.h"
#include "SRCGAME/stages/install.h"
#include "stages_fixture.h"

namespace stagetest {
namespace {

using AreaTypeTest = StageTest;

// The regions overlap, so order decides. Point (5, 2, 5) lies in all three and gives 3. At (5, 7,
// 5) the first region's planes, which end at y = 5, reject it and the second gives 4. Bounds count
// as inside, and a point in no region gives 0.
TEST_F(AreaTypeTest, TheFirstRegionHoldingTheQueryPointGivesTheType) {
  const AreaTypeRegionList* list = kit::WriteRegions(
      arena, {{{0, 0, 0}, {10, 10, 10}, 3, false, {0, 0, 0}, {10, 5, 10}},  // the planes cut the box's top off
              {{0, 0, 0}, {10, 10, 10}, 4},
              {{0, 0, 0}, {20, 20, 20}, 5}});
  areaTypeSetRegions(list);
  struct Case {
    const char* name;
    Point3 point;
    s32 type;
  } const cases[] = {
      {"in the first", {5, 2, 5}, 3},
      {"in the box, outside the planes", {5, 7, 5}, 4},
      {"on the first's bound", {10, 5, 10}, 3},
      {"only in the last", {15, 15, 15}, 5},
      {"in none", {30, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    areaTypeClearQuery();
    areaTypeSetQueryPoint(&c.point);
    areaTypeUpdate();
    EXPECT_EQ(areaTypeCurrent(), c.type) << c.name;
  }
  // The last query of a frame wins.
  const Point3 first{15, 15, 15}, last{5, 2, 5};
  areaTypeClearQuery();
  areaTypeSetQueryPoint(&first);
  areaTypeSetQueryPoint(&last);
  areaTypeUpdate();
  EXPECT_EQ(areaTypeCurrent(), 3);
  // No query point this frame: 0.
  areaTypeClearQuery();
  areaTypeUpdate();
  EXPECT_EQ(areaTypeCurrent(), 0);
  // A query point is set again here, so the 0 that follows comes from the missing regions and not
  // from a missing query.
  areaTypeSetQueryPoint(&last);
  areaTypeClearRegions();
  areaTypeUpdate();
  EXPECT_EQ(areaTypeCurrent(), 0);
}

TEST_F(AreaTypeTest, RegionsRunningOffTheImageAreReadOnlyToItsEnd) {
  AreaTypeRegionList* list = kit::WriteRegions(arena, {{{0, 0, 0}, {10, 10, 10}, 2}});
  // The point used below matches no region, so nothing stops the walk early and it must be halted
  // by the end of the image.
  list->count = 1000000;
  areaTypeSetRegions(list);
  const Point3 outside{50, 50, 50};
  areaTypeSetQueryPoint(&outside);
  areaTypeUpdate();
  EXPECT_EQ(areaTypeCurrent(), 0);
  // This pointer lies outside the image altogether. The type is not checked again, only that the
  // two updates together left two asserts.
  list->regions = reinterpret_cast<const AreaTypeRegion*>(0x1000);
  areaTypeUpdate();
  EXPECT_EQ(asserts.size(), 2u);
}

class WarpGateTest : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    playerWarpOffset = {};
    gate0 = kit::Module0Gate(0);
    gate1 = kit::Module0Gate(1);
  }
  // A mover task with a work record.
  static TaskRecord* Mover(TaskId id) {
    TaskRecord* t = taskCreate(nullptr, nullptr, nullptr, nullptr, nullptr, sizeof(TaskRecord) + 64, id, 0);
    // The match writes the warp into the task's work record, so a mover needs one. The 64 spare
    // bytes behind the task record serve the killed-mover test.
    taskAttachWork(t, 0, -1);
    return t;
  }
  WarpGate gate0{}, gate1{};
  // A point of gate 0's first triangle, well inside it; Along gives points in front (d > 0) and behind
  // (the front faces the way the normal (-0.82, 0, -0.58) points).
  const Point3 centre0{205.67f, 519.19f, -1778.74f};
  Point3 Along(const Point3& p, float d) const { return {p.x - 0.82f * d, p.y, p.z - 0.58f * d}; }
};

TEST_F(WarpGateTest, AFrontCrossingGivesTheGatesOffset) {
  TaskRecord* player = Mover(kTaskIdPlayer);
  TaskRecord* other = Mover(300);
  const WarpGate* hitPlayer = nullptr;
  const WarpGate* hitOther = nullptr;
  warpGateFrameReset();
  warpGateRegister(&gate0);
  warpGateRegister(&gate1);
  // The segment runs from 10 units in front of the gate to 10 behind it, so both movers cross from
  // the front.
  const Point3 front = Along(centre0, 10), back = Along(centre0, -10);
  warpGateMoverRegister(&front, &back, &hitPlayer, kTaskIdPlayer);
  warpGateMoverRegister(&front, &back, &hitOther, 300);
  warpGateMatchAll();
  ASSERT_NE(hitPlayer, nullptr);
  EXPECT_FLOAT_EQ(hitPlayer->offset.y, -399.37f);
  EXPECT_FLOAT_EQ(player->work->position.y, -399.37f);
  // The second position gets the offset negated, while the first gets it as it is.
  EXPECT_FLOAT_EQ(player->work->secondPosition.y, 399.37f);
  EXPECT_FLOAT_EQ(playerWarpOffset.y, -399.37f);
  ASSERT_NE(hitOther, nullptr);
  EXPECT_FLOAT_EQ(other->work->position.y, -399.37f);
  EXPECT_EQ(warpGateOffset(hitOther)->y, -399.37f);

  // From behind nothing; the work position is cleared.
  playerWarpOffset = {};
  // The reset drops the gates as well as the movers, so gate 0 has to be registered again.
  warpGateFrameReset();
  warpGateRegister(&gate0);
  // The slot still points at the gate from the first pass, so the null below shows that a miss
  // clears it.
  warpGateMoverRegister(&back, &front, &hitPlayer, kTaskIdPlayer);
  warpGateMatchAll();
  EXPECT_EQ(hitPlayer, nullptr);
  EXPECT_EQ(player->work->position.y, 0.0f);
  EXPECT_EQ(playerWarpOffset.y, 0.0f);
}

TEST_F(WarpGateTest, AnEndOnThePlaneCountsAndTheFirstRegisteredGateWins) {
  TaskRecord* t = Mover(300);
  // A gate in the plane z = 0 over 0..10 in x and y, its front toward +z.
  WarpGate flat{};
  // The box is given some depth, since the flat gate itself has none in z.
  flat.box = {{0, 0, -1}, {10, 10, 1}};
  flat.corner[0] = {0, 0, 0};
  flat.corner[1] = {10, 0, 0};
  flat.corner[2] = {0, 10, 0};
  flat.corner[3] = {10, 10, 0};
  flat.normal = {0, 0, 1};
  flat.offset = {1, 2, 3};
  // The same plane and corners with another offset, so the offset alone tells which of the two
  // gates was taken.
  WarpGate second = flat;
  second.offset = {7, 7, 7};
  // The two triangles meet along x + y = 10. Point (3, 3) lies in the first, (8, 8) in the second
  // and (5, 5) on the shared edge, which must not fall between them.
  struct Case {
    const char* name;
    Point3 from, to;
    bool hit;
  } const cases[] = {
      {"ending on the plane", {3, 3, 5}, {3, 3, 0}, true},     {"starting on the plane", {3, 3, 0}, {3, 3, -5}, true},
      {"in the second triangle", {8, 8, 5}, {8, 8, -5}, true}, {"on the shared edge", {5, 5, 5}, {5, 5, -5}, true},
      {"from behind", {3, 3, -5}, {3, 3, 5}, false},           {"stopping short", {3, 3, 5}, {3, 3, 0.5f}, false},
      {"beside the gate", {12, 3, 5}, {12, 3, -5}, false},
  };
  for (const Case& c : cases) {
    // The slot starts out non-null so that a miss has to overwrite it.
    const WarpGate* hit = &flat;
    warpGateFrameReset();
    warpGateRegister(&flat);
    warpGateRegister(&second);
    warpGateMoverRegister(&c.from, &c.to, &hit, 300);
    warpGateMatchAll();
    EXPECT_EQ(hit != nullptr, c.hit) << c.name;
    if (!hit) continue;
    EXPECT_FLOAT_EQ(hit->offset.x, 1.0f) << c.name;
    EXPECT_FLOAT_EQ(t->work->position.z, 3.0f) << c.name;
    EXPECT_FLOAT_EQ(t->work->secondPosition.z, -3.0f) << c.name;
  }
}

// Twenty gates that nobody crosses fill the list, so the one gate that would be hit is refused.
// The eleventh mover is refused too, yet its slot must still become null.
TEST_F(WarpGateTest, ListsStopAtTenMoversAndTwentyGates) {
  for (TaskId id = 300; id < 311; ++id) Mover(id);
  const WarpGate* hits[11];
  const Point3 front = Along(centre0, 10), back = Along(centre0, -10);
  warpGateFrameReset();
  WarpGate far = gate1;  // never crossed
  for (int i = 0; i < 20; ++i) warpGateRegister(&far);
  warpGateRegister(&gate0);  // the 21st: ignored
  EXPECT_EQ(warpGateCount(), 20);
  for (int i = 0; i < 11; ++i) {
    hits[i] = &gate0;
    warpGateMoverRegister(&front, &back, &hits[i], 300 + i);
  }
  EXPECT_EQ(warpMoverCount(), 10);
  warpGateMatchAll();
  for (int i = 0; i < 11; ++i) EXPECT_EQ(hits[i], nullptr) << i;

  // A mover that does not move registers nothing; its slot is null.
  warpGateFrameReset();
  const WarpGate* still = &gate0;
  warpGateMoverRegister(&front, &front, &still, 300);
  EXPECT_EQ(still, nullptr);
  EXPECT_EQ(warpMoverCount(), 0);
  const WarpMover* m = nullptr;
  warpGateMoverRegister(&front, &back, &still, 300);
  m = warpMover(0);
  ASSERT_NE(m, nullptr);
  // The radius is half the segment plus 1. The segment is about 20.09 long, which gives about
  // 11.04.
  EXPECT_NEAR(m->radius, calcDistance(&front, &back) * 0.5f + 1.0f, 1e-5);  // the normal is not unit
  // Both ends share the same y, so x and z alone must make up the unit length.
  EXPECT_NEAR(m->direction.x * m->direction.x + m->direction.z * m->direction.z, 1.0f, 1e-5);
}

TEST_F(WarpGateTest, AMoverKilledAfterRegisteringGetsNoWrite) {
  // One out slot in the mover's own record, freed before the match runs, one beside it.
  struct KilledMover {
    TaskRecord task;
    const WarpGate* hit;
  };
  // The out slot lies in the spare bytes right behind the task record, so it is freed together
  // with the task.
  auto* mover = reinterpret_cast<KilledMover*>(Mover(300));
  const WarpGate* outside = nullptr;
  const Point3 front = Along(centre0, 10), back = Along(centre0, -10);
  warpGateFrameReset();
  warpGateRegister(&gate0);
  warpGateMoverRegister(&front, &back, &mover->hit, 300);
  warpGateMoverRegister(&front, &back, &outside, 300);
  // Set after registering, so a null written by the match would show in the last check.
  outside = &gate1;
  taskKill(&mover->task);
  taskExecFrame();  // frees it; no stage hooks are installed, so the lists stay
  EXPECT_EQ(taskGet(300), nullptr);
  warpGateMatchAll();  // the sanitizer run sees any write into the freed record
  EXPECT_EQ(outside, &gate1);
}

TEST_F(WarpGateTest, TheTriangleTestDirectly) {
  const Point3 front = Along(centre0, 10), back = Along(centre0, -10);
  const WarpGate* slot = nullptr;
  warpGateFrameReset();
  warpGateMoverRegister(&front, &back, &slot, 300);
  const WarpMover* m = warpMover(0);
  const PlaneRecord plane{gate0.corner[0], gate0.normal};
  // The sum of 1 means that exactly one of the gate's two triangles reports the crossing.
  EXPECT_EQ(warpGateTriangleTest(m, &plane, &gate0.corner[0], &gate0.corner[1], &gate0.corner[2]) +
                warpGateTriangleTest(m, &plane, &gate0.corner[1], &gate0.corner[2], &gate0.corner[3]),
            1);
  EXPECT_NE(warpGateTest(m, &gate0), nullptr);
  EXPECT_EQ(warpGateTest(m, &gate1), nullptr);  // the box rules it out
}

// Hooks are compared by function address where the target is known, and otherwise only checked for
// being filled. Two calls through the entries then show that a point and a time set on one side
// arrive on the other.
TEST(StagesInstall, FillsTheTaskHooksTheServiceEntriesAndTheCharactersHooks) {
  ASSERT_TRUE(dvMapMemory());
  charaHooksReset();
  InstallStages();
  TaskHooksRef hooks = taskHooks();
  EXPECT_EQ(static_cast<void (*)()>(hooks.warpGateFrameReset), &warpGateFrameReset);
  EXPECT_EQ(static_cast<void (*)()>(hooks.warpGateMatchAll), &warpGateMatchAll);
  EXPECT_EQ(static_cast<void (*)()>(hooks.areaTypeReset), &areaTypeReset);
  EXPECT_EQ(static_cast<void (*)()>(hooks.areaTypeClearQuery), &areaTypeClearQuery);
  EXPECT_EQ(static_cast<void (*)()>(hooks.areaTypeUpdate), &areaTypeUpdate);
  EXPECT_EQ(static_cast<s32 (*)()>(hooks.stageGetArea), &stageGetArea);
  EXPECT_TRUE(stageServices().stageViewRecord.filled());
  EXPECT_TRUE(stageServices().areaTypeCurrent.filled());
  EXPECT_TRUE(charaHooks().warpGateMoverRegister.filled());
  EXPECT_TRUE(charaHooks().areaTypeSetQueryPoint.filled());
  EXPECT_TRUE(charaHooks().stageGetTimeLeft.filled());

  // The listener hears the area type through its entry.
  kit::ImageArena arena;
  areaTypeReset();
  areaTypeSetRegions(kit::WriteRegions(arena, {{{0, 0, 0}, {10, 10, 10}, 4}}));
  const Point3 p{1, 1, 1};
  charaHooks().areaTypeSetQueryPoint(&p);
  stageServices().areaTypeUpdate();
  EXPECT_EQ(stageServices().areaTypeCurrent(), 4);
  stageSetTimeLeft(77);
  EXPECT_EQ(charaHooks().stageGetTimeLeft(), 77);

  // The hooks are global and have to be emptied again: the killed-mover test relies on none being
  // installed while it runs a task frame.
  taskHooks() = TaskHooks{};
  stageServices().stageViewRecord = nullptr;
  stageServices().areaTypeCurrent = nullptr;
  charaHooksReset();
  dvUnmapMemory();
}

}  // namespace
}  // namespace stagetest
