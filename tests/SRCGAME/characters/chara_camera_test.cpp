// The skater camera scripted over frames: creation and ids, the reset and follow, the framing requests,
// fixed shots, camera volumes, the intro, the wall push and the display's lights.
#include <cmath>
#include <cstring>

#include "KAPPO/kpCnkTiny.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/characters/charaCamera.h"
#include "SRCGAME/characters/charaLight.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/volume.h"
#include "characters_fixture.h"
#include "kit/chara_data_writer.h"
#include "kit/skater_motion_kit.h"

namespace charatest {
namespace {

constexpr u32 kListArea = 0x20340000;

// The skater here is only a record for the camera to read; it moves when a test writes its
// position or heading.
void NoExec(TaskRecord*) {}

// The lights are program-wide globals that the last test overwrites, so they are restored both
// before and after each test and no value leaks into another case.
class CameraTest : public CharaTest {
 protected:
  void SetUp() override {
    CharaTest::SetUp();
    charaLightRestore();
    s_ = MakeSkater(kTaskIdPlayer);
  }
  void TearDown() override {
    charaLightRestore();
    CharaTest::TearDown();
  }
  // The task is created kCharaRecordSize bytes long, so the pointer from taskCreate can be used as
  // a whole CharaRecord with the task header at its front.
  static CharaRecord* MakeSkater(TaskId id, Point3 at = {}, s32 heading = 0) {
    TaskRecord* t = taskCreate(nullptr, NoExec, nullptr, nullptr, nullptr, kCharaRecordSize, id, 0);
    CharaRecord* s = reinterpret_cast<CharaRecord*>(t);
    s->position = at;
    s->heading = heading;
    return s;
  }
  // Created on first use and not in SetUp, because creation already decides between the intro and
  // the idle mode: a test must set the scene's intro mode and the skater's flags first.
  CameraTask* Main() {
    if (!cam_) cam_ = reinterpret_cast<CameraTask*>(cameraTaskCreate(s_, 1));
    return cam_;
  }
  void Exec(int n = 1) {
    for (int i = 0; i < n; ++i) cameraExec(&Main()->task);
  }
  static float DistXZ(const Point3& a, const Point3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

  CharaRecord* s_ = nullptr;
  CameraTask* cam_ = nullptr;
};

TEST_F(CameraTest, TheMainCameraIsTaskOneAndOwnCamerasTakeIdsUpTo114) {
  CameraTask* c = Main();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->task.id, kTaskIdMainCamera);
  EXPECT_EQ(c->task.parent, &s_->task);
  EXPECT_EQ(c->ownCamera, 1);
  EXPECT_NE(c->segments[0], nullptr);
  EXPECT_EQ(c->task.display, cameraDisplay);
  for (TaskId want = 110; want <= 114; ++want) {
    // Ids 110 to 114 allow five own cameras, so the sixth request after the loop returns null.
    TaskRecord* t = cameraTaskCreate(MakeSkater(107), 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->id, want);
    EXPECT_EQ(t->display, nullptr);
    EXPECT_EQ(t->destroy, nullptr);
    EXPECT_EQ(reinterpret_cast<CameraTask*>(t)->ownCamera, 0);
  }
  EXPECT_EQ(cameraTaskCreate(MakeSkater(108), 0), nullptr);
}

TEST_F(CameraTest, TheViewStartsBehindTheSkaterAndTheHeadingFollowsIt) {
  CameraTask* c = Main();
  EXPECT_EQ(c->cameraMode, kCameraIdle);
  EXPECT_EQ(c->viewAngle, kCameraViewAngle);
  EXPECT_NEAR(c->cameraPosition.x, 0.0f, 1e-4);
  EXPECT_NEAR(c->cameraPosition.y, 18.0f, 1e-4);
  EXPECT_NEAR(c->cameraPosition.z, 30.0f, 1e-4);
  EXPECT_NEAR(c->lookAt.y, 14.0f, 1e-4);
  // At any heading the camera's heading is the skater's, and the follow keeps it.
  for (s32 h : {0x2000, -0x3000, 0x7000}) {
    s_->heading = h;
    s_->cameraReinit = 1;
    Exec();
    EXPECT_EQ(s_->cameraReinit, 0);
    EXPECT_LE(std::abs(calcAngleDiff(cameraHeading(&c->task), h)), 1) << h;
    EXPECT_NEAR(DistXZ(c->cameraPosition, s_->position), 30.0f, 1e-3);
  }
}

TEST_F(CameraTest, AResetPutsTheCameraBehindAt18And30) {
  CameraTask* c = Main();
  s_->position = {5, 0, 5};
  Exec(3);
  s_->heading = 0x4000;
  s_->cameraReset = 1;
  Exec();
  const Point3 want = cameraOffsetPoint(&s_->position, 0x4000, 0, 18, 30);
  EXPECT_NEAR(c->cameraPosition.x, want.x, 1e-3);
  EXPECT_NEAR(c->cameraPosition.z, want.z, 1e-3);
  EXPECT_NEAR(c->cameraPosition.y, 18.0f, 1e-3);
}

TEST_F(CameraTest, TheFollowIsDraggedAt43AndPushedBackAt30) {
  CameraTask* c = Main();
  Exec();
  const Point3 still = c->cameraPosition;
  // 30 + 8 = 38 lies between the limits of 30 and 43, so the camera must not move at all.
  s_->position = {0, 0, -8};  // away from the camera
  Exec();
  EXPECT_NEAR(DistXZ(c->cameraPosition, s_->position), 38.0f, 1e-3);
  EXPECT_NEAR(c->cameraPosition.z, still.z, 1e-3);
  for (int i = 0; i < 10; ++i) {
    // The first step gives 41, still free; the second would give 44, and from there the camera is
    // pulled along at 43.
    s_->position.z -= 3.0f;
    Exec();
  }
  EXPECT_NEAR(DistXZ(c->cameraPosition, s_->position), 43.0f, 1e-3);
  for (int i = 0; i < 8; ++i) {
    // Coming back, 43 falls by 3 a frame: 40, 37, 34, 31; then 28 would pass the near limit and
    // the camera is pushed to 30.
    s_->position.z += 3.0f;
    Exec();
  }
  EXPECT_NEAR(DistXZ(c->cameraPosition, s_->position), 30.0f, 1e-3);
  EXPECT_EQ(c->cameraMode, kCameraChase);
}

TEST_F(CameraTest, RequestThreeNarrowsTheViewIn6FramesAndRollsByTheEdgeSide) {
  CameraTask* c = Main();
  c->viewAngle = 0x4000;
  s_->cameraRequest = 3;
  s_->edgeSide = 1;
  for (int i = 1; i <= 6; ++i) {
    Exec();
    EXPECT_EQ(c->viewAngle == kCameraViewAngle, i == 6) << "frame " << i;
  }
  EXPECT_EQ(c->roll, 6 * 182);
  s_->edgeSide = 0;
  // The roll stands at 6 * 182 = 1092, so at that rate it needs more than six frames to cross
  // zero; 20 leave room.
  Exec(20);
  EXPECT_LT(c->roll, 0);
  // Its horizontal angle about the look-at turns by at most 60 a frame.
  s_->heading = 0x4000;
  // The skater's quarter turn puts the wanted angle far from the present one, so a small change
  // shows the limit at work. The check allows 61, one unit more for rounding.
  const s32 before = calcAngle2D(c->cameraPosition.x - c->lookAt.x, c->cameraPosition.z - c->lookAt.z);
  Exec();
  const s32 after = calcAngle2D(c->cameraPosition.x - c->lookAt.x, c->cameraPosition.z - c->lookAt.z);
  EXPECT_LE(std::abs(calcAngleDiff(before, after)), 61);
}

TEST_F(CameraTest, AFixedShotLooksAlongItsOffsetsAndStays) {
  // Position, offset to the look-at, roll and view angle: the look-at becomes 10 + 1, 0 + 2, 5 +
  // 3. The heading is measured from the look-at back to the position, hence (-1, -3) below.
  const CameraShotRecord shot{{10, 0, 5}, {1, 2, 3}, 100, 0x3000};
  EXPECT_EQ(cameraSetShot(&shot), nullptr);  // no task 1 yet
  CameraTask* c = Main();
  s_->cameraReinit = 1;
  EXPECT_EQ(cameraSetShot(&shot), s_);
  EXPECT_EQ(s_->cameraReinit, 0);
  EXPECT_FLOAT_EQ(c->lookAt.x, 11.0f);
  EXPECT_FLOAT_EQ(c->lookAt.y, 2.0f);
  EXPECT_FLOAT_EQ(c->lookAt.z, 8.0f);
  EXPECT_FLOAT_EQ(c->viewPosition.x, 10.0f);
  EXPECT_EQ(c->cameraMode, kCameraFixed);
  EXPECT_EQ(c->roll, 100);
  EXPECT_EQ(c->viewAngle, 0x3000);
  EXPECT_EQ(c->cameraHeading, calcAngle2D(-1.0f, -3.0f));
}

TEST_F(CameraTest, TheVolumeCameraAndItsPathAngle) {
  CameraTask* c = Main();
  VolumeTrigger v{};
  v.kind = 1;
  // The parameters mix floats and integers in four-byte slots. Copying the bytes keeps the bits
  // intact, where an assignment could convert the value. A point fills three slots in a row.
  auto put = [&](int i, Point3 p) { std::memcpy(&v.parameters[i], &p, sizeof p); };
  auto word = [&](int i, s32 x) { std::memcpy(&v.parameters[i], &x, 4); };
  put(0, {0, 10, 0});   // camera
  put(3, {0, 0, -50});  // look-at
  word(6, 9000);
  word(7, 50);
  word(8, 1);
  put(9, {20, 0, 0});  // A: a = 20
  word(12, 8000);
  put(13, {60, 0, 0});  // B: b = 60
  word(16, 12000);
  s_->cameraVolume[1] = &v;
  struct Case {
    float d;
    s32 angle;
  };
  for (const Case& k : {Case{10, 8000}, Case{70, 12000}, Case{40, 10000}, Case{30, 9000}}) {
    // Between A and B the angle is interpolated: at 40 it is 8000 + 20 / 40 * 4000 = 10000. Before
    // 20 and past 60 the nearer end's angle holds.
    s_->position = {k.d, 0, 0};
    Exec();
    EXPECT_EQ(c->viewAngle, k.angle) << k.d;
  }
  put(13, {20, 0, 0});  // b = a
  s_->position = {20, 0, 0};
  // With both ends at 20 the span is zero and no fraction can be formed; A's angle is expected.
  Exec();
  EXPECT_EQ(c->viewAngle, 8000);
  EXPECT_EQ(c->roll, 50);
  EXPECT_EQ(c->cameraMode, kCameraFixed);
  EXPECT_FLOAT_EQ(c->lookAt.z, -50.0f);
  // Slot 8 switches the path off, and the plain angle in slot 6 takes over.
  word(8, 0);
  Exec();
  EXPECT_EQ(c->viewAngle, 9000);
}

TEST_F(CameraTest, TheIntroRunsUntilTheMotionsLastFrame) {
  kit::CharaDataPlaced placed = kit::PlaceCharaData(0, 0);
  kit::SkaterMotionKit motions(kListArea);
  // Only the entry of length 5 can end within the four frames below, so the test also fixes which
  // entry intro mode 0 plays.
  placed.play->slots[32] = motions.CameraList({20, 20, 5});
  Scene().introMode = 0;
  s_->flags = kCharaWaitStart;
  CameraTask* c = Main();
  ASSERT_EQ(c->cameraMode, kCameraIntro);
  EXPECT_EQ(s_->introRunning, 1);
  for (int i = 1; i <= 4; ++i) {
    Exec();
    EXPECT_EQ(s_->introRunning, i < 4 ? 1 : 0) << "frame " << i;
  }
  EXPECT_EQ(c->cameraMode, kCameraIdle);
}

TEST_F(CameraTest, AMissingIntroEntryMeansNoIntro) {
  kit::CharaDataPlaced placed = kit::PlaceCharaData(0, 0);
  kit::SkaterMotionKit motions(kListArea);
  placed.play->slots[32] = motions.CameraList({20});
  Scene().introMode = 3;
  s_->flags = kCharaWaitStart;
  CameraTask* c = Main();
  EXPECT_EQ(c->cameraMode, kCameraIdle);
  EXPECT_EQ(s_->introRunning, 0);
}

TEST_F(CameraTest, AWallBetweenSkaterAndCameraPutsTheCamera4AlongItsNormal) {
  CameraTask* c = Main();
  Exec(2);  // in chase mode
  SegmentContact detail{};
  // The wall is hit at z = 20 and its normal points back to the skater, so 4 along it gives z =
  // 16.
  detail.point = {0, 14, 20};
  detail.normal = {0, 0, -1};
  ContactRecord hit{};
  hit.type = kContactSegment;
  hit.distance = 20.0f;
  hit.detail = &detail;
  c->contacts[kSegLookToCamera] = &hit;
  Exec();
  EXPECT_NEAR(c->cameraPosition.z, 16.0f, 1e-4);
  EXPECT_NEAR(c->viewPosition.y, 14.0f, 1e-4);
  EXPECT_EQ(c->overheadFlag, 0);
  // The contact is put back so that this frame does not depend on what the last exec did with the
  // slot. At distance 5 instead of 20 the overhead flag is expected.
  c->contacts[kSegLookToCamera] = &hit;
  hit.distance = 5.0f;
  Exec();
  EXPECT_EQ(c->overheadFlag, 1);
}

TEST_F(CameraTest, TheDisplaySetsTheViewAndTheModesLights) {
  charaLightColorWord = 0xFF804020u;
  charaLightAmbientWord = 0xFF101010u;
  charaLightDirection[0] = 0.0f;
  charaLightDirection[1] = 0.0f;
  charaLightDirection[2] = -1.0f;
  CameraTask* c = Main();
  Exec();
  cameraDisplay(&c->task);
  EXPECT_EQ(c->light.colourWord, 0xFF804020u);
  // Channels are taken from bits 16 to 23 downward and scaled to 0..1: 0x80 gives 128 / 255 and
  // 0x20 gives 32 / 255.
  EXPECT_NEAR(c->light.colour[0], 128.0f / 255.0f, 1e-6);
  EXPECT_NEAR(c->light.colour[2], 32.0f / 255.0f, 1e-6);
  EXPECT_FLOAT_EQ(gameView.position.z, c->outputView.position.z);
  EXPECT_FLOAT_EQ(c->light.direction.z, -1.0f);
}

}  // namespace
}  // namespace charatest
