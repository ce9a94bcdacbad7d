// Camera zones: the first zone whose box and volumes hold the camera point, excluded volumes passing
// the search on, the previous area and section kept when no zone holds it, the lookup only in frames in
// which a camera handed over its point, driven by the task system's display pass; and the two volume
// sets of a caller's record.
#include <gtest/gtest.h>

#include <vector>

#include "SRCGAME/framework/cameraZone.h"
#include "task_fixture.h"

namespace {

PlaneVolume BoxVolume(Point3 min, Point3 max) {
  PlaneVolume v{};
  v.point[0] = min, v.normal[0] = {-1, 0, 0};
  v.point[1] = max, v.normal[1] = {1, 0, 0};
  v.point[2] = min, v.normal[2] = {0, -1, 0};
  v.point[3] = max, v.normal[3] = {0, 1, 0};
  v.point[4] = min, v.normal[4] = {0, 0, -1};
  v.point[5] = max, v.normal[5] = {0, 0, 1};
  return v;
}

Point3 P(float v) { return {v, v, v}; }

// Three zones over the box [0, 10]: zone 0 is only its corner [0, 5]; zone 1 all of it but [6, 8]; zone
// 2 all of it.
struct Zones {
  Zones() {
    small[0] = BoxVolume(P(0), P(5));
    whole[0] = BoxVolume(P(0), P(10));
    hole[0] = BoxVolume(P(6), P(8));
    zones[0] = {{P(0), P(10)}, small, 1, nullptr, 0, 1, 3, {}};
    zones[1] = {{P(0), P(10)}, whole, 1, hole, 1, 2, 7, {}};
    zones[2] = {{P(0), P(10)}, whole, 1, nullptr, 0, 3, 9, {}};
    table = {zones, 3};
  }
  PlaneVolume small[1], whole[1], hole[1];
  CameraZone zones[3];
  CameraZoneTable table;
};

class CameraZoneTest : public testing::Test {
 protected:
  void SetUp() override { cameraZoneReset(); }
  void TearDown() override { cameraZoneReset(); }
  // One frame's lookup at the point.
  static void LookUp(Point3 p) {
    cameraZoneDisable();
    cameraZoneSetPoint(&p);
    cameraZoneUpdate();
  }
  Zones z_;
};

TEST_F(CameraZoneTest, FirstZoneHoldingThePointWins) {
  cameraZoneSetTable(&z_.table);
  struct Case {
    float at;
    s32 area, section;
  };
  const std::vector<Case> cases = {
      {1, 1, 3},   // zone 0
      {5, 1, 3},   // on zone 0's bounds
      {9, 2, 7},   // zone 0's box but none of its volumes: zone 1
      {7, 3, 9},   // excluded from zone 1: zone 2
      {8, 3, 9},   // on the excluded volume's bounds
      {10, 2, 7},  // on the box's and the volume's bounds
  };
  for (const Case& c : cases) {
    LookUp(P(c.at));
    EXPECT_EQ(cameraZoneGetArea(), c.area) << c.at;
    EXPECT_EQ(cameraZoneGetSection(), c.section) << c.at;
  }
}

TEST_F(CameraZoneTest, NoZoneKeepsThePreviousAreaAndSection) {
  // One zone whose box holds more than its volume.
  CameraZone only = z_.zones[0];
  CameraZoneTable table{&only, 1};
  cameraZoneSetTable(&table);
  LookUp(P(2));
  EXPECT_EQ(cameraZoneGetArea(), 1);
  LookUp(P(7));  // in the box, in no volume
  EXPECT_EQ(cameraZoneGetArea(), 1);
  EXPECT_EQ(cameraZoneGetSection(), 3);
  cameraZoneSetCurrent(4, 11);
  LookUp(P(20));  // outside the box
  EXPECT_EQ(cameraZoneGetArea(), 4);
  EXPECT_EQ(cameraZoneGetSection(), 11);
  // A zone without volumes holds nothing, even inside its box.
  only.volumeCount = 0;
  LookUp(P(2));
  EXPECT_EQ(cameraZoneGetArea(), 4);
}

TEST_F(CameraZoneTest, LookupNeedsATableAndAPointThisFrame) {
  Point3 p = P(1);
  cameraZoneSetPoint(&p);
  cameraZoneUpdate();  // no table yet
  EXPECT_EQ(cameraZoneGetArea(), 0);

  cameraZoneSetTable(&z_.table);
  cameraZoneSetPoint(&p);
  cameraZoneDisable();
  cameraZoneUpdate();  // switched off since the point came
  EXPECT_EQ(cameraZoneGetArea(), 0);

  LookUp(P(1));
  EXPECT_EQ(cameraZoneGetArea(), 1);
  cameraZoneClearTable();
  LookUp(P(9));
  EXPECT_EQ(cameraZoneGetArea(), 1);  // the table is gone; the words stay
  EXPECT_EQ(cameraZoneGetSection(), 3);

  cameraZoneSetTable(&z_.table);
  cameraZoneReset();
  EXPECT_EQ(cameraZoneGetArea(), 0);
  EXPECT_EQ(cameraZoneGetSection(), 0);
  LookUp(P(9));
  EXPECT_EQ(cameraZoneGetArea(), 0);  // no table after the reset
}

TEST(PointInVolumeSets, EachListInTurn) {
  const PlaneVolume a[2] = {BoxVolume(P(0), P(1)), BoxVolume(P(4), P(5))};
  const PlaneVolume b[1] = {BoxVolume(P(10), P(11))};
  const PlaneVolumeSets sets{a, 2, b, 1};
  const Point3 inA0 = P(0.5f), inA1 = P(5), inB = P(10), none = P(3);
  EXPECT_EQ(pointInVolumeSetA(&inA0, &sets), 1);
  EXPECT_EQ(pointInVolumeSetA(&inA1, &sets), 1);
  EXPECT_EQ(pointInVolumeSetA(&inB, &sets), 0);
  EXPECT_EQ(pointInVolumeSetB(&inB, &sets), 1);
  EXPECT_EQ(pointInVolumeSetB(&inA0, &sets), 0);
  EXPECT_EQ(pointInVolumeSetA(&none, &sets), 0);
  const PlaneVolumeSets empty{a, 0, nullptr, 3};
  EXPECT_EQ(pointInVolumeSetA(&inA0, &empty), 0);
  EXPECT_EQ(pointInVolumeSetB(&inA0, &empty), 0);
  EXPECT_EQ(pointInVolumeSetA(nullptr, &sets), 0);
  EXPECT_EQ(pointInVolumeSetB(&inB, nullptr), 0);
}

// The display pass switches the lookup off, runs the camera (which hands over its point) and looks up.
class CameraZoneFrameTest : public tasktest::TaskTest {
 protected:
  void TearDown() override {
    cameraZoneReset();
    TaskTest::TearDown();
  }
  Zones z_;
};

Point3 g_cameraAt;
void CameraHandsOverItsPoint(TaskRecord*) { cameraZoneSetPoint(&g_cameraAt); }

TEST_F(CameraZoneFrameTest, DisplayPassDrivesTheLookup) {
  // taskInit reset the zones.
  cameraZoneSetCurrent(6, 6);
  taskInit();
  EXPECT_EQ(cameraZoneGetArea(), 0);

  cameraZoneSetTable(&z_.table);
  TaskRecord* camera =
      taskCreateCamera(nullptr, tasktest::Exec, CameraHandsOverItsPoint, nullptr, nullptr, sizeof(TaskRecord));
  g_cameraAt = P(9);
  tasktest::Frame();
  EXPECT_EQ(cameraZoneGetArea(), 2);
  EXPECT_EQ(cameraZoneGetSection(), 7);

  // A point handed over outside the display pass is dropped by the pass's own switch-off.
  taskKill(camera);
  tasktest::Frame();
  const Point3 elsewhere = P(1);
  cameraZoneSetPoint(&elsewhere);
  tasktest::Frame();
  EXPECT_EQ(cameraZoneGetArea(), 2);
}

}  // namespace
