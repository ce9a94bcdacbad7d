// Area module 1 under the stage rig on a kit-made sample district at module 1's regions of the streamed
// layout: readiness, the switchable sections, the section hook's groups, billboards, slots, sky, colour and
// ranges, the splash zones, the trigger-volume links and the module's kinds, and a run through the real
// loader.
#include "SRCGAME/stages/areas/area1.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <thread>

#include "BRANKEL/adxf.h"
#include "KAPPO/kpView.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/framework/loader.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/taskIdPool.h"
#include "SRCGAME/framework/volume.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/stages/areaStream.h"
#include "SRCGAME/stages/areaTask.h"
#include "SRCGAME/stages/objKnockAway.h"
#include "SRCGAME/stages/stageObject.h"
#include "SRCGAME/stages/stageState.h"
#include "SRCGAME/stages/warpGate.h"
#include "kit/area1_writer.h"
#include "kit/load_tables.h"
#include "kit/spray_writer.h"
#include "kit/stage_rig.h"
#include "kit/temp_dir.h"
#include "stage_calls.h"

namespace {

using kit::StageRig;

// Pointer arguments are recorded as integers, so callers pass a node's address through intptr_t to
// count the draws of that one tree. A call recorded without arguments is passed over, not read.
size_t CountCalls(const std::string& name, intptr_t first) {
  size_t n = 0;
  for (const kit::RigCall& c : StageRig::Calls(name))
    if (!c.args.empty() && c.args[0] == first) ++n;
  return n;
}

// The zeroed record matters: object starts null and flags and parameter start at 0, so a test that
// later finds them set knows the module did it. Only the Y angle can be chosen.
PlacementObject Placed(s32 type, const Point3& at, s32 angleY = 0) {
  PlacementObject r{};
  r.type = type;
  r.position = at;
  r.angle[1] = angleY;
  return r;
}

// Fixture for the tests on module 1. A test first writes its district data through W(), then calls
// Start, because the start is what reads the lists and makes the objects; data written afterwards
// comes too late for the first objects.
class Area1Test : public testing::Test {
 protected:
  // Puts the shared static state back to a known point before each test: the canned answers with
  // fake loading on, an empty call log and the built-in area table. The writer exists before
  // EmptyLists runs.
  Area1Test() {
    stagetest::Answer() = {};
    stagetest::Answer().fake = true;
    StageRig::ClearCalls();
    writer = std::make_unique<kit::Area1Writer>();
    area1Table() = &area1TableBuiltIn();
    EmptyLists();
  }
  // This body runs before the members are destroyed, so the slots are released while the load kind
  // that owns their lists still exists. The table and the answers are static and would otherwise
  // leak into the next test.
  ~Area1Test() override {
    areaSlotReleaseAll();
    area1Table() = &area1TableBuiltIn();
    stagetest::Answer() = {};
  }

  kit::Area1Writer& W() { return *writer; }

  // Every slot's list is empty: a request is ready at once.
  void EmptyLists() {
    kind.reset();  // a kind's lists are put back when its object goes: the old one first
    // Six rows, one for each of slots 0 to 5. With no files to wait for, a requested slot reads
    // state 2 straight away.
    kind = std::make_unique<kit::KitLoadKind>(
        21, std::vector<kit::KitLoadKind::ListRows>{
                {true, {}}, {true, {}}, {true, {}}, {true, {}}, {true, {}}, {true, {}}});
  }

  // The section, flags and stage go into the scene before the module starts, since the start takes
  // its section and switch bits from there. One frame is run so that the first objects exist on
  // return. The result can be null, which callers check with ASSERT_NE.
  TaskRecord* Start(s32 section, s32 flags = 0) {
    rig.Scene().areaIndex = section;
    rig.Scene().areaFlags = flags;
    rig.Scene().stage = 0;
    TaskRecord* area = rig.Start(1);
    rig.Frame();
    View();
    return area;
  }

  // The camera stands at z = 20 and looks at the origin, so the objects the tests place around z =
  // -10 lie straight ahead of it.
  static void View() {
    ViewRecord* view = stageMainView();
    kpInitView(view);
    view->position = {0.0f, 5.0f, 20.0f};
    kpLookAtView(view, 0.0f, 0.0f, 0.0f);
  }

  // A model contact of the collision pass as the kinds read it (in the image).
  ContactRecord* Contact(s32 owner, const Vector3& direction, float speed = 0.0f) {
    // The detail and the contact come from the writer's pool, not the stack, so they stay valid
    // over the frames that follow. The caller only has to hang the returned record on an object.
    auto* detail = static_cast<ContactDetail*>(W().Pool().Bytes(sizeof(ContactDetail)));
    *detail = {};
    // Direction and speed belong to the collider that did the touching, not to the object that
    // receives the contact.
    detail->otherDirection = direction;
    detail->otherSpeed = speed;
    auto* contact = static_cast<ContactRecord*>(W().Pool().Bytes(sizeof(ContactRecord)));
    *contact = {};
    contact->type = kContactModel;
    contact->otherOwner = owner;
    contact->detail = detail;
    return contact;
  }

  // A tree of one node holding one box shape, for tests where the type only needs something that
  // can be touched.
  CollisionDefNode* Box(const Point3& min, const Point3& max) {
    kit::DefSpec box;
    box.kind = kCollisionShapeBox;
    box.box = kit::BoxOf(min, max);
    return kit::PlaceDefTree(W().Pool(), {box});
  }

  // A placed object of the type in section `section`, alone in its list, made by starting there.
  TaskRecord* StartWithObject(s32 section, const PlacementObject& record, PlacementObject** made = nullptr) {
    // The list has to be in place before Start, which makes the objects from it. The made pointer
    // is filled even when the start fails, while the returned task is null in that case or when no
    // object was created.
    PlacementObject* list = W().Placement(section, {record});
    TaskRecord* area = Start(section);
    if (made) *made = list;
    return area ? list->object : nullptr;
  }

  // The order of these three members is their lifetime: the load kind is destroyed first, then the
  // writer with its image, and the rig last.
  StageRig rig;
  std::unique_ptr<kit::Area1Writer> writer;
  std::unique_ptr<kit::KitLoadKind> kind;
};

// ---- The tables' answers: the slot query and readiness.

TEST_F(Area1Test, TheSlotQueryAnswersTheAreasAndNothingOutside) {
  // The pairs are the first and last section of each area: 0 to 47 give area 0, 48 to 61 area 1,
  // 62 to 80 area 2, 81 to 97 area 3 and 98 to 113 area 5. No pair answers 4, and -1 and 114, one
  // step outside at either end, give -1.
  const struct {
    s32 section, area;
  } queries[] = {{-1, -1}, {0, 0},  {47, 0}, {48, 1}, {61, 1},  {62, 2},
                 {80, 2},  {81, 3}, {97, 3}, {98, 5}, {113, 5}, {114, -1}};
  for (const auto& q : queries) EXPECT_EQ(areaSlotQuery1(q.section), q.area) << q.section;
}

// One row of the readiness table: the slots that are in, a slot that may still be loading, and the
// answer expected for the area. An answer of 2 means ready, 1 still loading and 0 neither.
struct ReadyCase {
  s32 area;
  std::set<s32> ready;  // slots requested (ready at once)
  s32 loading;          // a slot left loading, -1 none
  s32 answer;
};
class Area1ReadyTest : public Area1Test, public testing::WithParamInterface<ReadyCase> {};

TEST_P(Area1ReadyTest, ReadinessFollowsTheSharedSlots) {
  const ReadyCase& c = GetParam();
  // Six rows without entries, so every slot except the one chosen below is ready as soon as it is
  // requested.
  std::vector<kit::KitLoadKind::ListRows> lists(6);
  // A file that never arrives keeps its slot loading.
  if (c.loading >= 0)
    lists[static_cast<size_t>(c.loading)].entries = {kit::FileEntry(8, 3, 0, kLoadMemTextures, 4, nullptr)};
  // The old kind puts its lists back when it goes, so it must be gone before the new one installs
  // its own; assigning directly would build the new one first.
  kind.reset();
  kind = std::make_unique<kit::KitLoadKind>(21, lists);
  // Section 48 lies in area 1, which the table expects to be ready without any slot. The start
  // only serves to give an area task that can own the requests.
  TaskRecord* area = Start(48);
  ASSERT_NE(area, nullptr);
  // Clears whatever the start itself requested, so that only the slots of this case count.
  for (s32 slot = 0; slot < 6; ++slot) areaSlotRelease(slot);
  for (s32 slot : c.ready) areaSlotRequest(area, slot);
  if (c.loading >= 0) areaSlotRequest(area, c.loading);
  EXPECT_EQ(areaSlotReady1(c.area), c.answer);
  areaSlotReleaseAll();
}

// Areas 1 and 5 need no slot. Area 0 is ready with slot 0 or slot 3 and area 3 with slot 3 or slot
// 1; area 2 needs slot 2, and slots 0, 1 and 3 together do not help it. A loading slot 1 gives
// area 3 the answer 1, but a loading slot 0 gives area 0 only 0. Areas -1, 4 and 6 answer 0.
INSTANTIATE_TEST_SUITE_P(Area1, Area1ReadyTest,
                         testing::Values(ReadyCase{1, {}, -1, 2}, ReadyCase{5, {}, -1, 2}, ReadyCase{0, {}, -1, 0},
                                         ReadyCase{0, {0}, -1, 2}, ReadyCase{0, {3}, -1, 2}, ReadyCase{3, {3}, -1, 2},
                                         ReadyCase{3, {1}, -1, 2}, ReadyCase{0, {2}, -1, 0}, ReadyCase{3, {}, 1, 1},
                                         ReadyCase{0, {}, 0, 0}, ReadyCase{2, {2}, -1, 2},
                                         ReadyCase{2, {0, 1, 3}, -1, 0}, ReadyCase{4, {}, -1, 0},
                                         ReadyCase{-1, {0, 1, 2, 3}, -1, 0}, ReadyCase{6, {0, 1, 2, 3}, -1, 0}));

// ---- Switchable sections.

TEST_F(Area1Test, BitTwoGivesSection54ItsStaticObjects) {
  // Only the list for the set bit is written. With flags 0 section 54 must have no static list at
  // all and draw nothing; with flags 4, which is bit 2, the one object is drawn once.
  ObjectNode* tree = W().EmptyTree();
  W().StaticType(3, tree);
  W().SwitchStatics(2, 1, {kit::Scaled(3, {0, 0, -10})});
  for (s32 flags : {0, 4}) {
    area1SelectVariants(static_cast<u32>(flags));
    StageRig::ClearCalls();
    area1DrawSection(54);
    EXPECT_EQ(CountCalls("kpCnkEasyDrawObject", reinterpret_cast<intptr_t>(tree)), flags ? 1u : 0u) << flags;
    EXPECT_EQ(area1StaticList(54) != nullptr, flags != 0);
  }
  // The selection outlives this test's local state, so it is put back to no bits set.
  area1SelectVariants(0);
}

// Section 22 has two lists for each kind of content. Each list gets its own static type and its
// own placed object, so a mix-up between the lists or between the two kinds shows up by itself.
TEST_F(Area1Test, BitZeroSwitchesBothListsOfSection22) {
  ObjectNode* statics[2] = {W().EmptyTree(), W().EmptyTree()};
  W().StaticType(3, statics[0]);
  W().StaticType(4, statics[1]);
  W().SwitchStatics(0, 0, {kit::Scaled(3, {0, 0, -10})});
  W().SwitchStatics(0, 1, {kit::Scaled(4, {0, 0, -10})});
  W().PlacementType(19, W().TexturedTree(1));
  PlacementObject* placed[2] = {W().SwitchPlaced(0, 0, {Placed(19, {0, 0, -10})}),
                                W().SwitchPlaced(0, 1, {Placed(19, {0, 0, -12})})};
  for (s32 bit : {0, 1}) {
    // The loop value is the whole flag word here: 0 leaves bit 0 clear and 1 sets it.
    TaskRecord* area = Start(22, bit);
    ASSERT_NE(area, nullptr);
    EXPECT_NE(placed[bit]->object, nullptr) << "the chosen placement list's objects, bit " << bit;
    EXPECT_EQ(placed[1 - bit]->object, nullptr) << "not the other's, bit " << bit;
    StageRig::ClearCalls();
    area1DrawSection(22);
    EXPECT_EQ(CountCalls("kpCnkEasyDrawObject", reinterpret_cast<intptr_t>(statics[bit])), 1u);
    EXPECT_EQ(CountCalls("kpCnkEasyDrawObject", reinterpret_cast<intptr_t>(statics[1 - bit])), 0u);
    // The area must be fully gone before the second pass, which expects the other list's object
    // pointer to be null. The two frames let the kill take effect, and the assertion below stops
    // the test if it did not.
    taskKill(area);
    rig.Frame(2);
    ASSERT_EQ(placed[bit]->object, nullptr);
  }
}

// ---- The section hook: groups, billboards, slots.

struct GroupCase {
  // The order is the new section first, then the one left, matching the arguments of
  // area1GroupsSwitch.
  s32 now, before;
  s32 area;  // the group area started, -1 none
};
class Area1GroupTest : public Area1Test, public testing::WithParamInterface<GroupCase> {};

TEST_P(Area1GroupTest, EnteringFromTheListedNeighbourStartsItsGroupArea) {
  const GroupCase& c = GetParam();
  // The start can switch groups by itself, so the log is cleared after it and only the direct call
  // below is judged.
  ASSERT_NE(Start(0), nullptr);
  StageRig::ClearCalls();
  area1GroupsSwitch(c.now, c.before);
  const std::vector<kit::RigCall> on = StageRig::Calls("areaGroupOn");
  // A pair that is not listed must leave the running groups alone, so no areaGroupOn call may
  // appear.
  if (c.area < 0) {
    EXPECT_TRUE(on.empty());
    return;
  }
  ASSERT_EQ(on.size(), 1u);
  EXPECT_EQ(on[0].args[0], c.area);
  std::set<intptr_t> off;
  for (const kit::RigCall& call : StageRig::Calls("areaGroupOff")) off.insert(call.args[0]);
  std::set<intptr_t> others;
  // Starting one group area ends the other three: for area 2 the expected set of ended areas is 0,
  // 1 and 3. Sets are compared, so the order of the calls does not matter.
  for (s32 a = 0; a < 4; ++a)
    if (a != c.area) others.insert(a);
  EXPECT_EQ(off, others) << "the other three of areas 0 to 3 end";
  EXPECT_EQ(StageRig::Calls("collectGroupOn").size(), 1u);
}

// The direction of travel decides: 102 entered from 103 starts area 0, but from 101 nothing, and
// 103 entered from 102 starts area 1. Likewise 104 entered from 105 starts area 2, but from 92
// nothing.
INSTANTIATE_TEST_SUITE_P(Area1, Area1GroupTest,
                         testing::Values(GroupCase{87, 5, 0}, GroupCase{102, 103, 0}, GroupCase{102, 101, -1},
                                         GroupCase{98, 40, 1}, GroupCase{106, 0, 1}, GroupCase{103, 102, 1},
                                         GroupCase{105, 104, 1}, GroupCase{109, 108, 1}, GroupCase{104, 105, 2},
                                         GroupCase{104, 92, -1}, GroupCase{112, 113, 2}, GroupCase{108, 109, 3},
                                         GroupCase{113, 112, 3}, GroupCase{50, 49, -1}));

// Here the section left comes first and the new one second, the reverse of GroupCase; the call in
// the test swaps them back into argument order.
struct SlotCase {
  s32 before, now;
  s32 states[4];  // slots 0 to 3 afterwards, every slot ready before
};
class Area1SlotTest : public Area1Test, public testing::WithParamInterface<SlotCase> {};

TEST_P(Area1SlotTest, TheFirstMatchingSlotRowWins) {
  const SlotCase& c = GetParam();
  TaskRecord* area = Start(0);
  ASSERT_NE(area, nullptr);
  // With all four slots at state 2, the released ones stand out as 0. A slot that the matching row
  // requests again reads 2, just like one it leaves alone.
  for (s32 slot = 0; slot <= 3; ++slot) areaSlotRequest(area, slot);
  area1SlotSwitchBySection(c.now, c.before);
  for (s32 slot = 0; slot <= 3; ++slot) EXPECT_EQ(areaSlotState(slot), c.states[slot]) << "slot " << slot;
}

// Two outcomes are expected. Going from 105 to 104, for example, leaves only slot 2 in, while
// going from 104 to 105 drops only slot 2. Sections 106 to 105 and 91 to 104 match no row that
// changes anything, so all four slots stay at 2.
INSTANTIATE_TEST_SUITE_P(Area1, Area1SlotTest,
                         testing::Values(SlotCase{105, 104, {0, 0, 2, 0}}, SlotCase{92, 104, {0, 0, 2, 0}},
                                         SlotCase{113, 112, {0, 0, 2, 0}}, SlotCase{112, 113, {2, 2, 0, 2}},
                                         SlotCase{0, 106, {2, 2, 0, 2}}, SlotCase{107, 106, {2, 2, 0, 2}},
                                         SlotCase{92, 105, {2, 2, 0, 2}}, SlotCase{104, 105, {2, 2, 0, 2}},
                                         SlotCase{106, 105, {2, 2, 2, 2}}, SlotCase{91, 104, {2, 2, 2, 2}}));

TEST_F(Area1Test, Entering106ReleasesSlot2RequestsSlot0AndKillsThreeBillboards) {
  W().BillboardModel(0);
  W().BillboardModel(1);
  // Section 36 is one that makes a billboard on the start itself, which fills slot 0 before any
  // section change.
  TaskRecord* area = Start(36);
  ASSERT_NE(area, nullptr);
  TaskRecord** slots = area1Billboards();
  ASSERT_NE(slots, nullptr);
  ASSERT_NE(slots[0], nullptr) << "the start section 36 makes slot 0's billboard";
  EXPECT_EQ(reinterpret_cast<Area1Billboard*>(slots[0])->variant, 0);
  // Calls the billboard step alone, without a full section change, so slots and groups are not
  // touched while slot 1 is filled.
  area1SignsBySection(50);
  ASSERT_NE(slots[1], nullptr);
  EXPECT_EQ(reinterpret_cast<Area1Billboard*>(slots[1])->variant, 1);
  TaskRecord* first = slots[0];
  // The id is saved while the record is alive; after the kill the task is looked up by id and its
  // old record is not read again.
  const TaskId firstId = first->id;
  area1SignsBySection(37);
  EXPECT_EQ(slots[0], first) << "a filled slot is not refilled";
  // Fills slot 2 by hand, so the test can show that the kill on entering 106 picks out slots 0, 1
  // and 3 and does not empty the whole block.
  slots[2] = area1BillboardCreate(taskGet(kTaskIdModule1Objects), 3);
  TaskRecord* keep = slots[2];
  // Slot 2 must be in beforehand, or its state of 0 after the change would prove nothing.
  for (s32 slot = 0; slot <= 3; ++slot) areaSlotRequest(area, slot);
  area1SectionChanged(106, 105);
  EXPECT_EQ(areaSlotState(2), 0);
  EXPECT_EQ(areaSlotState(0), 2);
  EXPECT_EQ(slots[0], nullptr);
  EXPECT_EQ(slots[1], nullptr);
  EXPECT_EQ(slots[3], nullptr);
  EXPECT_EQ(slots[2], keep) << "slot 2 is not one of the killed slots";
  // The slot pointers are cleared at once, but the task itself leaves only when a frame has run.
  rig.Frame();
  EXPECT_NE(taskGet(firstId), first) << "the killed billboard is gone";
}

TEST_F(Area1Test, TheBillboardCyclesItsTextureThroughSixteenImages) {
  ObjectNode* model = W().BillboardModel(0, 0x40);
  // Points into the model's own data, so a later read shows what the billboard wrote there for its
  // draw.
  u8* word = area1TextureWord(model);
  ASSERT_NE(word, nullptr);
  ASSERT_NE(Start(81), nullptr);
  TaskRecord* b = area1Billboards()[0];
  ASSERT_NE(b, nullptr);
  std::vector<s32> seen;
  // Eighteen frames are more than one full cycle of sixteen, so the step from 15 back to 0 is
  // certain to be among the pairs checked below.
  for (s32 f = 0; f < 18; ++f) {
    rig.Frame();
    seen.push_back(reinterpret_cast<Area1Billboard*>(b)->frame);
    EXPECT_EQ(*word, static_cast<u8>(seen.back())) << "written into the model before the draw";
  }
  for (size_t k = 1; k < seen.size(); ++k) EXPECT_EQ(seen[k], (seen[k - 1] + 1) % 16);
}

TEST_F(Area1Test, TheTextureWordIsOnlyWrittenWhereATextureChunkLies) {
  ObjectNode* none = W().EmptyTree();
  EXPECT_EQ(area1TextureWord(none), nullptr) << "no model";
  EXPECT_EQ(area1TextureWord(nullptr), nullptr);
  // The texture word lies 14 bytes into the chunk stream, two bytes after the chunk head at byte
  // 12. That head decides whether a pointer or null is returned, so data that is not a texture
  // chunk is not written over.
  ObjectNode* textured = W().TexturedTree(7);
  u8* word = area1TextureWord(textured);
  ASSERT_NE(word, nullptr);
  EXPECT_EQ(*word, 7);
  // Byte 12 holding a strip chunk: nothing to write.
  u8* stream = word - 14;
  stream[12] = 64;
  EXPECT_EQ(area1TextureWord(textured), nullptr);
}

// ---- The section drawer's scenery B: the first examination of a tree marks the 25 fixed nodes.

TEST_F(Area1Test, SceneryBMarksTheFixedNodesOnItsFirstExamination) {
  // Collects the nodes at the fixed addresses of the layout. Two flag bits take part: 0x8000 says
  // that a tree was examined, and 0x4000 is the mark put on the fixed nodes.
  std::vector<ObjectNode*> fixed;
  for (u32 address : areaLayout::k1MarkB) fixed.push_back(W().TreeAt(address));
  ObjectNode* plain = W().EmptyTree();
  W().SceneryBModel(1, plain);
  W().SceneryBModel(2, fixed[3]);
  // The record of type -1 stands between two good ones, so the test also shows that a negative
  // type is passed over and does not end the list.
  W().SceneryB(50, {Placed(1, {0, 0, -10}), Placed(-1, {0, 0, -10}), Placed(2, {0, 0, -12})});
  // The mark must be absent at first, or finding it after the draw would not show that the draw
  // set it.
  for (ObjectNode* n : fixed) ASSERT_EQ(n->flags & 0x4000u, 0u);
  StageRig::ClearCalls();
  area1DrawSection(50);
  EXPECT_EQ(plain->flags & 0x8000u, 0x8000u) << "examined";
  EXPECT_EQ(plain->flags & 0x4000u, 0u);
  // All the fixed nodes are marked although only one of them is a model of this section: the
  // marking goes by the address list and not by what is drawn.
  for (ObjectNode* n : fixed) EXPECT_EQ(n->flags & 0x4000u, 0x4000u);
  EXPECT_EQ(CountCalls("drawObjectCulled", reinterpret_cast<intptr_t>(plain)), 1u) << "type -1 skipped";
  EXPECT_EQ(CountCalls("drawObjectCulled", reinterpret_cast<intptr_t>(fixed[3])), 1u);
}

// ---- Sky, colour and ranges by section.

TEST_F(Area1Test, Section102BlacksTheBackgroundAnd103ClearsTheModels) {
  ObjectNode* extra = W().EmptyTree();
  W().ScaledModel(5, extra);
  W().SkyExtras({kit::Scaled(5, {0, 0, -10})});
  W().SkyModel(0);
  ASSERT_NE(Start(101), nullptr);
  // Tells whether the sky models are still set by looking for the extra model in a real draw. It
  // clears the call log, so anything wanted from the log has to be read before it is called.
  auto skyDrawn = [&] {
    StageRig::ClearCalls();
    area1DrawSections();
    return CountCalls("drawObjectCulledScaled", reinterpret_cast<intptr_t>(extra)) > 0;
  };
  EXPECT_TRUE(skyDrawn());
  StageRig::ClearCalls();
  area1SectionChanged(102, 101);
  // A copy, taken before skyDrawn clears the log. The colour is narrowed to 32 bits below because
  // recorded arguments are pointer-sized.
  const std::vector<kit::RigCall> colours = StageRig::Calls("kpSetBackColor");
  ASSERT_EQ(colours.size(), 1u);
  EXPECT_EQ(static_cast<u32>(colours[0].args[0]), 0xFF000000u);
  EXPECT_TRUE(skyDrawn()) << "102 keeps the models";
  StageRig::ClearCalls();
  // The two sections split the work: 102 sets only the colour and 103 drops only the models. Going
  // on to 104 must therefore restore both.
  area1SectionChanged(103, 102);
  EXPECT_TRUE(StageRig::Calls("kpSetBackColor").empty()) << "103 keeps the colour";
  EXPECT_FALSE(skyDrawn());
  StageRig::ClearCalls();
  area1SectionChanged(104, 103);
  ASSERT_EQ(StageRig::Calls("kpSetBackColor").size(), 1u);
  EXPECT_EQ(static_cast<u32>(StageRig::Calls("kpSetBackColor")[0].args[0]), 0xFF783410u);
  EXPECT_TRUE(skyDrawn());
}

TEST_F(Area1Test, TheThreeRangeSetsAndTheOthersUnchanged) {
  ASSERT_NE(Start(0), nullptr);
  // The order of the rows matters, because they all act on the same two wedges. A section without
  // ranges of its own shows those of the row before it: 5 and 0 come last and are expected to read
  // 1500 still.
  const struct {
    s32 section;
    float mid, far;
  } cases[] = {{1, 2000, 2000},  {112, 2000, 2000}, {6, 500, 1000},  {113, 500, 1000},
               {37, 1500, 1500}, {76, 1500, 1500},  {5, 1500, 1500}, {0, 1500, 1500}};
  for (const auto& c : cases) {
    area1RangesBySection(c.section);
    // The wedges keep squared distances, so a range of 500 is expected as 250000. Wedge 1 holds
    // the middle range and wedge 2 the far one.
    EXPECT_FLOAT_EQ(stageWedge(1)->rangeSq, c.mid * c.mid) << c.section;
    EXPECT_FLOAT_EQ(stageWedge(2)->rangeSq, c.far * c.far) << c.section;
  }
}

// ---- Splash zones.

TEST_F(Area1Test, APointEnteringAnArea1ZoneSplashesThereOnTheNextFrame) {
  W().SplashEffect(20);
  const Point3 min{-50, -500, -50}, max{50, 0, 50};
  W().SplashZones(1, {kit::BoxVolume(min, max)});
  // Starts well outside the zone, so that the start frame finds no hit and the entry below is the
  // first.
  rig.player = {300.0f, 0.0f, 300.0f};
  TaskRecord* area = Start(50);
  ASSERT_NE(area, nullptr);
  ASSERT_EQ(stageGetArea(), 1);
  // A stand-alone task with the notice panel's id, there only to show that the splash ends it.
  TaskRecord* notice = taskCreate(taskGet(kTaskIdObjectRoot), nullptr, nullptr, nullptr, nullptr, sizeof(TaskRecord),
                                  kTaskIdNoticePanel, 0);
  ASSERT_NE(notice, nullptr);
  // The player's zone point enters the zone for one frame.
  rig.player = {12.0f, -30.0f, -7.0f};
  rig.Frame();
  EXPECT_NE(area1SplashHit(), nullptr) << "the zone kept the point";
  // The player leaves before the second frame, so no new hit is recorded and the splash has to
  // come from the kept point.
  rig.player = {300.0f, 0.0f, 300.0f};
  StageRig::ClearCalls();
  rig.Frame();
  EXPECT_EQ(area1SplashHit(), nullptr) << "consumed";
  TaskRecord* splash = nullptr;
  // The splash is recognised as a child of the area with an id in the object range. Its x and z
  // are those of the kept point, 12 and -7, while its height is -419.88 and not the player's -30.
  for (TaskRecord* t = area->child; t; t = t->next)
    if (t->id >= kIdObjectFirst && t->id <= kIdObjectLast) splash = t;
  ASSERT_NE(splash, nullptr);
  const Area1Splash* s = reinterpret_cast<Area1Splash*>(splash);
  EXPECT_FLOAT_EQ(s->position.x, 12.0f);
  EXPECT_FLOAT_EQ(s->position.y, -419.88f);
  EXPECT_FLOAT_EQ(s->position.z, -7.0f);
  EXPECT_EQ(taskGet(kTaskIdNoticePanel), nullptr) << "task 90 killed";
  bool sounded = false;
  for (const kit::RigCall& c : StageRig::Calls("soundPlayEffect"))
    if (c.args.size() >= 2 && c.args[0] == 16 && c.args[1] == 36) sounded = true;
  EXPECT_TRUE(sounded);
  // It ends with its motion: 20 frames at 1.2 a frame.
  rig.Frame(20);
  bool still = false;
  for (TaskRecord* t = area->child; t; t = t->next)
    if (t == splash && !(t->flags & kTaskKill)) still = true;
  EXPECT_FALSE(still);
}

TEST_F(Area1Test, Area3UsesTheArea0ZonesInSections86And87) {
  const Point3 min{-50, -500, -50}, max{50, 0, 50};
  W().SplashZones(0, {kit::BoxVolume(min, max)});
  // The second list lies at 500 to 600 on x and z, away from both player positions used here, so a
  // hit can only come from area 0's zone.
  W().SplashZones(2, {kit::BoxVolume({500, -500, 500}, {600, 0, 600})});
  // Both sections belong to area 3, but only 86 is expected to hit area 0's zone; 90 is the
  // control.
  for (s32 section : {86, 90}) {
    rig.player = {300.0f, 0.0f, 300.0f};
    TaskRecord* area = Start(section);
    ASSERT_NE(area, nullptr);
    ASSERT_EQ(stageGetArea(), 3);
    rig.player = {0.0f, -30.0f, 0.0f};
    rig.Frame();
    EXPECT_EQ(area1SplashHit() != nullptr, section == 86) << section;
    // The area is killed before a frame consumes the hit, so it is cleared by hand. Left in place,
    // it would make the pass for section 90 look like a hit.
    area1SplashHit() = nullptr;
    taskKill(area);
    rig.Frame(2);
  }
}

// ---- The ambient sound: bank 17, cue 6, on counted calls that are multiples of 30 while the view is near.

TEST_F(Area1Test, TheAmbientSoundStartsOnEveryThirtiethCountedCallNearItsPoint) {
  ASSERT_NE(Start(0), nullptr);
  // Counts only the starts of bank 17, cue 6, so other effects that play in the same frames do not
  // disturb the result.
  auto started = [] {
    size_t n = 0;
    for (const kit::RigCall& c : StageRig::Calls("soundPlayEffect"))
      if (c.args.size() >= 2 && c.args[0] == 17 && c.args[1] == 6) ++n;
    return n;
  };
  // Far from the point: counted, nothing started.
  area1AmbientCounter() = 29;
  StageRig::ClearCalls();
  // The three calls see 29, 30 and 31 and leave the counter at 32. The multiple 30 is among them,
  // so the silence is due to the distance and not to the count.
  rig.Frame(3);
  EXPECT_EQ(area1AmbientCounter(), 32u) << "counted within the distance or not";
  EXPECT_EQ(started(), 0u);
  // The view at the point (the display hands it on each frame).
  ViewRecord* view = stageMainView();
  kpInitView(view);
  view->position = {403.0f, 640.0f, 1662.0f};
  // One frame passes the moved view on before the counter is set; the checks that follow then
  // depend on the count alone.
  rig.Frame();
  area1AmbientCounter() = 59;
  StageRig::ClearCalls();
  rig.Frame();
  EXPECT_EQ(started(), 0u) << "59 is no multiple of 30";
  rig.Frame();
  EXPECT_EQ(started(), 1u) << "started on 60";
  // These frames see the counts 61 to 100, and 90 is the only multiple of 30 among them.
  rig.Frame(40);
  EXPECT_LE(started(), 2u) << "at most once more, on 90, once the first has ended";
}

// ---- Trigger volumes and links.

TEST_F(Area1Test, ALinkedPropInsideAVolumeFliesOnlyWhenTheVolumeIsTouched) {
  // Type 31 has link class 2 and becomes the volume; type 2 has link class 1 and can be linked to
  // one. The volume reaches 20 units to each side, so the prop at x = 3 is inside and the one at x
  // = 200 is not.
  W().PlacementType(31, nullptr, Box({-20, -5, -20}, {20, 20, 20}));
  W().PlacementType(2, W().EmptyTree(), Box({-1, 0, -1}, {1, 2, 1}));
  PlacementObject* list = W().Placement(5, {Placed(31, {0, 0, -10}), Placed(2, {3, 0, -10}), Placed(2, {200, 0, -10})});
  ASSERT_NE(Start(5), nullptr);
  PlacementObject& volume = list[0];
  PlacementObject& inside = list[1];
  PlacementObject& outside = list[2];
  ASSERT_NE(volume.object, nullptr) << "class 2 becomes a trigger volume";
  ASSERT_NE(inside.object, nullptr);
  EXPECT_TRUE(inside.flags & kPlacementLinked);
  // A linked record keeps the address of its volume's task in the 32-bit parameter, so both sides
  // are narrowed before they are compared.
  EXPECT_EQ(static_cast<u32>(inside.parameter), static_cast<u32>(reinterpret_cast<uintptr_t>(volume.object)));
  EXPECT_FALSE(outside.flags & kPlacementLinked);
  auto* prop = reinterpret_cast<KnockAwayProp*>(inside.object);
  // A touch that would launch a free prop: the contact comes from the player at speed 2. The prop
  // is linked, so it must stay in state 0 until the volume itself is touched.
  prop->head.contacts = Contact(kTaskIdPlayer, {1, 0, 0}, 2.0f);
  rig.Frame();
  EXPECT_EQ(prop->head.state, 0) << "its own touch is ignored";
  reinterpret_cast<TriggerVolume*>(volume.object)->contacts = Contact(kTaskIdPlayer, {1, 0, 0}, 2.0f);
  rig.Frame(2);
  EXPECT_NE(prop->head.state, 0) << "launched by the volume";
  // Killing the section's objects clears the link with the object.
  area1SectionObjectsKill(rig.Area(), 5);
  EXPECT_FALSE(inside.flags & (kPlacementLinked | 0x10u));
  EXPECT_EQ(inside.parameter, 0);
  EXPECT_EQ(inside.object, nullptr);
  rig.Frame();
}

TEST_F(Area1Test, EveryPropOfTheSectionGetsTheOneRowAndGoesWithItsSection) {
  kit::DefSpec mesh;
  mesh.kind = kCollisionShapeMesh;
  mesh.mesh.vertices = {{-2, 0, 0}, {2, 0, 0}, {0, 4, 0}};
  mesh.mesh.strips = {kit::StripSpec{{0, 1, 2}}};
  ObjectNode* tree = W().TreeAt(areaLayout::kStreamedBase + areaLayout::area1Region::kPropTree);
  // The node sits at a fixed address of the layout and is not made by EmptyTree, so its scale is
  // set to 1 here explicitly.
  tree->scale[0] = tree->scale[1] = tree->scale[2] = 1.0f;
  *W().At<CollisionDefNode>(areaLayout::area1Region::kPropMesh) = *kit::PlaceDefTree(W().Pool(), {mesh});
  // No section sees any other in this table, so moving from 5 to 6 leaves nothing that would keep
  // the objects of 5 alive.
  std::vector<kit::SectionSpec> rows(kArea1Sections);
  W().SectionTable(rows);
  std::vector<PlacementObject*> props =
      W().PropRecords(rig.Stage(), 5, {Placed(0, {0, 0, -10}), Placed(7, {3, 0, -10}), Placed(-1, {5, 0, -10})});
  TaskRecord* area = Start(5);
  ASSERT_NE(area, nullptr);
  EXPECT_NE(props[0]->object, nullptr);
  EXPECT_NE(props[1]->object, nullptr) << "one row for every type";
  EXPECT_EQ(props[2]->object, nullptr) << "a negative type is skipped";
  // The arguments are the new section, then the old one. The object pointer must be null directly
  // after the call, before any frame is run.
  area1SectionChanged(6, 5);
  EXPECT_EQ(props[0]->object, nullptr) << "killed with its section";
  rig.Frame();
}

TEST_F(Area1Test, TheTypeTableHasItsCreatorsParametersAndClasses) {
  ASSERT_NE(Start(0), nullptr);
  const PlacementTypeTable* table = area1PlacementTypes();
  ASSERT_EQ(table->count, kArea1Types);
  // Link class 2 marks a type that becomes a trigger volume, class 1 a prop that can be linked to
  // one, and class 0 neither. The class 2 rows have no creator of their own.
  const struct {
    s32 type;
    PlacementCreator creator;
    s32 parameter, linkClass;
  } rows[] = {{1, area1KnockOverMeshCreate, -1, 0},
              {2, objKnockAway1Create, 31, 1},
              {23, objKnockAway1Create, 30, 1},
              {61, objKnockAway1Create, 28, 1},
              {67, objKnockAway1Create, 27, 1},
              {90, objKnockAway4Create, 27, 1},
              {89, objKnockAway4Create, 31, 1},
              {60, objKnockAway2Create, 31, 0},
              {4, area1TouchPlayedCreate, 33, 0},
              {5, area1OneWayDoorCreate, 35, 0},
              {7, area1KnockOverPanelCreate, 8, 0},
              {8, area1VentCreate, 33, 0},
              {17, area1TwoWayDoorCreate, 37, 0},
              {87, area1TwoWayDoorCreate, 39, 0},
              {18, area1PushGateCreate, 35, 0},
              {19, area1SignKindCreate, 33, 0},
              {30, area1KickedAnimatedCreate, 33, 0},
              {41, area1KickedCreate, 28, 0},
              {42, objTouchSwingCreate, -1, 0},
              {58, objTouchSwingCreate, 39, 0},
              {0, area1SwingCreate, -1, 0},
              {31, nullptr, -1, 2},
              {84, nullptr, -1, 2},
              {68, nullptr, -1, 2}};
  for (const auto& r : rows) {
    EXPECT_EQ(table->types[r.type].creator, r.creator) << r.type;
    EXPECT_EQ(table->types[r.type].parameter, r.parameter) << r.type;
    EXPECT_EQ(area1LinkClass(r.type), r.linkClass) << r.type;
  }
  // Type 91 is one past the highest type, 90. The query must answer 0 for it and not read beyond
  // the table.
  EXPECT_EQ(area1LinkClass(91), 0);
}

TEST_F(Area1Test, TypesZeroAndNineSwingAsAMeshOnlyWithAMeshDefinition) {
  kit::DefSpec mesh;
  mesh.kind = kCollisionShapeMesh;
  mesh.mesh.vertices = {{-2, 0, 0}, {2, 0, 0}, {0, 4, 0}};
  mesh.mesh.strips = {kit::StripSpec{{0, 1, 2}}};
  // Types 0 and 9 differ here only in their collision: a mesh for 0 and a box for 9. That shape
  // decides which kind of swing the prop becomes.
  W().PlacementType(0, W().EmptyTree(), kit::PlaceDefTree(W().Pool(), {mesh}));
  W().PlacementType(9, W().EmptyTree(), Box({-1, 0, -1}, {1, 2, 1}));
  W().TypeZbMotion(0, 4);
  W().TypeZbMotion(9, 4);
  PlacementObject* list = W().Placement(0, {Placed(0, {0, 0, -10}), Placed(9, {3, 0, -10})});
  ASSERT_NE(Start(0), nullptr);
  ASSERT_NE(list[0].object, nullptr);
  ASSERT_NE(list[1].object, nullptr);
  EXPECT_EQ(reinterpret_cast<MotionProp*>(list[0].object)->kind, kPropOneWayMeshSwing);
  EXPECT_EQ(reinterpret_cast<MotionProp*>(list[1].object)->kind, kPropOneWaySwing);
}

TEST_F(Area1Test, ActorsZeroAndOneAreMadeAndNoOther) {
  ASSERT_NE(Start(0), nullptr);
  for (s32 type : {0, 1, 2, -1}) {
    auto* actor = static_cast<ActorRecord*>(W().Pool().Bytes(sizeof(ActorRecord)));
    *actor = {};
    actor->type = type;
    actor->motion = 3;
    // Word 0 carries the actor record in and word 6 carries the made task out. Word 6 starts out
    // non-null on purpose, so that a null for types 2 and -1 proves that the creator cleared it.
    PlacementWord words[7] = {};
    words[0].p = actor;
    words[6].p = actor;  // cleared first
    area1ActorCreate(words);
    EXPECT_EQ(words[6].p != nullptr, type == 0 || type == 1) << type;
    if (words[6].p) {
      // The record must point back at the same task that was handed out in word 6.
      EXPECT_EQ(actor->actor, words[6].p);
    }
  }
}

TEST_F(Area1Test, TheMotionTypesGetTheirMotionAndFlag) {
  // The two kinds of motion are told apart by a flag in the record: 0x04 for type 17 and 0x02 for
  // type 30. The parameter holds the 32-bit address of the motion.
  W().TypeZbMotion(17, 10);
  W().TypeMotion(30, 10);
  PlacementObject* list =
      W().Placement(0, {Placed(17, {0, 0, -500}), Placed(30, {0, 0, -500}), Placed(91, {0, 0, -500})});
  ASSERT_NE(Start(0), nullptr);
  EXPECT_EQ(list[0].flags & 0x04u, 0x04u);
  EXPECT_EQ(static_cast<uintptr_t>(static_cast<u32>(list[0].parameter)),
            reinterpret_cast<uintptr_t>(W().At(areaLayout::area1Region::TypeMotion(17))));
  EXPECT_EQ(list[1].flags & 0x02u, 0x02u);
  EXPECT_EQ(list[2].flags, 0u) << "types above 90 are skipped";
  EXPECT_EQ(list[2].object, nullptr);
}

// ---- The kinds.

TEST_F(Area1Test, ATwoWayDoorSwingsAwayFromItsPusherAndClosesOnlyWhenThePlayerIsFar) {
  W().PlacementType(76, W().EmptyTree(), Box({-2, 0, -1}, {2, 4, 1}));
  W().TypeZbMotion(76, 5);
  rig.player = {0, 0, -10};
  PlacementObject* record = nullptr;
  // The states met in this test are 0 closed, 1 opening, 2 open and 3 closing, and the player
  // starts right at the door.
  TaskRecord* door = StartWithObject(0, Placed(76, {0, 0, -10}), &record);
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->flags & 0x20, 0x20) << "made with creation flags 0x20";
  auto* d = reinterpret_cast<Area1Door*>(door);
  EXPECT_FLOAT_EQ(d->step, 1.0f);
  // Another collider (an enemy) pushes along +z: s = dz for angle 0, so the mirror is -1.
  d->head.contacts = Contact(1200, {0, 0, 1});
  // The swing is mirrored through the z scale, so one motion serves both directions.
  rig.Frame();
  EXPECT_EQ(d->head.state, 1);
  EXPECT_FLOAT_EQ(d->head.scale.z, -1.0f);
  // Ten frames are more than the motion needs. At step 1 it stops on frame 4, the last of its five
  // frames counted from 0.
  rig.Frame(10);
  EXPECT_EQ(d->head.state, 2);
  EXPECT_FLOAT_EQ(d->head.frame, 4.0f);
  // The distance is measured from the door at z = -10: 64 units away keeps it open, and 66 units,
  // tried next, lets it close. The two values enclose the limit of 65.
  rig.player = {0, 0, -10 + 64.0f};
  rig.Frame(5);
  EXPECT_EQ(d->head.state, 2) << "the player is within 65 units";
  rig.player = {0, 0, -10 + 66.0f};
  rig.Frame(2);
  EXPECT_EQ(d->head.state, 3);
  rig.Frame(10);
  EXPECT_EQ(d->head.state, 0);
  // Closing also takes the mirror back, so the next push can choose its side afresh.
  EXPECT_FLOAT_EQ(d->head.scale.z, 1.0f);
  // Pushed the other way, it swings the other way.
  d->head.contacts = Contact(1200, {0, 0, -1});
  rig.Frame();
  EXPECT_FLOAT_EQ(d->head.scale.z, 1.0f);
}

TEST_F(Area1Test, OneWayDoorAndGateNeverClose) {
  for (s32 type : {5, 18}) {
    W().PlacementType(type, W().EmptyTree(), Box({-2, 0, -1}, {2, 4, 1}));
    W().TypeZbMotion(type, 3);
    rig.player = {0, 0, -10};
    TaskRecord* door = StartWithObject(0, Placed(type, {0, 0, -10}));
    ASSERT_NE(door, nullptr) << type;
    auto* d = reinterpret_cast<Area1Door*>(door);
    // The gate plays at half speed. Its three-frame motion takes about four steps of 0.5, where
    // the door needs two of 1, and the ten frames below cover both.
    EXPECT_FLOAT_EQ(d->step, type == 18 ? 0.5f : 1.0f);
    d->head.contacts = Contact(kTaskIdPlayer, {0, 0, 1});
    rig.Frame();
    EXPECT_FLOAT_EQ(d->head.scale.z, 1.0f) << "one-way: s > 0 gives 1; the gate keeps 1";
    rig.Frame(10);
    EXPECT_EQ(d->head.state, 2) << type;
    // Far beyond the 65 units at which a two-way door closes, and held for 20 frames, so a door
    // that could close would have started to.
    rig.player = {0, 0, 500};
    rig.Frame(20);
    EXPECT_EQ(d->head.state, 2) << "stays open: " << type;
    taskKill(rig.Area());
    rig.Frame(2);
  }
}

TEST_F(Area1Test, ThePanelTopplesInElevenStepsAndKeepsItsStandingCollision) {
  W().PlacementType(7, W().EmptyTree(), Box({-2, 0, -0.5f}, {2, 6, 0.5f}));
  rig.player = {0, 0, -10};
  TaskRecord* panel = StartWithObject(0, Placed(7, {0, 0, -10}));
  ASSERT_NE(panel, nullptr);
  auto* k = reinterpret_cast<Area1KnockOver*>(panel);
  ASSERT_NE(k->head.model, nullptr);
  // Remembered so that the end of the test can show that toppling neither swaps nor rebuilds the
  // collision model.
  CollisionModel* model = k->head.model;
  StageRig::ClearCalls();
  k->head.contacts = Contact(kTaskIdPlayer, {0, 0, -1});
  const Vector3 v{0, 0, -1};
  stageSetPlayerMotion(&v, 1.0f);
  // Exec 1 starts; each of the next 11 turns the X angle, the 11th ending the topple.
  rig.Frame(20);
  EXPECT_EQ(k->head.state, 2);
  // The sign depends on the side the panel is pushed from, so only the size of the angle is
  // compared.
  EXPECT_EQ(std::abs(k->head.angle[0]), 11 * 1200);
  EXPECT_EQ(k->head.model, model) << "the same model";
  bool sounded = false;
  for (const kit::RigCall& c : StageRig::Calls("soundPlayEffect"))
    if (c.args.size() >= 2 && c.args[0] == 17 && c.args[1] == 8) sounded = true;
  EXPECT_TRUE(sounded);
}

TEST_F(Area1Test, TheMeshTopplesOnlyForAFastCrossingInTwentyFiveSteps) {
  kit::DefSpec mesh;
  mesh.kind = kCollisionShapeMesh;
  mesh.mesh.vertices = {{-2, 0, 0}, {2, 0, 0}, {0, 4, 0}};
  mesh.mesh.strips = {kit::StripSpec{{0, 1, 2}}};
  W().PlacementType(1, W().EmptyTree(), kit::PlaceDefTree(W().Pool(), {mesh}));
  rig.player = {0, 0, -10};
  TaskRecord* t = StartWithObject(0, Placed(1, {0, 0, -10}));
  ASSERT_NE(t, nullptr);
  auto* k = reinterpret_cast<Area1KnockOver*>(t);
  const Vector3 v{0, 0, -1};
  stageSetPlayerMotion(&v, 0.5f);
  rig.player = {0, 0, -10};
  k->head.contacts = Contact(kTaskIdPlayer, {0, 0, -1});
  // The rig's player sets the motion every frame: the test drives the stage state directly.
  TaskRecord* player = taskGet(kTaskIdPlayer);
  // The speed has to be changed in the character record, because the rig copies it to the stage on
  // every frame and would overwrite a value set only there.
  auto* chara = reinterpret_cast<CharaRecord*>(player);
  chara->velocity = v;
  chara->speed = 0.5f;
  rig.Frame();
  EXPECT_EQ(k->head.state, 0) << "too slow";
  // Speed 0.5 left the mesh standing and 1.0 must topple it, so the limit lies between them. The
  // contact is given anew for this second try.
  chara->speed = 1.0f;
  stageSetPlayerMotion(&v, 1.0f);
  k->head.contacts = Contact(kTaskIdPlayer, {0, 0, -1});
  // One frame to start and 25 to turn fit into the 40, and the rest show that the angle stays at
  // 25 * 500 = 12500.
  rig.Frame(40);
  EXPECT_EQ(k->head.state, 2);
  EXPECT_EQ(std::abs(k->head.angle[0]), 25 * 500);
}

TEST_F(Area1Test, TheKickedAnimatedPropBouncesOnceAndIsGone31FramesAfterTheKick) {
  W().PlacementType(30, W().EmptyTree(), Box({-1, 0, -1}, {1, 2, 1}));
  W().TypeMotion(30, 8);
  rig.player = {0, 0, -10};
  TaskRecord* t = StartWithObject(0, Placed(30, {0, 0, -10}));
  ASSERT_NE(t, nullptr);
  EXPECT_GE(t->id, kIdPlacedFirst);
  EXPECT_LE(t->id, kIdPlacedLast);
  auto* k = reinterpret_cast<Area1Kicked*>(t);
  ASSERT_NE(k->head.sphere, nullptr);
  StageRig::ClearCalls();
  k->head.contacts = Contact(kTaskIdPlayer, {1, 0, 0}, 2.0f);
  rig.Frame();  // the kick
  ASSERT_EQ(k->head.state, 1);
  // The kick sends the prop along the contact's direction at the kicker's speed: (1, 0, 0) at 2.0
  // gives x = 2. The upward part is 1.0.
  EXPECT_FLOAT_EQ(k->velocity.x, 2.0f);
  EXPECT_FLOAT_EQ(k->velocity.y, 1.0f);
  EXPECT_EQ(CountCalls("soundPlayEffect", 16), 1u) << "bank 16, also while a demo runs";
  // Counts the frames from the kick on, the kick itself being 1, so the end of the flight can be
  // worked out further down.
  s32 frames = 1;
  // Rising frames, then falling: the ground answers once while it falls.
  while (k->velocity.y >= 0.0f && frames < 40) {
    rig.Frame();
    ++frames;
  }
  // The ground frame first lowers the speed by 0.098 and then bounces. If every frame before took
  // off 0.098 too, 1.0 has become -0.078 after eleven frames, so falling is -0.176 and the bounce
  // gives about 0.106 upwards.
  const float falling = k->velocity.y - 0.098f;
  k->sphereHead = Contact(1, {0, 0, 0});
  rig.Frame();
  ++frames;
  EXPECT_EQ(k->head.state, 2);
  EXPECT_NEAR(k->velocity.y, -falling * 0.6f, 1e-4f) << "0.6 of its falling speed, upwards";
  EXPECT_EQ(k->spin[0], -200);
  const float after = k->velocity.y;
  // A second ground contact directly after the first. The speed may change by the usual 0.098
  // only, which shows that the bounce happens once.
  k->sphereHead = Contact(1, {0, 0, 0});
  rig.Frame();
  ++frames;
  EXPECT_NEAR(k->velocity.y, after - 0.098f, 1e-4f) << "no second bounce";
  // The 31st frame after the kick ends the flight; the next exec kills it.
  rig.Frame(32 - frames);
  EXPECT_EQ(k->head.state, 3);
  EXPECT_EQ(k->head.counter, 31);
  // The id is read while the record still exists; afterwards only the pointer is compared and
  // never followed.
  const TaskId id = t->id;
  rig.Frame(2);
  EXPECT_NE(taskGet(id), t);
}

TEST_F(Area1Test, TheVentKeepsElevenOrTwelvePuffs) {
  W().PlacementType(8, W().EmptyTree());
  rig.player = {0, 0, -10};
  TaskRecord* vent = StartWithObject(0, Placed(8, {0, 0, -10}));
  ASSERT_NE(vent, nullptr);
  // Children already marked for killing are still in the list until they are removed, so they are
  // left out of the count.
  auto puffs = [&] {
    s32 n = 0;
    for (TaskRecord* c = vent->child; c; c = c->next)
      if (!(c->flags & kTaskKill)) ++n;
    return n;
  };
  std::set<s32> counts;
  for (s32 f = 0; f < 300; ++f) {
    rig.Frame();
    // The first 120 frames are the time in which the puffs build up; only the steady state after
    // them is collected.
    if (f >= 120) counts.insert(puffs());
  }
  for (s32 n : counts) EXPECT_TRUE(n == 11 || n == 12) << n;
  // Guards the loop above, which would pass without checking anything if no count had been taken.
  EXPECT_FALSE(counts.empty());
}

TEST_F(Area1Test, TheSignCyclesItsTextureZeroToFifteen) {
  ObjectNode* tree = W().TexturedTree(0x20);
  W().PlacementType(19, tree);
  rig.player = {0, 0, -10};
  TaskRecord* t = StartWithObject(0, Placed(19, {0, 0, -10}));
  ASSERT_NE(t, nullptr);
  auto* s = reinterpret_cast<Area1Sign*>(t);
  ASSERT_NE(s->textureWord, nullptr);
  std::set<s32> frames;
  // Forty frames cover more than two full cycles of sixteen. The set must hold 16 values from 0 to
  // 15, so no image is missed and none lies outside.
  for (s32 f = 0; f < 40; ++f) {
    rig.Frame();
    frames.insert(s->frame);
    EXPECT_EQ(*s->textureWord, static_cast<u8>(s->frame));
  }
  EXPECT_EQ(frames.size(), 16u);
  EXPECT_EQ(*frames.begin(), 0);
  EXPECT_EQ(*frames.rbegin(), 15);
}

TEST_F(Area1Test, TheTouchPlayedModelPlaysOnceAndStays) {
  W().PlacementType(4, W().EmptyTree(), Box({-1, 0, -1}, {1, 2, 1}));
  W().TypeZbMotion(4, 4);
  rig.player = {0, 0, -10};
  TaskRecord* t = StartWithObject(0, Placed(4, {0, 0, -10}));
  ASSERT_NE(t, nullptr);
  StageObject* o = stageObject(t);
  ASSERT_NE(o->motion, nullptr);
  o->contacts = Contact(kTaskIdPlayer, {0, 0, 1});
  rig.Frame();
  EXPECT_EQ(o->state, 1);
  rig.Frame(10);
  EXPECT_EQ(o->state, 2);
  // A second touch after the motion has ended. Staying in state 2 shows that the end is final and
  // the touch does not replay it.
  o->contacts = Contact(kTaskIdPlayer, {0, 0, 1});
  rig.Frame(3);
  EXPECT_EQ(o->state, 2) << "plays once";
}

// ---- End and exit.

TEST_F(Area1Test, EndKillsTheBillboardsAndExitFreesNothingTwice) {
  W().BillboardModel(0);
  kit::DefSpec mesh;
  mesh.kind = kCollisionShapeMesh;
  mesh.mesh.vertices = {{-2, 0, 0}, {2, 0, 0}, {0, 4, 0}};
  mesh.mesh.strips = {kit::StripSpec{{0, 1, 2}}};
  W().StaticType(3, W().EmptyTree(), kit::PlaceDefTree(W().Pool(), {mesh}));
  // The list belongs to switch 0 with its bit clear, which Start(36) selects through its default
  // flags of 0. Only a selected list gets its meshes built.
  ScaledPlacement* statics = W().SwitchStatics(0, 0, {kit::Scaled(3, {0, 0, -10})});
  TaskRecord* area = Start(36);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(statics[0].flags & 0x01u, 0x01u) << "the switchable record's mesh was built";
  EXPECT_NE(statics[0].parameter, nullptr);
  TaskRecord* b = area1Billboards()[0];
  ASSERT_NE(b, nullptr);
  // The end step is called directly and the area is killed afterwards, so the cleanup meets data
  // that is already released. The cleared pointers are what keeps the mesh and the billboards from
  // being freed a second time.
  areaEnd1(area);
  EXPECT_EQ(area1Billboards()[0], nullptr);
  EXPECT_EQ(statics[0].parameter, nullptr) << "freed, the pointer cleared";
  taskKill(area);
  rig.Frame(3);
  // After the end step the block still existed with an empty slot; after the exit the block itself
  // is gone and the accessor returns null.
  EXPECT_EQ(area1Billboards(), nullptr) << "the block went with the exit";
  EXPECT_EQ(taskGet(kTaskIdArea), nullptr);
}

// ---- End to end: 600 frames through the real loader over slot borders and two warp-gate floors.

TEST_F(Area1Test, SixHundredFramesStreamSlotsAndCrossTwoGates) {
  // 104 and 105 see each other and 106 sees only 105. The move to 106 must therefore drop the door
  // of 104 and keep the one of 105.
  std::vector<kit::SectionSpec> rows(kArea1Sections);
  rows[104].visible = {105};
  rows[105].visible = {104};
  rows[106].visible = {105};
  W().SectionTable(rows);
  // Camera zones of area 5 along x: 104 (its section 6) west of 0, 105 (7) to 100, 106 (8) beyond.
  auto zone = [](float x0, float x1, s32 local) {
    const Point3 a{x0, -50, -100}, b{x1, 50, 100};
    return kit::ZoneSpec{a, b, {kit::BoxVolume(a, b)}, {}, 6, local};
  };
  // A zone names its section by the number inside area 5, whose first section is 98: 104 - 98 = 6,
  // 105 gives 7 and 106 gives 8.
  W().Zones({zone(-200, 0, 6), zone(0, 100, 7), zone(100, 300, 8)});
  W().PlacementType(17, W().EmptyTree(), Box({-2, 0, -1}, {2, 4, 1}));
  W().TypeZbMotion(17, 6);
  PlacementObject* doors[2] = {W().Placement(104, {Placed(17, {-50, 0, -10})}),
                               W().Placement(105, {Placed(17, {50, 0, -10})})};
  W().BillboardModel(0);
  W().BillboardModel(1);
  kit::TempDir dir;
  ADXF_InitPartitions();
  // The empty lists must be put back before the archive lists are installed, as with every change
  // of the load kind.
  kind.reset();
  kind = W().SlotArchives(dir, 9);
  // From here on requests go through the real loader. This has to happen before Start, which
  // already makes the first requests.
  stagetest::Answer().fake = false;
  rig.player = {-50, 0, 0};
  TaskRecord* area = Start(104);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(stageGetSection(), 104);
  auto* chara = reinterpret_cast<CharaRecord*>(taskGet(kTaskIdPlayer));
  ASSERT_NE(chara, nullptr);
  std::set<s32> crossed;
  const WarpGate* gates = area1WarpGates();
  // The player's x drives the sections: 104 until frame 99, 105 from 100, 104 again from 250 and
  // 106 from 300. Frames 400 to 499 pass gate 2 and frames 500 to 599 pass gate 6.
  for (s32 f = 0; f < 600; ++f) {
    Point3 p{-50, 0, 0};
    if (f >= 100 && f < 250) {
      p = {50, 0, 0};
    } else if (f >= 250 && f < 300) {
      p = {-50, 0, 0};
    } else if (f >= 300 && f < 400) {
      p = {150, 0, 0};
    } else if (f >= 400 && f < 500) {
      // Gate 2 crossed from its front (its normal +x), then gate 6 (its normal -z).
      const float k = -20.0f + 0.4f * static_cast<float>(f - 400);
      // The offset k runs from -20 to 19.6 in steps of 0.4, so x goes from 545 down to about 505
      // and passes the gate's plane at 525 halfway, coming from the +x side.
      p = {525.0f - k, -265.0f, 290.0f};
    } else if (f >= 500) {
      const float k = -20.0f + 0.4f * static_cast<float>(f - 500);
      // The same run along z, from about 1780 up to 1819.6. It passes 1800.03 at frame 550, coming
      // from the -z side.
      p = {-168.0f, -238.0f, 1800.03f + k};
    }
    rig.player = p;
    ADXF_PollReads();
    // File reads need real time, which the simulated frames do not give. While a loader task
    // exists, each frame therefore waits a millisecond, so the slots can be in by the frames that
    // check them.
    if (taskGet(kTaskIdLoader)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    rig.Frame();
    // The gate is identified by its contents, the height of its offset and the x and z of its
    // normal, and not by its address.
    if (chara->warpGateHit)
      for (s32 g = 0; g < kArea1Gates; ++g)
        if (chara->warpGateHit->offset.y == gates[g].offset.y && chara->warpGateHit->normal.x == gates[g].normal.x &&
            chara->warpGateHit->normal.z == gates[g].normal.z)
          crossed.insert(g);
    if (f == 105) {
      EXPECT_EQ(stageGetSection(), 105);
    }
    // The last frame in 105, which gives the loader as long as possible before the slot states are
    // read.
    if (f == 249) {
      EXPECT_EQ(areaSlotState(0), 2) << "104 to 105 streamed slot 0 in";
      EXPECT_EQ(areaSlotState(2), 0);
      EXPECT_NE(doors[0]->object, nullptr) << "104 is visible from 105";
    }
    if (f == 299) {
      EXPECT_EQ(stageGetSection(), 104);
      EXPECT_EQ(areaSlotState(2), 2) << "105 to 104 streamed slot 2 in";
      EXPECT_EQ(areaSlotState(0), 0);
    }
    if (f == 399) {
      EXPECT_EQ(stageGetSection(), 106);
      EXPECT_EQ(areaSlotState(0), 2) << "106 streamed slot 0 in";
      EXPECT_EQ(areaSlotState(2), 0);
      EXPECT_EQ(doors[0]->object, nullptr) << "104 is not visible from 106";
      EXPECT_NE(doors[1]->object, nullptr);
    }
  }
  EXPECT_TRUE(crossed.count(2)) << "gate 2";
  EXPECT_TRUE(crossed.count(6)) << "gate 6";
  taskKill(area);
  rig.Frame(3);
  EXPECT_EQ(taskGet(kTaskIdArea), nullptr);
  EXPECT_EQ(doors[1]->object, nullptr);
  // A start area outside the object groups' areas (0 to 4) starts no group; the group modules say so.
  for (const std::string& a : rig.asserts)
    if (a != "group area inside the areas") ADD_FAILURE() << a;
  // The temporary directory is local to this test and goes before the fixture's destructor runs,
  // so the slots are released and the partitions reset here, while the archives still exist.
  areaSlotReleaseAll();
  ADXF_InitPartitions();
}

}  // namespace
