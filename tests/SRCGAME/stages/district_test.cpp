// The non-streamed districts (area modules 4 and 5) under the stage rig on kit-made stage data at the
// shared layout's addresses: the section objects switch, the drawing of the sections, module 4's variant
// sections, the set-up's time limit, and the kinds of both modules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <memory>
#include <set>
#include <vector>

#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpMotion.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/framework/taskIdPool.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/stages/areaTask.h"
#include "SRCGAME/stages/areas/area4.h"
#include "SRCGAME/stages/areas/area5.h"
#include "SRCGAME/stages/areas/areaLayout.h"
#include "SRCGAME/stages/objKnockAway.h"
#include "SRCGAME/stages/stageObject.h"
#include "SRCGAME/stages/stageState.h"
#include "SRCGAME/stages/uvAnim.h"
#include "kit/district_writer.h"
#include "kit/spray_writer.h"
#include "kit/stage_rig.h"
#include "stage_calls.h"

namespace {

using kit::ImageArena;
using kit::StageRig;
using namespace areaLayout;

// Sections laid along X, 100 units each, one camera zone per section (area 1 of the zones, one area).
std::vector<kit::ZoneSpec> StripZones(s32 count) {
  // Section s covers x from 100 * s to 100 * (s + 1), so section 3 is 300 to 400. Neighbours share
  // their bounding plane, so tests place the player at section centres to avoid a tie.
  std::vector<kit::ZoneSpec> zones;
  for (s32 s = 0; s < count; ++s) {
    const Point3 min{100.0f * s, -500.0f, -500.0f}, max{100.0f * (s + 1), 500.0f, 500.0f};
    zones.push_back({min, max, {kit::BoxVolume(min, max)}, {}, 1, s});
  }
  return zones;
}

// Each section sees itself and its neighbours.
std::vector<kit::SectionSpec> StripSections(s32 count) {
  // For example, section 3 sees {3, 2, 4} and section 0 sees {0, 1}. The ends of the strip have
  // just one neighbour.
  std::vector<kit::SectionSpec> rows;
  for (s32 s = 0; s < count; ++s) {
    kit::SectionSpec row;
    row.visible = {s};
    if (s > 0) row.visible.push_back(s - 1);
    if (s + 1 < count) row.visible.push_back(s + 1);
    rows.push_back(row);
  }
  return rows;
}

// A zb motion header at a fixed address with one still track, both in the image as loaded data has them.
ZbMotion* ImageZbMotion(kit::DistrictWriter& w, u32 at, u16 frames) {
  // The track comes from the writer's pool, so the header's pointer to it stays inside the image.
  ZbMotionTrack* track = static_cast<ZbMotionTrack*>(w.Pool().Bytes(sizeof(ZbMotionTrack)));
  return w.Fixed(at, ZbMotion{1, frames, track});  // type 1: 32-bit angles, no channel set
}

// Section 3 gives x = 350, halfway along its zone.
Point3 Centre(s32 section) { return {100.0f * section + 50.0f, 0.0f, 0.0f}; }

// Matches on the first argument, which for the draw calls is the model tree. Calls without
// arguments are skipped.
size_t CountCalls(const std::string& name, intptr_t first) {
  size_t n = 0;
  for (const kit::RigCall& c : StageRig::Calls(name))
    if (!c.args.empty() && c.args[0] == first) ++n;
  return n;
}

// The player's body model (owner 106) registered at the rig's player point every frame, as the skater's
// own collision model is: the kinds' models meet it in the model pass.
struct Body {
  CollisionModel* model = nullptr;
  // Head of the contacts the model gathered. It is handed over again at each registration.
  ContactRecord* head = nullptr;
  CollisionSphere sphere{};
  ContactRecord* sphereHead = nullptr;
  // Points at the rig's player point and is not a copy, so moving the player moves the body in the
  // next frame.
  const Point3* at = nullptr;
};
Body& TheBody() {
  static Body body;
  return body;
}
// Runs as a task's exec, so the body is registered anew in every frame. It does nothing until
// MakeBody has set both the model and the point.
void BodyExec(TaskRecord*) {
  Body& b = TheBody();
  if (!b.model || !b.at) return;
  // The translation is meant for the model alone, so the push and the pop have to stay paired
  // around its registration. The sphere below is given in world coordinates.
  kpPushMatrix(nullptr);
  kpTranslate(nullptr, b.at->x, b.at->y, b.at->z);
  collisionEntryModel(b.model, nullptr, 0.0f, &b.head, kTaskIdPlayer, nullptr);
  kpPopMatrix(1);
  // And a sphere that meets polygons (the stand-in player's own sphere hits none).
  const SphereRecord sphere{{b.at->x, b.at->y + 1.0f, b.at->z}, 1.0f};
  collisionEntrySphere(&b.sphere, &sphere, &b.sphereHead, kTaskIdPlayer, 1);
}

class DistrictTest : public testing::Test {
 protected:
  DistrictTest() {
    stagetest::Answer() = {};
    stagetest::Answer().fake = true;
  }
  // Runs while the rig still exists. The body's model is freed before its record is cleared, and
  // the module tables go back to the built-in ones because a test may have pointed them at a table
  // of its own.
  ~DistrictTest() override {
    if (TheBody().model) collisionFreeModel(TheBody().model);
    TheBody() = Body{};
    stagetest::Answer() = {};
    area4Table() = &area4TableBuiltIn();
    area5Table() = &area5TableBuiltIn();
  }

  // The task is made under the session, so the stage must have been started first. The model is a
  // sphere of radius 2 around the player's point.
  void MakeBody(ImageArena& arena) {
    kit::DefSpec ball;
    ball.kind = kCollisionShapeSphere;
    ball.sphere = {{0, 0, 0}, 2.0f};
    TheBody().model = collisionCreateModel(1, 16, 0, kit::PlaceDefTree(arena, {ball}));
    TheBody().at = &rig.player;
    taskCreate(taskGet(kTaskIdSession), BodyExec, nullptr, nullptr, nullptr, 108, taskFindFreeId(2400, 2500), 0);
  }
  // The district's common data: sections, zones, area sizes and lights.
  kit::DistrictWriter& Write(s32 module, const std::vector<kit::SectionSpec>& rows = {}) {
    writer_ = std::make_unique<kit::DistrictWriter>(module);
    kit::DistrictWriter& w = *writer_;
    w.SectionTable(rows.empty() ? StripSections(w.Sections()) : rows);
    // One section: one zone over everything; else a strip of zones.
    w.Zones(rows.size() == 1 ? std::vector<kit::ZoneSpec>{{{-1e5f, -1e5f, -1e5f},
                                                           {1e5f, 1e5f, 1e5f},
                                                           {kit::BoxVolume({-1e5f, -1e5f, -1e5f}, {1e5f, 1e5f, 1e5f})},
                                                           {},
                                                           1,
                                                           0}}
                             : StripZones(w.Sections()));
    // One area holding all the sections, which agrees with the zones being in area 1.
    s32* sizes = w.At<s32>(kAreaSizes);
    sizes[0] = w.Sections();
    w.LightRows({1, 1, 1, 0, -1, 0, 1, 0.5f}, {200, 200, 200, 50, 50, 50, {0, -1, 0}});
    return w;
  }

  // Starts the module's area at a section and runs its set-up frame.
  TaskRecord* Start(s32 module, s32 section, s32 areaFlags = 0, s32 time = 0) {
    rig.Scene().areaIndex = section;
    rig.Scene().areaFlags = areaFlags;
    rig.Scene().time = time;
    rig.player = Centre(section);
    TaskRecord* area = rig.Start(module);
    rig.Frame();
    return area;
  }

  StageRig rig;
  std::unique_ptr<kit::DistrictWriter> writer_;
};

// ---- The section objects switch.

struct SwitchCase {
  const char* name;
  s32 before;
  s32 now;
  // Sections whose record must hold an object right after the switch.
  std::set<s32> alive;
};

class SectionSwitchTest : public DistrictTest, public testing::WithParamInterface<SwitchCase> {};

// Sees the switch as a comparison of two visibility lists. Going from 0 to 2, section 0 saw {0, 1}
// and section 2 sees {2, 1, 3}: section 1 is in both and stays, 0 goes, 2 and 3 are made.
TEST_P(SectionSwitchTest, MakesTheObjectsOfTheVisibleSectionsAndKillsTheRest) {
  const SwitchCase& c = GetParam();
  // Sections 0 to 3 form a strip, while 4 and 5 see only themselves, so a move to 4 shares nothing
  // with the old view.
  kit::DistrictWriter& w = Write(5, {{{0, 1}}, {{1, 0, 2}}, {{2, 1, 3}}, {{3, 2}}, {{4}}, {{5}}});
  std::vector<ScaledPlacement*> records;
  for (s32 s = 0; s < 6; ++s) records.push_back(w.TypeRecords(s, {kit::Scaled(14, Centre(s))}));
  TaskRecord* area = Start(5, c.before);
  ASSERT_NE(area, nullptr);
  // Called directly with both section numbers, so the player's position and the zones play no part
  // in the result.
  area5SectionObjectsSwitch(area, c.now, c.before);
  std::set<s32> alive;
  for (s32 s = 0; s < 6; ++s)
    if (records[s]->object) alive.insert(s);
  EXPECT_EQ(alive, c.alive) << c.name;
  // A killed object is only flagged until the next task frame. Its record is emptied at once,
  // which is why the set above can be read before this line.
  rig.Frame();  // the killed objects go; the kept ones still run
  for (s32 s : c.alive) EXPECT_EQ(taskGet(records[s]->object->id), records[s]->object) << c.name << " " << s;
}

INSTANTIATE_TEST_SUITE_P(Cases, SectionSwitchTest,
                         testing::Values(SwitchCase{"to a visible section both sides stay", 0, 1, {0, 1, 2}},
                                         SwitchCase{"two steps on the neighbour stays", 0, 2, {1, 2, 3}},
                                         SwitchCase{"to a section seeing none of the old", 0, 4, {4}},
                                         SwitchCase{"back along the strip", 3, 1, {0, 1, 2}},
                                         SwitchCase{"to no section everything goes", 2, -1, {}},
                                         SwitchCase{"a section past the count is none", 1, 200, {}}),
                         [](const testing::TestParamInfo<SwitchCase>& info) {
                           // The test framework allows only letters, digits and underscores in
                           // these names, so the readable case name goes into the failure messages
                           // instead.
                           return "Case" + std::to_string(info.index);
                         });

TEST_F(DistrictTest, ARecordWhoseCreationFailedIsTriedAgainWhenItsSectionIsMadeAgain) {
  kit::DistrictWriter& w = Write(5, {{{0}}, {{1}}});
  ScaledPlacement* r0 = w.TypeRecords(0, {kit::Scaled(14, Centre(0))});
  std::vector<s32> taken;
  // Takes ids until none is left, before the area starts, so that the creation in the set-up has
  // to fail.
  for (s32 id; (id = taskIdAlloc(kIdObjectFirst, kIdObjectLast)) >= 0;) taken.push_back(id);
  TaskRecord* area = Start(5, 0);
  EXPECT_EQ(r0->object, nullptr);
  for (s32 id : taken) taskIdFree(id);
  // Leaving section 0 and coming back is what triggers the second attempt. Freeing the ids alone
  // changes nothing.
  area5SectionObjectsSwitch(area, 1, 0);
  EXPECT_EQ(r0->object, nullptr);
  area5SectionObjectsSwitch(area, 0, 1);
  EXPECT_NE(r0->object, nullptr);
}

// The player steps through sections 1 and 2 and then jumps to 6. Section 3 comes into view from 2
// and drops out at 6, which sees only 5, 6 and 7.
TEST_F(DistrictTest, WalkingThroughTheZonesSwitchesSectionsWalkersAndReactiveProps) {
  kit::DistrictWriter& w = Write(5);
  static const s32 walkers = 0;
  w.Walkers(rig.Stage(), 3, &walkers);
  std::vector<PlacementObject*> props = w.SwapRecords(rig.Stage(), 3, {kit::Plain(1, Centre(3))});
  TaskRecord* area = Start(5, 0);
  ASSERT_NE(area, nullptr);
  EXPECT_TRUE(StageRig::Calls("pathWalkersCreate").empty());
  for (s32 s = 1; s <= 2; ++s) {
    rig.player = Centre(s);
    // Two frames per step leave time for the new position to be seen and for the switch to follow.
    rig.Frame(2);
    EXPECT_EQ(stageGetSection(), s);
  }
  // Section 3 is visible from 2: its walkers and props are made, once.
  EXPECT_EQ(StageRig::Calls("pathWalkersCreate").size(), 1u);
  EXPECT_NE(props[0]->object, nullptr);
  rig.player = Centre(6);
  rig.Frame(2);
  EXPECT_EQ(stageGetSection(), 6);
  EXPECT_EQ(props[0]->object, nullptr);
  TaskRecord* holder = taskGet(kTaskIdWalkerGroups);
  ASSERT_NE(holder, nullptr);
  // The group pointers lie directly behind the task record. Entry 3 belongs to the section whose
  // walkers were written above, and it must be empty once that section is out of view.
  EXPECT_EQ(reinterpret_cast<TaskRecord**>(reinterpret_cast<u8*>(holder) + sizeof(TaskRecord))[3], nullptr);
}

// ---- Drawing.

struct DrawCase {
  const char* name;
  bool eventCamera;
  bool drawEntry;
  size_t sections;
};

class DistrictDrawTest : public DistrictTest, public testing::WithParamInterface<DrawCase> {};

// The area starts in section 10, which sees 9, 10 and 11. That gives 3 draws in the normal display
// and 81, the whole district, in event camera mode. The draw entry keeps to 3 even in that mode.
TEST_P(DistrictDrawTest, Module5DrawsEverySectionOnlyInEventCameraMode) {
  const DrawCase& c = GetParam();
  kit::DistrictWriter& w = Write(5);
  // The sections share this one tree and have one record each, so the number of draws equals the
  // number of sections drawn.
  ObjectNode* tree = w.EmptyTree();
  w.StaticType(1, 0, tree);
  for (s32 s = 0; s < kArea5Sections; ++s) w.StaticPlain(1, s, {kit::Plain(0, Centre(s))});
  TaskRecord* area = Start(5, 10);
  // The set-up frame has already drawn once, and those calls must not be counted.
  StageRig::ClearCalls();
  // The mode is on only around the direct call, so no task frame runs under it.
  taskSystem.eventCameraMode = c.eventCamera ? 1 : 0;
  if (c.drawEntry)
    areaDraw5(nullptr);
  else
    areaDisp5(area);
  taskSystem.eventCameraMode = 0;
  EXPECT_EQ(CountCalls("kpCnkEasyDrawObject", reinterpret_cast<intptr_t>(tree)), c.sections) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, DistrictDrawTest,
                         testing::Values(DrawCase{"display, event camera", true, false, 81},
                                         DrawCase{"display", false, false, 3},
                                         DrawCase{"draw entry, event camera", true, true, 3}),
                         [](const testing::TestParamInfo<DrawCase>& info) {
                           return "Case" + std::to_string(info.index);
                         });

TEST_F(DistrictTest, Module4DrawsItsListsWithTheirFarLimitsAndTheShadowsUnderControl0x2000) {
  kit::DistrictWriter& w = Write(4);
  ObjectNode* plain = w.EmptyTree();
  ObjectNode* scaled = w.EmptyTree();
  ObjectNode* shadow = w.EmptyTree();
  w.StaticType(0, 0, plain);
  w.StaticType(2, 0, scaled);
  w.StaticType(3, 0, shadow);
  // Three records to tell apart: a valid type, a negative type that is skipped without ending the
  // list, and a type that has no model.
  w.StaticPlain(0, 5, {kit::Plain(0, Centre(5)), kit::Plain(-1, Centre(5)), kit::Plain(40, Centre(5))});
  w.StaticScaled(2, 5, {kit::Scaled(0, Centre(5))});
  w.StaticPlain(3, 5, {kit::Plain(0, Centre(5))});
  // Sections 4 and 6 are visible as well but have no records, so the calls counted below come from
  // section 5 alone.
  TaskRecord* area = Start(4, 5);
  StageRig::ClearCalls();
  areaDisp4(area);
  const auto culled = StageRig::Calls("drawObjectCulled");
  ASSERT_EQ(culled.size(), 1u);  // type -1 skipped, type 40 has no model
  EXPECT_EQ(culled[0].args, (std::vector<intptr_t>{reinterpret_cast<intptr_t>(plain), 4000, 0x400}));
  const auto scaledCalls = StageRig::Calls("drawObjectCulledScaled");
  ASSERT_EQ(scaledCalls.size(), 1u);
  EXPECT_EQ(scaledCalls[0].args[0], reinterpret_cast<intptr_t>(scaled));
  const auto shadows = StageRig::Calls("kpCnkModDrawObject");
  ASSERT_EQ(shadows.size(), 1u);
  EXPECT_EQ(shadows[0].args, (std::vector<intptr_t>{reinterpret_cast<intptr_t>(shadow), 0x2000}));
}

TEST_F(DistrictTest, AListWithoutItsEndStopsAtTheImageEnd) {
  kit::DistrictWriter& w = Write(5);
  ObjectNode* tree = w.EmptyTree();
  w.StaticType(0, 0, tree);
  // A list of type-0 records running up to the last bytes of the image, without an end record.
  const u32 bytes = 3 * sizeof(PlacementObject);
  // The third record ends exactly at the last byte of the image, so reading a fourth would leave
  // it.
  PlacementObject* last = ImagePtr<PlacementObject>(host::kNominalImageBase + host::kImageSize - bytes);
  for (u32 i = 0; i < 3; ++i) last[i] = kit::Plain(0, Centre(0));
  // The section's list pointer is set by hand to these records.
  w.At<void*>(StaticSections(0))[0] = last;
  TaskRecord* area = Start(5, 0);
  StageRig::ClearCalls();
  areaDisp5(area);
  EXPECT_EQ(CountCalls("drawObjectCulled", reinterpret_cast<intptr_t>(tree)), 3u);
}

// ---- Module 4's variant sections.

TEST_F(DistrictTest, Module4AppliesTheVariantOfAnAreaFlagAndEndsIt) {
  // Variant 2 replaces the scaled list of section 29. The test follows one cycle: the list pointer
  // is swapped, the mesh is made, drawn and registered, the player meets it, and the end undoes
  // all of it.
  kit::DistrictWriter& w = Write(4);
  ObjectNode* regularTree = w.EmptyTree();
  ObjectNode* alternativeTree = w.EmptyTree();
  w.StaticType(2, 0, regularTree);
  w.StaticType(2, 1, alternativeTree);
  ScaledPlacement* regular = w.StaticScaled(2, 29, {kit::Scaled(0, Centre(29))});
  ScaledPlacement* alternative = w.VariantList(2, {kit::Scaled(1, Centre(29))});
  // Type 1 has a collision mesh: a floor at height 1 over the section.
  kit::DefSpec floor;
  floor.kind = kCollisionShapeMesh;
  // A square of 100 by 100 units at height 1. Placed at the centre of section 29, it covers x from
  // 2900 to 3000.
  floor.mesh.vertices = {{-50, 1, -50}, {50, 1, -50}, {-50, 1, 50}, {50, 1, 50}};
  floor.mesh.strips = {{{0, 1, 2, 3}}};
  floor.mesh.strips[0].doubleSided = true;
  floor.mesh.strips[0].winding = true;
  floor.attribute = 1;  // the mesh's hit flags
  w.MeshDef(1, kit::PlaceDefTree(w.Pool(), {floor}));

  // Bit 2 of the area flags asks for variant 2, so the other slots must stay unapplied.
  TaskRecord* area = Start(4, 29, 1 << 2);
  ASSERT_NE(area, nullptr);
  MakeBody(w.Pool());
  // The swap is made in the section table itself, so the drawing code needs no special case for
  // variants.
  EXPECT_EQ(w.At<void*>(StaticSections(2))[29], alternative);
  const AreaVariantSlot* slots = area4Variants();
  EXPECT_EQ(slots[2].applied, 1);
  EXPECT_EQ(slots[0].applied + slots[1].applied + slots[3].applied, 0);
  // The record's parameter word holds the collision model made for the variant, and flag 0x01 is
  // set along with it. Both are cleared together at the end.
  ASSERT_NE(alternative->parameter, nullptr);
  EXPECT_EQ(alternative->flags & 0x01, 0x01u);

  StageRig::ClearCalls();
  areaDisp4(area);
  ASSERT_EQ(StageRig::Calls("drawObjectCulledScaled").size(), 1u);
  EXPECT_EQ(StageRig::Calls("drawObjectCulledScaled")[0].args[0], reinterpret_cast<intptr_t>(alternativeTree));

  rig.Frame(2);  // every exec registers the variant mesh under task 98 with the section's contact head
  bool registered = false;
  for (s32 i = 0; i < collisionState.meshModels.size(); ++i) {
    const CollisionEntry& e = collisionState.meshModels.at(i);
    // The collider, the owner and the contact head must all match within one entry. Any one of
    // them alone could belong to another registration.
    registered |= e.collider == alternative->parameter && e.owner == kTaskIdArea &&
                  e.head == &areaTaskWork<Area4Work>(area)->variantContacts[29];
  }
  EXPECT_TRUE(registered);
  // and the player's sphere at the floor meets it in the collision pass.
  rig.player = {2950.0f, 0.5f, 0.0f};
  rig.Frame(2);
  // A contact noted on either side is enough, so both the section's chain and the sphere's own are
  // searched.
  bool met = false;
  for (const ContactRecord* c = areaTaskWork<Area4Work>(area)->variantContacts[29]; c; c = c->next)
    met |= c->otherOwner == kTaskIdPlayer;
  for (const ContactRecord* c = TheBody().sphereHead; c; c = c->next) met |= c->otherOwner == kTaskIdArea;
  EXPECT_TRUE(met);

  // Called directly rather than through the task, so the restored list and the freed mesh can be
  // checked while the area still exists.
  areaEnd4(area);
  EXPECT_EQ(w.At<void*>(StaticSections(2))[29], regular);
  EXPECT_EQ(alternative->parameter, nullptr);
  EXPECT_EQ(alternative->flags & 0x01, 0u);
  EXPECT_EQ(area4Variants()[2].applied, 0);
  // Two frames let the contacts gathered before the end drop out of the sphere's chain.
  rig.Frame(2);  // the freed meshes are met no more
  for (const ContactRecord* c = TheBody().sphereHead; c; c = c->next) EXPECT_NE(c->otherOwner, kTaskIdArea);
}

TEST_F(DistrictTest, AVariantSlotWithoutItsListLeavesTheSectionAsLoaded) {
  kit::DistrictWriter& w = Write(4);
  ScaledPlacement* regular = w.StaticScaled(2, 20, {kit::Scaled(0, Centre(20))});
  AreaModuleTable table = area4TableBuiltIn();
  // Each of the two asked variants is spoiled in a different way: the first has no replacement
  // list, the second names a section past the count.
  table.variants[0].alternative = 0;
  table.variants[1].section = 500;  // a section past the count
  area4Table() = &table;
  Start(4, 20, 0x3);
  EXPECT_EQ(w.At<void*>(StaticSections(2))[20], regular);
  EXPECT_EQ(area4Variants()[0].applied + area4Variants()[1].applied, 0);
  // The table is a local, and the rig outlives it. The global pointer must be moved back before
  // this function returns.
  area4Table() = &area4TableBuiltIn();
}

// ---- Set-up.

class SceneTimeTest : public DistrictTest, public testing::WithParamInterface<std::pair<s32, s32>> {};

// The first value of the pair picks the module, 0 for module 5 and otherwise 4. The second is the
// time, where 90 becomes 90 * 30 = 2700.
TEST_P(SceneTimeTest, TheSceneTimeSetsTheLimitInFramesAndZeroSetsNone) {
  Write(GetParam().first == 0 ? 5 : 4);
  // An odd starting value, so that a set-up which leaves the time alone would be noticed: a scene
  // time of 0 must turn it into 0.
  stageSetTimeLeft(1234);
  Start(GetParam().first == 0 ? 5 : 4, 0, 0, GetParam().second);
  EXPECT_EQ(stageGetTimeLeft(), GetParam().second * 30);
}

INSTANTIATE_TEST_SUITE_P(Cases, SceneTimeTest,
                         testing::Values(std::pair<s32, s32>{0, 0}, std::pair<s32, s32>{0, 90},
                                         std::pair<s32, s32>{1, 0}, std::pair<s32, s32>{1, 45}));

// Section 300 is past the count, and its centre lies beyond the last zone, so the zone lookup
// cannot supply a valid section either. The current section stays at -1.
TEST_F(DistrictTest, AStartSectionPastTheCountMakesNoObjects) {
  kit::DistrictWriter& w = Write(5);
  ScaledPlacement* r = w.TypeRecords(0, {kit::Scaled(14, Centre(0))});
  Start(5, 300);
  EXPECT_EQ(r->object, nullptr);
  EXPECT_EQ(stageGetSection(), -1);
}

TEST_F(DistrictTest, Module5FillsTheParameterWordsByType) {
  kit::DistrictWriter& w = Write(5);
  // The records are in section 40, which is not visible from the start section 0. The words must
  // therefore be filled for the whole district at set-up and not when a section's objects are
  // made.
  ScaledPlacement* list =
      w.TypeRecords(40, {kit::Scaled(0, Centre(0)), kit::Scaled(34, Centre(0)), kit::Scaled(10, Centre(0)),
                         kit::Scaled(25, Centre(0)), kit::Scaled(11, Centre(0), 0, reinterpret_cast<void*>(7)),
                         kit::Scaled(39, Centre(0))});
  Start(5, 0);
  EXPECT_EQ(list[0].parameter, ImagePtr(k5UvAnimFirst));
  EXPECT_EQ(list[0].flags, 0x40u);
  // Type 34 uses the UV table at index 15 and type 0 the one at index 0, so the index is not
  // simply the type number.
  EXPECT_EQ(list[1].parameter, ImagePtr(k5UvAnimFirst + 15 * k5UvAnimStride));
  // Type 10 gets a motion in the same word where types 0 and 34 get a UV table. Its flag 0x04
  // instead of 0x40 tells the two uses apart.
  EXPECT_EQ(list[2].parameter, ImagePtr(Motion5(0)));
  EXPECT_EQ(list[2].flags, 0x04u);
  EXPECT_EQ(list[3].parameter, ImagePtr(k5Type25Motion));
  EXPECT_EQ(list[4].parameter, reinterpret_cast<void*>(7));  // type 11: as loaded
  EXPECT_EQ(list[4].flags, 0u);
  EXPECT_EQ(list[5].flags, 0u);
}

// ---- Reactive props.

struct ReactiveCase {
  // The expected row depends on the module too: type 1 has enable63 off in module 5 and on in
  // module 4.
  s32 module;
  s32 type;
  bool outer;  // made with its form-1 tree (else a collision-only mesh object)
  // Whether a hit with code 63 makes the prop react.
  s32 enable63;
  s32 sway;
};

class ReactiveRowTest : public DistrictTest, public testing::WithParamInterface<ReactiveCase> {};

// Walks the prop from its placement record to the inner task's arguments, then tries the three hit
// codes on it. A prop with collision only has no display and no inner part, so its case stops
// early.
TEST_P(ReactiveRowTest, APropGetsItsTypesRow) {
  const ReactiveCase& c = GetParam();
  kit::DistrictWriter& w = Write(c.module);
  kit::DefSpec ball;
  ball.kind = kCollisionShapeSphere;
  ball.sphere = {{0, 0, 0}, 5.0f};
  // The shape is built in the pool and its root node is then copied to the fixed place where the
  // module looks for the type's mesh.
  const CollisionDefNode* def = kit::PlaceDefTree(w.Pool(), {ball});
  *w.At<CollisionDefNode>(Reactive(c.type, kMesh1)) = *def;
  std::vector<PlacementObject*> props = w.SwapRecords(rig.Stage(), 0, {kit::Plain(c.type, Centre(0))});
  Start(c.module, 0);
  TaskRecord* object = props[0]->object;
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->display != nullptr, c.outer);
  if (!c.outer) return;
  const ReactivePropInner* inner = reinterpret_cast<ReactivePropOuter*>(object)->inner;
  EXPECT_EQ(inner->args.enable63, c.enable63);
  EXPECT_EQ(inner->args.sway, c.sway);
  EXPECT_EQ(inner->args.enable64 + inner->args.enable65, 0);
  // Hits of the three kinds from something other than the player: only an enabled kind 63 reacts.
  ReactivePropInner* live = const_cast<ReactivePropInner*>(inner);
  for (const s16 code : {s16(63), s16(64), s16(65)}) {
    ContactRecord hit{code, kContactModel, 1500, 0.0f, nullptr, nullptr};
    // The state is put back before each code, so that a reaction to 63 cannot pass for one to 64
    // or 65.
    live->head.state = 0;
    live->head.contacts = &hit;
    // The exec is called directly on a contact set by hand. No collision pass runs in between that
    // could replace it.
    objReactivePropExec(&live->head.task);
    // The contact is a local of this loop, so the prop must not keep a pointer to it.
    live->head.contacts = nullptr;
    EXPECT_EQ(live->head.state, code == 63 && c.enable63 ? 1 : 0) << code;
  }
  // Returns the prop to rest, so later task frames do not carry on from a forced state.
  live->head.state = 0;
}

INSTANTIATE_TEST_SUITE_P(Cases, ReactiveRowTest,
                         testing::Values(ReactiveCase{5, 1, true, 0, 1}, ReactiveCase{5, 0, true, 0, 0},
                                         ReactiveCase{5, 9, false, 0, 1}, ReactiveCase{5, 2, false, 0, 0},
                                         ReactiveCase{4, 1, true, 1, 1}, ReactiveCase{4, 12, true, 0, 1},
                                         ReactiveCase{4, 16, true, 0, 0}));

// Type 17 is one past the highest type that the cases above show being made in module 4.
TEST_F(DistrictTest, AReactivePropOfATypeBeyondTheRowsIsNotMade) {
  kit::DistrictWriter& w = Write(4);
  std::vector<PlacementObject*> props = w.SwapRecords(rig.Stage(), 0, {kit::Plain(17, Centre(0))});
  Start(4, 0);
  EXPECT_EQ(props[0]->object, nullptr);
}

// ---- Module 4's section objects by class.

TEST_F(DistrictTest, Module4LinksTheLinkableRecordsInsideEachTriggerVolumeAndMakesTheRestByType) {
  kit::DistrictWriter& w = Write(4, {{{0}}});
  // Being inside the volume is not enough. Record 4 is only 1 unit from its centre, but its type
  // is not linkable, and record 3 is linkable but 100 units away.
  ScaledPlacement* list = w.TypeRecords(0, {
                                               kit::Scaled(3, {5, 0, 0}),     // linkable, inside the volume
                                               kit::Scaled(16, {0, 0, 0}),    // the trigger volume
                                               kit::Scaled(40, {0, 5, 0}),    // linkable (beyond the table), inside
                                               kit::Scaled(2, {100, 0, 0}),   // linkable, outside
                                               kit::Scaled(12, {1, 0, 0}),    // class 0: never linked
                                               kit::Scaled(15, {300, 0, 0}),  // another kind's sound word
                                           });
  Start(4, 0);
  ASSERT_NE(list[1].object, nullptr) << "the module keeps the volume in its record (the creator does not)";
  // A linked record has its parameter word replaced by the volume's task, so that word no longer
  // holds whatever was loaded.
  for (s32 i : {0, 2}) {
    EXPECT_EQ(list[i].flags & kPlacementLinked, kPlacementLinked) << i;
    EXPECT_EQ(list[i].parameter, list[1].object) << i;
  }
  for (s32 i : {3, 4, 5}) EXPECT_EQ(list[i].flags & kPlacementLinked, 0u) << i;
  // The knock-away props of variant 3 take their type's sound cue; the fading object is its own kind.
  std::vector<std::pair<intptr_t, intptr_t>> props;
  for (const kit::RigCall& c : StageRig::Calls("objKnockAway3Create")) props.push_back({c.args[0], c.args[1]});
  const auto at = [&](s32 i) { return reinterpret_cast<intptr_t>(&list[i]); };
  // Calls come in record order, each with a sound cue chosen by type: 31 for types 3 and 2, 27 for
  // type 40 and 28 for type 15. The volume and the fading object are missing from the list because
  // they are made elsewhere.
  EXPECT_EQ(props, (std::vector<std::pair<intptr_t, intptr_t>>{{at(0), 31}, {at(2), 27}, {at(3), 31}, {at(5), 28}}));
  EXPECT_EQ(StageRig::Calls("triggerVolumeCreateScaled").size(), 1u);
}

TEST_F(DistrictTest, Module5MakesTypesBeyond34AsKnockAwayPropsOfItsOwn) {
  kit::DistrictWriter& w = Write(5, {{{0}}});
  ScaledPlacement* list =
      w.TypeRecords(0, {kit::Scaled(35, {0, 0, 0}), kit::Scaled(11, {0, 0, 0}), kit::Scaled(70, {0, 0, 0})});
  // The single section sees only itself, so these three records are all that the set-up has to
  // make.
  Start(5, 0);
  // Made directly with variant 3's callbacks, not through its creator (whose cue would replace the default).
  EXPECT_TRUE(StageRig::Calls("objKnockAway3Create").empty());
  ASSERT_NE(list[0].object, nullptr);
  EXPECT_EQ(list[0].object->exec, objKnockAwayExec);
  // The id must come from the range for placed objects, which is checked at both ends.
  EXPECT_GE(list[0].object->id, kIdPlacedFirst);
  EXPECT_LE(list[0].object->id, kIdPlacedLast);
  EXPECT_EQ(list[1].object, nullptr);  // type 11 makes nothing
  EXPECT_EQ(list[2].object, nullptr);  // type 70 is past the placement tables
}

// ---- Motion actors.

TEST_F(DistrictTest, Module4MakesCommandNinesActorFromItsTablesAndModule5None) {
  for (s32 module : {4, 5}) {
    Write(module);
    ActorRecord actor{0, 2, 3, 0, 100, 0, nullptr};
    ActorRecord* at = rig.arena.Put(actor);
    PlacementWord words[7] = {};
    // Word 0 passes the actor record in and word 6 takes the created actor back.
    words[0].p = at;
    // Preset to a non-null value, so the null expected from module 5 proves that its creator wrote
    // the word.
    words[6].p = reinterpret_cast<void*>(1);
    Start(module, 0);
    if (module == 4)
      area4ActorCreate(words);
    else
      area5ActorCreate(words);
    if (module == 4) {
      ASSERT_NE(words[6].p, nullptr);
      const MotionActor* a = reinterpret_cast<const MotionActor*>(words[6].p);
      EXPECT_EQ(a->wedge, 6917);
      // The radius is stored squared, here 102 * 102 = 10404, so it can be compared with a squared
      // distance.
      EXPECT_FLOAT_EQ(a->radiusSq, 102.0f * 102.0f);
    } else {
      EXPECT_EQ(words[6].p, nullptr);
    }
    // The area is killed and one frame run, so the second module starts without the first one's
    // tasks.
    taskKill(rig.Area());
    rig.Frame();
  }
}

// ---- Module 5's kinds.

class Module5KindTest : public DistrictTest {
 protected:
  // A gate of type 10 at the origin whose sphere (radius 10) sits at the given height; its motion has the
  // given frame count.
  TaskRecord* MakeGate(float sphereHeight, u16 frames = 230) {
    kit::DistrictWriter& w = Write(5, {{{0}}});
    ImageZbMotion(w, Motion5(0), frames);
    kit::DefSpec ball;
    ball.kind = kCollisionShapeSphere;
    ball.sphere = {{0, sphereHeight, 0}, 10.0f};
    w.PlacementType(10, nullptr, nullptr, kit::PlaceDefTree(w.Pool(), {ball}));
    gate_ = w.TypeRecords(0, {kit::Scaled(10, {0, 0, 0})});
    rig.player = {400.0f, 0.0f, 0.0f};
    rig.Scene().areaIndex = 0;
    rig.Start(5);
    MakeBody(w.Pool());
    rig.player = {400.0f, 0.0f, 0.0f};
    rig.Frame(2);
    return gate_->object;
  }
  Gate* G() { return reinterpret_cast<Gate*>(gate_->object); }
  // Frames until the gate reaches the state (at most n).
  bool RunUntil(s32 state, s32 n = 400) {
    for (s32 i = 0; i < n && G()->head.state != state; ++i) rig.Frame();
    return G()->head.state == state;
  }
  // Keeps the cues whose source is this gate, in the order played, so other sounds of the stage do
  // not disturb the comparison.
  std::vector<intptr_t> Cues() {
    std::vector<intptr_t> cues;
    for (const kit::RigCall& c : StageRig::Calls("soundPlayEffect"))
      if (c.args[2] == reinterpret_cast<intptr_t>(gate_->object)) cues.push_back(c.args[1]);
    return cues;
  }
  ScaledPlacement* gate_ = nullptr;
};

// State 1 is shut at frame 27 and state 3 is open at frame 0, so opening runs the motion
// backwards. The sphere is at height 200, out of the body's reach, so nearness alone works the
// gate.
TEST_F(Module5KindTest, TheGateOpensForThePlayerOnTheGroundAndClosesAfterItLeft) {
  ASSERT_NE(MakeGate(200.0f), nullptr);
  EXPECT_EQ(G()->head.state, 1);
  EXPECT_FLOAT_EQ(G()->head.frame, 27.0f);
  EXPECT_EQ(G()->uvAnim, ImagePtr<UvAnimTable>(k5GateUvAnim));
  ContactRecord other{0, kContactModel, 1500, 0.0f, nullptr, nullptr};
  G()->head.contacts = &other;  // a touch by something else keeps it shut, even with the player near
  rig.player = {100.0f, 0.0f, 0.0f};
  rig.Frame();
  EXPECT_EQ(G()->head.state, 1);
  // The player goes away for a frame first, so the check in the air starts from a shut gate that
  // nobody touches.
  rig.player = {400.0f, 0.0f, 0.0f};
  rig.Frame();
  rig.player = {100.0f, 60.0f, 0.0f};  // near but in the air
  rig.Frame(5);
  EXPECT_EQ(G()->head.state, 1);
  StageRig::ClearCalls();
  rig.player = {100.0f, 0.0f, 0.0f};
  ASSERT_TRUE(RunUntil(3));
  EXPECT_FLOAT_EQ(G()->head.frame, 0.0f);
  rig.Frame(20);
  EXPECT_EQ(G()->head.state, 3);  // stays open while the player is near
  // At 100 units the gate stays open, at 200 it closes.
  rig.player = {200.0f, 0.0f, 0.0f};
  ASSERT_TRUE(RunUntil(1));
  EXPECT_FLOAT_EQ(G()->head.frame, 27.0f);
  // The list covers the opening and the closing together, since the calls were cleared just before
  // the player came near.
  EXPECT_EQ(Cues(), (std::vector<intptr_t>{45, 45, 46}));
}

// The gate goes from the shut state 1 through 5, playing forward, to 6, held at the last frame,
// and by 7, rewinding, back to 1.
TEST_F(Module5KindTest, ATouchPlaysTheLongMotionOnceAndRewindsWhenThePlayerIsOnTheGround) {
  ASSERT_NE(MakeGate(60.0f), nullptr);
  StageRig::ClearCalls();
  // The gate's sphere spans heights 50 to 70 and the body's sphere of radius 2 is centred at 59,
  // so they overlap.
  rig.player = {0.0f, 59.0f, 0.0f};  // touching, above the ground height
  rig.Frame();
  ASSERT_TRUE(RunUntil(5, 5));
  ASSERT_TRUE(RunUntil(6));
  // The motion has 230 frames, numbered from 0, so it stops on 229.
  EXPECT_FLOAT_EQ(G()->head.frame, 229.0f);
  // The player is still high up, and the gate must hold its last frame for as long as that lasts.
  rig.Frame(5);
  EXPECT_EQ(G()->head.state, 6);
  rig.player = {400.0f, 0.0f, 0.0f};
  ASSERT_TRUE(RunUntil(7, 3));
  ASSERT_TRUE(RunUntil(1));
  EXPECT_FLOAT_EQ(G()->head.frame, 27.0f);
  // The same pair of cues sounds on the way out and again on the rewind.
  EXPECT_EQ(Cues(), (std::vector<intptr_t>{47, 48, 47, 48}));
}

TEST_F(Module5KindTest, LoopingSceneryWrapsItsMotionAndAUvSceneryWithoutFlag0x40StepsNothing) {
  kit::DistrictWriter& w = Write(5, {{{0}}});
  // With four frames the loop goes 0, 1, 2 and back to 0, so the frame with the highest number is
  // never shown.
  ImageZbMotion(w, Motion5(1), 4);  // type 14
  // A UV table at type 0's place; type 25's motion word read as one would shift bytes.
  UvAnimStep* steps = w.Pool().PutArray(std::vector<UvAnimStep>{{1.0f, 0.0f, 3, 0}});
  UvAnimEntry* entries = w.Pool().PutArray(std::vector<UvAnimEntry>{{1, steps, 1, 0}});
  w.Fixed(k5UvAnimFirst, UvAnimTable{entries, 1});
  // Both places share one entry array. If type 25 also treated its word as a UV table, the counter
  // would move twice a frame.
  w.Fixed(k5Type25Motion, UvAnimTable{entries, 1});
  ObjectNode* tree = w.EmptyTree();
  for (s32 type : {0, 14, 25}) w.PlacementType(type, tree);
  ScaledPlacement* list =
      w.TypeRecords(0, {kit::Scaled(14, {0, 0, 0}), kit::Scaled(0, {0, 0, 0}), kit::Scaled(25, {0, 0, 0})});
  rig.Scene().areaIndex = 0;
  // Started by hand, so the frames can be counted from the very first exec.
  rig.Start(5);
  rig.Frame();
  ASSERT_NE(list[0].object, nullptr);
  LoopScenery* loop = reinterpret_cast<LoopScenery*>(list[0].object);
  EXPECT_EQ(loop->flags & 0x02, 0x02);
  std::vector<float> frames;
  for (s32 i = 0; i < 5; ++i) {
    rig.Frame();
    frames.push_back(loop->frame);
  }
  EXPECT_EQ(frames, (std::vector<float>{0.0f, 1.0f, 2.0f, 0.0f, 1.0f}));  // the first exec starts it
  // Types 0 and 25 share the entry: only type 0's scenery (flag 0x40) steps it, once a frame.
  ASSERT_NE(list[2].object, nullptr);
  EXPECT_EQ(reinterpret_cast<UvSceneryObject*>(list[2].object)->uvAnim, nullptr);
  // The step lasts 3, so the counter runs through 0 to 3, and one step per frame means (before +
  // 1) % 4.
  const s32 before = entries[0].counter;
  rig.Frame();
  EXPECT_EQ(entries[0].counter, (before + 1) % 4);
}

// ---- Module 4's kinds.

class Module4KindTest : public DistrictTest {
 protected:
  // Starts the session without an area task. The objects are then made and run by hand, and
  // nothing but the test changes their contacts or the player's point.
  Module4KindTest() {
    Write(4, {{{0}}});
    rig.Scene().areaIndex = 0;
    rig.player = {500.0f, 0.0f, 0.0f};
    rig.Start(-1);
  }
  // The motion has 11 frames, so its last one is 10. The record goes into the rig's arena because
  // the created object may look at it after this function has returned.
  ScaledPlacement* Record(s32 type, u32 motion) {
    ImageZbMotion(*writer_, motion, 11);
    ScaledPlacement r = kit::Scaled(type, {0, 0, 0}, kScaledPlacementMotion, ImagePtr(motion));
    return rig.arena.Put(r);
  }
  // A deque keeps its elements in place when more are added, so the returned pointers stay valid
  // while an object holds them.
  ContactRecord* Contact(s32 owner, void* detail = nullptr) {
    contacts_.push_back(ContactRecord{0, kContactModel, owner, 0.0f, detail, nullptr});
    return &contacts_.back();
  }
  // Calls the exec directly instead of running frames, so no collision pass happens and contacts
  // set by hand stay until the test removes them.
  void Exec(TaskRecord* t, s32 n = 1) {
    for (s32 i = 0; i < n; ++i) t->exec(t);
  }
  // No area runs here to publish the player's point, so the test has to pass it to the stage state
  // itself.
  void SetPlayer(const Point3& p) {
    rig.player = p;
    stageSetPlayerPoint(&rig.player);
  }
  std::deque<ContactRecord> contacts_;
};

struct DoorCase {
  const char* name;
  s32 touch;  // 0 model contact with a detail, 1 first mesh, 2 second mesh
  Vector3 direction;
  float sign;
};

class PushedDoorTest : public Module4KindTest, public testing::WithParamInterface<DoorCase> {};

// A model contact decides the side by its direction, and a mesh contact by which of the two meshes
// was touched. The cases for the meshes leave the direction unused. State 1 is shut, 2 opening and
// 3 open.
TEST_P(PushedDoorTest, OpensAwayFromTheToucherAndClosesBeyond100Units) {
  const DoorCase& c = GetParam();
  // The low half of the last argument is the sound cue, which comes back as 39 when the door
  // opens.
  TaskRecord* t = area4PushedDoorCreate(nullptr, Record(5, k4Type5Motion), 16 << 16 | 39);
  ASSERT_NE(t, nullptr);
  PushedDoor* d = reinterpret_cast<PushedDoor*>(t);
  SetPlayer({50.0f, 0.0f, 0.0f});
  Exec(t);  // state 0 to 1
  ContactDetail detail{};
  detail.otherDirection = c.direction;
  if (c.touch == 0) d->head.contacts = Contact(kTaskIdPlayer, &detail);
  if (c.touch == 1) d->meshContacts[0] = Contact(kTaskIdPlayer);
  if (c.touch == 2) d->meshContacts[1] = Contact(kTaskIdPlayer);
  StageRig::ClearCalls();
  Exec(t);
  EXPECT_EQ(d->head.state, 2) << c.name;
  EXPECT_EQ(d->sign, c.sign) << c.name;
  // The sign also becomes the z scale, so one motion serves for both ways of opening by being
  // mirrored.
  EXPECT_EQ(d->head.scale.z, c.sign) << c.name;
  ASSERT_EQ(StageRig::Calls("soundPlayEffect").size(), 1u);
  EXPECT_EQ(StageRig::Calls("soundPlayEffect")[0].args[1], 39);
  // All three contact heads are cleared, so what follows depends on the player's distance alone.
  d->head.contacts = d->meshContacts[0] = d->meshContacts[1] = nullptr;
  // Ten steps of one frame each take the motion to its last frame, 10, and the door to state 3.
  Exec(t, 10);
  EXPECT_EQ(d->head.state, 3);
  EXPECT_FLOAT_EQ(d->head.frame, 10.0f);
  Exec(t, 5);
  EXPECT_EQ(d->head.state, 3);  // the player is within 100 units
  SetPlayer({101.0f, 0.0f, 0.0f});
  // Ten steps bring the motion back to 0, and the two extra ones leave room for the changes of
  // state.
  Exec(t, 12);
  EXPECT_EQ(d->head.state, 1);
  EXPECT_FLOAT_EQ(d->head.frame, 0.0f);
  taskKill(t);
}

INSTANTIATE_TEST_SUITE_P(Cases, PushedDoorTest,
                         testing::Values(DoorCase{"pushed along its forward axis", 0, {0, 0, 1}, 1.0f},
                                         DoorCase{"pushed against it", 0, {0, 0, -1}, -1.0f},
                                         DoorCase{"the first mesh", 1, {0, 0, 1}, -1.0f},
                                         DoorCase{"the second mesh", 2, {0, 0, -1}, 1.0f}),
                         [](const testing::TestParamInfo<DoorCase>& info) {
                           return "Case" + std::to_string(info.index);
                         });

TEST_F(Module4KindTest, TheFallOverObjectIsHiddenInTheListedSectionsButStillSolid) {
  kit::DefSpec ball;
  ball.kind = kCollisionShapeSphere;
  ball.sphere = {{0, 0, 0}, 5.0f};
  // The placement tables are indexed by type. Index 1 is the type being made, and index 0 is left
  // empty.
  const void* collisions[2] = {nullptr, kit::PlaceDefTree(rig.arena, {ball})};
  ObjectNode* tree = writer_->EmptyTree();
  ObjectNode* models[2] = {nullptr, tree};
  TextureList* textures[2] = {nullptr, nullptr};
  StagePlacementTables tables{models, nullptr, textures, nullptr, collisions};
  stageSetPlacementTables(&tables);
  TaskRecord* t = area4FallOverCreate(nullptr, Record(1, k4Type1Motion), 16 << 16 | 30);
  ASSERT_NE(t, nullptr);
  ASSERT_NE(stageObject(t)->model, nullptr);
  // Goes through each section number and compares the drawing with the module's own answer. The
  // calls are cleared each time so that an earlier draw cannot count.
  for (s32 section = 0; section < kArea4Sections; ++section) {
    stageSetSection(section);
    StageRig::ClearCalls();
    t->display(t);
    EXPECT_EQ(StageRig::Calls("kpCnkEasyDrawObject").empty(), area4FallOverHidden(section)) << section;
  }
  stageSetSection(20);
  // Hidden, it still meets the player through a real collision pass.
  SetPlayer({0.0f, -1.0f, 0.0f});
  Exec(t);
  // The order matters: the frame's lists are emptied, the object registers in its exec, the
  // player's model joins it, the pass finds the contact, and only the next exec can react to it.
  collisionResetFrame();
  Exec(t);
  CollisionModel* player = collisionCreateModel(
      1, 16, 0, const_cast<CollisionDefNode*>(static_cast<const CollisionDefNode*>(collisions[1])));
  ContactRecord* head = nullptr;
  collisionEntryModel(player, nullptr, 0.0f, &head, kTaskIdPlayer, nullptr);
  collisionCheckAll();
  Exec(t);
  EXPECT_EQ(stageObject(t)->state, 2);
  collisionFreeModel(player);
  taskKill(t);
  // The tables are locals, so the stage state must let go of them before the test returns.
  stageSetPlacementTables(nullptr);
}

struct FallCase {
  s32 toucher;
  float sign;
};

class FallOverSignTest : public Module4KindTest, public testing::WithParamInterface<FallCase> {};

// The fall-over object falls away from the toucher's movement: the rival's (task 107) when it touched it,
// the player's otherwise.
TEST_P(FallOverSignTest, FallsAlongTheTouchersVelocity) {
  const FallCase& c = GetParam();
  // The record is given the full character size because it is read as a character just below.
  TaskRecord* rival = taskCreate(
      taskGet(kTaskIdSession), [](TaskRecord*) {}, nullptr, nullptr, nullptr, kCharaRecordSize, 107, 0);
  ASSERT_NE(rival, nullptr);
  reinterpret_cast<CharaRecord*>(rival)->velocity = {0.0f, 0.0f, 1.0f};
  reinterpret_cast<CharaRecord*>(rival)->position = {0.0f, 0.0f, 900.0f};
  const Vector3 away{0.0f, 0.0f, -1.0f};
  // The player moves along -z and the rival along +z, so the sign of the result tells whose
  // movement was used.
  stageSetPlayerMotion(&away, 1.0f);
  TaskRecord* t = area4FallOverCreate(nullptr, Record(1, k4Type1Motion), 16 << 16 | 30);
  ASSERT_NE(t, nullptr);
  Exec(t);
  stageObject(t)->contacts = Contact(c.toucher);
  StageRig::ClearCalls();
  Exec(t);
  EXPECT_EQ(stageObject(t)->state, 2);
  EXPECT_EQ(stageObject(t)->scale.z, c.sign);
  ASSERT_EQ(StageRig::Calls("soundPlayEffect").size(), 1u);
  EXPECT_EQ(StageRig::Calls("soundPlayEffect")[0].args[1], 30);
  stageObject(t)->contacts = nullptr;
  // Half a frame per exec over ten frames takes these 20 calls. One more then ends the object.
  Exec(t, 20);  // half a frame a frame over its ten frames
  EXPECT_EQ(stageObject(t)->state, 3);
  Exec(t);
  EXPECT_NE(t->flags & kTaskKill, 0);
}

// A toucher that is neither the player nor the rival, here 1500, falls back on the player's
// movement.
INSTANTIATE_TEST_SUITE_P(Cases, FallOverSignTest,
                         testing::Values(FallCase{107, 1.0f}, FallCase{kTaskIdPlayer, -1.0f}, FallCase{1500, -1.0f}));

// State 2 plays the ten-frame motion, 3 fades, and 4 lasts one more exec before the task is
// flagged for deletion.
TEST_F(Module4KindTest, TheFadingObjectPlaysItsMotionFadesToMinusOneAndEnds) {
  TaskRecord* t = area4FadingCreate(nullptr, Record(12, k4Type12Motion), 17 << 16 | 7);
  ASSERT_NE(t, nullptr);
  Fading* f = reinterpret_cast<Fading*>(t);
  SetPlayer({1.0f, 0.0f, 0.0f});
  Exec(t);
  f->head.contacts = Contact(kTaskIdPlayer);
  Exec(t);
  EXPECT_EQ(f->head.state, 2);
  f->head.contacts = nullptr;
  Exec(t, 10);
  EXPECT_EQ(f->head.state, 3);
  s32 frames = 0;
  // The cap stops the test from hanging if the fade never reaches its end.
  while (f->head.state == 3 && frames < 100) {
    Exec(t);
    ++frames;
  }
  EXPECT_EQ(f->head.state, 4);
  EXPECT_FLOAT_EQ(f->alpha, -1.0f);
  EXPECT_TRUE(frames == 30 || frames == 31) << frames;  // 1/30 a frame, as the float sum falls
  Exec(t);
  EXPECT_NE(t->flags & kTaskKill, 0);
}

// ---- The path mover.

class PathMoverTest : public DistrictTest {
 protected:
  // A path along X from -1000 to 1000 over 201 frames, in both slots' motions.
  PathMoverTest() {
    stagetest::Answer().fake = false;  // the mover itself, not the recording stand-in
    Write(4, {{{0}}});
    // The key table and keys lie in the image with the record, as loaded motions do.
    MotionKeyPoint* keys =
        writer_->Pool().PutArray(std::vector<MotionKeyPoint>{{0, -1000.0f, 0.0f, 0.0f}, {200, 1000.0f, 0.0f, 0.0f}});
    // The table stores the address of the keys as a 32-bit word followed by their count. The cast
    // drops the upper half, so the keys have to lie in the image's low memory.
    u32* table = writer_->Pool().PutArray(std::vector<u32>{static_cast<u32>(reinterpret_cast<uintptr_t>(keys)), 2u});
    for (u32 at : {k4MoverMotion0, k4MoverMotion1}) writer_->Fixed(at, MotionRecord{table, 201, kMotionPosition, 1});
    rig.Scene().areaIndex = 0;
    rig.player = {0.0f, 0.0f, 0.0f};
    rig.Start(4);
    rig.Frame();
  }
  // Picks out the warning by its first two arguments, because the engine sound goes through the
  // same call.
  size_t Warnings() {
    size_t n = 0;
    for (const kit::RigCall& c : StageRig::Calls("soundPlayEffect")) n += c.args[0] == 16 && c.args[1] == 43;
    return n;
  }
};

// The second request for slot 0 asks for frame 50. The mover staying at frame 0 shows that the
// request was dropped and did not restart it.
TEST_F(PathMoverTest, RefusesSlotsOtherThanZeroAndOneAndABusySlot) {
  area4MoverCreate(2, 0.0f, 1.0f);
  area4MoverCreate(-1, 0.0f, 1.0f);
  EXPECT_EQ(area4Mover(0), nullptr);
  area4MoverCreate(0, 0.0f, 1.0f);
  TaskRecord* first = area4Mover(0);
  ASSERT_NE(first, nullptr);
  area4MoverCreate(0, 50.0f, 1.0f);
  EXPECT_EQ(area4Mover(0), first);
  EXPECT_FLOAT_EQ(reinterpret_cast<PathMover*>(first)->frame, 0.0f);
  area4MoverCreate(1, 10.0f, 2.0f);
  ASSERT_NE(area4Mover(1), nullptr);
  EXPECT_EQ(reinterpret_cast<PathMover*>(area4Mover(1))->motion, ImagePtr<MotionRecord>(k4MoverMotion1));
}

TEST_F(PathMoverTest, DrivesItsPathWarnsOncePerApproachAndFreesItsSlot) {
  StageRig::ClearCalls();
  area4MoverCreate(0, 0.0f, 1.0f);
  ASSERT_NE(area4Mover(0), nullptr);
  // Read before any frame has run, so this sound must come from the creation itself.
  const auto engine = StageRig::Calls("soundPlayEffect");
  ASSERT_FALSE(engine.empty());
  EXPECT_EQ(engine[0].args[0], 17);
  EXPECT_EQ(engine[0].args[1], 12);
  rig.Frame(120);  // it passes the player at frame 100
  EXPECT_EQ(Warnings(), 1u);
  PathMover* m = reinterpret_cast<PathMover*>(area4Mover(0));
  // The position follows the whole frame number, so the fraction is cut off before the comparison.
  EXPECT_NEAR(m->root.x, -1000.0f + 10.0f * std::floor(m->frame), 0.5f);
  // A second approach: the player steps ahead of the mover again.
  rig.player = {700.0f, 0.0f, 0.0f};
  rig.Frame(60);
  EXPECT_EQ(Warnings(), 2u);
  // That makes 220 frames in all, more than the path's 201, so the mover has ended and its slot
  // must be free again.
  rig.Frame(40);
  EXPECT_EQ(area4Mover(0), nullptr);
  area4MoverCreate(0, 0.0f, 1.0f);
  EXPECT_NE(area4Mover(0), nullptr);
}

// ---- End to end.

TEST_F(DistrictTest, BothModulesRunAScriptedWalkThroughTheirDistrictFor600Frames) {
  for (s32 module : {5, 4}) {
    kit::DistrictWriter& w = Write(module);
    ObjectNode* tree = w.EmptyTree();
    for (s32 k = 0; k < 4; ++k) w.StaticType(k, 0, tree);
    std::vector<ScaledPlacement*> records;
    for (s32 s = 0; s < 12; ++s) {
      w.StaticPlain(0, s, {kit::Plain(0, Centre(s))});
      w.StaticScaled(2, s, {kit::Scaled(0, Centre(s))});
      records.push_back(w.TypeRecords(s, {kit::Scaled(module == 5 ? 14 : 3, Centre(s))}));
      // The remainder keeps the types within 0 to 16, the ones that have a row.
      w.SwapRecords(rig.Stage(), s, {kit::Plain(s % 17, Centre(s))});
    }
    // Cleared per module, so an assert counted at the end belongs to this walk.
    rig.asserts.clear();
    TaskRecord* area = Start(module, 0);
    ASSERT_NE(area, nullptr);
    std::set<s32> visited;
    for (s32 frame = 0; frame < 600; ++frame) {
      rig.player = {2.0f * frame + 10.0f, 0.0f, 0.0f};
      rig.Frame();
      visited.insert(stageGetSection());
      const s32 now = stageGetSection();
      for (s32 s = 0; s < 12; ++s) {
        // Checked in each frame for module 5 only: an object more than one section away must
        // already be gone from its record.
        if (module == 5 && std::abs(s - now) > 1) {
          EXPECT_EQ(records[s]->object, nullptr) << frame << " " << s;
        }
      }
    }
    EXPECT_EQ(visited, (std::set<s32>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_TRUE(rig.asserts.empty()) << (rig.asserts.empty() ? "" : rig.asserts.front());
    // Ends the area from outside. After one more frame the task is gone, and its exit must have
    // emptied each record.
    areaTaskEnd();
    rig.Frame();
    EXPECT_EQ(taskGet(kTaskIdArea), nullptr);
    for (ScaledPlacement* r : records) EXPECT_EQ(r->object, nullptr);
  }
}

TEST_F(DistrictTest, Module4ExitAfterTheObjectRootWentForgetsTheWalkerGroups) {
  kit::DistrictWriter& w = Write(4);
  static const s32 walkers = 0;
  w.Walkers(rig.Stage(), 0, &walkers);
  Start(4, 0);
  ASSERT_EQ(StageRig::Calls("pathWalkersCreate").size(), 1u);
  // The object root and with it task 2212 and its groups go first; the area's exit must not touch them.
  taskKill(taskGet(kTaskIdObjectRoot));
  rig.Frame();
  ASSERT_EQ(taskGet(kTaskIdWalkerGroups), nullptr);
  // The exit runs in the next frame with no walker holder left to find. Getting through that frame
  // is the actual test.
  taskKill(rig.Area());
  rig.Frame();
  EXPECT_EQ(taskGet(kTaskIdArea), nullptr);
}

}  // namespace
