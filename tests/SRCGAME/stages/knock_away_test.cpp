// Trigger volumes and knock-away props, driven frame by frame with contacts as the collision pass leaves
// them (and one real pass); the swap-entry lookup over kit-written swap lists.
#include <cmath>
#include <deque>
#include <vector>

#include "KAPPO/kpMatrix.h"
#include "SRCGAME/framework/taskIdPool.h"
#include "SRCGAME/stages/areaTask.h"
#include "SRCGAME/stages/objKnockAway.h"
#include "kit/collision_writer.h"
#include "kit/placement_writer.h"
#include "stages_fixture.h"

namespace {

void Noop(TaskRecord*) {}

class KnockAwayTest : public stagetest::StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    taskIdPoolReset();
    const Point3 player{0.0f, 0.0f, 0.0f};
    stageSetPlayerPoint(&player);
    kit::DefSpec box;
    box.kind = kCollisionShapeBox;
    box.box = kit::BoxOf({-5.0f, 0.0f, -5.0f}, {5.0f, 10.0f, 5.0f});
    kit::DefSpec ball;
    ball.kind = kCollisionShapeSphere;
    ball.sphere = {{0.0f, 0.0f, 0.0f}, 3.0f};
    kit::DefSpec capsule;
    capsule.kind = kCollisionShapeCapsule;
    capsule.capsule = {{0.0f, 0.0f, 0.0f}, {0.0f, 5.0f, 0.0f}, 1.0f};
    collisions[0] = kit::PlaceDefTree(arena, {box});
    collisions[1] = kit::PlaceDefTree(arena, {ball});
    collisions[2] = kit::PlaceDefTree(arena, {capsule});
    collisions[3] = nullptr;
    stageSetPlacementTables(&tables);
  }
  void TearDown() override {
    taskDestroyAll();
    stageSetPlacementTables(nullptr);
    StageTest::TearDown();
  }
  PlacementObject Record(s32 type, const Point3& at, s32 angleY = 0) {
    PlacementObject r{};
    r.type = type;
    r.position = at;
    r.angle[1] = angleY;
    return r;
  }
  // A model contact from task 106 moving along the direction at the speed.
  ContactRecord* Touch(const Vector3& direction, float speed) {
    ContactDetail d{};
    d.otherDirection = direction;
    d.otherSpeed = speed;
    details_.push_back(d);
    contacts_.push_back(ContactRecord{0, kContactModel, kTaskIdPlayer, 0.0f, &details_.back(), nullptr});
    return &contacts_.back();
  }
  // A stage contact of the flying sphere with the surface normal.
  ContactRecord* Ground(const Vector3& normal) {
    SphereContact s{};
    s.normal = normal;
    grounds_.push_back(s);
    contacts_.push_back(ContactRecord{0, kContactSphere, 1, 0.0f, &grounds_.back(), nullptr});
    return &contacts_.back();
  }
  static KnockAwayProp* P(TaskRecord* t) { return reinterpret_cast<KnockAwayProp*>(t); }
  static TriggerVolume* V(TaskRecord* t) { return reinterpret_cast<TriggerVolume*>(t); }

  const void* collisions[4] = {};
  ObjectNode* models[4] = {};
  TextureList* textures[4] = {};
  StagePlacementTables tables{models, nullptr, textures, nullptr, collisions};
  std::deque<ContactRecord> contacts_;
  std::deque<ContactDetail> details_;
  std::deque<SphereContact> grounds_;
};

TEST_F(KnockAwayTest, AVolumeIsMadeOnlyForABoxOrASphere) {
  struct Case {
    s32 type;
    bool made;
  };
  std::deque<PlacementObject> records;
  for (const Case& c : {Case{0, true}, Case{1, true}, Case{2, false}, Case{3, false}, Case{-1, false}}) {
    records.push_back(Record(c.type, {0.0f, 0.0f, 0.0f}));
    TaskRecord* v = triggerVolumeCreate(nullptr, &records.back());
    EXPECT_EQ(v != nullptr, c.made) << c.type;
    if (v) {
      EXPECT_GE(v->id, kIdObjectFirst);
      EXPECT_LE(v->id, kIdObjectLast);
      taskKill(v);
    }
  }
  taskExecFrame();
  for (const PlacementObject& r : records) EXPECT_EQ(r.object, nullptr);
  taskDestroyAll();  // the objects write to their records when they go
}

// The point test against a turned box and a sphere; the sphere test reaches 1.0 further.
TEST_F(KnockAwayTest, ThePointAndSphereTestsFollowTheVolumesWorldShape) {
  PlacementObject boxRecord = Record(0, {100.0f, 0.0f, 0.0f}, 0x2000);  // turned 45 degrees
  PlacementObject ballRecord = Record(1, {0.0f, 0.0f, 100.0f});
  boxRecord.object = triggerVolumeCreate(nullptr, &boxRecord);
  ballRecord.object = triggerVolumeCreate(nullptr, &ballRecord);
  ASSERT_NE(boxRecord.object, nullptr);
  ASSERT_NE(ballRecord.object, nullptr);
  struct Case {
    const PlacementObject* volume;
    Point3 at;
    s32 point, sphere;
  };
  const Case cases[] = {
      {&boxRecord, {100.0f, 5.0f, 0.0f}, 1, 1},
      {&boxRecord, {106.0f, 5.0f, 0.0f}, 1, 1},   // inside only because the box is turned (corner at 107.07)
      {&boxRecord, {105.0f, 5.0f, 5.0f}, 0, 0},   // inside the unturned box, outside the turned one
      {&boxRecord, {100.0f, 10.5f, 0.0f}, 0, 1},  // just above the top face: only the sphere reaches
      {&boxRecord, {100.0f, 12.0f, 0.0f}, 0, 0},
      {&ballRecord, {0.0f, 2.9f, 100.0f}, 1, 1},
      {&ballRecord, {0.0f, 3.5f, 100.0f}, 0, 1},
      {&ballRecord, {0.0f, 4.5f, 100.0f}, 0, 0},
  };
  for (const Case& c : cases) {
    PlacementObject other = Record(0, c.at);
    EXPECT_EQ(triggerVolumePointTest(c.volume, &other), c.point) << c.at.x << "," << c.at.y << "," << c.at.z;
    ScaledPlacement scaledVolume{};
    scaledVolume.object = c.volume->object;
    ScaledPlacement scaledOther{};
    scaledOther.position = c.at;
    EXPECT_EQ(triggerVolumeSphereTest(&scaledVolume, &scaledOther), c.sphere)
        << c.at.x << "," << c.at.y << "," << c.at.z;
  }
  // No volume object, or an object that is no volume.
  PlacementObject none = Record(0, {100.0f, 5.0f, 0.0f});
  PlacementObject other = Record(0, {100.0f, 5.0f, 0.0f});
  EXPECT_EQ(triggerVolumePointTest(&none, &other), 0);
  none.object = taskCreate(nullptr, Noop, nullptr, nullptr, nullptr, 280, 1700, 0);
  EXPECT_EQ(triggerVolumePointTest(&none, &other), 0);
  taskDestroyAll();  // the objects write to their records when they go
}

TEST_F(KnockAwayTest, ATouchedVolumeStaysTriggeredAndLaunchesEveryLinkedProp) {
  PlacementObject volumeRecord = Record(0, {0.0f, 0.0f, 0.0f});
  TaskRecord* volume = triggerVolumeCreate(nullptr, &volumeRecord);
  ASSERT_NE(volume, nullptr);
  PlacementObject props[2] = {Record(1, {2.0f, 0.0f, 0.0f}), Record(1, {-2.0f, 0.0f, 0.0f})};
  TaskRecord* made[2];
  for (s32 k = 0; k < 2; ++k) {
    props[k].flags = kPlacementLinked;
    props[k].parameter = static_cast<s32>(reinterpret_cast<intptr_t>(volume));
    made[k] = objKnockAway1Create(nullptr, &props[k], -1);
    ASSERT_NE(made[k], nullptr);
    EXPECT_GE(made[k]->id, kIdPlacedFirst);
    EXPECT_LE(made[k]->id, kIdPlacedLast);
    EXPECT_EQ(props[k].object, made[k]);
  }
  taskExecFrame();
  EXPECT_EQ(triggerVolumeHead(volume), nullptr);
  // The collision pass leaves a contact in the volume's head; its records are gone after the next pass.
  V(volume)->contacts = Touch({1.0f, 0.0f, 0.0f}, 4.0f);
  taskExecFrame();
  contacts_.clear();
  details_.clear();
  for (s32 f = 0; f < 5; ++f) taskExecFrame();
  const ContactRecord* head = triggerVolumeHead(volume);
  ASSERT_NE(head, nullptr) << "triggered for good";
  EXPECT_EQ(head->otherOwner, kTaskIdPlayer);
  ASSERT_NE(head->detail, nullptr);
  EXPECT_EQ(static_cast<const ContactDetail*>(head->detail)->otherSpeed, 4.0f) << "kept by the volume";
  for (s32 k = 0; k < 2; ++k) {
    EXPECT_EQ(P(made[k])->head.state, 1);
    EXPECT_NEAR(P(made[k])->velocity.x, 4.0f, 1e-5f) << "launched along +x at 4 x f";
    EXPECT_NEAR(P(made[k])->head.position.x, props[k].position.x + 5 * 4.0f, 1e-3f);
  }
  taskDestroyAll();  // the objects write to their records when they go
}

TEST_F(KnockAwayTest, ALinkedPropIgnoresItsOwnTouches) {
  PlacementObject volumeRecord = Record(0, {0.0f, 0.0f, 0.0f});
  TaskRecord* volume = triggerVolumeCreate(nullptr, &volumeRecord);
  PlacementObject linked = Record(1, {2.0f, 0.0f, 0.0f});
  linked.flags = kPlacementLinked;
  linked.parameter = static_cast<s32>(reinterpret_cast<intptr_t>(volume));
  PlacementObject own = Record(1, {-2.0f, 0.0f, 0.0f});
  TaskRecord* a = objKnockAway4Create(nullptr, &linked, -1);
  TaskRecord* b = objKnockAway4Create(nullptr, &own, -1);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  taskExecFrame();
  P(a)->head.contacts = Touch({0.0f, 0.0f, 1.0f}, 2.0f);
  P(b)->head.contacts = Touch({0.0f, 0.0f, 1.0f}, 2.0f);
  taskExecFrame();
  EXPECT_EQ(P(a)->head.state, 0);
  EXPECT_EQ(P(b)->head.state, 1);
  // Launch: horizontal = direction x speed x f (0.6), vertical = speed x f x 0.5, then gravity.
  EXPECT_NEAR(P(b)->velocity.z, 1.2f, 1e-5f);
  EXPECT_NEAR(P(b)->velocity.y, 0.6f, 1e-5f);
  taskExecFrame();
  EXPECT_NEAR(P(b)->velocity.y, 0.6f - 0.098f, 1e-5f) << "gravity from the first flying frame";
  taskDestroyAll();  // the objects write to their records when they go
}

// Lives, bounces and sizes per variant, from a launch straight down onto a floor.
TEST_F(KnockAwayTest, EachVariantBouncesAndLivesAsTabled) {
  struct Case {
    s32 variant;
    s32 life;     // frames of flight before the prop goes
    s32 bounces;  // of three floor contacts while falling
  };
  for (const Case& c : {Case{1, 60, 3}, Case{2, 30, 1}, Case{3, 30, 0}, Case{4, 30, 1}}) {
    PlacementObject record = Record(1, {0.0f, 0.0f, 0.0f});
    ScaledPlacement scaled{};
    scaled.type = 1;
    scaled.scale = {1.0f, 1.0f, 1.0f};
    TaskRecord* t = nullptr;
    switch (c.variant) {
      case 1: t = objKnockAway1Create(nullptr, &record, -1); break;
      case 2: t = objKnockAway2Create(nullptr, &record, -1); break;
      case 3: t = objKnockAway3Create(nullptr, &scaled, -1); break;
      default: t = objKnockAway4Create(nullptr, &record, -1); break;
    }
    ASSERT_NE(t, nullptr) << c.variant;
    const TaskId id = t->id;
    taskExecFrame();
    P(t)->head.contacts = Touch({0.0f, 0.0f, 0.0f}, 0.0f);
    taskExecFrame();
    ASSERT_EQ(P(t)->head.state, 1) << c.variant;
    s32 bounces = 0, frames = 1;
    while (taskGet(id) == t && frames < 200) {
      if (frames >= 3 && frames <= 5) {
        P(t)->head.contacts = Ground({0.0f, 1.0f, 0.0f});
        P(t)->velocity.y = -1.0f;
      }
      taskExecFrame();
      ++frames;
      if (taskGet(id) == t && frames >= 4 && frames <= 6 && P(t)->velocity.y > 0.0f) ++bounces;
    }
    EXPECT_EQ(bounces, c.bounces) << "variant " << c.variant;
    EXPECT_NEAR(frames, c.life + 2, 1) << "variant " << c.variant;
    EXPECT_EQ(c.variant == 3 ? scaled.object : record.object, nullptr) << "back pointer cleared";
  }
  taskDestroyAll();  // the objects write to their records when they go
}

TEST_F(KnockAwayTest, TheSecondVariant1CreatorSetsBank17AndCreatorsKeepTheirCue) {
  PlacementObject a = Record(1, {0.0f, 0.0f, 0.0f}), b = Record(1, {0.0f, 0.0f, 0.0f});
  TaskRecord* plain = objKnockAway1Create(nullptr, &a, 5);
  TaskRecord* second = objKnockAway1BCreate(nullptr, &b, 6);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(P(plain)->head.bank, 16);
  EXPECT_EQ(P(plain)->head.cue, 5);
  EXPECT_EQ(P(second)->head.bank, 17);
  EXPECT_EQ(P(second)->head.cue, 6);
  // Made directly by a module, variant 3 keeps the init's cue.
  ScaledPlacement s{};
  s.type = 1;
  TaskRecord* direct = taskCreateArg(nullptr, objKnockAwayExec, objKnockAwayDisplay, objKnockAway3Init,
                                     objKnockAwayDestroy, kKnockAway3Size, taskIdAlloc(kIdPlacedFirst, kIdPlacedLast),
                                     static_cast<s32>(reinterpret_cast<intptr_t>(&s)), 0);
  ASSERT_NE(direct, nullptr);
  EXPECT_EQ(P(direct)->head.cue, 27);
  EXPECT_EQ(P(direct)->variant, 3);
  taskDestroyAll();  // the objects write to their records when they go
}

// A real collision pass: a stand-in player model moving into the volume latches its contact.
TEST_F(KnockAwayTest, ARealCollisionPassTriggersTheVolume) {
  PlacementObject volumeRecord = Record(1, {0.0f, 0.0f, 0.0f});
  TaskRecord* volume = triggerVolumeCreate(nullptr, &volumeRecord);
  ASSERT_NE(volume, nullptr);
  CollisionModel* player = collisionCreateModel(
      1, 16, 0, const_cast<CollisionDefNode*>(static_cast<const CollisionDefNode*>(collisions[1])));
  ASSERT_NE(player, nullptr);
  ContactRecord* playerHead = nullptr;
  for (const float at : {30.0f, 20.0f, 4.0f, 30.0f}) {
    const Point3 p{at, 0.0f, 0.0f};
    stageSetPlayerPoint(&p);
    collisionResetFrame();
    volume->exec(volume);
    kpPushMatrix(nullptr);
    kpTranslate(nullptr, at, 0.0f, 0.0f);
    collisionEntryModel(player, nullptr, 0.0f, &playerHead, kTaskIdPlayer, nullptr);
    kpPopMatrix(1);
    collisionCheckAll();
  }
  volume->exec(volume);
  const ContactRecord* head = triggerVolumeHead(volume);
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->otherOwner, kTaskIdPlayer);
  EXPECT_EQ(head, &V(volume)->first) << "the volume's own copy";
  collisionFreeModel(player);
  taskDestroyAll();  // the objects write to their records when they go
}

// ---- Swap-entry lookup.

TEST_F(KnockAwayTest, TheSwapLookupAnswersTheLastRecordWithin20) {
  // Data set 0 has 63 section lists; records in sections 0 and 62.
  PlacementObject* records = arena.PutArray<PlacementObject>(
      {Record(0, {10.0f, 0.0f, 0.0f}), Record(0, {-15.0f, 50.0f, 0.0f}), Record(0, {40.0f, 0.0f, 0.0f})});
  std::vector<PlacementObject**> sections(63, nullptr);
  sections[0] = kit::WritePointers<PlacementObject>(arena, {&records[0], &records[2], nullptr});
  sections[62] = kit::WritePointers<PlacementObject>(arena, {&records[1], nullptr});
  StageRecord& stage = *ImagePtr<StageRecord>(kMissionSetAddress);
  stage.next = nullptr;
  stage.areaTableB = kit::WritePointers<PlacementObject*>(arena, sections);
  stagetest::Scene().next = nullptr;
  ASSERT_EQ(stageRecordSelect(0), 1);
  ASSERT_EQ(sceneRecordSelect(0), 1);
  const Point3 at{0.0f, 0.0f, 0.0f};
  EXPECT_EQ(stageSwapEntryFind(&at), nullptr) << "without task 2217";
  taskCreate(nullptr, Noop, nullptr, nullptr, nullptr, 108, kTaskIdModuleObjects, 0);
  struct Case {
    s32 set;
    Point3 at;
    PlacementObject* found;
  };
  const Case cases[] = {
      {0, {0.0f, 0.0f, 0.0f}, &records[1]},
      {0, {35.0f, 0.0f, 0.0f}, &records[2]},
      {0, {0.0f, 0.0f, 30.0f}, nullptr},
      {3, {0.0f, 0.0f, 0.0f}, nullptr},
  };
  for (const Case& c : cases) {
    stagetest::Scene().stage = c.set;
    EXPECT_EQ(stageSwapEntryFind(&c.at), c.found) << c.set << " " << c.at.x << "," << c.at.z;
  }
  taskDestroyAll();  // the objects write to their records when they go
}

}  // namespace
