// Area module 2 under the stage rig on a kit-made sample district at module 2's sample layout and fixed
// addresses: readiness and the slot fold, the trigger quads, the list swaps, the section drawer, the path
// vehicles, the object kinds, and an end-to-end run through the real loader.
#include "SRCGAME/stages/areas/area2.h"

#include "area2_fixture.h"

namespace {

using namespace area2test;
using kit::StageRig;
namespace R = areaLayout::area2Region;
using List = R::SectionTable;

// ---- The section map, the slot fold and readiness, over the six areas.

TEST_F(Area2Test, TheSlotQueryFoldAndReadinessFollowTheAreas) {
  // The rows take the first and last section of each area, so a shifted boundary fails on one
  // side: 5 is still area 0 and 6 already area 1. Sections -1 and 46, just outside the range, must
  // give -1.
  const struct {
    s32 section, area;
  } queries[] = {{-1, -1}, {0, 0},  {5, 0},  {6, 1},  {11, 1}, {12, 2}, {15, 2},
                 {16, 3},  {19, 3}, {20, 4}, {33, 4}, {34, 5}, {45, 5}, {46, -1}};
  for (const auto& q : queries) EXPECT_EQ(areaSlotQuery2(q.section), q.area) << q.section;
  EmptyLists();
  areaSlotReleaseAll();
  areaSlotsInit(2);
  // Only slot 0 is requested, and the asserts pin it at state 2 with slot 1 at 0. The two slots
  // differ, so the readiness values below show which slot an area was looked up in.
  areaSlotRequest(nullptr, 0);
  ASSERT_EQ(areaSlotState(0), 2);
  ASSERT_EQ(areaSlotState(1), 0);
  // Readiness is the state of the area's slot: areas 1, 2 and 5 fold to slot 0 and read 2, areas
  // 0, 3 and 4 fold to slot 1 and read 0.
  const struct { s32 area, slot, ready; } areas[] = {{0, 1, 0}, {1, 0, 2}, {2, 0, 2}, {3, 1, 0}, {4, 1, 0}, {5, 0, 2}};
  for (const auto& a : areas) {
    EXPECT_EQ(area2SlotForQuery(a.area), a.slot) << a.area;
    EXPECT_EQ(areaSlotReady2(a.area), a.ready) << a.area;
  }
  // An area number on either side of 0 to 5 reads as not ready, although slot 0 is loaded at this
  // point.
  EXPECT_EQ(areaSlotReady2(-1), 0);
  EXPECT_EQ(areaSlotReady2(6), 0);
  EXPECT_EQ(stageServices().area2SlotForQuery(3), 1) << "the install fills the framework's entry";
  EXPECT_EQ(stageServices().area2SlotForQuery(2), 0);
}

// ---- The trigger quads: slot switch, vehicle rows, group areas, camera mode word, session requests.

struct QuadCase {
  s32 quad;
  // Chooses the direction constant passed to the crossing; see the call in the test for the
  // pairing.
  bool forward;
  // Scene progress at the start of the stage; some quads act only at particular values of it.
  s32 progress;
  s32 slotRequested;    // -1 for none
  std::set<s32> paths;  // paths that get a vehicle
  s32 group;            // the group area started, -1 for none
  bool cameraMode7;
  bool session11;
};
class Area2QuadTest : public Area2Test, public testing::WithParamInterface<QuadCase> {};

// Starts the stage, clears what a crossing could change, crosses one quad by a direct call and
// compares every effect with the row. Effects the row does not name must be absent, so a row also
// guards against extra actions.
TEST_P(Area2QuadTest, AQuadCrossingDoesWhatItsRowSays) {
  const QuadCase& c = GetParam();
  WriteSample();
  for (s32 p = 0; p < kArea2Paths; ++p) W().Path(p, 600, {0, 0, 0}, {100, 0, 0});
  // Has to be written before the start; the assert after it checks that the start has left the
  // value alone.
  rig.Scene().progress = c.progress;
  ASSERT_NE(Start(0), nullptr);
  ASSERT_EQ(sceneRecordProgress(), c.progress);
  // Both slots are emptied after the start, so a non-zero state further down can only come from
  // the crossing.
  areaSlotRelease(0);
  areaSlotRelease(1);
  auto* camera = reinterpret_cast<CameraTask*>(taskGet(kTaskIdMainCamera));
  // Zeroed for the same reason: a 7 found later was written by the crossing.
  camera->cameraMode = 0;
  StageRig::ClearCalls();
  // A true flag passes kStageQuadBackward and a false one kStageQuadForward. The rows rely on this
  // pairing: quad 12 with false requests slot 1, just as the later slot test gets slot 1 by
  // passing kStageQuadForward.
  area2QuadCrossed(c.quad, c.forward ? kStageQuadBackward : kStageQuadForward);
  // Any non-zero state counts as requested. A row with -1 matches neither slot, so both must still
  // be 0.
  for (s32 slot = 0; slot < 2; ++slot) EXPECT_EQ(areaSlotState(slot) != 0, slot == c.slotRequested) << slot;
  // Checked in both directions: the listed paths must have a vehicle and the unlisted ones must
  // not.
  for (s32 p = 0; p < kArea2Paths; ++p) EXPECT_EQ(area2PathVehicle(p) != nullptr, c.paths.count(p) > 0) << p;
  const auto on = StageRig::Calls("areaGroupOn");
  if (c.group < 0) {
    EXPECT_TRUE(on.empty());
  } else {
    ASSERT_EQ(on.size(), 1u);
    EXPECT_EQ(on[0].args[0], c.group);
    EXPECT_EQ(StageRig::Calls("areaGroupOff").size(), 4u) << "the other four of the five group areas";
  }
  EXPECT_EQ(camera->cameraMode == 7, c.cameraMode7);
  EXPECT_EQ(CountCalls("sessionRequestState", 11), c.session11 ? 1u : 0u);
}

// Rows that differ in one value isolate one condition. Quad 22 requests session state 11 at
// progress 10 but not at 11, while quad 32 does so at 11 but not at 10. Quad 13 does two things at
// once: with false it requests slot 1 and sends a vehicle on path 3. Quad 40 does none of the
// checked things.
INSTANTIATE_TEST_SUITE_P(
    Rows, Area2QuadTest,
    testing::Values(QuadCase{10, true, 0, 0, {}, -1, false, false}, QuadCase{12, false, 0, 1, {}, -1, false, false},
                    QuadCase{13, true, 0, 0, {2}, -1, false, false}, QuadCase{13, false, 0, 1, {3}, -1, false, false},
                    QuadCase{5, true, 0, -1, {0}, -1, false, false}, QuadCase{5, false, 0, -1, {1}, -1, false, false},
                    QuadCase{6, false, 0, -1, {0}, -1, true, false}, QuadCase{6, true, 0, -1, {}, -1, false, false},
                    QuadCase{7, false, 0, -1, {1}, -1, false, false}, QuadCase{8, true, 0, -1, {0}, -1, false, false},
                    QuadCase{8, false, 0, -1, {1}, -1, false, false}, QuadCase{33, true, 0, -1, {}, 0, false, false},
                    QuadCase{33, false, 0, -1, {}, 1, false, false}, QuadCase{37, false, 0, -1, {}, 4, false, false},
                    QuadCase{38, false, 0, -1, {}, 3, false, false}, QuadCase{39, true, 0, -1, {}, 2, false, false},
                    QuadCase{14, true, 0, -1, {}, -1, false, true}, QuadCase{21, true, 0, -1, {}, -1, false, true},
                    QuadCase{21, false, 0, -1, {}, -1, false, false}, QuadCase{22, false, 10, -1, {}, -1, false, true},
                    QuadCase{22, false, 11, -1, {}, -1, false, false}, QuadCase{23, true, 10, -1, {}, -1, false, true},
                    QuadCase{23, true, 0, -1, {}, -1, false, false}, QuadCase{30, true, 10, -1, {}, -1, false, true},
                    QuadCase{31, false, 11, -1, {}, -1, false, true}, QuadCase{32, true, 11, -1, {}, -1, false, true},
                    QuadCase{32, true, 10, -1, {}, -1, false, false},
                    QuadCase{40, true, 10, -1, {}, -1, false, false}));

// The same crossing is made twice with only the demo flag changed, so the missing vehicle in the
// first half is due to the flag and not to the quad or the path data.
TEST_F(Area2Test, QuadVehiclesNeedTheObjectRootAndNoDemo) {
  WriteSample();
  for (s32 p = 0; p < kArea2Paths; ++p) W().Path(p, 600, {0, 0, 0}, {100, 0, 0});
  ASSERT_NE(Start(0), nullptr);
  g_demo = 1;
  // Direction 0 puts the vehicle on path 0, which is also what the forward row of quad 5 expects.
  area2QuadCrossed(5, 0);
  EXPECT_EQ(area2PathVehicle(0), nullptr) << "not while a demo runs";
  g_demo = 0;
  area2QuadCrossed(5, 0);
  ASSERT_NE(area2PathVehicle(0), nullptr);
  EXPECT_EQ(area2PathVehicle(0)->parent, taskGet(kTaskIdObjectRoot)) << "quad vehicles live under task 26";
  EXPECT_FLOAT_EQ(reinterpret_cast<Area2Vehicle*>(area2PathVehicle(0))->frame, 60.0f) << "row 1 starts at 60";
}

// ---- Crossing quad 12 backward: slot 0 released, slot 1 requested; areas 1 and 2 wait for slot 0.

TEST_F(Area2Test, AfterQuad12BackwardTheDrawerSkipsAreas1And2UntilSlot0IsBack) {
  WriteSample();
  ASSERT_NE(Start(12), nullptr);
  // Both slots are loaded first so that sections of both can draw. Without this baseline the zero
  // draw counts after the crossing would prove nothing.
  areaSlotRequest(rig.Area(), 0);
  areaSlotRequest(rig.Area(), 1);
  StageRig::ClearCalls();
  rig.Frame();
  ASSERT_EQ(stageGetSection(), 12);
  // These four sections stand for areas 2, 0, 1 and 3. Areas 1 and 2 depend on slot 0, areas 0 and
  // 3 on slot 1.
  for (s32 s : {12, 0, 6, 16}) EXPECT_GT(Drawn(s), 0u) << s;
  EXPECT_EQ(Drawn(34), 0u) << "not visible from 12";
  // The crossing releases slot 0 and asks for slot 1, which was already loaded and has to stay at
  // 2.
  area2QuadCrossed(12, kStageQuadForward);
  EXPECT_EQ(areaSlotState(0), 0);
  EXPECT_EQ(areaSlotState(1), 2);
  StageRig::ClearCalls();
  // The counts were cleared after the crossing, so they cover this one frame, drawn with slot 0
  // empty.
  rig.Frame();
  EXPECT_EQ(Drawn(12), 0u);
  EXPECT_EQ(Drawn(6), 0u);
  EXPECT_GT(Drawn(0), 0u);
  EXPECT_GT(Drawn(16), 0u);
  // The opposite direction reverses the exchange, and the slot 0 sections draw again in the very
  // next frame.
  area2QuadCrossed(12, kStageQuadBackward);
  StageRig::ClearCalls();
  rig.Frame();
  EXPECT_GT(Drawn(12), 0u);
  EXPECT_GT(Drawn(6), 0u);
  EXPECT_EQ(Drawn(0), 0u) << "slot 1 went for slot 0";
}

// ---- The section drawer: the section's own range, decal types under 0x4400, the animated scenery's step.

TEST_F(Area2Test, ASectionDrawsItsFourPassesWithItsOwnRange) {
  WriteSample();
  // Each type gets a tree of its own because the recorded draw calls are told apart by the tree's
  // address alone.
  ObjectNode* b7 = W().EmptyTree();
  ObjectNode* b10 = W().EmptyTree();
  ObjectNode* st83 = W().EmptyTree();
  ObjectNode* st2 = W().EmptyTree();
  ObjectNode* anim = W().EmptyTree();
  W().Type(List::kSceneryB, 7, b7);
  W().Type(List::kSceneryB, 10, b10);
  W().Type(List::kStatics, 83, st83);
  W().Type(List::kStatics, 2, st2);
  W().Type(List::kAnimated, 4, anim);
  PlacementObject r7{}, r10{}, skipped{};
  r7.type = 7;
  r10.type = 10;
  // A record of type -1 sits between the two real ones. If the drawer stopped there instead of
  // passing over it, type 10 would never be drawn and its check would fail.
  skipped.type = -1;
  // Both sections hold identical records, so a difference between their draw calls comes from the
  // section itself.
  for (s32 s : {13, 14}) {
    W().Scenery(List::kSceneryB, s, {r7, skipped, r10});
    W().Records(List::kStatics, s, {kit::Scaled(83, {0, 0, -10}), kit::Scaled(2, {0, 0, -10})});
    W().Records(List::kAnimated, s, {kit::Scaled(4, {0, 0, -10})});
  }
  ASSERT_NE(Start(0), nullptr);
  // Returns the second and third arguments, range and flags, of the calls that drew the given
  // tree. Comparing the whole list also catches a tree drawn twice.
  auto calls = [](const std::string& name, ObjectNode* tree) {
    std::vector<std::pair<intptr_t, intptr_t>> out;
    for (const kit::RigCall& c : StageRig::Calls(name))
      if (c.args[0] == reinterpret_cast<intptr_t>(tree)) out.push_back({c.args[1], c.args[2]});
    return out;
  };
  using V = std::vector<std::pair<intptr_t, intptr_t>>;
  for (const auto& [section, range] : std::vector<std::pair<s32, intptr_t>>{{13, 250000}, {14, 160000}}) {
    StageRig::ClearCalls();
    area2DrawSection(section);
    EXPECT_EQ(calls("drawObjectCulled", b7), (V{{range, 0x4400}})) << section;
    // Type 10 follows type 7 in the same list, so flags left over from the decal type would show
    // up here as 0x4400.
    EXPECT_EQ(calls("drawObjectCulled", b10), (V{{range, 0x400}})) << "back to 0x400 after a decal type";
    EXPECT_EQ(calls("drawObjectCulledScaled", st83), (V{{range, 0x4400}}));
    EXPECT_EQ(calls("drawObjectCulledScaled", st2), (V{{range, 0x400}}));
    EXPECT_EQ(calls("drawObjectCulledScaled", anim), (V{{range, 0x400}}));
  }
}

// ---- The swaps: flags 0x3F swap all six sections with collision; their own lists are back after the stage.

TEST_F(Area2Test, SceneFlags3FSwapAllSixSectionsAndEndPutsTheirListsBack) {
  WriteSample();
  // The position in this table is the swap's bit in the scene flags: bit 0 swaps section 5, bit 1
  // section 39, bit 5 section 23. 0x3F sets all six.
  constexpr s32 kSwapped[kArea2Swaps] = {5, 39, 11, 13, 22, 23};
  CollisionDefNode* ball = W().Ball(3.0f);
  // Type 9 has a collision definition and type 8 has none; that alone decides which replacement
  // records get a mesh.
  W().Type(List::kStatics, 9, W().EmptyTree(), nullptr, ball);
  W().Type(List::kStatics, 8, W().EmptyTree());
  ScaledPlacement* own[kArea2Swaps];
  ScaledPlacement* replacement[kArea2Swaps];
  for (s32 k = 0; k < kArea2Swaps; ++k) {
    own[k] = W().Records(List::kStatics, kSwapped[k], {kit::Scaled(8, {0, 0, 0})});
    // The third record comes with flag 0x01 and a parameter word of its own, as loaded data may.
    ScaledPlacement marked = kit::Scaled(8, {9, 0, 0});
    marked.flags = 0x01;
    // A recognisable word that is no mesh. It must come through start, frames and end unchanged,
    // since treating it as a built mesh would mean registering or freeing an address the module
    // never allocated.
    marked.parameter = reinterpret_cast<void*>(uintptr_t{0x3F800000});
    // The three records cover the three cases: a mesh is built, no mesh is built, and a flag in
    // the loaded data falsely claims one.
    replacement[k] = W().SwapList(k, {kit::Scaled(9, {0, 0, 0}), kit::Scaled(8, {5, 0, 0}), marked});
  }
  // The per-section table of list pointers. A swap replaces a section's entry in it, so comparing
  // entries shows which list is in force.
  void** statics = W().At<void*>(R::SectionLists(List::kStatics));
  TaskRecord* area = Start(0, 0x3F);
  ASSERT_NE(area, nullptr);
  for (s32 k = 0; k < kArea2Swaps; ++k) {
    EXPECT_EQ(statics[kSwapped[k]], replacement[k]) << kSwapped[k];
    EXPECT_TRUE(area2Swaps()[k].active);
    EXPECT_NE(replacement[k][0].parameter, nullptr) << "a type with a collision definition gets its mesh";
    EXPECT_EQ(replacement[k][0].flags & 1u, 1u);
    EXPECT_EQ(replacement[k][1].parameter, nullptr) << "a type without one does not";
    // Flag 0x01 means that the module built the record's mesh. It came in set on this record and
    // must be cleared, or the end would take the parameter word for something to free.
    EXPECT_EQ(replacement[k][2].flags & 1u, 0u) << "a loaded flag is not taken for a built mesh";
  }
  rig.Frame(2);  // the swapped meshes register; the marked record's word is no mesh
  // Called directly rather than by killing the task, so the records can be inspected between the
  // end and the exit.
  areaEnd2(area);
  for (s32 k = 0; k < kArea2Swaps; ++k) {
    EXPECT_EQ(statics[kSwapped[k]], own[k]) << kSwapped[k];
    EXPECT_FALSE(area2Swaps()[k].active);
    EXPECT_EQ(replacement[k][0].parameter, nullptr) << "the mesh freed and its pointer cleared";
    EXPECT_EQ(replacement[k][2].parameter, reinterpret_cast<void*>(uintptr_t{0x3F800000})) << "never freed";
  }
  // The exit after the end frees nothing twice and restores nothing more.
  areaExit2(area);
  for (s32 k = 0; k < kArea2Swaps; ++k) EXPECT_EQ(statics[kSwapped[k]], own[k]);
}

// A floor mesh (hit mask 1) and a sphere meeting it at (0, 0.5, -10), registered every frame as the player's.
CollisionDefNode* Floor(kit::ImageArena& pool) {
  // A flat square of 10 by 10 units at height 0 around its own origin; the placement record moves
  // it to the spot where the sphere waits.
  kit::DefSpec floor;
  floor.kind = kCollisionShapeMesh;
  floor.mesh.vertices = {{-5, 0, -5}, {5, 0, -5}, {-5, 0, 5}, {5, 0, 5}};
  floor.mesh.strips = {{{0, 1, 2, 3}}};
  floor.mesh.strips[0].doubleSided = true;
  floor.mesh.strips[0].winding = true;
  floor.attribute = 1;
  return kit::PlaceDefTree(pool, {floor});
}
// The sphere has radius 1 and its centre 0.5 above the floor, so it reaches 0.5 below the plane
// and must touch it. The body and the contact head are static because their addresses are handed
// to the collision system and have to outlive the call.
void SphereOnTheFloor(TaskRecord*) {
  static CollisionSphere body;
  static ContactRecord* head;
  const SphereRecord sphere{{0.0f, 0.5f, -10.0f}, 1.0f};
  collisionEntrySphere(&body, &sphere, &head, kTaskIdPlayer, 1);
}

// Sections 39 and 13 both hold a record of the colliding type at the sphere's position, but only
// bit 1 is set. Contacts for 39 and none for 13 therefore show that the mesh comes from the swap
// and not from the type.
TEST_F(Area2Test, OnlyTheFlaggedSectionsSwapAndTheirMeshesCollide) {
  WriteSample();
  W().Type(List::kStatics, 9, W().EmptyTree(), nullptr, Floor(W().Pool()));
  W().SwapList(1, {kit::Scaled(9, {0, 0, -10})});  // section 39, bit 1
  ScaledPlacement* own13 = W().Records(List::kStatics, 13, {kit::Scaled(9, {0, 0, -10})});
  TaskRecord* area = Start(0, 0x02);
  ASSERT_NE(area, nullptr);
  void** statics = W().At<void*>(R::SectionLists(List::kStatics));
  EXPECT_EQ(statics[13], own13);
  EXPECT_EQ(own13[0].parameter, nullptr) << "an own list gets no mesh";
  EXPECT_TRUE(area2Swaps()[1].active);
  EXPECT_FALSE(area2Swaps()[3].active);
  // Created after the start, and the frames that follow let the sphere and the swapped mesh
  // register and meet.
  ASSERT_NE(taskCreate(taskGet(kTaskIdSession), SphereOnTheFloor, nullptr, nullptr, nullptr, 108, 2400, 0), nullptr);
  rig.Frame(2);
  const Area2Work* work = areaTaskWork<Area2Work>(area);
  EXPECT_NE(work->sectionContacts[39], nullptr) << "the swapped mesh reports to its section's word";
  EXPECT_EQ(work->sectionContacts[13], nullptr);
}

TEST_F(Area2Test, TheExitRestoresTheSavedRangesAndFreesTheBlock) {
  WriteSample();
  TaskRecord* area = Start(0);
  ASSERT_NE(area, nullptr);
  EXPECT_NE(areaTaskWork<Area2Work>(area)->block, nullptr);
  // The value in force before the test changes it; the exit has to bring back this same figure. It
  // is a squared range, 600 by 600.
  EXPECT_FLOAT_EQ(stageWedge(0)->rangeSq, 360000.0f);
  // All three ranges are overwritten with small values, so the large ones read after the exit can
  // only have been restored.
  stageSetRangeNear(10.0f, 5.0f);
  stageSetRangeMid(20.0f, 5.0f);
  stageSetRangeFar(30.0f, 5.0f);
  areaExit2(area);
  EXPECT_FLOAT_EQ(stageWedge(0)->rangeSq, 360000.0f);
  EXPECT_FLOAT_EQ(stageWedge(0)->ahead, 400.0f);
  EXPECT_FLOAT_EQ(stageWedge(1)->rangeSq, 1000000.0f);
  EXPECT_FLOAT_EQ(stageWedge(2)->rangeSq, 4000000.0f);
  EXPECT_FLOAT_EQ(stageWedge(2)->ahead, 1500.0f);
  EXPECT_EQ(areaTaskWork<Area2Work>(area)->block, nullptr);
}

// ---- Motions by type, and the objects by type.

TEST_F(Area2Test, TheSetUpGivesTheMotionTypesTheirMotions) {
  WriteSample();
  std::vector<ScaledPlacement> records;
  // Types 6 and 66 have motions while their neighbours 5 and 67 have none, which pins both ends of
  // the range. The checks below use the order of this list as their index.
  for (s32 type : {6, 33, 46, 57, 66, 5, 67}) records.push_back(kit::Scaled(type, {0, 0, 5000}));
  std::vector<ScaledPlacement*> first = W().Placed(List::kFirst, 34, records);
  std::vector<ScaledPlacement*> second =
      W().Placed(List::kSecond, 34, {kit::Scaled(6, {0, 0, 5000}), kit::Scaled(5, {0, 0, 5000})});
  ASSERT_NE(Start(0), nullptr);
  // Builds the expected address from an offset into the streamed region, the same base for both
  // lists.
  const auto motion = [](u32 offset) { return ImagePtr<void>(areaLayout::kStreamedBase + offset); };
  EXPECT_EQ(first[0]->parameter, motion(R::TypeMotion(6)));
  EXPECT_EQ(first[1]->parameter, motion(R::TypeMotion(32))) << "types 32 to 34 share one";
  EXPECT_EQ(first[2]->parameter, motion(R::TypeMotion(46)));
  EXPECT_EQ(first[3]->parameter, motion(R::TypeMotion(57)));
  EXPECT_EQ(first[4]->parameter, motion(R::TypeMotion(66)));
  // Flag 0x04 accompanies a motion pointer; the first five records have one and the last two must
  // not.
  for (s32 k = 0; k < 5; ++k) EXPECT_EQ(first[static_cast<size_t>(k)]->flags & 0x04u, 0x04u) << k;
  EXPECT_EQ(first[5]->flags & 0x04u, 0u) << "type 5 has no motion";
  EXPECT_EQ(first[6]->flags & 0x04u, 0u);
  EXPECT_EQ(second[0]->parameter, motion(R::kSecondMotion));
  EXPECT_EQ(second[1]->flags & 0x04u, 0u);
}

// Loaded records may arrive with a leftover object pointer. The start has to replace it where it
// makes an object and clear it where it makes none, and the end must act only on objects made by
// the module.
TEST_F(Area2Test, ABackPointerInTheLoadedListsNamesNoObject) {
  WriteSample();
  W().Type(List::kFirst, 23, W().EmptyTree());
  ScaledPlacement door = kit::Scaled(23, {0, 0, -10});
  door.object = reinterpret_cast<TaskRecord*>(uintptr_t{0x188C000A});
  ScaledPlacement* r = W().Placed(List::kFirst, 0, {door})[0];
  // Section 34 is not visible from 0 and nothing is made for this record, so its pointer has to
  // end up null instead of keeping the loaded value.
  ScaledPlacement* far = W().Placed(List::kSecond, 34, {door})[0];
  TaskRecord* area = Start(0);
  ASSERT_NE(area, nullptr);
  ASSERT_NE(r->object, nullptr);
  // Finding the same task again by its id shows that the pointer now names a live task.
  EXPECT_EQ(taskGet(r->object->id), r->object) << "the door was made for the record";
  EXPECT_EQ(far->object, nullptr);
  areaEnd2(area);  // kills only what the module made
  EXPECT_EQ(r->object, nullptr);
}

// Follows the records of section 6 while the current section goes from 0 to 34 and back. Objects
// made by visibility are killed and made again; those made at set-up have to survive both
// switches.
TEST_F(Area2Test, TheSectionsObjectsFollowVisibilityAndTheFixedOnesStay) {
  WriteSample();
  W().Type(List::kFirst, 23, W().EmptyTree());
  W().Type(List::kFirst, 6, W().EmptyTree(), nullptr, W().Ball(2.0f));
  // One record of each treatment: a door made by visibility, a type made at set-up, a type that
  // goes to the general knock-away creator, and a type past the tables.
  std::vector<ScaledPlacement*> in6 = W().Placed(List::kFirst, 6,
                                                 {kit::Scaled(23, {0, 0, 5000}), kit::Scaled(6, {0, 0, 5000}),
                                                  kit::Scaled(20, {0, 0, 5000}), kit::Scaled(128, {0, 0, 5000})});
  std::vector<ScaledPlacement*> in34 = W().Placed(List::kFirst, 34, {kit::Scaled(47, {0, 0, 5000})});
  std::vector<ScaledPlacement*> second6 =
      W().Placed(List::kSecond, 6, {kit::Scaled(1, {0, 0, 5000}), kit::Scaled(4, {0, 0, 5000})});
  TaskRecord* area = Start(0);
  ASSERT_NE(area, nullptr);
  EXPECT_NE(in6[0]->object, nullptr) << "6 is visible from 0";
  EXPECT_NE(in6[1]->object, nullptr) << "a contact-played model of set-up";
  EXPECT_EQ(CountCalls("objKnockAway3Create", reinterpret_cast<intptr_t>(in6[2])), 1u) << "any other type";
  EXPECT_EQ(in6[3]->object, nullptr) << "a type beyond the per-type tables makes nothing";
  EXPECT_EQ(CountCalls("objKnockAway3Create", reinterpret_cast<intptr_t>(in6[3])), 0u);
  EXPECT_NE(in34[0]->object, nullptr) << "made at set-up, though 34 is not visible";
  EXPECT_NE(second6[0]->object, nullptr);
  EXPECT_NE(second6[1]->object, nullptr);
  // Kept so that the later checks compare identity; an object killed and made anew would not pass
  // as spared.
  TaskRecord* fixed = in6[1]->object;
  // The new section comes first and the one being left second. Section 6 can be seen from 0 but
  // not from 34, so its visibility objects go.
  area2SectionObjectsSwitch(area, 34, 0);
  EXPECT_EQ(in6[0]->object, nullptr);
  EXPECT_EQ(in6[2]->object, nullptr);
  EXPECT_EQ(second6[0]->object, nullptr);
  EXPECT_EQ(in6[1]->object, fixed) << "types 0, 6 and 47 are spared";
  rig.Frame();
  area2SectionObjectsSwitch(area, 0, 34);
  EXPECT_NE(in6[0]->object, nullptr) << "made again";
  EXPECT_EQ(in6[1]->object, fixed);
}

// ---- Cues and banks.

TEST_F(Area2Test, TypeCuesBanksAndThePlayedBanks) {
  // Types 70 and -1 lie outside the table and give cue -1 with bank 16. Type 48 gives bank 16 as
  // well, although the hinged door test hears its cue 5 from bank 4, so this bank is not the one
  // that door plays from.
  const struct {
    s32 type, cue, bank;
  } types[] = {{3, 28, 16},  {25, 28, 16}, {56, 28, 16}, {6, 34, 16},  {11, 32, 16}, {17, 32, 16}, {13, 27, 16},
               {22, 8, 17},  {32, 7, 17},  {34, 7, 17},  {35, 30, 16}, {38, 42, 16}, {47, 33, 16}, {48, 5, 16},
               {62, -1, 16}, {64, -1, 16}, {0, 31, 16},  {69, 31, 16}, {70, -1, 16}, {-1, -1, 16}};
  for (const auto& t : types) {
    EXPECT_EQ(area2TypeCue(t.type), t.cue) << t.type;
    EXPECT_EQ(area2TypeBank(t.type), t.bank) << t.type;
  }
  WriteSample();
  ASSERT_NE(Start(0), nullptr);
  TaskRecord* root = taskGet(kTaskIdObjectRoot);
  const Point3 at{0, 0, 0};
  // Here the bank follows from the cue alone. A bank of -1 marks a cue that must start nothing and
  // return null.
  const struct {
    s32 cue, bank;
  } plays[] = {{7, 17}, {8, 17}, {12, 17}, {27, 16}, {34, 16}, {42, 16}, {44, 16}, {5, -1}, {35, -1}, {-1, -1}};
  for (const auto& p : plays) {
    StageRig::ClearCalls();
    SoundEffectTaskRecord* s = area2PlaySound(root, p.cue, &at);
    EXPECT_EQ(s != nullptr, p.bank >= 0) << p.cue;
    if (p.bank >= 0) {
      EXPECT_EQ(Sounds(p.bank, p.cue), 1u) << p.cue;
    }
    // Ended before the next cue, so no sound from one row is still running in the following one.
    if (s) taskKill(&s->task);
  }
}

}  // namespace

namespace {

using namespace area2test;

// ---- The actor handler: the actor's mode in the cue's place, actors 0 to 11 and motions 0 to 3 only.

TEST_F(Area2Test, TheActorHandlerPassesTheActorsModeAndKeepsThePlayMode) {
  WriteSample();
  ASSERT_NE(Start(0), nullptr);
  // The mode depends on the type: 0 and 7 give 0, 8 and 10 give 1, 11 gives 2. A mode of -1 marks
  // types on either side of 0 to 11, for which no actor may be made.
  const struct {
    s32 type, motion, mode;
  } actors[] = {{0, 0, 0}, {7, 3, 0}, {8, 1, 1}, {10, 2, 1}, {11, 0, 2}, {12, 0, -1}, {-1, 0, -1}};
  for (const auto& a : actors) {
    auto* actor = static_cast<ActorRecord*>(W().Pool().Bytes(sizeof(ActorRecord)));
    *actor = {};
    actor->playMode = 4;
    actor->type = a.type;
    actor->motion = a.motion;
    // Word 0 carries the actor record in and word 6 brings the made actor out. All words start at
    // zero, so a null word 6 means that nothing was made.
    PlacementWord words[7] = {};
    words[0].p = actor;
    area2ActorCreate(words);
    auto* made = static_cast<MotionActor*>(words[6].p);
    if (a.mode < 0) {
      EXPECT_EQ(made, nullptr) << a.type;
      continue;
    }
    ASSERT_NE(made, nullptr) << a.type;
    EXPECT_EQ(made->head.cue, a.mode) << a.type;
    EXPECT_EQ(made->playMode, 4) << a.type;
    EXPECT_EQ(made->head.motion,
              ImagePtr<MotionRecord>(areaLayout::kStreamedBase + areaLayout::area2Region::ActorMotion(a.motion)));
  }
}

// ---- Ambient sounds: every 90th exec, by the view's distance, none started in a demo, all killed without
// the object root.

TEST_F(Area2Test, AmbientSoundsStartEvery90FramesWithinTheirRange) {
  WriteSample();
  ASSERT_NE(Start(0), nullptr);
  // Puts the main view at the point, looking along negative Z; distances to the sounds are taken
  // from this position and not from the player.
  auto viewAt = [](const Point3& p) {
    ViewRecord* view = stageMainView();
    kpInitView(view);
    view->position = p;
    kpLookAtView(view, p.x, p.y, p.z - 10.0f);
  };
  const Point3 near0{1281.41f, -30.92f, 100.0f};  // 30 from the first sound's point, out of the others' reach
  viewAt(near0);
  // Fixes the phase: counted from 0, 88 frames stay silent and the next one starts the sound.
  area2AmbientCounter() = 0;
  StageRig::ClearCalls();
  rig.Frame(88);
  EXPECT_EQ(Sounds(18, 0), 0u);
  rig.Frame();
  EXPECT_EQ(Sounds(18, 0), 1u) << "on the 89th exec";
  const Area2Work* w = areaTaskWork<Area2Work>(rig.Area());
  EXPECT_NE(w->ambient[0], nullptr);
  EXPECT_EQ(w->ambient[1], nullptr);
  viewAt({0, 0, 0});
  // From here on each step runs 90 frames, a full period, so at least one distance check falls
  // inside it wherever the counter stands.
  rig.Frame(90);
  EXPECT_EQ(w->ambient[0], nullptr) << "out of range: killed";
  viewAt(near0);
  g_demo = 1;
  // The sound was already killed by distance, so this half tests that none is started, not that a
  // demo kills a running one.
  rig.Frame(90);
  EXPECT_EQ(w->ambient[0], nullptr) << "none started while a demo runs";
  g_demo = 0;
  rig.Frame(90);
  ASSERT_NE(w->ambient[0], nullptr);
  taskKill(taskGet(kTaskIdObjectRoot));
  // Two frames are far short of a period, so the kill without the object root cannot be waiting
  // for the next distance check.
  rig.Frame(2);
  EXPECT_EQ(w->ambient[0], nullptr);
  EXPECT_EQ(area2AmbientCounter(), 0u) << "back to 0 when one was killed";
}

}  // namespace
