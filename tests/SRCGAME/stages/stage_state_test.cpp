/*
 * Drives the stage state through its public functions and checks what comes back through getters
 * and hooks: trigger quads, zone-driven areas and sections, the stage timer, view wedges, section
 * visibility and the sky's draw state. The hooks append to function-local statics that outlive a
 * test, so they are emptied before use. The tracking tests register their data, set the player
 * point or the zone words and then run stageTrackFrame, which is where the hooks are called. A
 * scene start position must be written before stageStateReset, which takes the player point from
 * it.
 */
#include <array>
#include <utility>

#include "KAPPO/kpRender.h"
#include "SRCGAME/characters/charaCamera.h"
#include "kit/spray_writer.h"
#include "stages_fixture.h"

namespace stagetest {
namespace {

// What the listener's entry would have read before any view was set (this file's statics are made before
// any test runs).
const std::array<float, 6> kListenerAtStart = [] {
  // The six floats are the position followed by the direction. They are copied because later tests
  // set views and would change what the pointer shows.
  std::array<float, 6> v{};
  for (int k = 0; k < 6; ++k) v[k] = stageViewRecordFloats()[k];
  return v;
}();

// Chosen by the first letter alone: 'a' and 's' pick their lists and anything else gets the quad
// list. The lists are static so that the plain hook functions can reach them.
std::vector<std::pair<s32, s32>>& Calls(const char* which) {
  static std::vector<std::pair<s32, s32>> area, section, quad;
  return which[0] == 'a' ? area : which[0] == 's' ? section : quad;
}
void AreaHook(s32 now, s32 before) { Calls("area").push_back({now, before}); }
void SectionHook(s32 now, s32 before) { Calls("section").push_back({now, before}); }
// The index is the quad's place in the registered list; the crossing is kStageQuadForward or
// kStageQuadBackward.
void QuadHook(s32 index, s32 crossing) { Calls("quad").push_back({index, crossing}); }

class StageStateTest : public StageTest {
 protected:
  // The recorded calls outlive each test, so a test that compares a whole list needs them emptied
  // here.
  void SetUp() override {
    StageTest::SetUp();
    Calls("area").clear();
    Calls("section").clear();
    Calls("quad").clear();
  }
  // Runs tracking frames until the next one tests the quads.
  static void AlignToQuadFrame() {
    while (stageTrackFrameCount() % 4 != 0) stageTrackFrame();
  }
  // The point has to be set before the frame runs, because the frame takes its path from the point
  // as it then stands.
  static void Track(const Point3& p) {
    stageSetPlayerPoint(&p);
    stageTrackFrame();
  }
};

TriggerQuad FlatQuad(s32 area = kStageQuadEveryArea) {
  // The square 0..10 in x and y at z = 0, facing +z.
  return kit::Quad(area, {0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}, {0, 0, 1});
}

TEST_F(StageStateTest, QuadCrossingAnswersBySideAndRefusesWhatDoesNotPass) {
  // The corners lie 5 and 5 from the centre (5, 5, 0), so their squared distance is 50. The
  // radiusSq of 60 leaves a margin over that.
  TriggerQuad quad = FlatQuad();
  stageQuadPrepare(&quad);
  EXPECT_FLOAT_EQ(quad.centre.x, 5.0f);
  EXPECT_FLOAT_EQ(quad.radiusSq, 60.0f);
  // A segment is a start and a delta, not two end points. {5, 5, -1} with {0, 0, 2} ends at z = 1
  // and passes the plane, while a start at z = -3 with the same delta stops at -1, short of it.
  // The oblique path reaches z = 0 after a third of its delta, near (3.3, 4.3), which is inside
  // the square.
  struct Case {
    const char* name;
    StageSegment segment;
    s32 expected;
  } const cases[] = {
      {"along the normal", {{5, 5, -1}, {0, 0, 2}}, kStageQuadForward},
      {"against the normal", {{5, 5, 1}, {0, 0, -2}}, kStageQuadBackward},
      {"long oblique path", {{2, 3, -10}, {4, 4, 30}}, kStageQuadForward},
      {"beside the quad", {{15, 5, -1}, {0, 0, 2}}, 0},
      {"zero delta", {{5, 5, 0}, {0, 0, 0}}, 0},
      {"plane beyond the end", {{5, 5, -3}, {0, 0, 2}}, 0},
      {"plane before the start", {{5, 5, 1}, {0, 0, 2}}, 0},
      {"in the plane, inside the quad", {{2, 5, 0}, {6, 0, 0}}, 0},
      {"parallel above the plane", {{2, 5, 1}, {6, 0, 0}}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(stageQuadCrossing(&quad, &c.segment), c.expected) << c.name;
}

TEST_F(StageStateTest, QuadsAreTestedEveryFourthFrameAndReportACrossingOnce) {
  // The reset makes the start position the player point, so the first tested path begins and ends
  // at the same place and can't count as a crossing.
  Scene().startPos = {5, 5, -1};
  stageStateReset();
  // Entry 0 is tested only in area 1; the hook's index counts it all the same.
  TriggerQuad** list = kit::WriteQuadList(arena, {FlatQuad(1), FlatQuad()});
  stageSetTriggerQuads(QuadHook, list);
  // Registering the list also prepares its quads; nothing here calls stageQuadPrepare.
  EXPECT_FLOAT_EQ(list[1]->radiusSq, 60.0f);
  AlignToQuadFrame();
  Track({5, 5, -1});  // tested: no move
  // This and the next two frames are not tested. The fourth takes the whole path since the last
  // test, from z = -1 to z = 1, so a crossing in an untested frame is not lost.
  Track({5, 5, -0.5f});
  Track({5, 5, 0.5f});  // crossed between two tests
  Track({5, 5, 1});
  Track({5, 5, 1});  // tested
  EXPECT_EQ(Calls("quad"), (std::vector<std::pair<s32, s32>>{{1, kStageQuadForward}}));
  // Eight frames hold two more tests. Both see a path of no length, so the crossing is not
  // reported again.
  for (int i = 0; i < 8; ++i) Track({5, 5, 1});
  EXPECT_EQ(Calls("quad").size(), 1u);
  // Back again: reported the other way.
  for (int i = 0; i < 4; ++i) Track({5, 5, -1});
  EXPECT_EQ(Calls("quad").back(), (std::pair<s32, s32>{1, kStageQuadBackward}));
}

TEST_F(StageStateTest, APathFromOutsideTheBoundingSphereIsNotTested) {
  Scene().startPos = {5, 5, -20};
  stageStateReset();
  stageSetTriggerQuads(QuadHook, kit::WriteQuadList(arena, {FlatQuad()}));
  AlignToQuadFrame();
  Track({5, 5, -20});
  // The path does pass through the square at z = 0, but it starts 20 from the centre. The squared
  // distance of 400 is over the radiusSq of 60, so the quad is passed over, even though the path
  // ends inside the sphere.
  for (int i = 0; i < 4; ++i) Track({5, 5, 1});
  EXPECT_TRUE(Calls("quad").empty());
}

TEST_F(StageStateTest, AQuadListLeavingTheImageIsWalkedOnlyToItsEnd) {
  TriggerQuad* quad = arena.Put(FlatQuad());
  // The last 8 bytes of the image hold just two list entries of 4 bytes each, so reading a third
  // would leave the image.
  auto** list = static_cast<TriggerQuad**>(kit::ImageArena::At(0x20000000u + host::kImageSize - 8));
  list[0] = reinterpret_cast<TriggerQuad*>(0x1000);  // outside the image: absent
  list[1] = quad;                                    // no end marker before the image ends
  stageSetTriggerQuads(QuadHook, list);
  // An absent entry does not end the walk: the quad behind it is still prepared, and below it is
  // reported with its own index, 1.
  EXPECT_FLOAT_EQ(quad->radiusSq, 60.0f);
  AlignToQuadFrame();
  Track({5, 5, -1});
  for (int i = 0; i < 4; ++i) Track({5, 5, 1});
  EXPECT_EQ(Calls("quad"), (std::vector<std::pair<s32, s32>>{{1, kStageQuadForward}}));
  // Only that something was reported is checked, not how many times.
  EXPECT_FALSE(asserts.empty());
}

TEST_F(StageStateTest, ZoneDrivenTrackingFollowsTheZoneWords) {
  // Areas 0, 1 and 2 own sections 0-2, 3-5 and 6-9. Start section 4 is therefore in area 1, at
  // place 1. The area word counts from 1, so it reads 2, with 0 meaning no area; the section word
  // counts from 0 within its area.
  const s32 sizes[6] = {3, 3, 4, 0, 0, 0};
  stageSetCallbacks(AreaHook, SectionHook, nullptr, nullptr, 10, sizes, 4);
  EXPECT_EQ(stageGetSection(), 4);
  EXPECT_EQ(stagePreviousSection(), -1);
  EXPECT_EQ(cameraZoneGetArea(), 2);
  EXPECT_EQ(cameraZoneGetSection(), 1);
  EXPECT_EQ(stageSlotZoneArea(), 2);
  EXPECT_EQ(stageSlotZoneSection(), 1);
  EXPECT_EQ(stageZoneDriven(), 1);
  EXPECT_EQ(stageSectionInArea(), 1);

  // The steps build on each other: each starts from the area and section the one before left. A
  // section is the area's first section plus the section word, so words 3 and 2 give 6 + 2 = 8,
  // while 3 and 5 give 11, beyond the ten sections.
  struct Step {
    s32 areaWord, sectionWord;
    s32 area, section;
  } const steps[] = {
      {2, 1, 1, 4},   // the start area is taken, the start section kept
      {3, 2, 2, 8},   // both change
      {0, 2, 2, 8},   // area word 0 ignored
      {7, 0, 2, 6},   // area word 7 ignored; the section still follows
      {3, 10, 2, 6},  // a section word at the count refused
      {3, 5, 2, 6},   // below the count, but 6 + 5 passes the table: refused
      {3, 3, 2, 9},
  };
  for (const Step& s : steps) {
    // The words alone change nothing in the stage state; the next tracked frame reads them.
    cameraZoneSetCurrent(s.areaWord, s.sectionWord);
    stageTrackFrame();
    EXPECT_EQ(stageGetArea(), s.area) << s.areaWord << "/" << s.sectionWord;
    EXPECT_EQ(stageGetSection(), s.section) << s.areaWord << "/" << s.sectionWord;
  }
  // The area stands at 0 until the first tracked frame, so taking the start area is reported as a
  // change from 0 to 1. The start section was already current after registering and gives no call,
  // and neither do the refused steps.
  EXPECT_EQ(Calls("area"), (std::vector<std::pair<s32, s32>>{{1, 0}, {2, 1}}));
  EXPECT_EQ(Calls("section"), (std::vector<std::pair<s32, s32>>{{8, 4}, {6, 8}, {9, 6}}));
  EXPECT_EQ(stagePreviousArea(), 1);
  EXPECT_EQ(stagePreviousSection(), 6);

  stageClearCallbacks();
  EXPECT_EQ(stageZoneDriven(), 0);
  // Without zones the default finders answer no section and area 0.
  stageTrackFrame();
  // Finding no section leaves the last one standing, while the area 0 that was found replaces area
  // 2.
  EXPECT_EQ(stageGetSection(), 9);
  EXPECT_EQ(stageGetArea(), 0);
}

TEST_F(StageStateTest, AStartSectionBeyondTheAreasFindsNoArea) {
  const s32 sizes[6] = {3, 3, 0, 0, 0, 0};
  // The areas cover sections 0 to 5 only, so start section 8 is under the count of ten but belongs
  // to no area. The area word then is 0, which tracking ignores, and the section stays without a
  // hook call.
  stageSetCallbacks(AreaHook, SectionHook, nullptr, nullptr, 10, sizes, 8);
  EXPECT_EQ(cameraZoneGetArea(), 0);
  stageTrackFrame();
  EXPECT_EQ(stageGetArea(), 0);
  EXPECT_EQ(stageGetSection(), 8);
  EXPECT_TRUE(Calls("area").empty());
  EXPECT_TRUE(Calls("section").empty());
}

TEST_F(StageStateTest, ZoneLookupStoresTheFirstMatchingZonesWords) {
  const PlaneVolume all = kit::BoxVolume({0, 0, 0}, {10, 10, 10});
  const PlaneVolume low = kit::BoxVolume({0, 0, 0}, {10, 4, 10});
  // Each zone has the same bounds, and its section word is ten times its area word, so one
  // expected number checks both words.
  auto zone = [&](std::vector<PlaneVolume> volumes, std::vector<PlaneVolume> excluded, s32 area) {
    return kit::ZoneSpec{{0, 0, 0}, {10, 10, 10}, std::move(volumes), std::move(excluded), area, area * 10};
  };
  const CameraZoneTable* primer = kit::WriteZoneTable(arena, {zone({all}, {}, 9)});
  // Zones are tried in table order. One without volumes matches nothing, even with the point
  // inside its bounds, and one whose excluded volume holds the point is passed over: at y = 2 the
  // point is in low, so zone 4 gives way to zone 3.
  struct Case {
    const char* name;
    const CameraZoneTable* table;
    Point3 point;
    s32 area;  // 9: the words kept
  } const cases[] = {
      {"of two the first", kit::WriteZoneTable(arena, {zone({all}, {}, 2), zone({all}, {}, 3)}), {5, 5, 5}, 2},
      {"on the box's bound", kit::WriteZoneTable(arena, {zone({all}, {}, 2)}), {10, 5, 5}, 2},
      {"a zone without volumes", kit::WriteZoneTable(arena, {zone({}, {}, 4), zone({all}, {}, 2)}), {5, 5, 5}, 2},
      {"an excluded volume", kit::WriteZoneTable(arena, {zone({all}, {low}, 4), zone({all}, {}, 3)}), {5, 2, 5}, 3},
      {"outside the excluded one", kit::WriteZoneTable(arena, {zone({all}, {low}, 4)}), {5, 6, 5}, 4},
      {"no match", kit::WriteZoneTable(arena, {zone({all}, {}, 2)}), {50, 5, 5}, 9},
      {"a null table", nullptr, {5, 5, 5}, 9},
      {"an empty table", kit::WriteZoneTable(arena, {}), {5, 5, 5}, 9},
  };
  cameraZoneSetCurrent(5, 7);
  const Point3 centre{5, 5, 5};
  for (const Case& c : cases) {
    // The primer puts 9 and 90 into the slot's words before each case. Without it a case that
    // matches nothing would show the words of the case before, and keeping them could not be told
    // from storing them.
    stageSetPlayerPoint(&centre);
    stageZoneLookup(primer);
    stageSetPlayerPoint(&c.point);
    stageZoneLookup(c.table);
    EXPECT_EQ(stageSlotZoneArea(), c.area) << c.name;
    EXPECT_EQ(stageSlotZoneSection(), c.area * 10) << c.name;
  }
  // The lookup writes the slot's words only; the camera's current words are still those set before
  // the loop.
  EXPECT_EQ(cameraZoneGetArea(), 5);
  EXPECT_EQ(cameraZoneGetSection(), 7);
}

// What the session hooks read and write. The flags are given by a test, while set collects the
// letters of the flags the stage asks for, in order of the calls.
struct Session {
  s32 flags[5] = {};  // A..E
  s32 typeOfScene = 0;
  std::vector<char> set;
  s32 timeUps = 0;
};
// Static, so that hook lambdas without captures can reach it. Tests assign a new Session to clear
// it.
Session& Sess() {
  static Session s;
  return s;
}

class StageTimeTest : public StageStateTest {
 protected:
  void SetUp() override {
    StageStateTest::SetUp();
    Sess() = Session{};
    CharaHooks& h = charaHooks();
    h.sessionFlagA = [] { return Sess().flags[0]; };
    h.sessionFlagB = [] { return Sess().flags[1]; };
    h.sessionFlagC = [] { return Sess().flags[2]; };
    h.sessionFlagD = [] { return Sess().flags[3]; };
    h.sessionFlagE = [] { return Sess().flags[4]; };
    // The setter logs a letter, upper case for a non-zero value and lower case for zero. It leaves
    // flags alone, so the flags a case was given hold for all its frames.
    stageHooks().sessionSetFlagC = [](s32 v) { Sess().set.push_back(v ? 'C' : 'c'); };
    stageHooks().sessionSetFlagD = [](s32 v) { Sess().set.push_back(v ? 'D' : 'd'); };
    stageSetTimeUpHook([] { ++Sess().timeUps; });
  }
};

TEST_F(StageTimeTest, TimeUpSetsTheSceneTypesEndFlagUnlessAnotherIsSet) {
  // Type 2 ends through flag C, the tested types 0 and 5 through flag D. Any other flag already
  // set holds the request back, but the type's own flag does not: type 2 with flag 2 (C) still
  // asks for C.
  struct Case {
    s32 sceneType;
    s32 flagSet;  // -1 none, else 0..4 = A..E
    const char* expected;
  } const cases[] = {
      {2, -1, "C"}, {2, 0, ""}, {2, 1, ""}, {2, 2, "C"}, {2, 3, ""}, {2, 4, ""},   {0, -1, "D"},
      {0, 0, ""},   {0, 1, ""}, {0, 2, ""}, {0, 3, "D"}, {0, 4, ""}, {5, -1, "D"},
  };
  for (const Case& c : cases) {
    // A new Session per case keeps the flag and the letters of one case out of the next.
    Sess() = Session{};
    if (c.flagSet >= 0) Sess().flags[c.flagSet] = 1;
    Scene().type = c.sceneType;
    stageSetTimeLeft(1);
    stageTimerStart();
    stageTrackFrame();
    stageTrackFrame();
    stageTimerStop();
    // The time-up hook runs even in the cases where no end flag is asked for, and once only over
    // the two frames.
    EXPECT_EQ(Sess().timeUps, 1) << c.sceneType << "/" << c.flagSet;
    EXPECT_EQ(std::string(Sess().set.begin(), Sess().set.end()), c.expected) << c.sceneType << "/" << c.flagSet;
    // The time is left at -1 after firing, apart from 0, which stands for no limit.
    EXPECT_EQ(stageGetTimeLeft(), -1);
  }
}

TEST_F(StageTimeTest, NoTimeLimitNeverFiresAndAStoppedTimerDoesNotCount) {
  // The timer has not been started, so this frame is missing from the area count below: 100, not
  // 101.
  stageTrackFrame();
  EXPECT_EQ(stageGetTimeLeft(), 0);
  stageTimerStart();
  for (int i = 0; i < 100; ++i) stageTrackFrame();
  EXPECT_EQ(Sess().timeUps, 0);
  EXPECT_TRUE(Sess().set.empty());
  EXPECT_EQ(stageAreaFrames(0), 100);
  stageTimerStop();
  // With one left, a running timer would be up within two frames; stopped, it neither counts down
  // nor adds to the area's frames.
  stageSetTimeLeft(1);
  stageTrackFrame();
  EXPECT_EQ(stageGetTimeLeft(), 1);
  EXPECT_EQ(stageAreaFrames(0), 100);
}

std::vector<StageTimedEntry*>& Fired() {
  static std::vector<StageTimedEntry*> fired;
  return fired;
}

TEST_F(StageTimeTest, TimedEntriesOfOneTimeFireInOneFrame) {
  Fired().clear();
  // Times are in seconds at 30 frames each, so the entries fall due at frames 30, 30, 60 and 90.
  // The second number is the kind, 0 for the last entry.
  StageTimedEntry* list = kit::WriteTimedList(arena, {{1}, {1}, {2}, {3, 0}});
  stageTimedSetList(list, 0);
  stageTimedSetHook([](StageTimedEntry* e, s32 area) {
    EXPECT_EQ(area, 0);
    Fired().push_back(e);
  });
  EXPECT_EQ(stageTimedList(), list);
  // Far more time than the frames run below, so time-up can't come in between.
  stageSetTimeLeft(10000);
  stageTimerStart();
  // A frame compares the counter before adding to it: the first tests 29 and finds nothing, the
  // second tests 30.
  stageSetAreaFrames(29, 0);
  stageTrackFrame();
  EXPECT_TRUE(Fired().empty());
  stageTrackFrame();  // counter 30
  EXPECT_EQ(Fired(), (std::vector<StageTimedEntry*>{list, list + 1}));
  // These frames test 31 to 60 and reach only the entry of time 2. The two fired before are not
  // fired again.
  for (int i = 0; i < 30; ++i) stageTrackFrame();
  EXPECT_EQ(Fired().size(), 3u);
  EXPECT_EQ(Fired().back(), list + 2);
  // Only in the list's area.
  stageTimedSetList(list, 1);
  stageSetAreaFrames(90, 0);
  stageTrackFrame();
  EXPECT_EQ(Fired().size(), 3u);
}

TEST_F(StageTimeTest, TheLastDueEntryOfKindOne) {
  StageTimedEntry* list = kit::WriteTimedList(arena, {{1}, {1}, {2}, {3, 0}, {9}});
  // The latest entry at or before the counter is returned. At 30 both entries of time 1 are due
  // and the second wins. At 95 the entry due at 90 is skipped because its kind is 0, so entry 2
  // stays until 9 x 30 = 270.
  struct Case {
    s32 frames;
    s32 entry;  // -1 none
  } const cases[] = {{0, -1}, {29, -1}, {30, 1}, {60, 2}, {95, 2}, {269, 2}, {270, 4}};
  for (const Case& c : cases) {
    stageSetAreaFrames(c.frames, 3);
    EXPECT_EQ(stageTimedLastDue(list, 3), c.entry < 0 ? nullptr : list + c.entry) << c.frames;
  }
  // The list's own address serves only as a pointer that is not null, to show which entries the
  // clearing touches.
  for (int k = 0; k < 5; ++k) list[k].object = list;
  stageTimedClear(list);
  EXPECT_EQ(list[0].object, nullptr);
  EXPECT_EQ(list[3].object, list);  // kind 0 keeps its pointer
  EXPECT_EQ(list[4].object, nullptr);
}

// Fields not given here are zero. The angle counts 0x10000 to the full turn, so 0x2000 is 45
// degrees.
ViewRecord View(Point3 p, Vector3 d, s32 angle = 0) {
  ViewRecord v{};
  v.position = p;
  v.direction = d;
  v.angle = angle;
  return v;
}

TEST_F(StageStateTest, WedgesHoldWhatLiesAheadWithinTheirAngle) {
  // Half-angles: near 45 degrees, mid 90, far the view's own angle x 1.5 / 2 (33.75).
  stageSetViewNear(0x1000, 0.0f);
  // The set angle is added to the view's angle x 1.5 before halving: near is (67.5 + 22.5) / 2 =
  // 45 degrees and mid (67.5 + 112.5) / 2 = 90.
  stageSetViewMid(0x5000, 0.0f);
  stageSetViewFar(0, 0.0f);
  const ViewRecord view = View({0, 0, 0}, {0, 0, 1}, 0x2000);
  stageViewSet(&view);
  // The order must match the three expected answers of each case: near, mid, far.
  s32 (*const wedges[3])(const Point3*) = {viewInNear, viewInMid, viewInFar};
  struct Case {
    Point3 point;
    s32 in[3];
  } const cases[] = {
      {{0, 0, 10}, {1, 1, 1}},                             // straight ahead
      {{0, 50, 10}, {1, 1, 1}},                            // height is ignored
      {{0, 0, -10}, {0, 0, 0}},                            // behind
      {{9, 0, 10}, {1, 1, 0}},                             // 42 degrees right: outside far
      {{-9, 0, 10}, {1, 1, 0}},                            // and left
      {{11, 0, 10}, {0, 1, 0}},                            // 48 degrees right: outside near (45)
      {{-11, 0, 10}, {0, 1, 0}},                           // and left
      {{4, 0, 10}, {1, 1, 1}},                             // 22 degrees: inside all
      {{-4, 0, 10}, {1, 1, 1}},  {{10, 0, 1}, {0, 1, 0}},  // almost beside: only mid (90 degrees each side)
  };
  for (const Case& c : cases)
    for (int w = 0; w < 3; ++w)
      EXPECT_EQ(wedges[w](&c.point), c.in[w]) << "wedge " << w << " point " << c.point.x << "," << c.point.z;
}

TEST_F(StageStateTest, ASteepViewPassesEveryWedgeTest) {
  const Point3 behind{0, 0, -100};
  // A direction y of -0.5 or 0.35 counts as steep, and even a point 100 behind the camera passes.
  // At -0.3, further down, the wedges are tested again and the same point fails.
  for (float y : {-0.5f, 0.35f}) {
    const ViewRecord view = View({0, 0, 0}, {0, y, 0.8f}, 0x2000);
    stageViewSet(&view);
    EXPECT_EQ(viewInNear(&behind), 1) << y;
    EXPECT_EQ(viewInMid(&behind), 1) << y;
    EXPECT_EQ(viewInFar(&behind), 1) << y;
  }
  const ViewRecord level = View({0, 0, 0}, {0, -0.3f, 0.95f}, 0x2000);
  stageViewSet(&level);
  EXPECT_EQ(viewInNear(&behind), 0);
}

TEST_F(StageStateTest, TheEventCameraPullsTheApexesBackThreeTimesAsFar) {
  stageSetViewNear(0, 10.0f);
  stageSetViewMid(0, 20.0f);
  stageSetViewFar(0, 0.0f);
  const ViewRecord view = View({1, 2, 3}, {0, 0, 1}, 0x2000);
  const Point3 justBehind{0, 0, -15};  // 18 behind the camera, on its axis
  stageViewSet(&view);
  // The apex lies the set distance behind the camera at z = 3: 3 - 10 = -7 for near and 3 - 20 =
  // -17 for mid. The point at z = -15 is thus behind the near apex but 2 ahead of the mid one.
  EXPECT_FLOAT_EQ(stageWedge(0)->apex.z, -7.0f);
  EXPECT_FLOAT_EQ(stageWedge(1)->apex.z, -17.0f);
  EXPECT_EQ(viewInNear(&justBehind), 0);
  EXPECT_EQ(viewInMid(&justBehind), 1);
  taskSystem.eventCameraMode = 1;
  stageViewSet(&view);
  // The mode matters when the view is set. The wedges keep their apexes afterwards, so it can be
  // put back before they are checked.
  taskSystem.eventCameraMode = 0;
  // Three times the distance: 3 - 30 = -27 and 3 - 60 = -57. A distance of 0 keeps the far apex at
  // the camera.
  EXPECT_FLOAT_EQ(stageWedge(0)->apex.z, -27.0f);
  EXPECT_FLOAT_EQ(stageWedge(1)->apex.z, -57.0f);
  EXPECT_FLOAT_EQ(stageWedge(2)->apex.z, 3.0f);
  EXPECT_EQ(viewInNear(&justBehind), 1);
}

TEST_F(StageStateTest, RangesAreKeptSquaredAndResetTo500) {
  // 500 squared, the state after the reset in SetUp. The ahead distance next to it is kept as
  // given, not squared.
  EXPECT_FLOAT_EQ(stageWedge(1)->rangeSq, 250000.0f);
  EXPECT_FLOAT_EQ(stageWedge(1)->ahead, 300.0f);
  stageSetRangeMid(30.0f, 7.0f);
  EXPECT_FLOAT_EQ(stageWedge(1)->rangeSq, 900.0f);
  EXPECT_FLOAT_EQ(stageWedge(1)->ahead, 7.0f);
  stageStateReset();
  EXPECT_FLOAT_EQ(stageWedge(1)->rangeSq, 250000.0f);
}

TEST_F(StageStateTest, TheListenerHearsTheViewLastHandedToStageViewSet) {
  // Checks the copy made at static initialization, since the record itself may by now hold another
  // test's view.
  for (float v : kListenerAtStart) EXPECT_EQ(v, 0.0f);
  stageServices().stageViewRecord = stageViewRecordFloats;
  const ViewRecord view = View({1, 2, 3}, {0.6f, 0, 0.8f}, 0x2000);
  stageViewSet(&view);
  const float* floats = stageServices().stageViewRecord();
  const float expected[6] = {1, 2, 3, 0.6f, 0, 0.8f};
  for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(floats[k], expected[k]) << k;
  const Point3 p{4, 2, 7};
  // From the view at (1, 2, 3) the point is 3 away in x and 4 in z, and the result stays squared.
  EXPECT_FLOAT_EQ(stageDistToViewSq(&p), 9.0f + 16.0f);
  stageServices().stageViewRecord = nullptr;
  // The display view is the main view record while no camera task gives one.
  EXPECT_EQ(stageDisplayView(), stageMainView());
}

TEST_F(StageStateTest, TheDisplayViewIsTheSkaterCamerasOutputViewWhileItRuns) {
  auto idle = [](TaskRecord*) {};
  // Another task 1 (a boot screen's camera) gives no view of its own.
  TaskRecord* other = taskCreateCamera(nullptr, idle, nullptr, nullptr, nullptr, sizeof(CameraTask));
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(stageDisplayView(), stageMainView());
  taskKill(other);
  taskExecFrame();
  // This task differs from the one before only in its exec function, so cameraExec is what makes
  // the display view come from the task.
  TaskRecord* camera = taskCreateCamera(nullptr, cameraExec, nullptr, nullptr, nullptr, sizeof(CameraTask));
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(stageDisplayView(), &reinterpret_cast<CameraTask*>(camera)->outputView);
}

TEST_F(StageStateTest, SectionVisibility) {
  const StageSection* table =
      kit::WriteSectionTable(arena, {{{2, 3}, kit::PassCounts({1, 2, 0})}, {{}, 0}, {{0}, kit::PassCounts({1})}});
  const s32 sizes[6] = {3, 0, 0, 0, 0, 0};
  stageSetCallbacks(nullptr, nullptr, table, nullptr, 3, sizes, 0);
  // Each pass has four bits of the word, pass 0 the lowest: counts 1 and 2 give 1 + 2 x 16 = 0x21.
  // An index at the section count gives 0.
  EXPECT_EQ(stageSectionWord(0), 0x21u);
  EXPECT_EQ(stageSectionWord(3), 0u);
  struct Case {
    // A pass's count says how many entries from the front of the visible list it draws. Section 0
    // lists 2 and 3: pass 0 takes only 2, pass 1 both, pass 2 none. A section sees itself whatever
    // its list, the pass or the count say, but a negative section sees nothing.
    s32 a, b, pass;  // pass -2: stageSectionVisible
    s32 expected;
  } const cases[] = {
      {-1, -1, -2, 0}, {-1, 2, -2, 0}, {1, 1, -2, 1}, {0, 2, -2, 1}, {0, 3, -2, 1},
      {0, 1, -2, 0},   {1, 0, -2, 0},  {5, 5, -2, 1}, {5, 0, -2, 0}, {3, 0, -2, 0},  // a at or beyond the count
      {0, 2, 0, 1},    {0, 3, 0, 0},   {0, 3, 1, 1},  {0, 2, 2, 0},  {2, 0, 0, 1},
      {-1, 0, 0, 0},   {1, 1, 9, 1},   {0, 2, 8, 0},  {0, 2, -1, 0}, {4, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const s32 got = c.pass == -2 ? stageSectionVisible(c.a, c.b) : stageSectionVisibleInPass(c.a, c.b, c.pass);
    EXPECT_EQ(got, c.expected) << c.a << " " << c.b << " pass " << c.pass;
  }
  // Indices and passes out of range are answered with 0 quietly, without a report.
  EXPECT_TRUE(asserts.empty());
}

TEST_F(StageStateTest, AVisibleListOutsideTheImageIsAbsentAndReportedOnce) {
  StageSection* table = kit::WriteSectionTable(arena, {{{1}}, {{0}}});
  // An address below the image, so the list counts as absent and section 0 sees only itself.
  table[0].visible = reinterpret_cast<const s32*>(0x1000);
  stageSetCallbacks(nullptr, nullptr, table, nullptr, 2, nullptr, 0);
  EXPECT_EQ(stageSectionVisible(0, 1), 0);
  EXPECT_EQ(stageSectionVisible(0, 1), 0);
  EXPECT_EQ(stageSectionVisible(1, 0), 1);
  EXPECT_EQ(asserts.size(), 1u);
}

TEST_F(StageStateTest, AVisibleListIsWalkedNoFurtherThanTheSectionCount) {
  // Section 0's list repeats itself past the two sections there are, as a list without its end would.
  StageSection* table = kit::WriteSectionTable(arena, {{{1, 1, 1, 5}}, {{0}}});
  stageSetCallbacks(nullptr, nullptr, table, nullptr, 2, nullptr, 0);
  // With two sections the walk reads two entries, 1 and 1. The 5 in the fourth place is not
  // reached, so asking for it gives 0.
  EXPECT_EQ(stageSectionVisible(0, 1), 1);
  EXPECT_EQ(stageSectionVisible(0, 5), 0);
}

TEST_F(StageStateTest, VolumeTestsAndDistances) {
  // A unit cube: corners 0-3 the bottom face, 4-7 above them.
  const Point3 c[8] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}};
  const Point3 inside{0.5f, 0.5f, 0.5f}, onFace{1, 0.5f, 0.5f}, outside{1.5f, 0.5f, 0.5f};
  // A sum of 2 means both points were found: a point on a face counts as inside.
  EXPECT_EQ(stagePointInBlock(c, &inside) + stagePointInBlock(c, &onFace), 2);
  EXPECT_EQ(stagePointInBlock(c, &outside), 0);
  const float sphere[4] = {0, 0, 0, 2};
  const Point3 near{1, 1, 1}, edge{2, 0, 0};
  EXPECT_EQ(stagePointInSphere(sphere, &near), 1);
  // The fourth float is the radius. The point at distance 2 lies exactly on the surface and is
  // outside, unlike a point on a block's face.
  EXPECT_EQ(stagePointInSphere(sphere, &edge), 0);

  const Point3 player{1, 2, 3};
  const Vector3 velocity{0, 0, 4};
  stageSetPlayerPoint(&player);
  stageSetPlayerMotion(&velocity, 4.0f);
  EXPECT_FLOAT_EQ(stageDistToPlayerSq(&near), 1.0f + 4.0f);
  EXPECT_FLOAT_EQ(stagePlayerVelocity()->z, 4.0f);
  EXPECT_FLOAT_EQ(stagePlayerSpeed(), 4.0f);
  const PlaneRecord plane{{0, 0, 1}, {0, 0, 1}};
  // The player at z = 3 is 2 in front of the plane through z = 1 that faces +z.
  EXPECT_FLOAT_EQ(stagePlayerAhead(&plane), 2.0f);
  EXPECT_EQ(stageDrawSwitchA() + stageDrawSwitchB() + stageDrawSwitchC(), 3);
}

TEST_F(StageStateTest, ResetStartsAtTheScenesStartAndClearsTheTables) {
  Scene().startPos = {7, 8, 9};
  // Everything set from here to the reset differs from its reset value, so each check below shows
  // the reset at work.
  StagePlacementTables tables{};
  ObjectNode* models[1] = {};
  tables.models = models;
  stageSetPlacementTables(&tables);
  stageSetPlacementFloat(2.5f);
  stageSetOverlayTextures(reinterpret_cast<TextureList*>(&tables));
  stageSetSection(12);
  stageStateReset();
  EXPECT_FLOAT_EQ(stagePlayerPoint()->y, 8.0f);
  // After the reset there is still a tables record to read through; it is the pointer in it that
  // is null.
  EXPECT_EQ(stagePlacementTables()->models, nullptr);
  EXPECT_EQ(stagePlacementFloat(), 0.0f);
  EXPECT_EQ(stageOverlayTextures(), nullptr);
  EXPECT_EQ(stageGetSection(), -1);
  EXPECT_EQ(stageGetArea(), 0);
  EXPECT_EQ(stagePreviousArea(), 5);
  EXPECT_EQ(stageGetTimeLeft(), 0);
  EXPECT_EQ(stageTimerRunning(), 0);
}

TEST_F(StageStateTest, TheSkySetsItsDrawStateAndLeavesTheMatrixAsItWas) {
  // All model pointers are null, so only the draw state and the matrix stack are left to check.
  stageSetModels(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0x100, 0x200, 77);
  // Cleared first, so that the values found afterwards must come from stageDrawSky.
  kpSet3DControl(0);
  kpSetMaterialOverride(0, 0);
  // Moves the matrix off its current value, so that a sky that reset it instead of restoring it
  // would be noticed.
  kpTranslate(nullptr, 5, 6, 7);
  Matrix44 before;
  kpGetMatrix(&before);
  const s32 depth = kpMatrixStack().depth;
  stageDrawSky();
  EXPECT_EQ(kpGet3DControl(), 0x800u);
  EXPECT_EQ(kpGetMaterialOverrideMask(), 0xFFFFFFFFu);
  EXPECT_EQ(kpGetMaterialOverrideValue(), 0x700u);
  Matrix44 after;
  kpGetMatrix(&after);
  EXPECT_EQ(kpMatrixStack().depth, depth);
  // Compared exactly: a matrix restored from the stack is the same bit for bit, while one moved
  // back by arithmetic might not be.
  for (int k = 0; k < 16; ++k) EXPECT_EQ(after.m[k], before.m[k]) << k;
  stageDrawSkyFixed();
  EXPECT_EQ(kpMatrixStack().depth, depth);
}

}  // namespace
}  // namespace stagetest
