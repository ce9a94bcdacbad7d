// Module 2's object kinds and path vehicles under the stage rig on the kit's module-2 district, and the
// district end to end through the real loader.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "BRANKEL/adxf.h"
#include "area2_fixture.h"
#include "kit/spray_writer.h"

namespace {

using namespace area2test;
using kit::StageRig;
namespace R = areaLayout::area2Region;
using List = R::SectionTable;

class Area2KindTest : public Area2Test {
 protected:
  // One record of the type in section 0 at (0, 0, -10), with a tree and a still motion of the given length;
  // the area started with the player at the origin and the object's first exec run. Without a collision definition the
  // kind registers no model, so the contacts a test sets are the ones it reads.
  ScaledPlacement* One(List list, s32 type, u16 frames = 5, bool collide = false) {
    WriteSample();
    tree = W().EmptyTree();
    W().Type(list, type, tree, nullptr, collide ? W().Ball(2.0f) : nullptr);
    if (list == List::kFirst && type < kArea2CueTypes)
      W().ZbMotionAt(areaLayout::kStreamedBase + R::TypeMotion(type == 33 || type == 34 ? 32 : type), frames);
    if (list == List::kSecond) W().ZbMotionAt(areaLayout::kStreamedBase + R::kSecondMotion, frames);
    ScaledPlacement* r = W().Placed(list, 0, {kit::Scaled(type, {0, 0, -10})})[0];
    rig.player = {0, 0, 0};
    EXPECT_NE(Start(0), nullptr);
    rig.Frame();  // made in the set-up's frame, the object's first exec comes now
    return r;
  }
  static Area2Object* Of(const ScaledPlacement* r) { return reinterpret_cast<Area2Object*>(r->object); }
  void TearDown() override {
    for (const std::string& a : rig.asserts) ADD_FAILURE() << a;
  }
  ObjectNode* tree = nullptr;
};

// ---- The proximity door: the player by distance only; it closes when the player leaves 10 units.

TEST_F(Area2KindTest, TheProximityDoorOpensByThePlayersDistanceOnly) {
  ScaledPlacement* r = One(List::kFirst, 23);
  Area2Object* d = Of(r);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->head.cue, 31);
  d->head.contacts = FakeContact(kTaskIdPlayer);
  rig.Frame(2);
  EXPECT_EQ(d->head.state, 1) << "a contact alone does not open it";
  StageRig::ClearCalls();
  rig.player = {0, 0, -5};
  rig.Frame();
  EXPECT_EQ(d->head.state, 2);
  EXPECT_EQ(Sounds(16, 31), 1u);
  rig.Frame(5);
  EXPECT_EQ(d->head.state, 3);
  EXPECT_FLOAT_EQ(d->head.frame, 4.0f);
  rig.player = {0, 0, -1};
  rig.Frame(3);
  EXPECT_EQ(d->head.state, 3) << "still within 10";
  rig.player = {0, 0, 5};
  rig.Frame(6);
  EXPECT_EQ(d->head.state, 1);
  EXPECT_FLOAT_EQ(d->head.frame, 0.0f);
}

// ---- The hinged door: any contact opens it, mirrored by the player's direction; it closes beyond 100 units.

TEST_F(Area2KindTest, TheHingedDoorSwingsAwayFromThePlayersDirectionAndClosesBeyond100) {
  const struct {
    Vector3 velocity;
    bool mirrored;
  } cases[] = {{{0, 0, 1}, true}, {{0, 0, -1}, false}, {{1, 0, 0}, false}};
  for (const auto& c : cases) {
    ScaledPlacement* r = One(List::kFirst, 48);
    Area2Object* d = Of(r);
    ASSERT_NE(d, nullptr);
    Player()->velocity = c.velocity;
    rig.Frame();  // the stage state takes the player's movement in the area's exec
    StageRig::ClearCalls();
    d->head.contacts = FakeContact(700);  // an enemy's contact opens it too
    rig.Frame();
    EXPECT_EQ(d->head.state, 2);
    EXPECT_EQ(std::signbit(d->head.scale.z), c.mirrored) << c.velocity.z;
    EXPECT_EQ(Sounds(4, 5), 1u) << "bank 4, the type's cue";
    d->head.contacts = nullptr;  // the enemy has gone through
    rig.Frame(5);
    EXPECT_EQ(d->head.state, 3);
    rig.player = {0, 0, 80};  // 90 away
    rig.Frame(3);
    EXPECT_EQ(d->head.state, 3) << "open while the player is within 100";
    rig.player = {0, 0, 95};  // 105 away
    rig.Frame(7);
    EXPECT_EQ(d->head.state, 1);
    EXPECT_EQ(std::signbit(d->head.scale.z), c.mirrored) << "the mirror stays until the next opening";
    taskKill(rig.Area());
    rig.Frame(2);
  }
}

// ---- The touch-played model: plays, waits 90 frames, blinks for 60, then ends.

TEST_F(Area2KindTest, TheTouchPlayedModelBlinksFor60Frames90FramesAfterItsMotion) {
  ScaledPlacement* r = One(List::kFirst, 11);
  Area2Object* m = Of(r);
  ASSERT_NE(m, nullptr);
  m->head.contacts = FakeContact(700);
  rig.Frame();
  EXPECT_EQ(m->head.state, 1) << "only the player's touch";
  StageRig::ClearCalls();
  m->head.contacts = FakeContact(kTaskIdPlayer);
  rig.Frame();
  EXPECT_EQ(Sounds(16, 32), 1u);
  s32 frame = 0, played = -1, blinkStart = -1, shownAgain = -1, hidden = 0;
  for (; frame < 400 && r->object; ++frame) {
    rig.Frame();
    if (!r->object) break;
    if (m->head.state == 3 && played < 0) played = frame;
    if (m->head.state == 4 && blinkStart < 0) blinkStart = frame;
    if (m->flags & 1u) {
      ++hidden;
      EXPECT_GT(frame, blinkStart);
      EXPECT_LE(frame, blinkStart + 60);
    }
    if (m->head.state == 5 && shownAgain < 0) {
      shownAgain = frame;
      EXPECT_EQ(m->flags & 1u, 0u);
    }
  }
  EXPECT_EQ(blinkStart - played, 90);
  EXPECT_EQ(shownAgain - blinkStart, 61) << "60 frames of blinking between entering and leaving state 4";
  EXPECT_EQ(hidden, 26) << "hidden while the counter mod 7 is 0, 1 or 2";
  EXPECT_EQ(r->object, nullptr) << "it ended itself";
}

// ---- The kicked spinning prop: the player's kick sounds its cue unless it is negative (types 62 to 64).

TEST_F(Area2KindTest, AKickedSpinningPropSoundsItsCueAndType62NeverSounds) {
  const struct {
    s32 type;
    size_t sounds;
  } cases[] = {{60, 1}, {62, 0}, {51, 1}};
  for (const auto& c : cases) {
    ScaledPlacement* r = One(List::kFirst, c.type);
    Area2Object* p = Of(r);
    ASSERT_NE(p, nullptr) << c.type;
    if (c.type == 51) {
      EXPECT_EQ(p->head.motion, ImagePtr<ZbMotion>(areaLayout::k2SpinMotions[0])) << "the fixed motion of type 51";
    }
    StageRig::ClearCalls();
    p->head.contacts = FakeContact(kTaskIdPlayer, {1, 0, 0}, 3.0f);
    rig.Frame();
    EXPECT_EQ(p->head.state, 1) << c.type;
    EXPECT_EQ(StageRig::Calls("soundPlayEffect").size(), c.sounds) << c.type;
    EXPECT_FLOAT_EQ(p->velocity.x, 3.0f * 1.2f);
    EXPECT_FLOAT_EQ(p->velocity.z, 0.0f);
    rig.Frame(44);
    EXPECT_NE(r->object, nullptr);
    rig.Frame(2);
    EXPECT_EQ(r->object, nullptr) << "gone after 45 frames of flight";
    taskKill(rig.Area());
    rig.Frame(2);
  }
}

TEST_F(Area2KindTest, AnotherCollidersContactStartsTheSpinWithoutVelocity) {
  ScaledPlacement* r = One(List::kFirst, 61);
  Area2Object* p = Of(r);
  ASSERT_NE(p, nullptr);
  StageRig::ClearCalls();
  p->head.contacts = FakeContact(700, {1, 0, 0}, 3.0f);
  rig.Frame();
  EXPECT_EQ(p->head.state, 1);
  EXPECT_FLOAT_EQ(p->velocity.x, 0.0f);
  EXPECT_EQ(p->spin[1], 0);
  EXPECT_TRUE(StageRig::Calls("soundPlayEffect").empty());
}

// ---- The kickable prop: never kicked while a demo runs, and never sounds.

TEST_F(Area2KindTest, AKickablePropInADemoNeverLeavesState0) {
  ScaledPlacement* r = One(List::kSecond, 1);
  Area2Object* p = Of(r);
  ASSERT_NE(p, nullptr);
  g_demo = 1;
  StageRig::ClearCalls();
  for (s32 k = 0; k < 5; ++k) {
    p->head.contacts = FakeContact(kTaskIdPlayer);
    rig.Frame();
    EXPECT_EQ(p->head.state, 0);
  }
  g_demo = 0;
  p->head.contacts = FakeContact(kTaskIdPlayer);
  rig.Frame();
  EXPECT_EQ(p->head.state, 1);
  EXPECT_EQ(p->spin[0], 300);
  EXPECT_TRUE(StageRig::Calls("soundPlayEffect").empty());
  rig.Frame(32);
  EXPECT_EQ(r->object, nullptr) << "31 frames of flight, then it ends";
}

// ---- The signal platform: invisible and not solid until the signal.

CollisionDefNode* FloorDef(kit::ImageArena& pool) {
  kit::DefSpec floor;
  floor.kind = kCollisionShapeMesh;
  floor.mesh.vertices = {{-5, 0, -5}, {5, 0, -5}, {-5, 0, 5}, {5, 0, 5}};
  floor.mesh.strips = {{{0, 1, 2, 3}}};
  floor.mesh.strips[0].doubleSided = true;
  floor.mesh.strips[0].winding = true;
  floor.attribute = 1;
  return kit::PlaceDefTree(pool, {floor});
}
void SphereAtThePlatform(TaskRecord*) {
  static CollisionSphere body;
  static ContactRecord* head;
  const SphereRecord sphere{{0.0f, 0.5f, -10.0f}, 1.0f};
  collisionEntrySphere(&body, &sphere, &head, kTaskIdPlayer, 1);
}

TEST_F(Area2KindTest, TheSignalPlatformIsInvisibleAndNotSolidUntilTheSignal) {
  WriteSample();
  ObjectNode* platform = W().EmptyTree();
  W().Type(List::kFirst, 0, platform, nullptr, FloorDef(W().Pool()));
  // In section 34, far from the start section's visibility: made at set-up all the same.
  ScaledPlacement* r = W().Placed(List::kFirst, 34, {kit::Scaled(0, {0, 0, -10})})[0];
  ASSERT_NE(Start(0), nullptr);
  ASSERT_NE(r->object, nullptr);
  EXPECT_EQ(area2SignalSlot(), r->object);
  Area2Object* p = Of(r);
  ASSERT_NE(taskCreate(taskGet(kTaskIdSession), SphereAtThePlatform, nullptr, nullptr, nullptr, 108, 2400, 0), nullptr);
  StageRig::ClearCalls();
  rig.Frame(3);
  EXPECT_EQ(CountCalls("kpCnkEasyDrawObject", reinterpret_cast<intptr_t>(platform)), 0u);
  EXPECT_EQ(p->head.contacts, nullptr);
  area2ObjectSignal();
  EXPECT_EQ(p->flags & 1u, 1u);
  rig.Frame(2);
  EXPECT_GT(CountCalls("kpCnkEasyDrawObject", reinterpret_cast<intptr_t>(platform)), 0u);
  EXPECT_NE(p->head.contacts, nullptr) << "solid after the signal";
  taskKill(rig.Area());
  rig.Frame(2);
  EXPECT_EQ(area2SignalSlot(), nullptr) << "its destroy clears the slot";
  area2ObjectSignal();  // nothing to signal: nothing happens
}

// ---- The contact-played model, the looping machines and the vanishing model.

TEST_F(Area2KindTest, TheContactPlayedModelPlaysOnceOnAnyContactAndHolds) {
  ScaledPlacement* r = One(List::kFirst, 47);
  Area2Object* m = Of(r);
  ASSERT_NE(m, nullptr);
  StageRig::ClearCalls();
  m->head.contacts = FakeContact(700);
  rig.Frame();
  EXPECT_EQ(m->head.state, 2);
  EXPECT_EQ(Sounds(16, 33), 1u);
  rig.Frame(10);
  EXPECT_EQ(m->head.state, 3);
  EXPECT_FLOAT_EQ(m->head.frame, 4.0f);
  m->head.contacts = FakeContact(700);
  rig.Frame();
  EXPECT_EQ(Sounds(16, 33), 1u) << "once";
}

TEST_F(Area2KindTest, TheLoopingMachinesWrapTheirFrame) {
  for (s32 type : {46, 65}) {
    ScaledPlacement* r = One(List::kFirst, type, 4, true);
    Area2Object* m = Of(r);
    ASSERT_NE(m, nullptr) << type;
    rig.Frame(1);
    float highest = 0.0f;
    bool wrapped = false;
    float last = m->head.frame;
    for (s32 k = 0; k < 10; ++k) {
      rig.Frame();
      highest = std::max(highest, m->head.frame);
      if (m->head.frame < last) wrapped = true;
      last = m->head.frame;
    }
    EXPECT_FLOAT_EQ(highest, 3.0f) << type;
    EXPECT_TRUE(wrapped) << type;
    if (type == 46) {
      EXPECT_NE(m->head.mesh, nullptr) << "the mesh of the type's definition";
    }
    taskKill(rig.Area());
    rig.Frame(2);
  }
}

TEST_F(Area2KindTest, TheVanishingModelSoundsEvenInADemoAndEndsAfterItsMotion) {
  ScaledPlacement* r = One(List::kSecond, 6, 3);
  Area2Object* m = Of(r);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->flags, 0xAAu);
  g_demo = 1;
  StageRig::ClearCalls();
  m->head.contacts = FakeContact(kTaskIdPlayer);
  rig.Frame();
  EXPECT_EQ(m->head.state, 2);
  EXPECT_EQ(Sounds(17, 22), 1u);
  // The project's stand-in entry table of bank 17 has 17 rows, so the sound system refuses cue 22 and says
  // so; the call is the module's, the rows are the sound tables' owner's.
  std::erase(rig.asserts, std::string("number >= 0 && number < table.count"));
  rig.Frame(5);
  EXPECT_EQ(r->object, nullptr);
}

// ---- The view-facing model is placed without its angles; the decoration draws its tree in Easy mode.

TEST_F(Area2KindTest, TheViewFacingModelIsPlacedWithoutRotation) {
  WriteSample();
  W().Type(List::kFirst, 58, W().EmptyTree());
  ScaledPlacement placed = kit::Scaled(58, {3, 0, -10}, 0x4000);
  placed.scale = {2, 2, 2};
  ScaledPlacement* r = W().Placed(List::kFirst, 0, {placed})[0];
  ASSERT_NE(Start(0), nullptr);
  rig.Frame();
  ASSERT_NE(r->object, nullptr);
  const Matrix44& m = r->object->matrix;
  EXPECT_FLOAT_EQ(m.m[0], 2.0f);
  EXPECT_FLOAT_EQ(m.m[2], 0.0f) << "a quarter turn about Y would put the X axis here";
  EXPECT_FLOAT_EQ(m.m[10], 2.0f);
  EXPECT_EQ(Of(r)->head.model, nullptr) << "no collision";
}

TEST_F(Area2KindTest, TheDecorationDrawsItsTreeInEasyMode) {
  ScaledPlacement* r = One(List::kSecond, 4);
  ASSERT_NE(r->object, nullptr);
  EXPECT_EQ(r->object->flags & 0x20, 0x20) << "made with creation flags 0x20";
  StageRig::ClearCalls();
  rig.Frame();
  EXPECT_GT(CountCalls("kpCnkEasyDrawObject", reinterpret_cast<intptr_t>(tree)), 0u);
}

// ---- The path vehicles.

class Area2VehicleTest : public Area2Test {
 protected:
  // Every path along X from -1000 to 1000 over 201 frames; the player at the origin.
  void SetUp() override {
    WriteSample();
    for (s32 p = 0; p < kArea2Paths; ++p) W().Path(p, 201, {-1000, 0, 0}, {1000, 0, 0});
    W().DefAt(areaLayout::k2VehicleModel, W().Ball(3.0f));
    W().TreeAt(areaLayout::k2VehicleTree);
    rig.player = {0, 0, 0};
  }
  void TearDown() override {
    for (const std::string& a : rig.asserts) ADD_FAILURE() << a;
  }
};

TEST_F(Area2VehicleTest, ABusyPathMakesNothingUntilItsVehicleEnds) {
  ASSERT_NE(Start(0), nullptr);
  TaskRecord* root = taskGet(kTaskIdObjectRoot);
  StageRig::ClearCalls();
  area2VehicleRequest(root, 1);  // path 0 from frame 60
  TaskRecord* first = area2PathVehicle(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(area2PathBusy(0), 1);
  EXPECT_EQ(Sounds(17, 12), 1u) << "the engine";
  auto* v = reinterpret_cast<Area2Vehicle*>(first);
  EXPECT_NEAR(v->position.x, -1000.0f + 10.0f * 60.0f, 0.5f);
  EXPECT_NE(v->model, nullptr);
  area2VehicleRequest(root, 2);  // path 0 again
  area2VehicleRequest(root, 5);
  EXPECT_EQ(area2PathVehicle(0), first);
  EXPECT_FLOAT_EQ(v->frame, 60.0f);
  for (s32 row : {-1, 8}) area2VehicleRequest(root, row);
  for (s32 p = 1; p < kArea2Paths; ++p) EXPECT_EQ(area2PathVehicle(p), nullptr);
  rig.Frame(145);
  EXPECT_EQ(area2PathVehicle(0), nullptr);
  EXPECT_EQ(area2PathBusy(0), 0);
  area2VehicleRequest(root, 2);
  EXPECT_NE(area2PathVehicle(0), nullptr) << "free again";
}

TEST_F(Area2VehicleTest, TheHornSoundsOncePerApproach) {
  ASSERT_NE(Start(0), nullptr);
  StageRig::ClearCalls();
  area2VehicleRequest(taskGet(kTaskIdObjectRoot), 2);  // path 0 from frame 0
  ASSERT_NE(area2PathVehicle(0), nullptr);
  rig.Frame(120);  // it passes the player at frame 100
  EXPECT_EQ(Sounds(16, 43), 1u);
  rig.player = {700, 0, 0};  // ahead of it again
  rig.Frame(60);
  EXPECT_EQ(Sounds(16, 43), 2u);
}

TEST_F(Area2VehicleTest, SectionsOutsideTheListedOnesEndPaths2And3) {
  const Point3 a0{-200, -100, -100}, a1{0, 100, 100}, b0{0, -100, -100}, b1{200, 100, 100};
  W().Zones({{a0, a1, {kit::BoxVolume(a0, a1)}, {}, 3, 3}, {b0, b1, {kit::BoxVolume(b0, b1)}, {}, 1, 0}});
  rig.player = {-50, 0, 0};
  TaskRecord* area = Start(15);
  ASSERT_NE(area, nullptr);
  rig.Frame();
  ASSERT_EQ(stageGetSection(), 15);
  ASSERT_NE(area2PathVehicle(2), nullptr);
  ASSERT_NE(area2PathVehicle(3), nullptr);
  EXPECT_EQ(area2PathVehicle(2)->parent, area) << "the section rule's vehicles live under the area task";
  area2VehicleRequest(taskGet(kTaskIdObjectRoot), 1);
  rig.player = {50, 0, 0};
  rig.Frame(3);
  ASSERT_EQ(stageGetSection(), 0);
  EXPECT_EQ(area2PathVehicle(2), nullptr);
  EXPECT_EQ(area2PathVehicle(3), nullptr);
  EXPECT_NE(area2PathVehicle(0), nullptr) << "paths 0 and 1 are left alone";
  g_demo = 1;
  rig.player = {-50, 0, 0};
  rig.Frame(3);
  EXPECT_EQ(area2PathVehicle(2), nullptr) << "no section rule while a demo runs";
}

}  // namespace

namespace {

// ---- End to end: 600 frames through the real loader, the player crossing slot quad 12 both ways and
// vehicle quad 5 both ways among the module's kinds.

TriggerQuad PlaneQuad(float x) {
  TriggerQuad q = kit::Quad(kStageQuadEveryArea, {x, -50, -50}, {x, -50, 50}, {x, 50, -50}, {x, 50, 50}, {1, 0, 0});
  q.centre = {x, 0, 0};
  q.radiusSq = 1.0e6f;
  return q;
}

TEST_F(Area2Test, SixHundredFramesStreamBothSlotsAndSendTheVehicles) {
  WriteSample();
  const Point3 a0{-200, -100, -100}, a1{0, 100, 100}, b0{0, -100, -100}, b1{200, 100, 100};
  W().Zones({{a0, a1, {kit::BoxVolume(a0, a1)}, {}, 3, 0}, {b0, b1, {kit::BoxVolume(b0, b1)}, {}, 1, 0}});
  std::vector<TriggerQuad> quads(kArea2Quads);
  for (TriggerQuad& q : quads) q.area = 99;  // tested in no area
  quads[5] = PlaneQuad(-60.0f);
  quads[12] = PlaneQuad(0.0f);
  W().Quads(quads);
  for (s32 p = 0; p < kArea2Paths; ++p) W().Path(p, 500, {2000, 0, 0}, {3000, 0, 0});
  W().TreeAt(areaLayout::k2VehicleTree);
  W().DefAt(areaLayout::k2VehicleModel, W().Ball(3.0f));
  W().DefAt(areaLayout::k2VehicleMeshEarly, FloorDef(W().Pool()));
  W().DefAt(areaLayout::k2VehicleMeshLate, FloorDef(W().Pool()));
  // The kinds among the sections: doors, machines and props in 0 and 12, the platform and a vanishing model.
  for (s32 type : {0, 11, 23, 46, 48, 51, 57, 65, 20})
    W().Type(List::kFirst, type, W().EmptyTree(), nullptr,
             type == 46 || type == 0 ? FloorDef(W().Pool()) : W().Ball(2.0f));
  for (s32 type : {1, 4, 6}) W().Type(List::kSecond, type, W().EmptyTree(), nullptr, W().Ball(2.0f));
  for (s32 type : {11, 23, 46, 48, 57, 65}) W().ZbMotionAt(areaLayout::kStreamedBase + R::TypeMotion(type), 8);
  W().ZbMotionAt(areaLayout::k2SpinMotions[0], 8);
  W().ZbMotionAt(areaLayout::kStreamedBase + R::kSecondMotion, 8);
  W().Placed(List::kFirst, 0,
             {kit::Scaled(23, {30, 0, -10}), kit::Scaled(46, {60, 0, -10}), kit::Scaled(48, {50, 0, 0}),
              kit::Scaled(51, {40, 0, 5}), kit::Scaled(0, {20, 0, 20})});
  W().Placed(List::kFirst, 12,
             {kit::Scaled(11, {-50, 0, 5}), kit::Scaled(57, {-40, 0, 0}), kit::Scaled(65, {-70, 0, 0}),
              kit::Scaled(20, {-30, 0, 10})});
  W().Placed(List::kSecond, 12,
             {kit::Scaled(1, {-50, 0, -5}), kit::Scaled(4, {-60, 0, 3}), kit::Scaled(6, {-45, 0, 0})});
  W().ColorRows({255, 255, 255, 60, 60, 60, {0, -1, 0}});
  W().LightRows({1, 1, 1, 0, -1, 0, 1, 0.3f});
  kit::TempDir dir;
  ADXF_InitPartitions();
  kind.reset();
  kind = W().SlotArchives(dir, 9);
  stagetest::Answer().fake = false;
  rig.player = {-50, 0, 0};
  TaskRecord* area = Start(12);
  ASSERT_NE(area, nullptr);
  ASSERT_EQ(stageGetSection(), 12);
  EXPECT_NE(areaSlotState(0), 0) << "the start section's slot";
  bool path0 = false, path1 = false;
  for (s32 f = 0; f < 600; ++f) {
    const float x = f < 100   ? -50.0f
                    : f < 200 ? 50.0f
                    : f < 300 ? -50.0f
                    : f < 400 ? -100.0f
                    : f < 500 ? -50.0f
                              : 50.0f;
    rig.player = {x, 0, 0};
    ADXF_PollReads();
    if (taskGet(kTaskIdAreaLoaderA) || taskGet(kTaskIdAreaLoaderB))
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    rig.Frame();
    path0 = path0 || area2PathVehicle(0);
    path1 = path1 || area2PathVehicle(1);
    if (f == 150) {
      EXPECT_EQ(stageGetSection(), 0);
    }
    if (f == 199) {
      EXPECT_EQ(areaSlotState(1), 2) << "slot 1 streamed in after crossing quad 12 backward";
      EXPECT_EQ(areaSlotState(0), 0);
    }
    if (f == 299) {
      EXPECT_EQ(areaSlotState(0), 2) << "slot 0 streamed in again after crossing it forward";
      EXPECT_EQ(areaSlotState(1), 0);
    }
    if (f == 350) {
      EXPECT_NE(area2PathVehicle(0), nullptr) << "quad 5 forward sends row 1";
    }
    if (f == 450) {
      EXPECT_NE(area2PathVehicle(1), nullptr) << "quad 5 backward sends row 4";
    }
  }
  EXPECT_TRUE(path0 && path1);
  taskKill(area);
  rig.Frame(3);
  EXPECT_EQ(taskGet(kTaskIdArea), nullptr);
  for (const std::string& a : rig.asserts) ADD_FAILURE() << a;
  areaSlotReleaseAll();
  ADXF_InitPartitions();
}

}  // namespace
