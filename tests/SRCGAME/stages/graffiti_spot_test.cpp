// The graffiti spot object: its flash and class report once done, the swap entry it keeps, and the pose
// it is drawn under when it lies on a swaying reactive prop.
#include <cmath>
#include <vector>

#include "KAPPO/kpMatrix.h"
#include "SRCGAME/framework/taskIdPool.h"
#include "SRCGAME/stages/areaGroups.h"
#include "SRCGAME/stages/areaTask.h"
#include "SRCGAME/stages/graffitiSpot.h"
#include "SRCGAME/stages/objKnockAway.h"
#include "SRCGAME/stages/stageObject.h"
#include "kit/collision_writer.h"
#include "kit/placement_writer.h"
#include "stages_fixture.h"

namespace {

void Noop(TaskRecord*) {}

class GraffitiSpotTest : public stagetest::StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    taskIdPoolReset();
    graffitiSpotGroupsSetup(nullptr, nullptr, nullptr);
    const Point3 player{0.0f, 0.0f, 0.0f};
    stageSetPlayerPoint(&player);
  }
  void TearDown() override {
    taskDestroyAll();
    StageTest::TearDown();
  }
  TaskRecord* MakeSpot(SprayTemplate* t) {
    return taskCreateArg(nullptr, graffitiSpotExec, graffitiSpotDisplay, graffitiSpotInitPlain, graffitiSpotDestroy,
                         kGraffitiSpotObjectSize, taskIdAlloc(kIdObjectFirst, kIdObjectLast),
                         static_cast<s32>(reinterpret_cast<intptr_t>(t)), 0);
  }
  static GraffitiSpotObject* S(TaskRecord* t) { return reinterpret_cast<GraffitiSpotObject*>(t); }
  // The stage's swap lists for data set 0: the records in section 5.
  void SwapLists(const std::vector<PlacementObject*>& records) {
    std::vector<PlacementObject**> sections(63, nullptr);
    sections[5] = kit::WritePointers<PlacementObject>(arena, records);
    StageRecord& stage = *ImagePtr<StageRecord>(kMissionSetAddress);
    stage.next = nullptr;
    stage.areaTableB = kit::WritePointers<PlacementObject*>(arena, sections);
    stagetest::Scene().next = nullptr;
    stagetest::Scene().stage = 0;
    ASSERT_EQ(stageRecordSelect(0), 1);
    ASSERT_EQ(sceneRecordSelect(0), 1);
    taskCreate(nullptr, Noop, nullptr, nullptr, nullptr, 108, kTaskIdModuleObjects, 0);
  }
};

TEST_F(GraffitiSpotTest, ADoneSpotFlashesForNinetyFramesAndReportsItsClass) {
  SprayTemplate t{};
  t.unused0 = 3;  // class 3
  TaskRecord* spot = MakeSpot(&t);
  ASSERT_NE(spot, nullptr);
  ASSERT_NE(S(spot)->target, nullptr);
  EXPECT_EQ(S(spot)->flashColour[0], 1.0f);
  taskExecFrame();
  EXPECT_EQ(S(spot)->flash, 0);
  EXPECT_EQ(graffitiClassSprayed(2), 0);
  S(spot)->target->layerComplete = 1;
  std::vector<float> factors;
  s32 flashing = 0;
  for (s32 f = 0; f < 120; ++f) {
    taskExecFrame();
    if (S(spot)->flash == 1) ++flashing;
    if (f < 12) factors.push_back(S(spot)->flashColour[1]);
  }
  EXPECT_EQ(flashing, 89) << "90 frames counted from the first";
  EXPECT_EQ(S(spot)->flash, 0);
  EXPECT_EQ(S(spot)->flashColour[1], 0.0f);
  // A 10-frame pulse: up by 0.1 a frame, back to 0 after passing 1.0.
  for (s32 f = 0; f < 10; ++f) EXPECT_NEAR(factors[f], 0.1f * (f + 1), 1e-4f) << f;
  EXPECT_EQ(factors[10], 0.0f);
  EXPECT_NEAR(factors[11], 0.1f, 1e-4f);
  EXPECT_EQ(graffitiClassSprayed(2), 1);
  EXPECT_EQ(S(spot)->markerFrame, 0.0f) << "the marker stops once done";
}

// Near the player the spot records its replay entry; replayed after the spot has gone it draws nothing
// (the sanitizer run sees a read of the freed spot).
TEST_F(GraffitiSpotTest, AReplayedEntryOfASpotThatHasGoneDrawsNothing) {
  SprayTemplate t{};
  t.translation[0] = 100.0f;  // d2 10000, below 16900
  TaskRecord* spot = MakeSpot(&t);
  ASSERT_NE(spot, nullptr);
  S(spot)->target->layerComplete = 1;
  taskExecFrame();
  DisplayEntry* e = taskSystem.entryHistory[0];
  ASSERT_NE(e, nullptr);
  const auto* r = reinterpret_cast<const GraffitiSpotReplay*>(e);
  EXPECT_EQ(r->task, spot);
  EXPECT_EQ(r->id, spot->id);
  EXPECT_EQ(r->flash, 1);
  EXPECT_EQ(r->done, 1);
  e->draw(e);
  taskKill(spot);
  taskExecFrame();
  ASSERT_EQ(taskSystem.entryHistory[1], e);
  e->draw(e);
  // Far away: no entry.
  SprayTemplate far{};
  far.translation[0] = 140.0f;
  ASSERT_NE(MakeSpot(&far), nullptr);
  taskExecFrame();
  EXPECT_EQ(taskSystem.entryHistory[0], nullptr);
}

TEST_F(GraffitiSpotTest, TheSpotKeepsTheSwapEntryItLiesOnAndFreesItsMatrix) {
  PlacementObject* near = arena.Put(PlacementObject{0, {5.0f, 0.0f, 0.0f}, {0, 0, 0}, 0, 0, nullptr});
  SwapLists({near});
  SprayTemplate on{}, off{};
  on.translation[0] = 10.0f;   // 5 away
  off.translation[0] = 40.0f;  // 35 away
  TaskRecord* a = MakeSpot(&on);
  TaskRecord* b = MakeSpot(&off);
  EXPECT_EQ(S(a)->swap, near);
  EXPECT_NE(S(a)->inverse, nullptr);
  EXPECT_EQ(S(b)->swap, nullptr);
  EXPECT_EQ(S(b)->inverse, nullptr);
  const TaskId id = a->id;
  taskKill(a);
  taskExecFrame();  // the sanitizer run sees a double free here
  EXPECT_EQ(taskGet(id), nullptr);
}

// A spot on a reactive prop turned about all three axes: at the prop's own angles the pose is the unit
// transform; swaying, the spot turns with the prop about its position; in a hit state it is hidden.
TEST_F(GraffitiSpotTest, ASpotOnASwayingPropFollowsItAndHidesInItsHitStates) {
  const Point3 pivot{100.0f, 0.0f, 50.0f};
  PlacementObject* record = arena.Put(PlacementObject{0, pivot, {0x0800, 0x2000, 0x0400}, 0, 0, nullptr});
  SwapLists({record});
  static ObjectNode tree{};
  TaskRecord* prop = objReactivePropCreate(nullptr, &tree, 0, nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0,
                                           nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 1, record);
  ASSERT_NE(prop, nullptr);
  ReactivePropInner* inner = objReactivePropInnerOf(prop);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(objReactivePropInnerOf(nullptr), nullptr);
  SprayTemplate t{};
  t.translation[0] = pivot.x;
  t.translation[1] = 12.0f;
  t.translation[2] = pivot.z + 3.0f;
  TaskRecord* spot = MakeSpot(&t);
  ASSERT_EQ(S(spot)->swap, record);
  const Point3 p = S(spot)->position;
  auto posed = [&](s32* drawn) {
    kpPushMatrix(nullptr);
    kpUnitMatrix(nullptr);
    *drawn = graffitiSpotPose(S(spot));
    Matrix44 m;
    kpGetMatrix(&m);
    kpPopMatrix(1);
    Point3 out;
    kpCalcPoint(&m, &p, &out);
    return out;
  };
  s32 drawn = 0;
  Point3 q = posed(&drawn);
  EXPECT_EQ(drawn, 1);
  EXPECT_NEAR(q.y, p.y, 1e-4f) << "at rest: drawn where it is";

  // Not at rest, still at its placed angles: the prop's matrix times the kept inverse is the unit.
  kpPushMatrix(nullptr);
  kpUnitMatrix(nullptr);
  stageObjectPlaceBegin(&inner->head, false);
  stageObjectPlaceEnd();
  kpPopMatrix(1);
  inner->speed[0] = 1.0f;
  q = posed(&drawn);
  EXPECT_EQ(drawn, 1);
  EXPECT_NEAR(q.x, p.x, 1e-3f);
  EXPECT_NEAR(q.y, p.y, 1e-3f);
  EXPECT_NEAR(q.z, p.z, 1e-3f);

  // Swaying: the prop's exec turns it; the spot moves with it and keeps its distance to the pivot.
  inner->speed[0] = 60.0f;
  kpPushMatrix(nullptr);
  kpUnitMatrix(nullptr);  // as the exec pass has it
  objReactivePropExec(&inner->head.task);
  kpPopMatrix(1);
  ASSERT_NE(inner->head.angle[0], 0x0800);
  q = posed(&drawn);
  EXPECT_EQ(drawn, 1);
  const auto dist = [&](const Point3& a) {
    return std::sqrt((a.x - pivot.x) * (a.x - pivot.x) + (a.y - pivot.y) * (a.y - pivot.y) +
                     (a.z - pivot.z) * (a.z - pivot.z));
  };
  EXPECT_NEAR(dist(q), dist(p), 1e-3f);
  EXPECT_GT(std::fabs(q.x - p.x) + std::fabs(q.y - p.y) + std::fabs(q.z - p.z), 0.05f);

  // A hit state: hidden.
  inner->head.state = 2;
  q = posed(&drawn);
  EXPECT_EQ(drawn, 0);
  EXPECT_EQ(q.x, 0.0f);
  EXPECT_EQ(q.y, 0.0f);
}

}  // namespace
