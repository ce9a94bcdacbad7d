// Area module 0 under the stage rig on a kit-made sample district at the streamed layout's addresses: the
// shared section objects switch, slot switching by section and zone, the trigger quads' group switch,
// readiness through the real loader, the switchable sections, the interior drawing, the ambient sounds, the
// far pull-back and the module's five kinds.
#include "SRCGAME/stages/areas/area0.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <thread>

#include "BRANKEL/adxf.h"
#include "KAPPO/kpView.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/framework/loader.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/stages/areaStream.h"
#include "SRCGAME/stages/areaTask.h"
#include "SRCGAME/stages/objKnockAway.h"
#include "SRCGAME/stages/stageObject.h"
#include "SRCGAME/stages/stageState.h"
#include "kit/afs_writer.h"
#include "kit/load_tables.h"
#include "kit/spray_writer.h"
#include "kit/stage_rig.h"
#include "kit/streamed_writer.h"
#include "kit/temp_dir.h"
#include "stage_calls.h"

namespace {

using kit::StageRig;
namespace R = areaLayout::streamedRegion;

// The rig keeps arguments as integers, so a caller looking for a tree passes its address cast to
// intptr_t. Calls recorded without arguments are passed over before args[0] is read.
size_t CountCalls(const std::string& name, intptr_t first) {
  size_t n = 0;
  for (const kit::RigCall& c : StageRig::Calls(name))
    if (!c.args.empty() && c.args[0] == first) ++n;
  return n;
}

// The sample district: sections 0 to 4 (area 0), 5 to 21 (area 1), 22 to 28 (area 2), 29 to 50 (area 3),
// 51 to 62 (area 5); each section's objects lie 10 units in front of the origin.
struct Sample {
  // Sections a test does not write keep an empty vector here and a null tree below, so Live
  // answers false for them, while Drawn would look for calls on a null tree and tell nothing.
  std::vector<PlacementObject*> placed[kArea0Sections];
  ObjectNode* statics[kArea0Sections] = {};
};

// Common ground for the tests: the constructor clears the recorded calls and points the module at
// a private copy of its table, WriteSample fills the district, and Start brings up the area task
// and aims the view. A test adds its own types and lists between WriteSample and Start, because
// the start reads them, and then drives the module by frames or by direct calls.
class Area0Test : public testing::Test {
 protected:
  Area0Test() {
    stagetest::Answer() = {};
    stagetest::Answer().fake = true;
    StageRig::ClearCalls();
    writer = std::make_unique<kit::StreamedWriter>(kArea0Sections);
    table = area0TableBuiltIn();
    area0Table() = &table;
  }
  // This body runs before the members are destroyed, so the slots are released while the load kind
  // still exists, and the module's table pointer leaves the private copy before that copy is gone.
  ~Area0Test() override {
    areaSlotReleaseAll();
    area0Table() = &area0TableBuiltIn();
    stagetest::Answer() = {};
  }

  kit::StreamedWriter& W() { return *writer; }

  // Visible lists, a static record with its own tree and a swinging door in every listed section.
  void WriteSample(const std::vector<s32>& sections) {
    // A section and the sections in its visible list are live together: with row 1 as {0, 2},
    // standing in section 1 keeps 0, 1 and 2. Rows left out have an empty list. The tests'
    // expected sets are worked out from these rows, so a change here changes them too.
    std::vector<kit::SectionSpec> rows(kArea0Sections);
    rows[0].visible = {1, 51};
    rows[1].visible = {0, 2};
    rows[2].visible = {1, 3};
    rows[3].visible = {2};
    rows[5].visible = {6};
    rows[23].visible = {22};
    rows[51].visible = {0, 52, 54};
    rows[52].visible = {51, 53};
    rows[57].visible = {58};
    rows[58].visible = {57};
    W().SectionTable(rows);
    W().PlacementType(11, W().EmptyTree());
    for (s32 s : sections) {
      sample.statics[s] = W().EmptyTree();
      // Plain static types of their own (0, 1 and 46 to 52 draw otherwise).
      const s32 type = 2 + s % 40;
      // Types repeat every 40 sections: 51 gives 2 + 11 = 13, and so does 11. A sample must not
      // list two such sections if Drawn is to tell them apart. The tests' own type 40 would clash
      // with section 38.
      W().StaticType(type, sample.statics[s]);
      W().Statics(s, {kit::Placed(type, {0, 0, -10})});
      sample.placed[s] = W().PlacementList(s, {kit::Placed(11, {0, 0, -10})});
      W().Walkers(rig.Stage(), s, W().EmptyTree());
    }
    // Every slot's list is empty: a request is ready at once.
    kind.reset();  // a kind's lists are put back when its object goes: the old one first
    kind = std::make_unique<kit::KitLoadKind>(
        20, std::vector<kit::KitLoadKind::ListRows>{
                {true, {}}, {true, {}}, {true, {}}, {true, {}}, {true, {}}, {true, {}}});
  }

  // The scene's fields are set before the rig starts the area, since they choose the start section
  // and the switchable lists. The view is aimed after the first frame, so a test that looks at
  // culled draws needs another frame or a direct draw call. The result can be null, which callers
  // check.
  TaskRecord* Start(s32 section, s32 flags = 0) {
    rig.Scene().areaIndex = section;
    rig.Scene().areaFlags = flags;
    rig.Scene().stage = 0;
    TaskRecord* area = rig.Start(0);
    rig.Frame();
    View();
    return area;
  }

  // The rig's camera is no skater camera: the stage's main view stands in, behind and above the origin
  // looking along -Z, as the camera follows the player.
  static void View() {
    // kpInitView goes first so that the position and direction set after it stand.
    ViewRecord* view = stageMainView();
    kpInitView(view);
    view->position = {0.0f, 5.0f, 20.0f};
    kpLookAtView(view, 0.0f, 0.0f, 0.0f);
  }

  // A contact of the collision pass as the kinds read it (in the image, as the pass's records are).
  ContactRecord* FakeContact(s32 owner, const Vector3& direction) {
    // Both records are cleared after they are taken from the pool, so a field that is not set here
    // does not hold leftovers. The kinds get the other party's owner id and its direction from
    // them.
    auto* detail = static_cast<ContactDetail*>(W().Pool().Bytes(sizeof(ContactDetail)));
    *detail = {};
    detail->otherDirection = direction;
    auto* contact = static_cast<ContactRecord*>(W().Pool().Bytes(sizeof(ContactRecord)));
    *contact = {};
    contact->otherOwner = owner;
    contact->detail = detail;
    return contact;
  }

  // Looks at the section's first record alone, which is enough because the sample places one door
  // per section.
  bool Live(s32 section) const {
    return !sample.placed[section].empty() && sample.placed[section][0]->object != nullptr;
  }
  // The walker holder keeps its array of section tasks directly behind its TaskRecord header,
  // hence the step of sizeof(TaskRecord) before the index. Without a holder the answer is null,
  // the same as for a section without walkers. The section number is not checked.
  TaskRecord* WalkerSlot(s32 section) {
    TaskRecord* holder = taskGet(kTaskIdWalkerGroups);
    return holder ? reinterpret_cast<TaskRecord**>(reinterpret_cast<u8*>(holder) + sizeof(TaskRecord))[section]
                  : nullptr;
  }
  // Counts drawObjectCulled alone and adds up since the last ClearCalls, so a test about a single
  // frame clears the calls first.
  size_t Drawn(s32 section) {
    return CountCalls("drawObjectCulled", reinterpret_cast<intptr_t>(sample.statics[section]));
  }

  // Members are destroyed from the last to the first: the load kind goes before the writer, and
  // the rig goes last.
  StageRig rig;
  std::unique_ptr<kit::StreamedWriter> writer;
  std::unique_ptr<kit::KitLoadKind> kind;
  streamed::StreamedTable table;
  Sample sample;
};

// ---- The tables' answers for sections and areas from loaded data.

TEST_F(Area0Test, SlotQueryAndReadinessAnswerTheTableAndNothingOutside) {
  // The queries take the first and last section of each area's range and the numbers just outside:
  // 62 is the last section of area 5, 63 already answers -1.
  const struct {
    s32 section, area;
  } queries[] = {{-1, -1}, {0, 0},  {4, 0},  {5, 1},  {21, 1},  {22, 2}, {28, 2},
                 {29, 3},  {50, 3}, {51, 5}, {62, 5}, {63, -1}, {64, -1}};
  for (const auto& q : queries) EXPECT_EQ(areaSlotQuery0(q.section), q.area) << q.section;
  // With every slot released, areas 0 and 5 still answer 2, so their readiness does not depend on
  // a slot. Area 1 answers 0, its slot's state, and the numbers -1 and 6 outside the areas answer
  // 0 as well.
  areaSlotReleaseAll();
  EXPECT_EQ(areaSlotReady0(0), 2);
  EXPECT_EQ(areaSlotReady0(5), 2);
  EXPECT_EQ(areaSlotReady0(1), 0) << "a streamed area answers its slot's state";
  EXPECT_EQ(areaSlotReady0(-1), 0);
  EXPECT_EQ(areaSlotReady0(6), 0);
}

// ---- The shared section switch: kill first, then create, by the visible lists; walkers included.

struct SwitchCase {
  s32 before, now;
  std::set<s32> live;
};
class Area0SwitchTest : public Area0Test, public testing::WithParamInterface<SwitchCase> {};

TEST_P(Area0SwitchTest, TheSwitchMakesAndKillsByTheVisibleLists) {
  const SwitchCase& c = GetParam();
  const std::vector<s32> all = {0, 1, 2, 3, 51, 52, 53};
  WriteSample(all);
  TaskRecord* area = Start(c.before);
  ASSERT_NE(area, nullptr);
  std::map<s32, TaskRecord*> before;
  // Remembers the objects alive before the switch, so that a section live on both sides can be
  // shown to keep the same task rather than get a new one.
  for (s32 s : all) before[s] = Live(s) ? sample.placed[s][0]->object : nullptr;
  // The new section is the second argument and the old one the third, the reverse of the order in
  // SwitchCase. The frame after it lets the killed and created tasks settle before they are looked
  // at.
  area0SectionObjectsSwitch(area, c.now, c.before);
  rig.Frame();
  for (s32 s : all) {
    const bool expected = c.live.count(s) > 0;
    EXPECT_EQ(Live(s), expected) << "section " << s;
    EXPECT_EQ(WalkerSlot(s) != nullptr, expected) << "walkers of section " << s;
    if (expected && before[s]) {
      EXPECT_EQ(sample.placed[s][0]->object, before[s]) << "kept, not made again: " << s;
    }
    // A record whose object is gone must also have its 0x10 flag clear, not just a null object
    // pointer.
    if (!expected) {
      EXPECT_EQ(sample.placed[s][0]->flags & 0x10u, 0u);
    }
  }
}

// Going from 1 to 0, the live set {0, 1, 2} becomes {0, 1, 51}: 2 is killed, 51 is made, and 0 and
// 1 keep their tasks. The numbers -1 and 70 lie outside the sections and have no list, so
// everything is killed.
INSTANTIATE_TEST_SUITE_P(Area0, Area0SwitchTest,
                         testing::Values(SwitchCase{0, 1, {0, 1, 2}}, SwitchCase{0, 3, {2, 3}},
                                         SwitchCase{1, 0, {0, 1, 51}}, SwitchCase{51, 52, {51, 52, 53}},
                                         SwitchCase{0, -1, {}}, SwitchCase{0, 70, {}}));

// ---- Slot switching by section.

struct SlotCase {
  s32 before, now;
  s32 states[3];  // slots 1 to 3 afterwards, every slot ready before
};
class Area0SlotTest : public Area0Test, public testing::WithParamInterface<SlotCase> {};

// The sample's load lists are empty, so the three requests finish at once and each slot begins in
// state 2. A 0 afterwards can then only come from a release by the switch.
TEST_P(Area0SlotTest, ASectionBorderReleasesAndRequestsItsRow) {
  const SlotCase& c = GetParam();
  WriteSample({0});
  TaskRecord* area = Start(0);
  ASSERT_NE(area, nullptr);
  for (s32 slot = 1; slot <= 3; ++slot) areaSlotRequest(area, slot);
  area0SlotSwitchBySection(area, c.now, c.before);
  for (s32 slot = 1; slot <= 3; ++slot) EXPECT_EQ(areaSlotState(slot), c.states[slot - 1]) << "slot " << slot;
}

// Four crossings act, and each leaves one slot ready: 58 to 57 slot 3, 57 to 58 slot 1, 53 to 52
// slot 2, 52 to 53 slot 3. Both ends have to match: 57 to 1 and 53 to 3 start at a border section
// but leave all three slots at 2, and so does 51 to 52.
INSTANTIATE_TEST_SUITE_P(Area0, Area0SlotTest,
                         testing::Values(SlotCase{58, 57, {0, 0, 2}}, SlotCase{57, 58, {2, 0, 0}},
                                         SlotCase{53, 52, {0, 2, 0}}, SlotCase{52, 53, {0, 0, 2}},
                                         SlotCase{57, 1, {2, 2, 2}}, SlotCase{53, 3, {2, 2, 2}},
                                         SlotCase{51, 52, {2, 2, 2}}));

// The area-data-streaming rule holds: slot 3 already loading is restarted, not left to go on.
TEST_F(Area0Test, Crossing58To57WhileSlot3LoadsRestartsSlot3) {
  WriteSample({0});
  // Row numbers are slot numbers, so row 3 now names a file. A request for slot 3 stays in state 1
  // instead of being ready at once, which gives the crossing a running load to meet.
  kind.reset();
  kind = std::make_unique<kit::KitLoadKind>(
      20, std::vector<kit::KitLoadKind::ListRows>{{true, {}},
                                                  {true, {}},
                                                  {true, {}},
                                                  {true, {kit::FileEntry(8, 3, 0, kLoadMemTextures, 4, nullptr)}},
                                                  {true, {}},
                                                  {true, {}}});
  TaskRecord* area = Start(0);
  ASSERT_NE(area, nullptr);
  areaSlotRequest(area, 3);
  ASSERT_EQ(areaSlotState(3), 1);
  TaskRecord* first = taskGet(areaLoaderTaskId());
  ASSERT_NE(first, nullptr);
  area0SlotSwitchBySection(area, 57, 58);
  // No frame has run since the switch, so the killed loader's record can still be read, and it can
  // be compared with the new loader found under the loader's task id.
  EXPECT_TRUE(first->flags & kTaskKill) << "the running load is abandoned";
  TaskRecord* second = taskGet(areaLoaderTaskId());
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(areaSlotState(3), 1);
}

// ---- Slot switching by camera zone, with the plane.

TEST_F(Area0Test, TheZoneSwitchTestsThePlaneAfterRememberingTheValue) {
  WriteSample({0});
  const Point3 min{-3000, -500, -3000}, max{3000, 500, 3000};
  // The zone's box reaches 3000 units from the origin in X and Z, so both test points lie inside
  // it and differ only in their side of the plane. Its value is 1.
  W().Zones({{min, max, {kit::BoxVolume(min, max)}, {}, 1, 1}});
  rig.player = {5000, 0, 5000};  // outside the zone while the stage starts
  TaskRecord* area = Start(0);
  ASSERT_NE(area, nullptr);
  for (s32 slot = 1; slot <= 3; ++slot) areaSlotRequest(area, slot);
  // Slot 1 is released again so that a request would show as 0 turning into 2, while slots 2 and 3
  // stay ready so that a release would show as well.
  areaSlotRelease(1);
  // Behind the plane: the value is remembered, nothing requested.
  const Point3 behind{1500, 0, 2000}, ahead{0, 0, 0};
  stageSetPlayerPoint(&behind);
  area0SlotSwitchByZone();
  // The value counts as seen although the plane test failed. That is why the second call, from a
  // point that passes the plane test, finds no change of value and does nothing.
  EXPECT_EQ(area0ZoneValue(), 1);
  EXPECT_EQ(areaSlotState(1), 0);
  EXPECT_EQ(areaSlotState(2), 2);
  // In front, the same value: still nothing until the value changes.
  stageSetPlayerPoint(&ahead);
  area0SlotSwitchByZone();
  EXPECT_EQ(areaSlotState(1), 0);
  EXPECT_EQ(areaSlotState(3), 2);
}

TEST_F(Area0Test, TheZoneValueOneInFrontOfThePlaneRequestsSlot1) {
  WriteSample({0});
  const Point3 min{-3000, -500, -3000}, max{3000, 500, 3000};
  W().Zones({{min, max, {kit::BoxVolume(min, max)}, {}, 1, 1}});
  rig.player = {5000, 0, 5000};  // outside the zone while the stage starts
  TaskRecord* area = Start(0);
  ASSERT_NE(area, nullptr);
  // Slot 1 starts empty and the other two ready, so a single call has to show both halves of the
  // switch: the request for slot 1 and the releases of 2 and 3. Here the value 1 is met for the
  // first time in front of the plane.
  for (s32 slot = 2; slot <= 3; ++slot) areaSlotRequest(area, slot);
  const Point3 ahead{0, 0, 0};
  stageSetPlayerPoint(&ahead);
  area0SlotSwitchByZone();
  EXPECT_EQ(areaSlotState(1), 2);
  EXPECT_EQ(areaSlotState(2), 0);
  EXPECT_EQ(areaSlotState(3), 0);
}

// ---- Trigger quads: the started group area and the order of the off and on calls.

struct QuadCase {
  s32 quad;
  s32 flags;
  s32 started;  // -1: nothing
};
class Area0QuadTest : public Area0Test, public testing::WithParamInterface<QuadCase> {};

TEST_P(Area0QuadTest, AQuadStartsItsGroupAreaModuleByModule) {
  const QuadCase& c = GetParam();
  WriteSample({0});
  ASSERT_NE(Start(0), nullptr);
  // Drops the calls made during the start, so the list below holds those of the crossing alone.
  StageRig::ClearCalls();
  area0QuadCrossed(c.quad, c.flags);
  std::vector<std::pair<std::string, intptr_t>> calls;
  const std::set<std::string> names = {"spawnGroupOff",   "spawnGroupOn",   "areaGroupOff",  "areaGroupOn",
                                       "collectGroupOff", "collectGroupOn", "tokenGroupOff", "tokenGroupOn"};
  // Keeps the group calls in the order they were made. The group area is taken from the last
  // argument, so arguments before it do not matter.
  for (const kit::RigCall& call : StageRig::Calls())
    if (names.count(call.name)) calls.push_back({call.name, call.args.back()});
  if (c.started < 0) {
    EXPECT_TRUE(calls.empty());
    return;
  }
  std::vector<std::pair<std::string, intptr_t>> expected;
  // Within a module the three other areas are switched off in rising order before the started one
  // is switched on, and a module is finished before the next begins. For started area 1 this gives
  // spawnGroupOff 0, 2 and 3, then spawnGroupOn 1, then the same for areaGroup, 16 calls in all.
  for (const char* module : {"spawnGroup", "areaGroup", "collectGroup", "tokenGroup"}) {
    for (s32 a = 0; a < 4; ++a)
      if (a != c.started) expected.push_back({std::string(module) + "Off", a});
    expected.push_back({std::string(module) + "On", c.started});
  }
  EXPECT_EQ(calls, expected);
}

// Quads 0 to 4 each join two group areas, and the forward flag picks which one starts: quad 3
// gives 1 with it and 3 without. Quad numbers 5 and -1 are outside the table and must make no
// group call.
INSTANTIATE_TEST_SUITE_P(Area0, Area0QuadTest,
                         testing::Values(QuadCase{0, 0, 0}, QuadCase{0, kStageQuadForward, 1}, QuadCase{1, 0, 2},
                                         QuadCase{1, kStageQuadForward, 0}, QuadCase{2, 0, 3},
                                         QuadCase{2, kStageQuadForward, 0}, QuadCase{3, 0, 3},
                                         QuadCase{3, kStageQuadForward, 1}, QuadCase{4, 0, 3},
                                         QuadCase{4, kStageQuadForward, 2}, QuadCase{5, 0, -1},
                                         QuadCase{-1, kStageQuadForward, -1}));

// ---- The far wedge's pull-back on section changes.

TEST_F(Area0Test, TheFarPullBackFollowsTheSectionChange) {
  WriteSample({0});
  ASSERT_NE(Start(0), nullptr);
  const struct {
    s32 before, now;
    float pullBack;
  } cases[] = {{2, 3, 2000.0f}, {3, 38, 600.0f}, {3, 2, 350.0f}, {40, 42, 600.0f}, {0, 1, 350.0f}};
  // The distance is put back to 350 before each case, so a 2000 or 600 from the case before cannot
  // carry over. The call takes the new section first, while the table lists the old one first.
  for (const auto& c : cases) {
    stageSetViewFar(0, 350.0f);
    area0SectionChanged(c.now, c.before);
    EXPECT_FLOAT_EQ(stageWedge(2)->pullBack, c.pullBack) << c.before << " to " << c.now;
  }
}

// ---- Switchable sections.

TEST_F(Area0Test, TheAreaFlagsChooseTheSwitchableListsAndTheirMeshes) {
  WriteSample({0});
  kit::DefSpec floor;
  floor.kind = kCollisionShapeMesh;
  floor.mesh.vertices = {{-50, 1, -50}, {50, 1, -50}, {-50, 1, 50}, {50, 1, 50}};
  floor.mesh.strips = {{{0, 1, 2, 3}}};
  floor.attribute = 1;
  W().StaticType(40, W().EmptyTree(), kit::PlaceDefTree(W().Pool(), {floor}));
  PlacementObject* lists[4][2] = {};
  // The first index picks the switchable section in the order of the array below, the second its
  // list: 0 for a clear flag bit, 1 for a set one. All eight lists exist before the start, so the
  // flags alone decide which are used.
  for (s32 k = 0; k < 4; ++k)
    for (s32 j = 0; j < 2; ++j) lists[k][j] = W().SwitchList(k, j, {kit::Placed(40, {0, 0, 0})});
  const s32 sections[4] = {52, 53, 55, 58};
  // The area is started twice in one fixture, with all four bits clear and then set. The second
  // round also shows that a new start builds the meshes again after the exit freed them.
  for (u32 flags : {0u, 0x0Fu}) {
    SCOPED_TRACE(flags);
    ASSERT_NE(Start(0, static_cast<s32>(flags)), nullptr);
    for (s32 k = 0; k < 4; ++k) {
      PlacementObject* now = streamed::StaticList(*area0Table(), sections[k]);
      // Sections 55 and 58 have no objects while their bit is clear, so the list placed for that
      // case must not be taken up. Sections 52 and 53 switch between two real lists.
      if (flags == 0 && (k == 2 || k == 3)) {
        EXPECT_EQ(now, nullptr) << "section " << sections[k] << " has no objects";
        continue;
      }
      EXPECT_EQ(now, lists[k][flags ? 1 : 0]);
      ASSERT_NE(now, nullptr);
      EXPECT_TRUE(now->flags & streamed::kStaticSwitchable);
      EXPECT_NE(now->parameter, 0) << "its mesh is built";
    }
    // The exit runs inside the following frames, not in taskKill itself. Afterwards the records
    // can still be read because they lie in the writer's image, and no mesh address may be left in
    // any of the eight.
    taskKill(rig.Area());
    rig.Frame(2);
    for (s32 k = 0; k < 4; ++k)
      for (s32 j = 0; j < 2; ++j) EXPECT_EQ(lists[k][j]->parameter, 0) << "freed at the exit";
  }
}

// ---- Readiness: sections draw only once their area's slot is ready.

TEST_F(Area0Test, AStartSectionInArea5DrawsAtOnce) {
  WriteSample({51, 54});
  ASSERT_NE(Start(51), nullptr);
  // Start aims the view only after its own frame, so this frame is the first to draw with it.
  // Section 54 appears because it is in the visible list of 51, and no slot has been requested, as
  // area 5 needs none.
  rig.Frame();
  EXPECT_EQ(stageGetSection(), 51);
  EXPECT_GT(Drawn(51), 0u);
  EXPECT_GT(Drawn(54), 0u);
}

TEST_F(Area0Test, AStartSectionInArea1WaitsForSlot1ThroughTheLoader) {
  WriteSample({5, 6});
  kit::TempDir dir;
  const kit::AfsLayout afs = kit::BuildAfs({std::vector<uint8_t>(0x1000, 0x11)});
  ADXF_InitPartitions();
  // Partition 9 is the one the file entry for slot 1 names below, so the loader reads this
  // archive's file from disk.
  ADXF_SetPartitionFile(9, dir.Write("AREA.AFS", afs.bytes).c_str());
  TextureMemSubItem none[1] = {{nullptr, 0}};
  TextureMemGroupItem items[2] = {{none, ImageAddress(0x20A00000u)}, {nullptr, 0}};
  kind.reset();
  kind = std::make_unique<kit::KitLoadKind>(
      20, std::vector<kit::KitLoadKind::ListRows>{{true, {}},
                                                  {true, {kit::FileEntry(9, 0, 0, kLoadMemTextures, 4, items)}},
                                                  {true, {}},
                                                  {true, {}},
                                                  {true, {}},
                                                  {true, {}}});
  rig.Scene().areaIndex = 5;
  rig.Scene().stage = 0;
  // Start is not used here because the load has to be running before the area task exists.
  // Starting the rig with -1 makes no area, hence the null. Then the slots are set up, slot 1 is
  // requested under the session task, and the area is started on top.
  ASSERT_EQ(rig.Start(-1), nullptr);
  areaSlotsInit(0);
  areaSlotRequest(taskGet(kTaskIdSession), areaSlotQuery0(5));
  ASSERT_EQ(areaSlotState(1), 1);
  ASSERT_NE(rig.StartArea(0), nullptr);
  rig.Frame();
  View();
  rig.Frame();
  EXPECT_EQ(Drawn(5), 0u) << "not drawn while slot 1 loads";
  EXPECT_TRUE(Live(5)) << "its objects exist all the same";
  EXPECT_FALSE(StageRig::Calls("waitObjectCreate").empty()) << "the loader puts up the wait object";
  // The file is read outside the frame, so each round waits a millisecond, polls the reads and
  // runs one frame. The limit of 2000 rounds turns a load that never finishes into a failed check
  // below instead of a hang.
  for (s32 n = 0; n < 2000 && areaSlotState(1) != 2; ++n) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ADXF_PollReads();
    // Checked before the frame, as the frame in which the slot becomes ready may already draw the
    // section.
    EXPECT_EQ(Drawn(5), 0u);
    rig.Frame();
  }
  ASSERT_EQ(areaSlotState(1), 2);
  rig.Frame();
  EXPECT_GT(Drawn(5), 0u);
  EXPECT_GT(Drawn(6), 0u);
  // The slot is released while the local archive and texture lists that its load used still exist;
  // the fixture's destructor runs after they are gone.
  areaSlotReleaseAll();
  ADXF_InitPartitions();
}

// ---- The interior: only its list and section 3; the first frame outside adds 1, 2 and 23.

TEST_F(Area0Test, InsideTheInteriorOnlyItsListAndSection3AreDrawn) {
  WriteSample({0, 1, 2, 3, 23, 51});
  ObjectNode* interior = W().EmptyTree();
  W().SceneryModel(0, 7, interior);
  W().SceneryAt(R::kInteriorList, {kit::Scenery(7, {0, 0, -10})});
  TaskRecord* area = Start(0);
  ASSERT_NE(area, nullptr);
  // Section 23 lies in area 2 and is not drawn until slot 2 is ready. The empty load list makes it
  // ready at once.
  areaSlotRequest(area, 2);  // section 23's area
  auto* chara = reinterpret_cast<CharaRecord*>(taskGet(kTaskIdPlayer));
  // An empty trigger is enough, as the test tells inside from outside by whether the player's
  // cameraVolume[1] is set or null. The drawing is called directly, so it meets the pointer just
  // as set here.
  static const VolumeTrigger inside{};
  StageRig::ClearCalls();
  chara->cameraVolume[1] = &inside;
  area0DrawSections();
  EXPECT_EQ(CountCalls("drawObjectCulled", reinterpret_cast<intptr_t>(interior)), 1u);
  // Section 3 is drawn together with its visible list, which is {2}, so 2 appears too. Section 0,
  // where the player stands, and its neighbours 1 and 51 are left out.
  for (s32 s : {3, 2}) EXPECT_EQ(Drawn(s), 1u) << s;
  for (s32 s : {0, 1, 23, 51}) EXPECT_EQ(Drawn(s), 0u) << s;
  StageRig::ClearCalls();
  chara->cameraVolume[1] = nullptr;
  area0DrawSections();
  EXPECT_EQ(CountCalls("drawObjectCulled", reinterpret_cast<intptr_t>(interior)), 0u);
  // Section 0 brings 1 through its visible list. Sections 2 and 23 are not in that list and come
  // from the extra set of the first draw after leaving, so 23 is gone again in the call after this
  // one.
  for (s32 s : {1, 2, 23, 0}) EXPECT_GT(Drawn(s), 0u) << "first frame outside: " << s;
  StageRig::ClearCalls();
  area0DrawSections();
  EXPECT_EQ(Drawn(23), 0u) << "only the first frame outside";
  EXPECT_GT(Drawn(0), 0u);
}

// ---- Ambient sounds: every 900 frames within 500 units of the view.

TEST_F(Area0Test, AmbientSoundsStartOnMultiplesOf900WithinReach) {
  WriteSample({0});
  ASSERT_NE(Start(0), nullptr);
  // The distances 499 and 501 lie on either side of the 500 limit, and 899 is one short of a
  // multiple of 900. Counter 0 is a multiple as well, so a sound within reach starts there too.
  const struct {
    float distance;
    u32 counter;
    bool starts;
  } cases[] = {{499, 900, true}, {499, 899, false}, {499, 1800, true}, {501, 900, false}, {100, 0, true}};
  for (const auto& c : cases) {
    ViewRecord view{};
    kpInitView(&view);
    // Far away first: a sound still running from the case before is killed.
    view.position = {5000.0f, 3.5f, 1426.0f};
    // From x = 5000 the sound's place at x = 1000 is 4000 units away. The test moves the view
    // along X alone, so its offset from 1000 is the distance.
    stageViewSet(&view);
    area0AmbientSounds();
    view.position = {1000.0f + c.distance, 3.5f, 1426.0f};
    stageViewSet(&view);
    // Set after the far call, because each call moves the counter on by one, whether a sound
    // starts or not. The check at the end of the loop relies on that.
    area0AmbientCounter() = c.counter;
    StageRig::ClearCalls();
    area0AmbientSounds();
    size_t started = 0;
    for (const kit::RigCall& call : StageRig::Calls("soundPlayEffect"))
      if (call.args[0] == 18 && call.args[1] == 1) ++started;
    EXPECT_EQ(started, c.starts ? 1u : 0u) << c.distance << " units, counter " << c.counter;
    EXPECT_EQ(area0AmbientCounter(), c.counter + 1);
  }
}

// ---- The kinds.

TEST_F(Area0Test, AnEnemyOpensAPushedDoorWhichStaysOpenUntilThePlayerIsAway) {
  WriteSample({0});
  kit::DefSpec ball;
  ball.kind = kCollisionShapeSphere;
  ball.sphere = {{0, 0, 0}, 5.0f};
  W().PlacementType(6, W().EmptyTree(), nullptr, kit::PlaceDefTree(W().Pool(), {ball}));
  // Door kind 0 has two motions, one for each side it can be pushed from. Both have 5 frames, so
  // an opened door rests at frame 4.
  W().Motion(R::DoorMotion(0, 0), 5);
  const MotionRecord* second = W().Motion(R::DoorMotion(0, 1), 5);
  // Takes the place of the list WriteSample gave section 0, so it has to come before the start,
  // which creates the objects.
  std::vector<PlacementObject*> doors = W().PlacementList(0, {kit::Placed(6, {0, 0, -10})});
  rig.player = {0, 0, 0};
  ASSERT_NE(Start(0), nullptr);
  ASSERT_NE(doors[0]->object, nullptr);
  auto* d = reinterpret_cast<Area0Door*>(doors[0]->object);
  EXPECT_EQ(d->cue, 5);
  // An enemy (not the player) runs into it from the second side.
  d->contacts = FakeContact(700, {0, 0, 1});
  // The states go from 0, shut, through 1, opening, and 2, open, to 3, closing, and back to 0. At
  // angle 0 the direction {0, 0, 1} gives side 1, hence the second motion.
  rig.Frame();
  EXPECT_EQ(d->state, 1);
  EXPECT_EQ(d->motion, second);
  EXPECT_EQ(d->contacts, nullptr) << "no collision while moving";
  // Six frames are more than the motion needs, which shows that it stops on its last frame instead
  // of running past it.
  rig.Frame(6);
  EXPECT_EQ(d->state, 2);
  EXPECT_FLOAT_EQ(d->frame, 4.0f);
  // The door is at z = -10, so a player at 180 is 190 away, still within 200, and one at 200 is
  // 210 away, which lets it close.
  rig.player = {0, 0, 180};  // 190 away
  rig.Frame(3);
  EXPECT_EQ(d->state, 2) << "open while the player is within 200";
  EXPECT_EQ(d->contacts, nullptr) << "no collision while open";
  rig.player = {0, 0, 200};  // 210 away
  rig.Frame(2);
  EXPECT_EQ(d->state, 3);
  rig.Frame(6);
  EXPECT_EQ(d->state, 0);
  EXPECT_FLOAT_EQ(d->frame, 0.0f);
}

TEST_F(Area0Test, TheDoorSideTestChoosesByTheContactDirection) {
  // An angle of 0x4000 is a quarter turn. A door turned that far is judged along X as an unturned
  // one is along Z: the positive direction gives side 1 and the negative side 0 in both cases.
  const struct {
    Vector3 direction;
    s32 angle;
    s32 side;
  } cases[] = {{{0, 0, 1}, 0, 1}, {{0, 0, -1}, 0, 0}, {{1, 0, 0}, 0x4000, 1}, {{-1, 0, 0}, 0x4000, 0}};
  for (const auto& c : cases) EXPECT_EQ(area0DoorSide(c.direction, c.angle), c.side) << c.angle;
}

TEST_F(Area0Test, TheSwingingDoorIsDrawnStillBeforeItsFirstSwing) {
  WriteSample({0});
  stagetest::Answer().fake = false;
  ObjectNode* tree = W().EmptyTree();
  // Gives the door's type a tree whose address the test knows, so the draw call can be recognised.
  // The door itself still comes from the sample's list in section 0.
  W().PlacementType(11, tree);
  rig.player = {0, 0, 0};
  ASSERT_NE(Start(0), nullptr);
  auto* d = reinterpret_cast<Area0Door*>(sample.placed[0][0]->object);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->motion, nullptr);
  EXPECT_EQ(d->cue, -1);
  // Start's own frame ran before the view was aimed, so its calls are dropped and the first draw
  // looked at is from the frame that follows.
  StageRig::ClearCalls();
  rig.Frame();
  const std::vector<kit::RigCall> draws = StageRig::Calls("kpCnkEasyDrawMotion");
  ASSERT_FALSE(draws.empty());
  EXPECT_EQ(draws[0].args[0], reinterpret_cast<intptr_t>(tree));
  EXPECT_EQ(draws[0].args[1], 0) << "no motion yet";
  EXPECT_EQ(draws[0].args[2], 1) << "the still tree is drawn";
}

// A crossing needs a speed above 0.75 and a direction well across the mesh: 0.75 itself is too
// slow and 0.76 is enough. At speed 2, {0.8, 0, 0.6} is about 37 degrees from the X axis and
// counts as running along it, while {0.3, 0, 0.95}, about 72 degrees off, plays the motion.
struct CrossCase {
  float speed;
  Vector3 velocity;
  s32 state;
};
class Area0CrossTest : public Area0Test, public testing::WithParamInterface<CrossCase> {};

TEST_P(Area0CrossTest, TheCrossingMeshPlaysOnlyForAFastCrossing) {
  const CrossCase& c = GetParam();
  WriteSample({0});
  W().PlacementType(0, W().EmptyTree());
  W().ZbMotionAt(R::TypeMotion(0), 10);
  std::vector<PlacementObject*> meshes = W().PlacementList(0, {kit::Placed(0, {0, 0, -10})});
  ASSERT_NE(Start(0), nullptr);
  auto* m = reinterpret_cast<Area0Crossing*>(meshes[0]->object);
  ASSERT_NE(m, nullptr);
  // The 0x04 flag goes with a ZbMotion in the record, as in the type table's test further down; a
  // MotionRecord gets 0x02 instead.
  EXPECT_TRUE(meshes[0]->flags & 0x04u);
  EXPECT_NE(m->motion, nullptr);
  // The player's own velocity, as the exec would have set it.
  auto* chara = reinterpret_cast<CharaRecord*>(taskGet(kTaskIdPlayer));
  chara->velocity = c.velocity;
  chara->speed = c.speed;
  // Velocity and speed are set both in the player's record and in the stage's copy, so the
  // crossing test meets the same values in either place.
  stageSetPlayerMotion(&c.velocity, c.speed);
  m->contacts = FakeContact(kTaskIdPlayer, c.velocity);
  rig.Frame();
  EXPECT_EQ(m->state, c.state);
}

// The mesh's axis is X at angle 0: a run along X is along the axis, one along Z crosses it.
INSTANTIATE_TEST_SUITE_P(Area0, Area0CrossTest,
                         testing::Values(CrossCase{0.75f, {0, 0, 1}, 0}, CrossCase{0.76f, {0, 0, 1}, 1},
                                         CrossCase{2.0f, {1, 0, 0}, 0}, CrossCase{2.0f, {0.8f, 0, 0.6f}, 0},
                                         CrossCase{2.0f, {0.3f, 0, 0.95f}, 1}));

// A sphere meeting polygons (hit mask 1) at the looping mesh's place, registered every frame as the player's.
void SphereOnTheMesh(TaskRecord*) {
  // The collision pass uses the entry after this function has returned, so the body and its
  // contact head are static and keep one address from frame to frame.
  static CollisionSphere body;
  static ContactRecord* head;
  // With its centre at height 0.5 and a radius of 1 the sphere reaches through a floor at height
  // 0, so the pass is sure to find a contact.
  const SphereRecord sphere{{0.0f, 0.5f, -10.0f}, 1.0f};
  collisionEntrySphere(&body, &sphere, &head, kTaskIdPlayer, 1);
}

TEST_F(Area0Test, TheLoopingMeshIsInvisibleButSolidWhileSlot2IsNotReady) {
  WriteSample({0});
  stagetest::Answer().fake = false;
  kit::DefSpec floor;
  floor.kind = kCollisionShapeMesh;
  floor.mesh.vertices = {{-5, 0, -5}, {5, 0, -5}, {-5, 0, 5}, {5, 0, 5}};
  floor.mesh.strips = {{{0, 1, 2, 3}}};
  // Double sided, so the contact does not depend on which side of the polygons the sphere comes
  // from.
  floor.mesh.strips[0].doubleSided = true;
  floor.mesh.strips[0].winding = true;
  floor.attribute = 1;
  ObjectNode* tree = W().EmptyTree();
  W().PlacementType(1, tree, nullptr, kit::PlaceDefTree(W().Pool(), {floor}));
  W().Motion(R::TypeMotion(1), 4);
  std::vector<PlacementObject*> loops = W().PlacementList(0, {kit::Placed(1, {0, 0, -10})});
  rig.player = {0, 0, -5};
  ASSERT_NE(Start(0), nullptr);
  auto* m = reinterpret_cast<Area0Loop*>(loops[0]->object);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->task.parent, rig.Area()) << "type 1 lives under the area task";
  ASSERT_NE(m->mesh, nullptr);
  // The start section is in area 0, yet the mesh's drawing depends on slot 2. Releasing the slot
  // must stop the draw but neither the motion nor the collision.
  areaSlotRelease(2);
  StageRig::ClearCalls();
  const float frame = m->frame;
  rig.Frame();
  EXPECT_NE(m->frame, frame) << "the motion runs all the same";
  rig.Frame(4);
  EXPECT_EQ(CountCalls("kpCnkEasyDrawMotion", reinterpret_cast<intptr_t>(tree)), 0u);
  // Solid all the same: a sphere of the player's registered on the mesh meets it in the collision pass.
  ASSERT_NE(taskCreate(taskGet(kTaskIdSession), SphereOnTheMesh, nullptr, nullptr, nullptr, 108, 2400, 0), nullptr);
  // Two frames, so that the new task has registered its sphere and a collision pass has run before
  // the mesh's contacts are looked at.
  rig.Frame(2);
  EXPECT_NE(m->contacts, nullptr) << "the mesh met the sphere";
  // Seven frames have run since the release on a motion of 4 frames, so a frame number below 4
  // means it has wrapped around.
  EXPECT_LT(m->frame, 4.0f) << "and loops";
  // The slot's load list is empty, so it is ready at once and the very next frame must draw the
  // mesh.
  areaSlotRequest(rig.Area(), 2);
  StageRig::ClearCalls();
  rig.Frame();
  EXPECT_GT(CountCalls("kpCnkEasyDrawMotion", reinterpret_cast<intptr_t>(tree)), 0u);
}

TEST_F(Area0Test, TheTouchModelPlaysWhenThePlayerTouchesIt) {
  WriteSample({0});
  W().PlacementType(23, W().EmptyTree());
  W().ZbMotionAt(R::TypeMotion(23), 3);
  std::vector<PlacementObject*> models = W().PlacementList(0, {kit::Placed(23, {0, 0, -10})});
  ASSERT_NE(Start(0), nullptr);
  auto* m = reinterpret_cast<Area0Touch*>(models[0]->object);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->cue, 7);
  m->contacts = FakeContact(700, {0, 0, 1});
  rig.Frame();
  EXPECT_EQ(m->state, 0) << "only the player";
  // The same contact as before except for its owner id, so the owner alone makes the difference
  // between ignoring the touch and playing.
  m->contacts = FakeContact(kTaskIdPlayer, {0, 0, 1});
  rig.Frame();
  EXPECT_EQ(m->state, 1);
  // The calls have not been cleared since the start, so exactly one sound also shows that the
  // other owner's contact made none.
  EXPECT_EQ(CountCalls("soundPlayEffect", 17), 1u);
  // Three frames carry the 3-frame motion to its end, after which the model is back in state 0 and
  // can be touched again.
  rig.Frame(3);
  EXPECT_EQ(m->state, 0);
}

}  // namespace

namespace {

// ---- Drawing: the first examination of a scenery tree marks the fixed nodes.

TEST_F(Area0Test, TheFirstExaminationMarksTheFixedNodesOfEachList) {
  WriteSample({0});
  ObjectNode* a = W().EmptyTree();
  ObjectNode* b = W().EmptyTree();
  W().SceneryModel(0, 1, a);
  W().SceneryModel(1, 1, b);
  W().Scenery(0, 0, {kit::Scenery(1, {0, 0, -10})});
  W().Scenery(1, 0, {kit::Scenery(1, {0, 0, -10})});
  // The nodes to mark are found by the fixed addresses in the two tables, not by walking trees a
  // and b. They are placed before the start, since examining a list's tree writes to their flags.
  std::vector<ObjectNode*> markedA, markedB;
  for (u32 n : areaLayout::k0MarkA) markedA.push_back(W().TreeAt(n));
  for (u32 n : areaLayout::k0MarkB) markedB.push_back(W().TreeAt(n));
  ASSERT_NE(Start(0), nullptr);
  rig.Frame();
  EXPECT_TRUE(a->flags & streamed::kNodeExamined);
  EXPECT_TRUE(b->flags & streamed::kNodeExamined);
  for (ObjectNode* n : markedA) EXPECT_TRUE(n->flags & streamed::kNodeStripTag);
  for (ObjectNode* n : markedB) EXPECT_TRUE(n->flags & streamed::kNodeStripTag);
  EXPECT_GT(CountCalls("drawObjectCulled", reinterpret_cast<intptr_t>(a)), 0u) << "scenery A, culled";
  EXPECT_GT(CountCalls("kpCnkEasyDrawObject", reinterpret_cast<intptr_t>(b)), 0u) << "scenery B, Easy";
}

// ---- Actors: the table's values are the cues; the record's play mode stands.

TEST_F(Area0Test, TheActorHandlerPassesTheCueAndKeepsThePlayMode) {
  WriteSample({0});
  ASSERT_NE(Start(0), nullptr);
  // Indexed by actor type, 0 to 8. The loop goes one further to show that type 9 is refused.
  const s32 cues[9] = {2, 0, 1, 0, 0, 0, 0, 2, 1};
  for (s32 type = 0; type <= 9; ++type) {
    auto* actor = static_cast<ActorRecord*>(W().Pool().Bytes(sizeof(ActorRecord)));
    *actor = {};
    actor->playMode = 4;
    actor->type = type;
    // The handler takes the actor record from word 0 and leaves the object it made in word 6. The
    // words start as zero, so an ignored type leaves word 6 null.
    PlacementWord words[7] = {};
    words[0].p = actor;
    area0ActorCreate(words);
    auto* made = static_cast<MotionActor*>(words[6].p);
    if (type == 9) {
      EXPECT_EQ(made, nullptr) << "actor numbers above 8 are ignored";
      continue;
    }
    ASSERT_NE(made, nullptr) << type;
    EXPECT_EQ(made->head.cue, cues[type]) << type;
    EXPECT_EQ(made->playMode, 4) << type;
  }
}

// ---- End kills the section objects; exit only forgets them.

TEST_F(Area0Test, EndKillsTheSectionObjectsAndExitForgetsThem) {
  WriteSample({0, 1});
  TaskRecord* area = Start(0);
  ASSERT_NE(area, nullptr);
  TaskRecord* door = sample.placed[1][0]->object;
  ASSERT_NE(door, nullptr);
  // Calling the end directly kills the door and clears its record at once. The door's own task is
  // only flagged here, so its flags can still be read before the next frame.
  areaEnd0(area);
  EXPECT_EQ(sample.placed[1][0]->object, nullptr);
  EXPECT_TRUE(door->flags & kTaskKill);
  rig.Frame();
  // Made again by a new set-up, then the area task goes: the records are forgotten with their tasks.
  taskKill(area);
  rig.Frame(2);
  // A second start in the same fixture makes the door again, as section 1 is in the visible list
  // of 0. This time the area task is killed without areaEnd0, so its exit alone has to clear the
  // record.
  ASSERT_NE(Start(0), nullptr);
  ASSERT_NE(sample.placed[1][0]->object, nullptr);
  taskKill(rig.Area());
  rig.Frame(2);
  EXPECT_EQ(sample.placed[1][0]->object, nullptr);
  EXPECT_EQ(taskGet(kTaskIdArea), nullptr);
}

// ---- End to end: 600 frames through the real loader, crossing a slot border and a warp gate.

TEST_F(Area0Test, SixHundredFramesOfTheDistrictStreamSlotsAndWarp) {
  WriteSample({56, 57, 58, 59});
  // The two boxes meet at x = 0, so moving the player from x = 50 to -50 changes the zone without
  // leaving the zones altogether.
  const Point3 a0{0, -100, -100}, a1{100, 100, 100}, b0{-100, -100, -100}, b1{0, 100, 100};
  // The last two numbers are the area plus one and the section within that area: 6 and 7 give area
  // 5 and section 51 + 7 = 58, and 6 and 6 give 57.
  W().Zones({{a0, a1, {kit::BoxVolume(a0, a1)}, {}, 6, 7}, {b0, b1, {kit::BoxVolume(b0, b1)}, {}, 6, 6}});
  kit::TempDir dir;
  ADXF_InitPartitions();
  kind.reset();
  // The archives lie in the temporary directory, which has to outlast the loads. The old load kind
  // is dropped first, as it puts its lists back when it goes.
  kind = W().SlotArchives(dir, 9);
  stagetest::Answer().fake = false;
  rig.player = {50, 0, 0};
  TaskRecord* area = Start(58);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(stageGetSection(), 58);
  auto* chara = reinterpret_cast<CharaRecord*>(taskGet(kTaskIdPlayer));
  // Gate 0 crossed from its front: the mover is told to drop by the floors' height.
  const Point3 gate{233.0f, 471.0f, -1817.5f};
  const Vector3 normal{-0.82f, 0.0f, -0.58f};
  bool warped = false;
  // The route has four parts: frames 0 to 99 in section 58, 100 to 249 in 57, 250 to 399 in 58
  // again, and from 400 on through the gate. The checks at 249 and 399 fall on the last frame of a
  // stay, to give the loads as long as possible.
  for (s32 f = 0; f < 600; ++f) {
    if (f < 100) {
      rig.player = {50, 0, 0};
    } else if (f < 250) {
      rig.player = {-50, 0, 0};
    } else if (f < 400) {
      rig.player = {50, 0, 0};
    } else {
      // The player goes from 20 units in front of the gate to 20 behind it at 0.4 a frame: k is 0
      // at frame 450, reaches -20 at frame 500 and stays there.
      const float k = std::max(-20.0f, 20.0f - 0.4f * static_cast<float>(f - 400));
      rig.player = {gate.x + normal.x * k, gate.y, gate.z + normal.z * k};
    }
    ADXF_PollReads();
    // Sleeps only while a loader task exists, which gives the file reads real time to finish
    // without slowing the other frames.
    if (taskGet(kTaskIdLoader)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    rig.Frame();
    // Looked at after every frame, since the hit need not still be there when the loop ends. An
    // offset below -399 is the drop between the floors.
    if (chara->warpGateHit && chara->warpGateHit->offset.y < -399.0f) warped = true;
    if (f == 105) {
      EXPECT_EQ(stageGetSection(), 57);
    }
    if (f == 249) {
      EXPECT_EQ(areaSlotState(3), 2) << "slot 3 streamed in after 58 to 57";
      EXPECT_EQ(areaSlotState(1), 0);
    }
    if (f == 399) {
      EXPECT_EQ(areaSlotState(1), 2) << "slot 1 streamed in after 57 to 58";
      EXPECT_EQ(areaSlotState(3), 0);
    }
  }
  EXPECT_TRUE(warped);
  // The gate lies outside both boxes, yet these two sections are still live at the end; each has
  // the other in its visible list.
  EXPECT_TRUE(Live(57) && Live(58));
  taskKill(area);
  rig.Frame(3);
  EXPECT_EQ(taskGet(kTaskIdArea), nullptr);
  for (s32 s : {56, 57, 58, 59}) EXPECT_EQ(sample.placed[s][0]->object, nullptr) << s;
  // A start area outside the object groups' areas (0 to 4) starts no group; the group modules say so.
  for (const std::string& a : rig.asserts)
    if (a != "group area inside the areas") ADD_FAILURE() << a;
  // Releases the slots before the partitions are reset and before the temporary directory with
  // their archives goes.
  areaSlotReleaseAll();
  ADXF_InitPartitions();
}

}  // namespace

namespace {

// ---- The placement-type table: the types met, their motions and flags, the node flag of the second
// knock-away creator's types; types above 27 skipped.

TEST_F(Area0Test, TheTypeTableTakesTheTypesMetAndWritesTheirMotions) {
  WriteSample({0});
  ObjectNode* trees[6] = {};
  // The first five get movable props and 23 the touch model. Types 5 and 16 share a creator, which
  // the node flag check at the end makes use of.
  const s32 types[6] = {2, 3, 4, 5, 16, 23};
  for (s32 k = 0; k < 6; ++k) {
    trees[k] = W().EmptyTree();
    W().PlacementType(types[k], trees[k]);
  }
  // Type 2 gets a MotionRecord and types 3 and 23 a ZbMotion, while 4, 5 and 16 have none, so the
  // flag and the parameter can be checked for all three cases.
  W().Motion(R::TypeMotion(2), 4);
  W().ZbMotionAt(R::TypeMotion(3), 4);
  W().ZbMotionAt(R::TypeMotion(23), 4);
  std::vector<PlacementObject*> records =
      W().PlacementList(0, {kit::Placed(2, {0, 0, -10}), kit::Placed(3, {0, 0, -10}), kit::Placed(4, {0, 0, -10}),
                            kit::Placed(5, {0, 0, -10}), kit::Placed(16, {0, 0, -10}), kit::Placed(23, {0, 0, -10}),
                            kit::Placed(28, {0, 0, -10})});
  ASSERT_NE(Start(0), nullptr);
  // The rows are filled from the types met in the placement lists. Type 6 has a creator when it is
  // placed, as the door test shows, but nothing places it here, so its row stays at null and -1.
  const PlacementTypeTable* table = area0PlacementTypes();
  const struct {
    s32 type;
    PlacementCreator creator;
    s32 parameter;
  } rows[] = {{2, objTurnToPlayerCreate, 31},
              {3, objMirrorSwingCreate, 27},
              {4, objKnockAway1Create, 32},
              {5, objKnockAway1BCreate, 8},
              {16, objKnockAway1BCreate, 8},
              {23, area0TouchCreate, 7},
              {6, nullptr, -1}};
  for (const auto& r : rows) {
    EXPECT_EQ(table->types[r.type].creator, r.creator) << r.type;
    EXPECT_EQ(table->types[r.type].parameter, r.parameter) << r.type;
  }
  // The index counts within the records placed above: 5 is the type 23 record and 2 the type 4
  // record, which has no motion and so keeps a parameter of 0 and neither flag.
  const struct {
    s32 index;
    u32 motion;
    u32 flag;
  } motions[] = {{0, R::TypeMotion(2), 0x02}, {1, R::TypeMotion(3), 0x04}, {5, R::TypeMotion(23), 0x04}, {2, 0, 0}};
  for (const auto& m : motions) {
    const PlacementObject* r = records[static_cast<size_t>(m.index)];
    // The parameter is a 32-bit field holding the motion's address, so the host pointer is cut to
    // 32 bits before the two are compared.
    const u32 expected = m.motion ? static_cast<u32>(reinterpret_cast<uintptr_t>(W().At(m.motion))) : 0u;
    EXPECT_EQ(static_cast<u32>(r->parameter), expected) << r->type;
    EXPECT_EQ(r->flags & 0x06u, m.flag) << r->type;
  }
  // The 0x2000 flag must be on the trees of types 5 and 16 and on none of the other four, so both
  // halves are checked in one comparison.
  for (s32 k = 0; k < 6; ++k) EXPECT_EQ((trees[k]->flags & 0x2000u) != 0, types[k] == 5 || types[k] == 16) << types[k];
  for (s32 k = 0; k < 6; ++k) EXPECT_NE(records[static_cast<size_t>(k)]->object, nullptr) << types[k];
  EXPECT_EQ(records[6]->object, nullptr) << "type 28 has no creator";
}

// ---- Reactive props: rows 0 to 8 full props, 9 to 17 collision only, types above 17 ignored.

TEST_F(Area0Test, ReactivePropsTakeTheirRowsEnableWords) {
  WriteSample({0});
  // Row 3 finds its mesh at a fixed place in the image, so the root node of this tree is copied
  // there before the start.
  kit::DefSpec ball;
  ball.kind = kCollisionShapeSphere;
  ball.sphere = {{0, 0, 0}, 5.0f};
  *W().At<CollisionDefNode>(R::Reactive(3, R::kMesh1)) = *kit::PlaceDefTree(W().Pool(), {ball});
  // Type 12 stands 9 rows after type 3, in the half of the table that has collision only, and 18
  // is the first number past the last row, 17.
  std::vector<PlacementObject*> props = W().SwapRecords(
      rig.Stage(), 0, {kit::Placed(3, {0, 0, -10}), kit::Placed(12, {0, 0, -10}), kit::Placed(18, {0, 0, -10})});
  ASSERT_NE(Start(0), nullptr);
  ASSERT_NE(props[0]->object, nullptr);
  EXPECT_NE(props[0]->object->display, nullptr) << "row 3 is a full prop";
  const ReactivePropInner* inner = objReactivePropInnerOf(props[0]->object);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->args.enable63, 1);
  EXPECT_EQ(inner->args.enable65, 0);
  EXPECT_EQ(inner->args.enable64, 1);
  EXPECT_EQ(inner->args.sway, 1);
  ASSERT_NE(props[1]->object, nullptr) << "row 12: row 3's mesh, collision only";
  EXPECT_EQ(props[1]->object->display, nullptr);
  EXPECT_EQ(props[2]->object, nullptr) << "types above 17 are ignored";
}

}  // namespace

namespace {

// ---- The four passes of a section: their 3D control words and drawers; a surface type keeps 0x4000 for
// the static objects after it.

TEST_F(Area0Test, ASectionDrawsItsFourPassesUnderTheirControlWords) {
  WriteSample({0});
  ObjectNode* sceneryA = W().EmptyTree();
  ObjectNode* sceneryB = W().EmptyTree();
  ObjectNode* plain = W().EmptyTree();
  ObjectNode* surface = W().EmptyTree();
  ObjectNode* shadow = W().EmptyTree();
  W().SceneryModel(0, 2, sceneryA);
  W().SceneryModel(1, 2, sceneryB);
  W().Scenery(0, 0, {kit::Scenery(2, {0, 0, -10})});
  W().Scenery(1, 0, {kit::Scenery(2, {0, 0, -10})});
  W().StaticType(9, plain);
  W().StaticType(47, surface);
  W().ShadowType(3, shadow);
  // The order matters: the first plain object comes before the surface and is drawn under 0x400,
  // the second after it under 0x4000. The last one, at z = 5000, is behind the view, which stands
  // at z = 20 and looks along -Z.
  W().Statics(0, {kit::Placed(9, {0, 0, -10}), kit::Placed(47, {0, 0, -10}), kit::Placed(9, {0, 0, -10}),
                  kit::Placed(9, {0, 0, 5000})});
  W().Shadows(0, {kit::Placed(3, {0, 0, -10})});
  ASSERT_NE(Start(0), nullptr);
  StageRig::ClearCalls();
  area0DrawSection(0);
  // Lists the control words of the draws of one tree, in call order. The position of the word is a
  // parameter because the drawers differ: it is argument 2 for the culled ones and 1 for
  // kpCnkModDrawObject.
  auto controls = [](const std::string& name, ObjectNode* tree, size_t at) {
    std::vector<intptr_t> out;
    for (const kit::RigCall& c : StageRig::Calls(name))
      if (c.args[0] == reinterpret_cast<intptr_t>(tree)) out.push_back(c.args[at]);
    return out;
  };
  EXPECT_EQ(controls("drawObjectCulled", sceneryA, 2), std::vector<intptr_t>{0x400});
  EXPECT_EQ(CountCalls("kpCnkEasyDrawObject", reinterpret_cast<intptr_t>(sceneryB)), 1u);
  EXPECT_EQ(controls("drawObjectCulledSimple", surface, 2), std::vector<intptr_t>{0x4000});
  EXPECT_EQ(controls("drawObjectCulled", plain, 2), (std::vector<intptr_t>{0x400, 0x4000}))
      << "the record outside the far wedge is not drawn; the one after the surface stays under 0x4000";
  EXPECT_EQ(controls("kpCnkModDrawObject", shadow, 1), std::vector<intptr_t>{0x2000});
}

// ---- The surface sound: on the surface meshes' contacts, above speed 1, one at a time, none in a demo.

TEST_F(Area0Test, TheSurfaceSoundNeedsContactsSpeedAndNoRunningSound) {
  WriteSample({0});
  ASSERT_NE(Start(0), nullptr);
  ContactRecord* head = FakeContact(kTaskIdPlayer, {0, 0, 1});
  const Vector3 v{0, 0, 1};
  // The case that starts the sound is last, because a running sound would keep a later one from
  // starting. The limit is strict: speed 1.0 is silent and 1.01 is heard. A null head means no
  // contact and silence at any speed.
  const struct {
    const ContactRecord* head;
    float speed;
    bool starts;
  } cases[] = {{head, 1.0f, false}, {nullptr, 2.0f, false}, {head, 1.01f, true}};
  for (const auto& c : cases) {
    stageSetPlayerMotion(&v, c.speed);
    StageRig::ClearCalls();
    area0SurfaceSound(c.head);
    EXPECT_EQ(CountCalls("soundPlayEffect", 17), c.starts ? 1u : 0u) << c.speed;
  }
}

}  // namespace

namespace {

// ---- Area 3's extras: drawn while the current area is 3, under 3D control 0, whatever the slot says.

TEST_F(Area0Test, TheArea3ExtrasAreDrawnOnlyInArea3) {
  WriteSample({0});
  ObjectNode* extra = W().EmptyTree();
  W().SceneryModel(0, 5, extra);
  W().SceneryAt(R::kArea3Extras, {kit::Scenery(5, {0, 0, -10})});
  const Point3 min{-100, -100, -100}, max{100, 100, 100};
  W().Zones({{min, max, {kit::BoxVolume(min, max)}, {}, 4, 0}});  // area 3, its first section (29)
  // Outside the box, so the start section 0 stands and the extras can first be shown to be
  // missing.
  rig.player = {500, 0, 500};
  ASSERT_NE(Start(0), nullptr);
  StageRig::ClearCalls();
  rig.Frame();
  EXPECT_EQ(CountCalls("drawObjectCulled", reinterpret_cast<intptr_t>(extra)), 0u) << "area 0";
  rig.player = {0, 0, 0};
  // Moves the player into the zone, whose numbers 4 and 0 mean area 3 and its first section, and
  // gives the change of section time to take effect.
  rig.Frame(2);
  ASSERT_EQ(stageGetArea(), 3);
  EXPECT_EQ(stageGetSection(), 29);
  StageRig::ClearCalls();
  // One frame after clearing, so the list must hold a single draw, with control word 0.
  rig.Frame();
  std::vector<intptr_t> controls;
  for (const kit::RigCall& c : StageRig::Calls("drawObjectCulled"))
    if (c.args[0] == reinterpret_cast<intptr_t>(extra)) controls.push_back(c.args[2]);
  EXPECT_EQ(controls, std::vector<intptr_t>{0});
}

}  // namespace

namespace {

// ---- A switchable section's meshes register with the area task's contact word of that section.

TEST_F(Area0Test, ASwitchableMeshReportsToItsSectionsContactWord) {
  WriteSample({0});
  kit::DefSpec floor;
  floor.kind = kCollisionShapeMesh;
  floor.mesh.vertices = {{-5, 0, -5}, {5, 0, -5}, {-5, 0, 5}, {5, 0, 5}};
  floor.mesh.strips = {{{0, 1, 2, 3}}};
  floor.mesh.strips[0].doubleSided = true;
  floor.mesh.strips[0].winding = true;
  floor.attribute = 1;
  W().StaticType(40, W().EmptyTree(), kit::PlaceDefTree(W().Pool(), {floor}));
  // Bit 0 of the area flags, set by the 0x01 in the start below, picks this second list for
  // section 52.
  W().SwitchList(0, 1, {kit::Placed(40, {0, 0, -10})});  // section 52's second list
  TaskRecord* area = Start(0, 0x01);
  ASSERT_NE(area, nullptr);
  ASSERT_NE(taskCreate(taskGet(kTaskIdSession), SphereOnTheMesh, nullptr, nullptr, nullptr, 108, 2400, 0), nullptr);
  // The sphere has to be registered and the collision pass run before a contact can show in the
  // area task's work.
  rig.Frame(2);
  const Area0Work* work = areaTaskWork<Area0Work>(area);
  // The contact is filed under section 52 alone. Section 53 has no switchable mesh in this test,
  // so its word stays null.
  EXPECT_NE(work->sectionContacts[52], nullptr);
  EXPECT_EQ(work->sectionContacts[53], nullptr);
}

}  // namespace
