/*
 * Reads scene and stage records through their getters, out of a memory image the tests fill
 * themselves. Records are built with the kit's file writers, copied to the fixed list addresses,
 * and then reached by position: a select function walks to a record, and the getters answer from
 * the one it left current. That current position is shared by the scene getters, and a second one
 * by the stage getters, so the image has to be mapped before either is touched. The later tests
 * add the area hook, which steers the restart data, and the audio hook, which reads the stage.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "BRANKEL/dvSystem.h"
#include "BRANKEL/sound_driver.h"
#include "FRAMEWORK/audio_playback.h"
#include "HOST/base/memory.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "kit/audio_rig.h"
#include "kit/record_lists.h"
#include "kit/reports.h"
#include "task_fixture.h"

namespace {

using kit::ConsolePointer;

// The area that the restart test's hook answers. It sits at namespace scope so that the hook can
// be a lambda without captures and the test can still change the area between calls.
s32 g_area = 0;

class SceneRecordTest : public tasktest::TaskTest {
 protected:
  void SetUp() override {
    TaskTest::SetUp();
    ASSERT_TRUE(dvMapMemory());
    // Zeroes the start of the lists, so a test that places no file, such as the audio one, works
    // on a record of zeros and not on leftovers.
    std::memset(ImagePtr(kSceneListAddress), 0, 0xC000);
    // Both positions go back to 0, and only after the image is mapped. Several tests read a record
    // without selecting first and count on this.
    sceneRecordSelect(0);
    stageRecordSelect(0);
    g_area = 0;
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp: the image goes before the task system it was mapped on
    // top of.
    dvUnmapMemory();
    TaskTest::TearDown();
  }
  // A scene list of n records whose stage word is 10 + i.
  static void PlaceScenes(u32 n) {
    kit::SceneListFile file(n, kit::kSceneListConsole);
    for (u32 i = 0; i < n; ++i) file[i].stage = static_cast<s32>(10 + i);
    // Only the image changes here, not the current position, so a test can swap the list under a
    // selection.
    kit::PlaceInImage(kSceneListAddress, file.Bytes());
  }
};

TEST_F(SceneRecordTest, SelectionWalksTheListAndKeepsItPastTheEnd) {
  PlaceScenes(3);
  EXPECT_EQ(sceneRecordStage(), 10) << "position 0 is current";
  EXPECT_EQ(sceneRecordSelect(2), 1);
  EXPECT_EQ(sceneRecordIndex(), 2);
  EXPECT_EQ(sceneRecordStage(), 12);
  struct Case {
    s32 n;
  };
  // 3 is the first position past a list of three, and -1 and 0x7FFFFFFF are the extremes. A
  // refused select answers 0 and leaves the selection alone, so index 2 and stage 12 must survive
  // all four.
  for (s32 n : {3, 4, -1, 0x7FFFFFFF}) {
    EXPECT_EQ(sceneRecordSelect(n), 0) << n;
    EXPECT_EQ(sceneRecordIndex(), 2) << n;
    EXPECT_EQ(sceneRecordStage(), 12) << n;
  }
  // Records link forward through next, yet going back from 2 to 1 has to work, and the refusals
  // before it must not have spoiled the list.
  EXPECT_EQ(sceneRecordSelect(1), 1);
  EXPECT_EQ(sceneRecordStage(), 11);

  // The stage records keep the same contract with their own position: record 0 is current without
  // a select (40), 1 is accepted (41), and 2, one past the end, is refused with 41 still current.
  kit::MissionSetFile set(2, kit::kMissionSetConsole);
  set[0].value4 = 40;
  set[1].value4 = 41;
  kit::PlaceInImage(kMissionSetAddress, set.Bytes());
  EXPECT_EQ(stageRecordValue4(), 40);
  EXPECT_EQ(stageRecordSelect(1), 1);
  EXPECT_EQ(stageRecordValue4(), 41);
  EXPECT_EQ(stageRecordSelect(2), 0);
  EXPECT_EQ(stageRecordIndex(), 1);
  EXPECT_EQ(stageRecordValue4(), 41);
}

TEST_F(SceneRecordTest, NextPointerOutsideTheImageEndsTheList) {
  struct Case {
    const char* what;
    u32 next;
  };
  // Values for the first record's next pointer. The third begins inside the image but has only
  // 0x80 = 128 bytes before the end at 0x21000000, while a record has fields at offset 232, so a
  // check of the start address alone would let it through.
  const Case cases[] = {
      {"an untranslated console address", 0x8CDE00F0u},
      {"a small number", 0x100},
      {"past the image's end", ImageAddress(0x20FFFF80)},
      {"off a 4-byte boundary", ImageAddress(kSceneListAddress + 242)},
  };
  for (const Case& c : cases) {
    // The list is placed afresh for each case, since the case before overwrote the link. Apart
    // from that one pointer the list is good, so the refusal can only come from it.
    PlaceScenes(2);
    ImagePtr<SceneRecord>(kSceneListAddress)->next = ConsolePointer<SceneRecord>(c.next);
    EXPECT_EQ(sceneRecordSelect(1), 0) << c.what;
    EXPECT_EQ(sceneRecordIndex(), 0) << c.what;
  }
  // A list whose record names itself ends where no list could go on.
  SceneRecord* head = ImagePtr<SceneRecord>(kSceneListAddress);
  head->next = head;
  // A record linked to itself never yields a bad pointer, so only a limit on the number of steps
  // can end the walk. 70000 lies beyond that limit and 5 below it.
  EXPECT_EQ(sceneRecordSelect(70000), 0);
  EXPECT_EQ(sceneRecordSelect(5), 1) << "the looping list has as many records as asked for";
}

TEST_F(SceneRecordTest, EveryGetterReadsItsField) {
  kit::SceneListFile file(2, kit::kSceneListConsole);
  SceneRecord& r = file[1];
  s32* words = reinterpret_cast<s32*>(&r);
  // Fills record 1 so that a word's value tells its own byte offset: the word at 8 holds 1008. A
  // getter reading the wrong field then fails with a number that names the field it read. Record 0
  // is left alone because its next pointer leads here.
  for (u32 i = 0; i < sizeof(SceneRecord) / 4; ++i) words[i] = static_cast<s32>(1000 + 4 * i);
  // Real floats replace the pattern at offsets 112 to 123, so y can be checked as 2.0. The mission
  // set word holds 1016, not 12, so the fixed start of set 12 does not replace them.
  r.startPos = {1.0f, 2.0f, 3.0f};
  kit::PlaceInImage(kSceneListAddress, file.Bytes());
  ASSERT_EQ(sceneRecordSelect(1), 1);
  auto at = [](u32 offset) { return static_cast<s32>(1000 + offset); };
  struct Case {
    const char* name;
    std::function<s32()> get;
    u32 offset;
  };
  // Turns a pointer answer into a number for comparison. The pointers hold pattern values such as
  // 1044 and must not be followed.
  auto word = [](void* p) { return static_cast<s32>(reinterpret_cast<uintptr_t>(p)); };
  const Case cases[] = {
      {"Value4", sceneRecordValue4, 4},
      {"Stage", sceneRecordStage, 8},
      {"Progress", sceneRecordProgress, 12},
      {"MissionSet", sceneRecordMissionSet, 16},
      {"Type", sceneRecordType, 20},
      {"Category", sceneRecordCategory, 24},
      {"Setting28", sceneRecordSetting28, 28},
      {"Rival", sceneRecordRival, 32},
      {"SpecialGraffiti", sceneRecordSpecialGraffiti, 36},
      {"Flags", sceneRecordFlags, 40},
      {"RankTable", [&] { return word(sceneRecordRankTable()); }, 44},
      {"GroupTable", [&] { return word(sceneRecordGroupTable()); }, 48},
      {"PlaceList0", [&] { return word(sceneRecordPlaceList0()); }, 52},
      {"PlaceList1", [&] { return word(sceneRecordPlaceList1()); }, 56},
      {"PlaceList2", [&] { return word(sceneRecordPlaceList2()); }, 60},
      {"PlaceList3", [&] { return word(sceneRecordPlaceList3()); }, 64},
      {"PlaceList4", [&] { return word(sceneRecordPlaceList4()); }, 68},
      {"PlaceList5", [&] { return word(sceneRecordPlaceList5()); }, 72},
      {"PlaceList6", [&] { return word(sceneRecordPlaceList6()); }, 76},
      {"RouteList", [&] { return word(sceneRecordRouteList()); }, 80},
      {"CommandsA", [&] { return word(sceneRecordCommandsA()); }, 84},
      {"CommandsB", [&] { return word(sceneRecordCommandsB()); }, 88},
      {"Commands", [&] { return word(sceneRecordCommands()); }, 92},
      {"ObjectGroups", [&] { return word(sceneRecordObjectGroups()); }, 96},
      {"GroupList0", [&] { return word(sceneRecordGroupList0()); }, 100},
      {"GroupList1", [&] { return word(sceneRecordGroupList1()); }, 104},
      {"GroupList2", [&] { return word(sceneRecordGroupList2()); }, 108},
      {"IntroMode", sceneRecordIntroMode, 160},
      {"AreaIndex", sceneRecordAreaIndex, 212},
      {"IntroEvent", sceneRecordIntroEvent, 216},
      {"Value220", sceneRecordValue220, 220},
      {"AreaFlags", sceneRecordAreaFlags, 224},
      {"Time", sceneRecordTime, 228},
      {"TutorialSteps", [&] { return word(sceneRecordTutorialSteps()); }, 232},
  };
  for (const Case& c : cases) EXPECT_EQ(c.get(), at(c.offset)) << c.name;
  // The address getters answer places inside the current record.
  const u8* record = ImagePtr(kSceneListAddress + sizeof(SceneRecord));
  EXPECT_EQ(reinterpret_cast<u8*>(sceneRecordIntroPoint()), record + 136);
  EXPECT_EQ(reinterpret_cast<u8*>(sceneRecordIntroPoint2()), record + 148);
  EXPECT_EQ(reinterpret_cast<u8*>(sceneRecordStartPos()), record + 112);
  EXPECT_EQ(reinterpret_cast<u8*>(sceneRecordStartAngle()), record + 124);
  EXPECT_EQ(sceneRecordStartPos()->y, 2.0f);
  // These four fields hold the address of a table, and the getter adds 12 bytes per area: area 2
  // of the table at 1188 gives 1188 + 24 = 1212. Just the address is compared, as no table lies
  // there.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(sceneRecordAreaPos(2)), uintptr_t(at(188)) + 24);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(sceneRecordAreaAngle(1)), uintptr_t(at(192)) + 12);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(sceneRecordAreaPosB(0)), uintptr_t(at(196)));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(sceneRecordAreaAngleB(3)), uintptr_t(at(200)) + 36);

  kit::MissionSetFile set(1, kit::kMissionSetConsole);
  s32* stageWords = reinterpret_cast<s32*>(&set[0]);
  // The same pattern with base 7000, so a stage getter that answered from the scene record would
  // show up as a number in the 1000s.
  for (u32 i = 0; i < sizeof(StageRecord) / 4; ++i) stageWords[i] = static_cast<s32>(7000 + 4 * i);
  std::vector<u8> bytes = set.Bytes(false);
  std::memcpy(ImagePtr(kMissionSetAddress), bytes.data(), bytes.size());
  auto st = [](u32 offset) { return static_cast<s32>(7000 + offset); };
  const Case stageCases[] = {
      {"Value4", stageRecordValue4, 4},
      {"Value8", stageRecordValue8, 8},
      {"Value12", stageRecordValue12, 12},
      {"AreaGroupsA", [&] { return word(stageRecordAreaGroupsA()); }, 16},
      {"AreaGroupsB", [&] { return word(stageRecordAreaGroupsB()); }, 20},
      {"SpawnTable", [&] { return word(stageRecordSpawnTable()); }, 24},
      {"PathTable", [&] { return word(stageRecordPathTable()); }, 28},
      {"EventTable", [&] { return word(stageRecordEventTable()); }, 32},
      {"RouteTable", [&] { return word(stageRecordRouteTable()); }, 36},
      {"WalkTable", [&] { return word(stageRecordWalkTable()); }, 40},
      {"AreaTableA", [&] { return word(stageRecordAreaTableA()); }, 44},
      {"SwapTable", [&] { return word(stageRecordSwapTable()); }, 48},
      {"AreaTableB", [&] { return word(stageRecordAreaTableB()); }, 52},
      {"AreaLists", [&] { return word(stageRecordAreaLists()); }, 56},
      {"SpotLists", [&] { return word(stageRecordSpotLists()); }, 60},
      {"AreaLists2", [&] { return word(stageRecordAreaLists2()); }, 64},
      {"ObjectTable", [&] { return word(stageRecordObjectTable()); }, 68},
      {"Value72", stageRecordValue72, 72},
      {"Value76", stageRecordValue76, 76},
  };
  for (const Case& c : stageCases) EXPECT_EQ(c.get(), st(c.offset)) << c.name;
}

TEST_F(SceneRecordTest, CountGettersStopAtTheFirstZeroWord) {
  kit::MissionSetFile set(1, kit::kMissionSetConsole);
  // Three entries, the 0 word, then another entry: a count of 3 proves that counting stops at the
  // first 0 and does not go on to the fifth word. The second table starts with 0 and counts as
  // empty, as does a null table pointer.
  const u32 three = set.PlaceWords({0x8CDE6800u, 0x8CDE6804u, 0x8CDE6808u, 0, 0x8CDE6800u});
  const u32 none = set.PlaceWords({0, 0x8CDE6800u});
  StageRecord& r = set[0];
  r.spawnTable = ConsolePointer<void*>(three);
  r.pathTable = ConsolePointer<void*>(none);
  r.eventTable = nullptr;
  r.routeTable = ConsolePointer<void*>(three);
  r.walkTable = ConsolePointer<void*>(none);
  r.swapTable = ConsolePointer<void*>(three);
  r.objectTable = nullptr;
  kit::PlaceInImage(kMissionSetAddress, set.Bytes());
  struct Case {
    const char* name;
    s32 (*count)();
    s32 want;
  };
  const Case cases[] = {
      {"Spawn", stageRecordSpawnCount, 3},   {"Path", stageRecordPathCount, 0}, {"Event", stageRecordEventCount, 0},
      {"Route", stageRecordRouteCount, 3},   {"Walk", stageRecordWalkCount, 0}, {"Swap", stageRecordSwapCount, 3},
      {"Object", stageRecordObjectCount, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.count(), c.want) << c.name;
  // A table that runs to the image's end without a 0 word ends there.
  u32* last = ImagePtr<u32>(0x20FFFFF8);
  // The table starts 8 bytes before the image's end, which leaves room for exactly two words, both
  // nonzero.
  last[0] = last[1] = 1;
  stageRecordCurrent()->objectTable = reinterpret_cast<void**>(last);
  EXPECT_EQ(stageRecordObjectCount(), 2);
  // A table word that the relocation left as stored (no console address) names no table.
  kit::RecordedReports().Clear();
  stageRecordCurrent()->objectTable = reinterpret_cast<void**>(uintptr_t{0x00001234});
  EXPECT_EQ(stageRecordObjectCount(), 0);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("stage table inside the image"));
}

TEST_F(SceneRecordTest, MissionSetTwelveHasAFixedStart) {
  kit::SceneListFile file(1, kit::kSceneListConsole);
  file[0].startPos = {1.0f, 2.0f, 3.0f};
  file[0].startAngle = {10, 20, 30};
  // Set 11 is the control: its record's own start comes back unchanged. For 12 the whole position
  // is replaced, but only y of the angle becomes 0, while x and z keep 10 and 30. The file is
  // placed again on each pass.
  for (s32 set : {11, 12}) {
    file[0].missionSet = set;
    kit::PlaceInImage(kSceneListAddress, file.Bytes());
    const Point3 p = *sceneRecordStartPos();
    const AngleTriple a = *sceneRecordStartAngle();
    if (set == 12) {
      EXPECT_EQ(p.x, 225.63025f);
      EXPECT_EQ(p.y, -415.00012f);
      EXPECT_EQ(p.z, 720.42914f);
      EXPECT_EQ(a.x, 10);
      EXPECT_EQ(a.y, 0);
      EXPECT_EQ(a.z, 30);
      EXPECT_EQ(sceneRecordCurrent()->startPos.x, 225.63025f) << "written into the record";
    } else {
      EXPECT_EQ(p.x, 1.0f);
      EXPECT_EQ(a.y, 20);
    }
  }
}

TEST_F(SceneRecordTest, RestartDataFollowsTheCurrentArea) {
  kit::SceneListFile file(1, kit::kSceneListConsole);
  // Four areas of three 4-byte values, 48 bytes a table. The values tell area and table apart:
  // area 2 is (2, 20, 200) in the first position table and (-2, 5, 6) in the second.
  std::vector<u8> pos(48), angles(48), posB(48), anglesB(48);
  for (u32 i = 0; i < 4; ++i) {
    const float p[3] = {float(i), float(10 * i), float(100 * i)};
    std::memcpy(&pos[12 * i], p, 12);
    const float q[3] = {float(-1.0 * i), 5.0f, 6.0f};
    std::memcpy(&posB[12 * i], q, 12);
    const s32 a[3] = {s32(i), s32(2 * i), s32(3 * i)};
    std::memcpy(&angles[12 * i], a, 12);
    const s32 b[3] = {-s32(i), 0, 0};
    std::memcpy(&anglesB[12 * i], b, 12);
  }
  SceneRecord& r = file[0];
  r.areaPos = ConsolePointer<Point3>(file.Place(pos));
  r.areaAngle = ConsolePointer<AngleTriple>(file.Place(angles));
  r.areaPosB = ConsolePointer<Point3>(file.Place(posB));
  r.areaAngleB = ConsolePointer<AngleTriple>(file.Place(anglesB));
  // Stored values that occur in none of the tables, so it shows whether an answer came from the
  // record or was copied from a table.
  r.restartPos = {7.0f, 8.0f, 9.0f};
  r.restartAngle = {1, 1, 1};
  kit::PlaceInImage(kSceneListAddress, file.Bytes());
  taskHooks().stageGetArea = [] { return g_area; };
  g_area = 2;

  EXPECT_EQ(sceneRecordRestartPos()->x, 7.0f) << "without the area task the stored position stays";
  EXPECT_EQ(sceneRecordRestartAngle()->y, 1);
  // Task 98 is the area task; once it exists the getters follow the area. Area 2 gives y = 10 * 2
  // = 20 and angle z = 3 * 2 = 6, and the answer is still the record's own restartPos, now
  // overwritten.
  tasktest::Make(98);
  EXPECT_EQ(sceneRecordRestartPos(), &sceneRecordCurrent()->restartPos);
  EXPECT_EQ(sceneRecordRestartPos()->y, 20.0f);
  EXPECT_EQ(sceneRecordRestartAngle()->z, 6);
  // Type 2 switches to the second pair of tables, where area 3 has x = -3 for position and angle.
  sceneRecordCurrent()->type = 2;
  g_area = 3;
  EXPECT_EQ(sceneRecordRestartPos()->x, -3.0f);
  EXPECT_EQ(sceneRecordRestartAngle()->x, -3);
  // With the hook empty the area is 0.
  taskHooks().stageGetArea = nullptr;
  EXPECT_EQ(sceneRecordRestartPos()->y, 5.0f);
  EXPECT_EQ(sceneRecordRestartAngle()->x, 0);
  EXPECT_TRUE(kit::RecordedReports().assertions.empty());
  // A table that does not lie inside the image is not read.
  sceneRecordCurrent()->areaPosB = nullptr;
  // The type is still 2, so the null table is the one wanted. 42 is a fresh value that must come
  // back untouched, along with a report.
  sceneRecordCurrent()->restartPos.x = 42.0f;
  EXPECT_EQ(sceneRecordRestartPos()->x, 42.0f);
  EXPECT_FALSE(kit::RecordedReports().assertions.empty());
}

TEST_F(SceneRecordTest, TheAudioLayerReadsTheStageThroughItsHook) {
  kit::AudioRig rig;
  rig.Start();
  rig.WaitLoader();
  SoundTransfer t{};
  SoundDriverRequest(&t, kTagMidiBank, 0, 68);  // the stage's menu set
  SetSceneStageHook(sceneRecordStage);
  // Stage 1 must leave the request flags at 0. Stage 0 then starts the same sound, which proves
  // that the silence came from the stage and not from a missing bank.
  for (s32 stage : {1, 0}) {
    ImagePtr<SceneRecord>(kSceneListAddress)->stage = stage;
    // Cleared before playing, so a start flag seen below was set by this MidPlay.
    AudioPlayback::MidiRequestRecord(2).flags.store(0);
    AudioPlayback::MidPlay(2, 0, 1);
    // Stage data set 1 keeps this sound silent.
    EXPECT_EQ(AudioPlayback::MidiRequestRecord(2).flags.load(), stage == 1 ? 0 : kRequestStart) << stage;
  }
}

}  // namespace
