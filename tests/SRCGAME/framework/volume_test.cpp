// Volume triggers, moving volumes and the zone query: which trigger, hit record or zone a point gets, the
// motion of a moving volume at a point, and the registries' limits.
#include "SRCGAME/framework/volume.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "KAPPO/kpMatrix.h"
#include "OTHERS/mathWrap.h"
#include "kit/reports.h"
#include "kit/spray_writer.h"

namespace {

using kit::BoxVolume;

// Drives three global registries through the same per-frame cycle: reset, register volumes and
// points, run the check, read the answers. Callers hand over pointers to their own result slots,
// and the check writes through them, so slots and points must outlive it. Triggers answer with the
// last match, zones with the first, and a moving volume reports one hit with its motion since its
// previous entry. Moving volumes take their pose from the current matrix, so the fixture sets up
// the matrix stack and empties the registries before each test, then frees the objects it created.
class VolumeTest : public testing::Test {
 protected:
  void SetUp() override {
    kpInitMatrix(stack_, 32, 0);
    kpUnitMatrix(nullptr);
    volumeTriggerReset();
    volumeObjectReset();
    zoneQueryReset();
  }
  void TearDown() override {
    for (VolumeObject* o : objects_) volumeObjectFree(o);
  }
  // The pose at creation is the current matrix, so set that first. The template's centre is the
  // box's midpoint: {49, -1, -1} to {51, 1, 1} gives {50, 0, 0}. The fixture keeps the pointer and
  // frees it in TearDown, so a test must not free it too.
  VolumeObject* Create(const Point3& min, const Point3& max) {
    VolumeObjectTemplate t{BoxVolume(min, max), {(min.x + max.x) / 2, (min.y + max.y) / 2, (min.z + max.z) / 2}};
    objects_.push_back(volumeObjectCreate(&t));
    return objects_.back();
  }
  // Backing store for the matrix stack, which kpInitMatrix only borrows; it has to live as long as
  // the test uses matrices.
  Matrix44 stack_[32];
  std::vector<VolumeObject*> objects_;
};

VolumeTrigger Trigger(s32 kind, const Point3& min, const Point3& max) {
  VolumeTrigger t{};
  t.kind = kind;
  t.volume = BoxVolume(min, max);
  return t;
}

void ExpectNear(const Vector3& v, const Vector3& want, const char* what) {
  EXPECT_NEAR(v.x, want.x, 1e-4f) << what;
  EXPECT_NEAR(v.y, want.y, 1e-4f) << what;
  EXPECT_NEAR(v.z, want.z, 1e-4f) << what;
}

// The point {7, 5, 5} lies in both boxes and gets the second; {0, 10, 5} lies on two faces of the
// first box and outside the second, which starts at x = 5.
TEST_F(VolumeTest, TriggersTheLastContainingOneWinsAndPlanesCountAsInside) {
  const VolumeTrigger triggers[2] = {Trigger(1, {0, 0, 0}, {10, 10, 10}), Trigger(2, {5, 0, 0}, {15, 10, 10})};
  const VolumeTriggerList list{triggers, 2};
  volumeTriggerAddList(&list);
  const Point3 both{7, 5, 5}, onPlane{0, 10, 5}, outside{20, 5, 5};
  // The slots start non-null so that the clearing at registration is visible; b's final value must
  // therefore come from the check.
  const VolumeTrigger* a = &triggers[0];
  const VolumeTrigger* b = &triggers[0];
  const VolumeTrigger* c = &triggers[0];
  volumeTriggerAddPoint(&both, &a);
  volumeTriggerAddPoint(&onPlane, &b);
  volumeTriggerAddPoint(&outside, &c);
  EXPECT_EQ(c, nullptr) << "registration clears the slot";
  volumeTriggerCheckAll();
  EXPECT_EQ(a, &triggers[1]);
  EXPECT_EQ(b, &triggers[0]);
  EXPECT_EQ(c, nullptr);
  // A reset empties the registry: the next check answers nobody.
  volumeTriggerReset();
  // Had the reset kept the earlier point and list, this check would write &triggers[1] here again.
  a = nullptr;
  volumeTriggerCheckAll();
  EXPECT_EQ(a, nullptr);
}

// Only the refused eleventh list contains the point, so a null answer shows that list was never
// searched.
TEST_F(VolumeTest, TriggersRefusePointsAndListsBeyondTenSilently) {
  const VolumeTrigger far = Trigger(1, {100, 100, 100}, {101, 101, 101});
  const VolumeTrigger here = Trigger(2, {0, 0, 0}, {1, 1, 1});
  const VolumeTriggerList farList{&far, 1}, hereList{&here, 1};
  for (int i = 0; i < 10; ++i) volumeTriggerAddList(&farList);
  volumeTriggerAddList(&hereList);  // the 11th
  const Point3 p{0.5f, 0.5f, 0.5f};
  const VolumeTrigger* slots[11];
  // Preset to a non-null value, so a slot that was cleared can be told from one that was never
  // touched.
  for (auto& s : slots) s = &far;
  for (auto& s : slots) volumeTriggerAddPoint(&p, &s);
  volumeTriggerAddPoint(nullptr, &slots[0]);
  volumeTriggerCheckAll();
  for (int i = 0; i < 10; ++i) EXPECT_EQ(slots[i], nullptr) << i;
  EXPECT_EQ(slots[10], &far) << "the 11th point is ignored, its slot untouched";
  // Overflow raises no assertion here, unlike in the moving volume and zone registries tested
  // below.
  EXPECT_TRUE(kit::RecordedReports().assertions.empty());
  // The lists of this frame are gone after a reset; one list is enough again.
  volumeTriggerReset();
  volumeTriggerAddList(&hereList);
  volumeTriggerAddPoint(&p, &slots[0]);
  volumeTriggerCheckAll();
  EXPECT_EQ(slots[0], &here);
}

// The pose a moving volume is registered at, for one frame, with one point.
struct PoseCase {
  const char* name;
  // Applied to the current matrix inside a ScopedMatrix, so one case's pose does not leak into the
  // next.
  void (*pose)();
  Point3 point;
  // How far the spot of the volume now at the point has travelled since the previous pose; a turn
  // gives each spot its own value.
  Vector3 motion;
  // How far the volume's centre has travelled, so a turn about that centre gives zero.
  Vector3 movement;
};

TEST_F(VolumeTest, MovingVolumeMotionAtAPoint) {
  // Turned a quarter about y: the point's place in the previous pose, rotated back.
  Point3 turnedBack{};
  {
    ScopedMatrix level(true);
    // A full turn is 0x10000, so this undoes the quarter turn of the case below. The expected
    // motion is then the point minus its turned-back place.
    kpRotateY(nullptr, -0x4000);
    const Point3 p{0.5f, 0.25f, 0.2f};
    calcPoint(&p, &turnedBack);
  }
  const PoseCase cases[] = {
      {"same pose", [] {}, {0.5f, 0.2f, -0.3f}, {0, 0, 0}, {0, 0, 0}},
      {"translated", [] { kpTranslate(nullptr, 3, 0, -1); }, {3.5f, 0.2f, -1.3f}, {3, 0, -1}, {3, 0, -1}},
      {"turned about y",
       [] { kpRotateY(nullptr, 0x4000); },
       {0.5f, 0.25f, 0.2f},
       {0.5f - turnedBack.x, 0.25f - turnedBack.y, 0.2f - turnedBack.z},
       {0, 0, 0}},
      {"flattened on y",
       [] {
         kpTranslate(nullptr, 0.25f, 0, 0);
         // A zero scale leaves the matrix without an inverse, so the point cannot be taken back to
         // the previous pose. The motion is expected to be zero and finite, while the movement
         // still shows the 0.25 shift.
         kpScale(nullptr, 1, 0, 1);
       },
       {0.5f, 0, 0.5f},
       {0, 0, 0},
       {0.25f, 0, 0}},
  };
  for (const PoseCase& c : cases) {
    SCOPED_TRACE(c.name);
    volumeObjectReset();
    kpUnitMatrix(nullptr);
    VolumeObject* o = Create({-1, -1, -1}, {1, 1, 1});
    s32 flag = 7;
    // Motion needs two entries of the same object: this one supplies the previous pose, and the
    // object keeps it across the registry reset.
    volumeObjectEntry(o, &flag);  // the first frame, at the creation pose
    EXPECT_EQ(flag, 0);
    volumeObjectReset();
    {
      ScopedMatrix level;
      c.pose();
      // The pose is taken at this call: the scope ends before the check runs, yet the hit still
      // reflects it.
      volumeObjectEntry(o, &flag);
    }
    const VolumeHit* hit = nullptr;
    EXPECT_EQ(volumeObjectAddPoint(&c.point, &hit), 1);
    volumeObjectCheckAll();
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(flag, 1);
    ExpectNear(hit->motion, c.motion, "motion");
    ExpectNear(hit->movement, c.movement, "movement");
    // The box is centred on the origin and was created at the identity, so its centre now equals
    // its movement.
    ExpectNear(hit->centre, c.movement, "centre");
    ExpectNear(hit->point, c.point, "point");
    EXPECT_TRUE(std::isfinite(hit->motion.x) && std::isfinite(hit->motion.y) && std::isfinite(hit->motion.z));
  }
}

TEST_F(VolumeTest, MovingVolumeAnswersOnlyTheFirstPointInside) {
  VolumeObject* o = Create({0, 0, 0}, {4, 4, 4});
  VolumeObject* other = Create({10, 0, 0}, {14, 4, 4});
  s32 flag = 0, otherFlag = 5;
  volumeObjectEntry(o, &flag);
  volumeObjectEntry(other, &otherFlag);
  volumeObjectEntry(nullptr, &otherFlag);  // nothing for a null object
  const Point3 outside{-1, 0, 0}, first{1, 1, 1}, second{2, 2, 2};
  const VolumeHit *a = nullptr, *b = nullptr, *c = nullptr;
  volumeObjectAddPoint(&outside, &a);
  volumeObjectAddPoint(&first, &b);
  // The return value is the number of points registered so far, whether or not they hit anything.
  EXPECT_EQ(volumeObjectAddPoint(&second, &c), 3);
  volumeObjectCheckAll();
  EXPECT_EQ(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->point.x, 1.0f);
  EXPECT_EQ(c, nullptr);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(otherFlag, 0);
  // The points are read at the check, through the registrants' pointers; no slot is needed.
  volumeObjectReset();
  volumeObjectEntry(o, &flag);
  Point3 moving{-5, 0, 0};
  volumeObjectAddPoint(&moving, nullptr);
  // The point was registered at x = -5, outside the 0 to 4 box; the flag is set only if the check
  // reads the new position.
  moving = Point3{3, 3, 3};
  volumeObjectCheckAll();
  EXPECT_EQ(flag, 1);
}

TEST_F(VolumeTest, MovingVolumeRegistryLimits) {
  // Ten volumes around a and one around b: the eleventh hit finds no record left.
  const Point3 a{0, 0, 0}, b{50, 0, 0};
  // Sized up front because the registry holds pointers to the elements; growing the vector later
  // could move them.
  std::vector<s32> flags(11, 0);
  // Hit records are used up per volume, not per point: these ten volumes take all ten although
  // they share one point and one slot.
  for (int i = 0; i < 10; ++i) volumeObjectEntry(Create({-1, -1, -1}, {1, 1, 1}), &flags[i]);
  volumeObjectEntry(Create({49, -1, -1}, {51, 1, 1}), &flags[10]);
  const VolumeHit *hitA = nullptr, *hitB = nullptr;
  volumeObjectAddPoint(&a, &hitA);
  volumeObjectAddPoint(&b, &hitB);
  volumeObjectCheckAll();
  EXPECT_NE(hitA, nullptr);
  EXPECT_EQ(hitB, nullptr);
  EXPECT_EQ(flags[10], 1) << "the volume still learns of the point";
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("volumeHitCount < 10"));
  // Ten points and fifty volumes a frame.
  volumeObjectReset();
  kit::RecordedReports().Clear();
  const Point3 p{0, 0, 0};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(volumeObjectAddPoint(&p, nullptr), i + 1);
  // Starts non-null to show that a refused point still has its slot cleared, whereas the trigger
  // registry leaves it alone.
  const VolumeHit* refused = hitA;
  EXPECT_EQ(volumeObjectAddPoint(&p, &refused), 10);
  EXPECT_EQ(refused, nullptr);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("volumeObjectPointCount < 10"));
  EXPECT_EQ(volumeObjectAddPoint(nullptr, nullptr), 10);
  VolumeObject* o = objects_[0];
  s32 flag = 0;
  // The limit counts entries, not distinct objects, so one object entered fifty times fills the
  // registry.
  for (int i = 0; i < 50; ++i) volumeObjectEntry(o, &flag);
  s32 lastFlag = 9;
  volumeObjectEntry(o, &lastFlag);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("volumeObjectCount < 50"));
  volumeObjectCheckAll();
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(lastFlag, 0) << "the 51st volume is not checked";
}

// Consecutive words let a test recognise a set by its first word and check the copy to its end:
// Params(100) runs from 100 to 108.
ZoneParameters Params(u32 first) {
  ZoneParameters p{};
  for (u32 i = 0; i < 9; ++i) p.word[i] = first + i;
  return p;
}

TEST_F(VolumeTest, ZoneQueryFirstZoneInRegistrationOrder) {
  PlaneVolume first = BoxVolume({0, 0, 0}, {10, 10, 10});
  const PlaneVolume second = BoxVolume({5, 0, 0}, {15, 10, 10});
  ZoneParameters firstParams = Params(100);
  const ZoneParameters secondParams = Params(200);
  const Point3 *zoneA = &first.point[0], *zoneB = nullptr;
  zoneQueryAddVolume(&first, &firstParams, &zoneA);
  EXPECT_EQ(zoneA, nullptr);
  zoneQueryAddVolume(&second, &secondParams, &zoneB);
  // The registry keeps copies.
  first = BoxVolume({90, 90, 90}, {91, 91, 91});
  firstParams.word[0] = 0;
  const Point3 inBoth{7, 5, 5}, inSecond{12, 5, 5}, nowhere{50, 5, 5};
  const ZoneParameters *pBoth = nullptr, *pSecond = nullptr, *pNowhere = &secondParams;
  EXPECT_EQ(zoneQueryAddPoint(&inBoth, &pBoth), 1);
  EXPECT_EQ(zoneQueryAddPoint(&inSecond, &pSecond), 2);
  EXPECT_EQ(zoneQueryAddPoint(&nowhere, &pNowhere), 3);
  EXPECT_EQ(pNowhere, nullptr);
  // The point at x = 7 lies in both zones and goes to the first alone, so the second zone's slot
  // receives the point at x = 12.
  zoneQueryCheckAll();
  ASSERT_NE(pBoth, nullptr);
  EXPECT_EQ(pBoth->word[0], 100u);
  EXPECT_EQ(pBoth->word[8], 108u);
  EXPECT_NE(pBoth, &firstParams);
  ASSERT_NE(pSecond, nullptr);
  EXPECT_EQ(pSecond->word[0], 200u);
  EXPECT_EQ(pNowhere, nullptr);
  ASSERT_NE(zoneA, nullptr);
  EXPECT_EQ(zoneA->x, 7.0f);
  ASSERT_NE(zoneB, nullptr);
  EXPECT_EQ(zoneB->x, 12.0f);
}

// The fallback answers only points strictly below height 5 that no zone contains: y = 3 outside
// gets 500, y = 5 gets nothing, and y = 3 inside the zone gets the zone's own 1.
TEST_F(VolumeTest, ZoneQueryFallbackBelowItsHeight) {
  const PlaneVolume zone = BoxVolume({0, 0, 0}, {10, 10, 10});
  const ZoneParameters zoneParams = Params(1), fallback = Params(500);
  struct Case {
    Point3 point;
    u32 answer;  // first word of the answer, 0 for none
  } cases[] = {
      {{50, 3, 0}, 500},
      {{50, 5, 0}, 0},
      {{50, 7, 0}, 0},
      {{5, 3, 5}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point.y);
    zoneQueryReset();
    zoneQueryAddVolume(&zone, &zoneParams, nullptr);
    const Point3* fallbackPoint = &c.point;
    // Has to follow the reset, which drops the fallback; the slot is cleared now and filled only
    // if the fallback answers a point.
    zoneQuerySetFallback(5.0f, &fallback, &fallbackPoint);
    EXPECT_EQ(fallbackPoint, nullptr);
    const ZoneParameters* answer = nullptr;
    zoneQueryAddPoint(&c.point, &answer);
    zoneQueryCheckAll();
    EXPECT_EQ(answer ? answer->word[0] : 0u, c.answer);
    if (c.answer == 500) {
      ASSERT_NE(fallbackPoint, nullptr);
      EXPECT_EQ(fallbackPoint->y, c.point.y);
    } else {
      EXPECT_EQ(fallbackPoint, nullptr);
    }
  }
  // The reset switches the fallback off.
  zoneQueryReset();
  const Point3 low{50, 0, 0};
  const ZoneParameters* answer = nullptr;
  zoneQueryAddPoint(&low, &answer);
  zoneQueryCheckAll();
  EXPECT_EQ(answer, nullptr);
}

TEST_F(VolumeTest, ZoneQueryHoldsTenPointsAndTenZones) {
  const PlaneVolume zone = BoxVolume({0, 0, 0}, {10, 10, 10});
  const ZoneParameters params = Params(7);
  for (int i = 0; i < 10; ++i) zoneQueryAddVolume(&zone, &params, nullptr);
  const Point3* refusedZone = &zone.point[0];
  zoneQueryAddVolume(&zone, &params, &refusedZone);
  EXPECT_EQ(refusedZone, nullptr);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("zoneCount < 10"));
  // Every airborne character registers a point; a second one is answered like the first.
  std::vector<Point3> points;
  // All points are added before any address is taken, since push_back may move them. The eleventh
  // repeats x = 0, inside the zone, so only the full registry can leave it unanswered.
  for (int i = 0; i < 11; ++i) points.push_back(Point3{static_cast<float>(i % 10), 1, 1});
  const ZoneParameters* answers[11] = {};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(zoneQueryAddPoint(&points[i], &answers[i]), i + 1);
  EXPECT_EQ(zoneQueryAddPoint(&points[10], &answers[10]), 10);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("zonePointCount < 10"));
  zoneQueryCheckAll();
  for (int i = 0; i < 10; ++i) {
    ASSERT_NE(answers[i], nullptr) << i;
    EXPECT_EQ(answers[i]->word[0], 7u);
  }
  EXPECT_EQ(answers[10], nullptr);
}

TEST(PlaneVolumeTransform, PointsAndNormalsThroughTheCurrentMatrix) {
  Matrix44 stack[4];
  kpInitMatrix(stack, 4, 0);
  kpUnitMatrix(nullptr);
  kpTranslate(nullptr, 1, 2, 3);
  // The scale is set last but acts on points first: a corner at x = 1 becomes 1 * 2 + 1 = 3, where
  // the other order would give 4.
  kpScale(nullptr, 2, 2, 2);
  const PlaneVolume box = BoxVolume({0, 0, 0}, {1, 1, 1});
  PlaneVolume out{};
  planeVolumeTransform(&box, &out);
  EXPECT_EQ(out.point[1].x, 3.0f);
  EXPECT_EQ(out.point[1].z, 5.0f);
  // Normals are not brought back to unit length, so under a scale they carry its factor.
  EXPECT_EQ(out.normal[1].x, 2.0f) << "a direction: scaled, not translated";
  Vector3 axes[3];
  matrixAxes(axes);
  EXPECT_EQ(axes[0].x, 2.0f);
  EXPECT_EQ(axes[1].y, 2.0f);
  EXPECT_EQ(axes[2].z, 2.0f);
  EXPECT_EQ(axes[2].x, 0.0f);
}

}  // namespace
