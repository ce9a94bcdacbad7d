// The event camera: its requests, the path sampler and continuity test, the modes over frames, the held
// view's placement and the display's hand-over to the stage.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "BRANKEL/dvSystem.h"
#include "SRCGAME/characters/charaLight.h"
#include "SRCGAME/stageplay/eventCamera.h"
#include "SRCGAME/stages/stageState.h"
#include "event_fixture.h"

namespace eventtest {
namespace {

// Turns a console address word, as the file writer hands it out, into a host pointer to the record
// in the image.
template <class T>
const T* At(uint32_t word) {
  return reinterpret_cast<const T*>(static_cast<uintptr_t>(TranslateConsoleAddress(word)));
}

// kpInitView runs first because v starts uninitialised; the position is then the only field that
// differs from a default view.
ViewRecord View(float x, float y, float z) {
  ViewRecord v;
  kpInitView(&v);
  v.position = {x, y, z};
  return v;
}

std::vector<Point3> AlongX(std::vector<float> xs) {
  std::vector<Point3> points;
  for (float x : xs) points.push_back({x, 0.0f, 0.0f});
  return points;
}

class EventCameraTest : public EventTest {
 protected:
  void SetUp() override {
    EventTest::SetUp();
    // The camera hangs under run, which the base SetUp has to provide first.
    camera = eventCameraCreate(run);
    ASSERT_NE(camera, nullptr);
  }
  EventCameraTask* Cam() { return reinterpret_cast<EventCameraTask*>(camera); }
  // A path and its base view placed in the image.
  const MotionRecord* Path(const kit::CameraPathSpec& spec) {
    // Both records are added before the copy, since the words lead to usable data only once the
    // image holds them. Base() therefore needs an earlier call of Path.
    pathWord_ = writer_.AddCameraPath(spec);
    baseWord_ = writer_.AddView(View(5.0f, 6.0f, 7.0f));
    writer_.CopyToImage();
    return At<MotionRecord>(pathWord_);
  }
  const ViewRecord* Base() { return At<ViewRecord>(baseWord_); }

  TaskRecord* camera = nullptr;
  kit::EventFileWriter writer_{kit::EventFileWriter::Words::kImage};
  uint32_t pathWord_ = 0, baseWord_ = 0;
};

TEST_F(EventCameraTest, OneCameraUnderItsCreator) {
  EXPECT_EQ(camera->id, kTaskIdEventCamera);
  EXPECT_EQ(camera->flags & kTaskRunEventCamera, kTaskRunEventCamera);
  // Asking again with another parent answers the camera that exists already and makes no second
  // one.
  EXPECT_EQ(eventCameraCreate(flow), camera);
  EXPECT_EQ(eventCameraTaskCreate(), camera);
  taskKill(camera);
  Frame();
  EXPECT_EQ(eventCameraTaskCreate(), nullptr) << "command 3 needs the manager";
}

TEST_F(EventCameraTest, WithoutTheCameraTheViewIsNotAnsweredNorRequested) {
  taskKill(camera);
  Frame();
  ViewRecord buffer = View(9.0f, 9.0f, 9.0f);
  // The copy shows that a refused query leaves the caller's buffer untouched byte for byte, not
  // merely that it answers 0. The three setters after it only have to return without a camera to
  // write to.
  const ViewRecord before = buffer;
  EXPECT_EQ(eventCameraGetMatrix(&buffer), 0);
  EXPECT_EQ(std::memcmp(&buffer, &before, sizeof buffer), 0);
  eventCameraSetPosition(1.0f, 2.0f, 3.0f);
  eventCameraSetMatrix(&before);
  eventCameraSetRotation(1.0f, 2.0f, 3.0f);
}

TEST_F(EventCameraTest, AWholeViewOverridesAPositionOfTheSameFrame) {
  const ViewRecord whole = View(100.0f, 200.0f, 300.0f);
  // Commands 4 and 5 write into the requested view that command 6 then replaces as a whole.
  eventCameraSetPosition(1.0f, 2.0f, 3.0f);
  eventCameraSetDirection(0.0f, 1.0f, 0.0f);
  eventCameraSetMatrix(&whole);
  Frame();
  ViewRecord view;
  ASSERT_EQ(eventCameraGetMatrix(&view), 1);
  EXPECT_FLOAT_EQ(view.position.x, 100.0f);
  EXPECT_FLOAT_EQ(view.position.y, 200.0f);
  EXPECT_FLOAT_EQ(view.position.z, 300.0f);
  // The earlier request asked for direction (0, 1, 0); finding the default direction of the whole
  // view shows that this was replaced along with the position.
  EXPECT_FLOAT_EQ(view.direction.y, whole.direction.y);
  EXPECT_FLOAT_EQ(view.direction.z, whole.direction.z);
  EXPECT_EQ(Cam()->mode, kCameraModeHolding);
  EXPECT_EQ(Cam()->requests, 0);
}

TEST_F(EventCameraTest, APathOverridesTheModeOfAPositionAndAView) {
  const MotionRecord* path = Path({AlongX({0, 1, 2, 3}), {}, {}, {}});
  const ViewRecord whole = View(100.0f, 200.0f, 300.0f);
  // The path is requested first and the position last, so the result cannot come from the last
  // call winning. Position x is 0 from the first key, not 100 from the view or 1 from the
  // position, and z is 0 rather than the base view's 7.
  eventCameraSetPath(Base(), path);
  eventCameraSetMatrix(&whole);
  eventCameraSetPosition(1.0f, 2.0f, 3.0f);
  Frame();
  EXPECT_EQ(Cam()->mode, kCameraModePathOnce);
  EXPECT_FLOAT_EQ(Cam()->view.position.x, 0.0f) << "sampled over the base view";
  EXPECT_FLOAT_EQ(Cam()->view.position.z, 0.0f);
}

// A jump between keys 0 and 1 of a channel, and whether the path may be interpolated at 0.5.
struct JumpCase {
  const char* name;
  s32 channel;  // 0 position, 1 target, 3 angle
  float jump;
  bool continuous;
};
class EventCameraJump : public EventCameraTest, public testing::WithParamInterface<JumpCase> {};

// The first Frame takes up the path; the frame counter is then set by hand to 0.5, so the next
// Frame has to sample between keys 0 and 1. A continuous path must match a direct sample at 0.5, a
// cut one a sample at 0. For a position jump of 30 that gives x = 15, for 31 it gives x = 0.
TEST_P(EventCameraJump, ACutSnapsToTheEarlierKey) {
  const JumpCase& c = GetParam();
  kit::CameraPathSpec spec;
  spec.position = AlongX({0, 0, 0, 0});
  if (c.channel == 0) spec.position = AlongX({0, c.jump, c.jump, c.jump});
  // The targets keep z = 10 while the positions stay at the origin, so the direction has a length
  // at every key.
  if (c.channel == 1) spec.target = {{0, 0, 10}, {c.jump, 0, 10}, {c.jump, 0, 10}, {c.jump, 0, 10}};
  // Starting at 0x2000 (8192) leaves room for the backward case: 8192 - 5462 = 2730 is still
  // positive.
  if (c.channel == 3)
    spec.angle = {0x2000, 0x2000 + static_cast<s32>(c.jump), 0x2000 + static_cast<s32>(c.jump), 0x2000};
  const MotionRecord* path = Path(spec);
  EXPECT_EQ(eventCameraPathContinuous(Base(), path, 0.5f), c.continuous ? 1 : 0);
  eventCameraSetPath(Base(), path);
  Frame();
  Cam()->frame = 0.5f;
  Frame();
  ViewRecord expected;
  eventCameraSample(&expected, Base(), path, c.continuous ? 0.5f : 0.0f);
  EXPECT_FLOAT_EQ(Cam()->view.position.x, expected.position.x);
  EXPECT_FLOAT_EQ(Cam()->view.direction.x, expected.direction.x);
  EXPECT_EQ(Cam()->view.angle, expected.angle);
  if (c.channel == 0) {
    EXPECT_FLOAT_EQ(Cam()->view.position.x, c.continuous ? c.jump / 2 : 0.0f);
  }
}

// The limits are inclusive: 30 units pass and 31 cut. Angles count 65536 to a turn, so 5461 is
// just under 30 degrees and 5462 just over. The negative row shows that the size of the jump
// decides, not its sign.
INSTANTIATE_TEST_SUITE_P(Table, EventCameraJump,
                         testing::Values(JumpCase{"Position30", 0, 30.0f, true},
                                         JumpCase{"Position31", 0, 31.0f, false}, JumpCase{"Target30", 1, 30.0f, true},
                                         JumpCase{"Target31", 1, 31.0f, false},
                                         JumpCase{"Angle30Degrees", 3, 5461.0f, true},
                                         JumpCase{"AngleJustOver", 3, 5462.0f, false},
                                         JumpCase{"AngleBackwards", 3, -5462.0f, false}),
                         [](const testing::TestParamInfo<JumpCase>& info) { return info.param.name; });

TEST_F(EventCameraTest, APathWithoutPositionsKeepsTheBasePosition) {
  kit::CameraPathSpec spec;
  spec.target = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  spec.angle = {100, 200, 300};
  spec.roll = {10, 20, 30};
  const MotionRecord* path = Path(spec);
  ViewRecord out;
  // Frame 1.5 lies halfway between keys 1 and 2, so the angle is (200 + 300) / 2 = 250 and the
  // roll (20 + 30) / 2 = 25.
  eventCameraSample(&out, Base(), path, 1.5f);
  EXPECT_FLOAT_EQ(out.position.x, 5.0f);
  EXPECT_FLOAT_EQ(out.position.y, 6.0f);
  EXPECT_FLOAT_EQ(out.position.z, 7.0f);
  EXPECT_EQ(out.angle, 250);
  EXPECT_EQ(out.roll, 25);
  EXPECT_FLOAT_EQ(out.direction.z, Base()->direction.z) << "a direction needs the position keys";
}

TEST_F(EventCameraTest, TheTargetGivesTheUnitDirection) {
  kit::CameraPathSpec spec;
  spec.position = {{0, 0, 0}, {0, 0, 0}};
  spec.target = {{0, 0, 10}, {0, 10, 0}};
  const MotionRecord* path = Path(spec);
  ViewRecord out;
  // Halfway between the two targets lies (0, 5, 5). Seen from the origin and divided by its
  // length, the square root of 50, it gives about 0.7071 in y and z, which is the square root of
  // 0.5.
  eventCameraSample(&out, Base(), path, 0.5f);
  EXPECT_NEAR(out.direction.y, std::sqrt(0.5f), 1e-5f);
  EXPECT_NEAR(out.direction.z, std::sqrt(0.5f), 1e-5f);
}

TEST_F(EventCameraTest, TheLastKeyBlendsWithItself) {
  const MotionRecord* path = Path({AlongX({0, 10, 20}), {}, {}, {}});
  ViewRecord out;
  // Three keys have indices 0 to 2. Frame 2.5 has key 2 on its left and none on its right, so key
  // 2 serves as both and x stays 20. Frame 3.0 has no key on its left either and falls back to the
  // base position.
  eventCameraSample(&out, Base(), path, 2.5f);
  EXPECT_FLOAT_EQ(out.position.x, 20.0f);
  eventCameraSample(&out, Base(), path, 3.0f);
  EXPECT_FLOAT_EQ(out.position.x, 5.0f) << "past the keys: the base";
}

TEST_F(EventCameraTest, KeysOutsideTheImageLeaveTheBase) {
  const MotionRecord* path = Path({AlongX({0, 10, 20}), {}, {}, {}});
  // The table is changed in the loaded image itself. The count is put back to 3 before the key
  // pointer is spoiled, so that each half tests one bad value alone.
  auto* table = reinterpret_cast<EventCameraPathKeys*>(path->keyTable);
  table->positionCount = 0x10000000;  // the keys would run past the image's end
  ViewRecord out;
  eventCameraSample(&out, Base(), path, 1.0f);
  EXPECT_FLOAT_EQ(out.position.x, 5.0f);
  table->positionCount = 3;
  table->position = reinterpret_cast<MotionKeyPoint*>(0x1000);
  eventCameraSample(&out, Base(), path, 1.0f);
  EXPECT_FLOAT_EQ(out.position.x, 5.0f);
}

// With four keys the view shows x = 0, 1, 2 and then stays at 2; key 3 is not reached. Ending the
// run switches the mode to holding and sets the frame back to 0.
TEST_F(EventCameraTest, OnceRunsToTheLastButOneFrameAndHolds) {
  const MotionRecord* path = Path({AlongX({0, 1, 2, 3}), {}, {}, {}});
  eventCameraSetPath(Base(), path);
  std::vector<float> xs;
  for (s32 i = 0; i < 6; ++i) {
    Frame();
    xs.push_back(Cam()->view.position.x);
  }
  EXPECT_EQ(xs, (std::vector<float>{0, 1, 2, 2, 2, 2}));
  EXPECT_EQ(Cam()->mode, kCameraModeHolding);
  EXPECT_FLOAT_EQ(Cam()->frame, 0.0f);
}

TEST_F(EventCameraTest, BackAndForthRunsThereAndBackWithoutRepeatingTheEnds) {
  const MotionRecord* path = Path({AlongX({0, 1, 2, 3}), {}, {}, {}});
  eventCameraSetPathBackAndForth(Base(), path);
  std::vector<float> xs;
  // A full trip over four keys takes six frames (0 1 2 3 2 1), so eleven frames cover both turning
  // points and the start of a second trip. A repeated end would show up as 3, 3 or 0, 0.
  for (s32 i = 0; i < 11; ++i) {
    Frame();
    xs.push_back(Cam()->view.position.x);
  }
  EXPECT_EQ(xs, (std::vector<float>{0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2}));
  EXPECT_EQ(Cam()->mode, kCameraModePathBackAndForth);
}

TEST_F(EventCameraTest, AHeldViewMovesByTheTranslationEveryFrame) {
  const ViewRecord start = View(0.0f, 0.0f, 0.0f);
  eventCameraSetMatrix(&start);
  // Both requests are made once, in the same frame. The view is taken before it is moved, so z is
  // already 1 after the first frame, and the translation stays in force for the later ones.
  eventCameraSetTranslation(0.0f, 0.0f, 1.0f);
  for (s32 i = 1; i <= 5; ++i) {
    Frame();
    EXPECT_FLOAT_EQ(Cam()->view.position.z, static_cast<float>(i));
  }
}

TEST_F(EventCameraTest, AHeldViewTurnsByTheRotationEveryFrame) {
  ViewRecord start = View(0.0f, 0.0f, 0.0f);
  start.direction = {0.0f, 0.0f, 1.0f};
  eventCameraSetMatrix(&start);
  eventCameraSetRotation(0.0f, 45.0f, 0.0f);
  Step(2);
  // Two steps of 45 degrees turn the z axis onto the x axis. Only the size of x is checked, so the
  // sense of the turn is left open.
  EXPECT_NEAR(std::fabs(Cam()->view.direction.x), 1.0f, 1e-3f) << "two turns of 45 degrees";
  EXPECT_NEAR(Cam()->view.direction.z, 0.0f, 1e-3f);
}

TEST_F(EventCameraTest, AnglesOutOfRangeAreTakenAsTheProcessorConvertsThem) {
  // Command 10's degrees and the roll and angle keys come from loaded data.
  eventCameraSetRotation(1.0e9f, -1.0e9f, 90.0f);
  EXPECT_EQ(Cam()->requestedRotation[0], INT32_MIN);
  EXPECT_EQ(Cam()->requestedRotation[1], INT32_MIN);
  EXPECT_EQ(Cam()->requestedRotation[2], 16384);
  kit::CameraPathSpec spec;
  // INT32_MAX has no exact float; it rounds up to 2147483648, one more than an s32 can hold, so
  // the sampled angle comes back as INT32_MIN.
  spec.angle = {INT32_MAX, INT32_MAX};
  const MotionRecord* path = Path(spec);
  ViewRecord out;
  eventCameraSample(&out, Base(), path, 0.0f);
  EXPECT_EQ(out.angle, INT32_MIN);
  eventCameraSample(&out, Base(), path, 1.0e12f);
  EXPECT_EQ(out.angle, Base()->angle) << "a frame past every key";
}

TEST_F(EventCameraTest, TheDisplayHandsTheViewToTheStage) {
  const ViewRecord whole = View(10.0f, 20.0f, 30.0f);
  eventCameraSetMatrix(&whole);
  charaLightDirection[0] = 0.0f;
  // A length of 3 makes the later check meaningful: unless the vector is normalised, its squares
  // would add up to 9 instead of 1.
  charaLightDirection[1] = -3.0f;
  charaLightDirection[2] = 0.0f;
  taskSystem.eventCameraRequest = 1;  // the display pass calls the event camera in event-camera mode
  FullFrame();
  EXPECT_EQ(std::memcmp(stageMainView(), &Cam()->view, sizeof(ViewRecord)), 0);
  const Vector3* light = eventLightVector();
  EXPECT_NEAR(light->x * light->x + light->y * light->y + light->z * light->z, 1.0f, 1e-4f);
  charaLightRestore();
}

}  // namespace
}  // namespace eventtest

namespace eventtest {
namespace {

TEST_F(EventCameraTest, AViewOfAnyAngleReachesTheStage) {
  // An event's view record is loaded data: the stage's wedges take any angle it holds.
  for (s32 angle : {INT32_MAX, INT32_MIN, 0x2AAA}) {
    ViewRecord whole = View(1.0f, 2.0f, 3.0f);
    whole.angle = angle;
    eventCameraSetMatrix(&whole);
    taskSystem.eventCameraRequest = 1;
    FullFrame();
    EXPECT_EQ(stageMainView()->angle, angle);
  }
}

}  // namespace
}  // namespace eventtest
