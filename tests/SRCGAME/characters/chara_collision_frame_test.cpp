// Whole frames of one skater's probes through the collision pass on the kit stage: the classification
// by last frame's contacts, this frame's registration, then the pass.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaClassify.h"
#include "SRCGAME/characters/charaMove.h"
#include "SRCGAME/characters/charaParams.h"
#include "SRCGAME/framework/calcUtil.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/task.h"
#include "characters_fixture.h"
#include "kit/chara_stage_writer.h"

namespace {

constexpr TaskId kSkater = 106;
constexpr TaskId kStage = 98;

// The segments and capsules come from the collision system, so each one allocated in SetUp is
// given back in TearDown before the base fixture closes down. The skater is a bare record owned by
// this class, not a created task.
class CharaCollisionFrameTest : public charatest::CharaTest {
 protected:
  void SetUp() override {
    CharaTest::SetUp();
    std::memset(taskSystem.released, 0, sizeof taskSystem.released);  // no tasks behind the owners
    stage_ = kit::PlaceCharaStage(arena_);
    chara_ = std::make_unique<CharaRecord>();
    CharaRecord& c = *chara_;
    c.task.id = kSkater;
    c.params = charaParamsProgram(0);
    c.moveParams = &skaterMoveParams;
    CharaCollisionBlock& b = c.collision;
    for (CollisionSegment*& s : b.probeSegments) s = collisionAllocSegment(kSkater);
    for (CollisionCapsule*& k : b.capsules) k = collisionAllocCapsule(kSkater);
    for (CollisionSegment*& s : b.stepSegments) s = collisionAllocSegment(kSkater);
    for (CollisionSegment*& s : b.sideSegments) s = collisionAllocSegment(kSkater);
  }
  void TearDown() override {
    CharaCollisionBlock& b = chara_->collision;
    for (CollisionSegment* s : b.probeSegments) collisionFreeSegment(s);
    for (CollisionCapsule* k : b.capsules) collisionFreeCapsule(k);
    for (CollisionSegment* s : b.stepSegments) collisionFreeSegment(s);
    for (CollisionSegment* s : b.sideSegments) collisionFreeSegment(s);
    CharaTest::TearDown();
  }
  CharaRecord& c() { return *chara_; }
  s32 Frame(void (*probes)(CharaRecord*) = charaProbeStep) {
    // Classifying first matters: it reads the contacts of the previous frame, which Pass then
    // replaces. The returned class therefore lags one frame behind the probes registered in the
    // same call.
    const s32 klass = charaClassGround(&c());
    Pass(probes);
    return klass;
  }
  // This frame's probes through the pass, without a classification.
  void Pass(void (*probes)(CharaRecord*)) {
    // The reset opens the new frame, so the stage and the probes are registered after it and
    // before the check.
    collisionResetFrame();
    collisionSetStage(stage_, kStage);
    probes(&c());
    // Runs after the probes, when it is known which of them were registered. The lists of the
    // others still lead to records of the previous pass and must be emptied before they are
    // followed.
    charaClearUnregistered(&c());
    collisionCheckAll();
    // Cleared by hand: while it is set, the classification reads no contacts.
    c().justPlaced = 0;
  }
  kit::ImageArena arena_{0x20340000u, 0x20380000u};  // beside the fixture's stream areas
  StageCollisionGrid* stage_ = nullptr;
  std::unique_ptr<CharaRecord> chara_;
};

TEST_F(CharaCollisionFrameTest, APlacedSkaterFindsTheFloorInItsSecondFrame) {
  c().justPlaced = 1;
  // 5 is a marker: if the first frame read the floor contact, it would be overwritten with 0.
  c().groundObjectId = 5;
  c().position = {0, 0.5f, 0};
  EXPECT_EQ(Frame(), 8);
  EXPECT_EQ(c().groundObjectId, 5) << "nothing read while just placed";
  EXPECT_NE(c().collision.probeContacts[kProbeSegBody], nullptr);
  EXPECT_EQ(Frame(), 8);
  EXPECT_EQ(c().groundObjectId, 0);
  EXPECT_NEAR(c().position.y, 0.0f, 1e-4f);
  EXPECT_EQ(c().angleX, 0);
}

TEST_F(CharaCollisionFrameTest, ASkaterOnTheRampGetsItsIdAndSlope) {
  c().justPlaced = 1;
  // The ramp rises half a unit per unit from x = 64, so x = 96 gives (96 - 64) / 2 = 16 and the
  // skater starts on its surface.
  c().position = {96, 16, 0};
  c().heading = -0x4000;  // facing +x, uphill
  Frame();
  EXPECT_EQ(Frame(), 8);
  EXPECT_EQ(c().groundObjectId, 10);
  EXPECT_NEAR(c().slopeAngle, 4836, 60);  // atan(0.5)
  EXPECT_NE(c().angleZ, 0);
}

TEST_F(CharaCollisionFrameTest, AFrameOfSideProbesOnlyLeavesTheOtherListsEmpty) {
  c().justPlaced = 1;
  c().position = {0, 0.5f, 0};
  Frame();
  ASSERT_NE(c().collision.probeContacts[kProbeSegBody], nullptr);
  Frame(charaProbeSides);
  // The records of the first pass are gone: no head may still point at them.
  for (ContactRecord* h : c().collision.probeContacts) EXPECT_EQ(h, nullptr);
  for (ContactRecord* h : c().collision.capsuleContacts) EXPECT_EQ(h, nullptr);
  EXPECT_NE(c().collision.sideContacts[0], nullptr) << "the side probes stand on the floor";
  // Without ground the classification moves the skater to bodyOrigin, so that point is given a
  // known value first.
  c().collision.bodyOrigin = c().position;
  EXPECT_EQ(charaClassGround(&c()), 0) << "no ground contact read";
}

TEST_F(CharaCollisionFrameTest, TheSkaterMeetsTheWall) {
  c().justPlaced = 1;
  c().position = {-38, 0.2f, 0};
  c().heading = 0x4000;  // facing -x, toward the wall
  c().speed = 1.0f;
  Frame();
  Frame();
  // Two frames build up the contacts; the class of the third is the one checked. The range 9 to 16
  // is kept wide because the exact near-object class depends on speed and angle.
  const s32 klass = Frame();
  EXPECT_EQ(c().nearObjectId, 4);
  EXPECT_GE(klass, 9);
  EXPECT_LE(klass, 16);
  EXPECT_GT(c().position.x, -38.0f) << "pushed out of the wall";
}

TEST_F(CharaCollisionFrameTest, ASkaterRollsFromTheFloorOntoTheRamp) {
  c().justPlaced = 1;
  c().position = {50, 0.5f, 0};
  c().heading = -0x4000;  // facing +x, toward the ramp
  c().speed = 1.5f;
  Frame();
  s32 frames = 0;
  // The limit of 40 ends the loop if the ramp is not reached; the assertion after it then reports
  // this.
  while (c().groundObjectId != 10 && frames < 40) {
    EXPECT_EQ(Frame(), 8) << "rolling on plain ground, frame " << frames;
    if (c().groundObjectId == 0) {
      EXPECT_NEAR(c().position.y, 0.0f, 1e-4f);
      EXPECT_EQ(c().slopeAngle, 0);
    }
    ++frames;
  }
  ASSERT_EQ(c().groundObjectId, 10) << "the ramp is reached";
  EXPECT_GT(c().position.x, 64.0f);
  // Two more frames up the ramp: the probes follow its slope.
  Frame();
  EXPECT_EQ(Frame(), 8);
  EXPECT_EQ(c().groundObjectId, 10);
  // The ramp's own line: at x = 66 the height is 1.
  EXPECT_NEAR(c().position.y, (c().position.x - 64.0f) * 0.5f, 0.05f);
  EXPECT_NEAR(c().slopeAngle, 4836, 60);
}

TEST_F(CharaCollisionFrameTest, TheSideProbesKeepTheirLowerEndsAndPlaceTheMeshAtTheBodyPoint) {
  kit::DefSpec mesh;
  mesh.kind = kCollisionShapeMesh;
  // The triangle's box runs from -1 to 1 in x and z, so its centre is the model's origin, and the
  // box centre measured below is the place where the mesh was put.
  mesh.mesh.vertices = {{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}};
  mesh.mesh.strips = {kit::StripSpec{.indexes = {0, 1, 2}}};
  CollisionMeshModel* model = collisionCreateMeshModel(kit::PlaceDefTree(arena_, {mesh}));
  ASSERT_NE(model, nullptr);
  c().collision.meshModel = model;
  c().position = {10, 0, 20};
  c().heading = 0;  // the frame turned half a turn: its +x is world -x
  c().posedPoints[18] = {10, 4, 20};
  c().lateralOffset = {1, 0, 0};
  auto centre = [model] {
    return Point3{(model->box.min.x + model->box.max.x) / 2, (model->box.min.y + model->box.max.y) / 2,
                  (model->box.min.z + model->box.max.z) / 2};
  };
  Pass(charaProbeSidesMesh);
  // 11 is the position's 10 plus the carry of 1. Two probes stand 2.5 out and 2.5 back, at z =
  // 22.5, the third 8 ahead at z = 12, and the lower ends lie 2 below the skater.
  const Point3 want[3] = {{11 - 2.5f, -2, 22.5f}, {11 + 2.5f, -2, 22.5f}, {11, -2, 12}};
  for (s32 i = 0; i < 3; ++i) {
    EXPECT_NEAR(c().collision.sideLowerPoints[i].x, want[i].x, 1e-4f) << i;
    EXPECT_NEAR(c().collision.sideLowerPoints[i].y, want[i].y, 1e-4f) << i;
    EXPECT_NEAR(c().collision.sideLowerPoints[i].z, want[i].z, 1e-4f) << i;
  }
  EXPECT_NEAR(centre().x, 11.0f, 1e-3f) << "at the body point plus the carry";
  EXPECT_NEAR(centre().y, 4.0f, 1e-3f);
  EXPECT_NEAR(centre().z, 20.0f, 1e-3f);

  // A body point pulled 10 above the skater: the tilted variant takes it 5 above.
  c().posedPoints[18] = {10, 10, 20};
  c().lateralOffset = {};
  c().pinWeight = 0.0f;
  Pass(charaProbeSidesMeshTilt);
  EXPECT_NEAR(centre().y, 5.0f, 1e-3f);
  EXPECT_NEAR(centre().x, 10.0f, 1e-3f);
  // Without a mesh frame the head is cleared.
  Pass(charaProbeSides);
  EXPECT_EQ(c().collision.meshContacts, nullptr);
  // The record lets go of the model before it is freed, so it does not keep a dangling pointer.
  c().collision.meshModel = nullptr;
  collisionFreeMeshModel(model);
}

}  // namespace
