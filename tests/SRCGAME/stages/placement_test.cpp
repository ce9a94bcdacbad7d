// The placement dispatcher under the stage rig: a module column that runs it as modules 0 to 5 do (set-up,
// exec every frame, end, exit), kit-made placement lists in the image, and the hook entries recorded.
#include "SRCGAME/stages/placement.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/taskIdPool.h"
#include "SRCGAME/stages/areaTask.h"
#include "SRCGAME/stages/stageHooks.h"
#include "kit/placement_writer.h"
#include "kit/stage_rig.h"
#include "kit/stage_writer.h"
#include "stage_calls.h"

namespace {

using kit::Command;
using kit::CommandRef;
using kit::StageRig;

// Column 3 of the mode table is borrowed for the dispatcher hooks. Tests that call Run() without a
// number start it; a test that passes 6 to the rig gets a column the fixture leaves alone.
constexpr s32 kDispatcherModule = 3;

// The log is a function static and outlives a single test, so the fixture's constructor empties it
// before each one.
std::vector<std::string>& HandlerLog() {
  static std::vector<std::string> log;
  return log;
}

// Plays the part of the handler that command 9 calls. It must leave the object it makes in the
// command's word at byte 28, because the kill, start and take-down tests look for it there.
void Handler(PlacementWord* parameters) {
  HandlerLog().push_back("handler");
  // The handler is handed the address of the words after the command number; stepping back 4 bytes
  // gives the command itself, so that word() offsets count from its start.
  PlacementCommand* c = reinterpret_cast<PlacementCommand*>(reinterpret_cast<u8*>(parameters) - 4);
  // The object is created below the motion actor task, so it is freed with that parent; the
  // take-down tests depend on this.
  c->word(28).p = taskCreate(
      taskGet(kTaskIdMotionActors), [](TaskRecord*) {}, nullptr, nullptr, nullptr, 108, taskFindFreeId(1181, 1244), 0);
}

// Replaces the four entries of one column in the global mode table. The lambdas capture nothing
// and use the comma operator to run a placement function and still return a number: -1 from exec,
// 0 from the other three.
void UseDispatcherColumn() {
  AreaModeTable& t = areaModeTable();
  const s32 m = kDispatcherModule;
  t.setup[m] = [](TaskRecord* a) { return placementSetup(a, Handler), 0; };
  t.exec[m] = [](TaskRecord* a) { return placementExec(a), -1; };
  t.end[m] = [](TaskRecord* a) { return placementEnd(a), 0; };
  t.exit[m] = [](TaskRecord* a) { return placementExit(a), 0; };
}

// Command 20 passes its first word to stageRunnerSetScene. Tests give each command list its own
// number there and read from this result which lists fired, in order and with repeats.
std::vector<s32> Scenes() {
  std::vector<s32> out;
  for (const kit::RigCall& c : StageRig::Calls("stageRunnerSetScene")) out.push_back(static_cast<s32>(c.args[0]));
  return out;
}

TaskRecord* T(const PlacementWord& w) { return static_cast<TaskRecord*>(w.p); }
// A kill only sets a flag, and the task stays readable until a later frame frees it. Tests
// therefore check the flag straight after a command, before they run another frame. Null counts as
// not flagged.
bool Flagged(TaskRecord* t) { return t && (t->flags & kTaskKill); }

// Common ground for the dispatcher tests. Scene and stage records must be filled before Run(),
// whose first frame reads them; run-time words inside commands must be set after it, because the
// set-up clears them.
class PlacementTest : public testing::Test {
 protected:
  // The rig member is already built when this body runs. The answers are reset before fake is set,
  // so no value from an earlier test survives.
  PlacementTest() {
    stagetest::Answer() = {};
    stagetest::Answer().fake = true;
    HandlerLog().clear();
    UseDispatcherColumn();
  }
  // The mode table and the answers are global, so both are put back here. This body runs before
  // the rig member is destroyed, so the rig is torn down with the built-in table in place.
  ~PlacementTest() override {
    areaModeTable() = areaModeTableBuiltIn();
    stagetest::Answer() = {};
  }
  SceneRecord& Scene() { return rig.Scene(); }
  StageRecord& Stage() { return rig.Stage(); }
  // Copies the commands into the rig's arena and returns the copy. Tests must keep this pointer,
  // since the dispatcher writes its run-time words there and not into the vector passed in.
  PlacementCommand* Cmds(const std::vector<PlacementCommand>& list) { return kit::WriteCommands(rig.arena, list); }
  // A stage record table of n distinct entries (0-ended).
  void** Table(s32 n) {
    // Each entry gets its own 16 bytes, so a recorded pointer argument tells which index was used.
    // The contents are not meant to be read.
    std::vector<void*> entries;
    for (s32 i = 0; i < n; ++i) entries.push_back(rig.arena.Bytes(16));
    return kit::WritePointers(rig.arena, entries);
  }
  // Starts the dispatcher's area and runs its set-up frame.
  TaskRecord* Run(s32 module = kDispatcherModule) {
    // Start makes the area task and the one frame after it performs the set-up, including the
    // scene's set-up command list. Objects made by that list can be read from their command words
    // as soon as this returns.
    TaskRecord* area = rig.Start(module);
    EXPECT_NE(area, nullptr);
    rig.Frame();
    return area;
  }
  // Makes a task that does nothing, for tests that need a certain id to exist or a pointer to a
  // live task. A negative id picks a free one from 669 to 1180.
  TaskRecord* Plain(TaskId parent, TaskId id = -1) {
    if (id < 0) id = taskFindFreeId(669, 1180);
    return taskCreate(
        taskGet(parent), [](TaskRecord*) {}, nullptr, nullptr, nullptr, 108, id, 0);
  }

  // Owns the arena behind the lists and tables written by the tests, so those pointers stay good
  // until the test object is destroyed.
  StageRig rig;
};

// Which list steps ran in each of 18 frames: every list fires whenever it is tested (its fired or armed
// words are put back after each frame), and the count and score steps are seen by their queries.
TEST_F(PlacementTest, EachTriggerListRunsOnceInNineFramesInItsPhase) {
  // Crossing: the player steps over the quad at x = 0 every frame, so every test sees a crossing.
  TriggerQuad* quad = rig.arena.Put(kit::Quad(6, {0, -10, -10}, {0, -10, 10}, {0, 10, -10}, {0, 10, 10}, {1, 0, 0}));
  // These commands are never run by a list here. They serve as the objects that the trigger
  // entries point at, and their run-time words are filled by hand after frame 0.
  PlacementCommand* cmd12 = Cmds({Command(12, {0, 0})});
  PlacementCommand* cmd2 = Cmds({Command(2, {0})});
  PlacementCommand* cmd31 = Cmds({Command(31, {0})});
  PlacementCommand* cmd3 = Cmds({Command(3, {0, 0, 0, 0})});
  // The scene numbers are 100 plus the phase in which a list is expected, so a recorded scene
  // names the phase directly.
  auto* crossing =
      kit::WriteTriggers<PlacementCrossing>(rig.arena, {{quad, 0x30000, 0, 0, Cmds({Command(20, {100})})}});
  auto* spray = kit::WriteTriggers<PlacementSpray>(rig.arena, {{1, 0, 0, nullptr, 0, Cmds({Command(20, {102})})}});
  auto* skater = kit::WriteTriggers<PlacementSkater>(rig.arena, {{cmd12, 0, 0, Cmds({Command(20, {103})})}});
  auto* step = kit::WriteTriggers<PlacementGroup>(rig.arena, {{cmd2, 0, 0, Cmds({Command(20, {105})})}});
  auto* cleared = kit::WriteTriggers<PlacementGroup>(rig.arena, {{cmd2, 0, 0, Cmds({Command(20, {106})})}});
  auto* route = kit::WriteTriggers<PlacementRoute>(rig.arena, {{cmd31, 0, Cmds({Command(20, {107})})}});
  // List index and phase are not the same: list 1 (spray) has phase 2 and list 2 (count) has phase
  // 1. Lists 0 and 3 to 6 match their phase, the route list has phase 7 and the object groups
  // phase 8.
  Scene().placeLists[0] = crossing;
  Scene().placeLists[1] = spray;
  Scene().placeLists[2] = kit::WriteCountList(rig.arena, {});
  Scene().placeLists[3] = skater;
  Scene().placeLists[4] = kit::WriteScoreList(rig.arena, {});
  Scene().placeLists[5] = step;
  Scene().placeLists[6] = cleared;
  Scene().routeList = route;
  Scene().objectGroups = kit::WritePointers<PlacementCommand>(rig.arena, {cmd3});

  // The rotation counter carries over between tests, so the start value is read and the
  // expectations are worked out from it rather than from 0.
  const u32 c0 = placementRotation();
  // The player changes sides each frame. Two crossing tests are 9 frames apart, an odd number, so
  // the player is found on the other side at each test.
  auto side = [](u32 frame) { return frame % 2 == 0 ? 1.0f : -1.0f; };
  // The first frame in which phase 0 runs. With c0 = 4 this gives 5, and (4 + 5) % 9 is 0; with c0
  // = 9 it gives 0, the set-up frame itself.
  const u32 firstTest = (9 - c0 % 9) % 9;
  // The start position lies opposite to where the player will be at the first test, so that test
  // sees a crossing too. For firstTest = 5 the player is at -1 and the start at 1.
  Scene().startPos = {-side(firstTest), 0, 0};
  stagetest::Answer().spotInUse = 1;
  StageRig::RouteState() = 1;

  rig.Start(kDispatcherModule);
  for (u32 f = 0; f < 18; ++f) {
    rig.player = {side(f), 0, 0};
    if (f == 0) {
      // The run-time words the set-up clears are set after it, in the first frame's own exec.
    }
    // Read before the frame runs, because the frame advances the counter and the phase is chosen
    // from the value it had at the start.
    const u32 c = placementRotation();
    StageRig::ClearCalls();
    rig.Frame();
    if (f == 0) {
      TaskRecord* group = Plain(kTaskIdEnemyGroups);
      // Bit 0 is what the group step list waits for and bit 1 what the group cleared list waits
      // for, so 0x3 satisfies both entries, which share command 2.
      StageRig::GroupBits()[group] = 0x3;
      cmd2->word(8).p = group;
      // The skater entry needs a holder in word 16 and a done value in word 12. The area task
      // serves as the holder because it is alive for the whole test.
      cmd12->word(16).p = rig.Area();
      cmd12->word(12).i = 1;
      cmd31->word(8).i = 1;
      // The object step has no command list to run, so it is observed through word 20 of command
      // 3, which it sets for a target with this progress.
      cmd3->word(12).p = &StageRig::GroupTarget(rig.Area());
      StageRig::GroupTarget(rig.Area()).progress = 9;
      // The set-up frame ran the lists before these words were set; frame 0 is checked only for the
      // steps that need none of them.
    }
    // Collects the phases seen in this frame. Lists with commands show up as scenes; the count and
    // score lists are empty and show up by the query each step makes.
    std::set<s32> ran;
    for (s32 s : Scenes()) ran.insert(s);
    if (!StageRig::Calls("graffitiSpotsDone").empty()) ran.insert(101);
    if (!StageRig::Calls("sessionScoreGet").empty()) ran.insert(104);
    if (cmd3->word(20).i) ran.insert(108);
    std::set<s32> expected;
    const s32 phaseOf[] = {100, 101, 102, 103, 104, 105, 106, 107, 108};
    // For example c = 13 selects phase 5, since 18 % 9 is 0, and so scene 105. Just one phase fits
    // each value of c.
    for (u32 phase = 0; phase < 9; ++phase)
      if ((c + phase) % 9 == 0) expected.insert(phaseOf[phase]);
    // In the set-up frame the hand-set words were not there yet, so these phases cannot fire and
    // are taken out of the expectation. Phase 8 is removed from both sides.
    if (f == 0) {
      for (s32 needsWords : {103, 105, 106, 107, 108}) expected.erase(needsWords);
      ran.erase(108);
    }
    EXPECT_EQ(ran, expected) << "frame " << f << " c " << c;
    EXPECT_LE(ran.size(), 1u);
    // Put the fired and armed words back so that each list fires at its next test.
    spray->armed = 0;
    skater->fired = 0;
    step->fired = 0;
    cleared->fired = 0;
    route->fired = 0;
    cmd3->word(20).i = 0;
  }
  // The counter moves by one a frame, the set-up frame included. The phase arithmetic above
  // depends on this.
  EXPECT_EQ(placementRotation(), c0 + 18);
}

// Fills lists that the dispatcher would fire (a crossing, a score threshold already passed,
// trigger word 1) and shows that module 6 ignores them and runs just the set-up commands.
TEST_F(PlacementTest, ModuleSixRunsOnlyItsSetUpList) {
  TriggerQuad* quad = rig.arena.Put(kit::Quad(6, {0, -10, -10}, {0, -10, 10}, {0, 10, -10}, {0, 10, 10}, {1, 0, 0}));
  Scene().placeLists[0] =
      kit::WriteTriggers<PlacementCrossing>(rig.arena, {{quad, 0x30000, 0, 0, Cmds({Command(20, {1})})}});
  Scene().placeLists[4] = kit::WriteScoreList(rig.arena, {{0, Cmds({Command(20, {2})})}});
  Scene().commandsA = Cmds({Command(20, {3})});
  Scene().commands = Cmds({Command(20, {9})});
  StageRig::Score() = 100;
  // Column 6 is not touched by the fixture, so the built-in functions run here.
  rig.Start(6);
  *placementTriggerWord() = 1;
  // Twenty frames are more than two full rotations, so each trigger list would have been tested at
  // least twice if this module had a dispatcher running.
  for (s32 f = 0; f < 20; ++f) {
    rig.player = {f % 2 ? 1.0f : -1.0f, 0, 0};
    rig.Frame();
  }
  // Scene 9 comes from the set-up list. Scenes 1, 2 and 3 would mean that the crossing, the score
  // list or the trigger word had been served.
  EXPECT_EQ(Scenes(), std::vector<s32>{9});
  EXPECT_TRUE(StageRig::Calls("sessionScoreGet").empty());
}

TEST_F(PlacementTest, ACountThresholdIsPassedOnlyFromBelow) {
  // An entry is a threshold, a selector and a command list. Selectors 2 and 5 read the done count
  // of that area and 6 reads the total; 7 and -1 name nothing and must stay quiet.
  Scene().placeLists[2] = kit::WriteCountList(rig.arena, {{0, 0, Cmds({Command(20, {0})})},
                                                          {1, 2, Cmds({Command(20, {1})})},
                                                          {2, 5, Cmds({Command(20, {5})})},
                                                          {3, 6, Cmds({Command(20, {6})})},
                                                          {1, 7, Cmds({Command(20, {7})})},
                                                          {1, -1, Cmds({Command(20, {8})})}});
  Run();
  rig.Frame(18);
  // A threshold of 0, the count at set-up, never fires.
  EXPECT_TRUE(Scenes().empty());
  // Now area 2 reaches its threshold of 1, area 5 its threshold of 2 and the total its threshold
  // of 3, so scenes 1, 5 and 6 follow at the next count test, in list order.
  stagetest::Answer().areaDone[2] = 1;
  stagetest::Answer().areaDone[5] = 2;
  stagetest::Answer().spotsDone = 3;
  rig.Frame(9);
  EXPECT_EQ(Scenes(), (std::vector<s32>{1, 5, 6}));
  // Staying at the threshold does not fire again.
  rig.Frame(27);
  // Three more rotations with unchanged counts add nothing: an entry fires when the count comes up
  // from below its threshold, not while it stays there.
  EXPECT_EQ(Scenes().size(), 3u);
}

// The total is more than the finished spots. Here no spot is done, yet one completed target and
// one finished skater add up to 2 and pass the threshold.
TEST_F(PlacementTest, TheTotalCountsTheCountedTargetsAndFinishedSkaters) {
  PlacementCommand* objects = Cmds({Command(3, {0, 0, 0, 0}), Command(12, {0, 0})});
  // Word 16 of command 3 marks its target as one that counts towards the total.
  objects[0].word(16).i = 1;
  Scene().objectGroups = kit::WritePointers<PlacementCommand>(rig.arena, {objects});
  Scene().placeLists[2] = kit::WriteCountList(rig.arena, {{2, 6, Cmds({Command(20, {6})})}});
  Run();
  SprayTarget target{};
  target.layerComplete = 1;
  // Set after Run() because the set-up clears words 12 of the object commands; set earlier, both
  // would be lost before the first test.
  objects[0].word(12).p = &target;
  objects[1].word(12).i = 1;
  // Two rotations guarantee a count test after the object step has seen the finished target,
  // wherever the rotation counter happens to stand.
  rig.Frame(18);
  // Word 24 records that this target has been counted.
  EXPECT_EQ(objects[0].word(24).i, 1);
  EXPECT_EQ(Scenes(), std::vector<s32>{6});
}

TEST_F(PlacementTest, ASprayEntryFiresAgainAfterTheSpotWasLeft) {
  PlacementCommand* cmd3 = Cmds({Command(3, {0})});
  SprayTarget target{};
  // Kind 1 asks about a spot, kind 2 reads the target kept by the referenced command 3, and kind 3
  // is unknown and does not fire. The last entry is a spot without commands and must be harmless.
  Scene().placeLists[1] =
      kit::WriteTriggers<PlacementSpray>(rig.arena, {{1, 4, 2, nullptr, 0, Cmds({Command(20, {1})})},
                                                     {2, 0, 0, cmd3, 0, Cmds({Command(20, {2})})},
                                                     {3, 0, 0, nullptr, 0, Cmds({Command(20, {3})})},
                                                     {1, 4, 2, nullptr, 0, nullptr}});
  Run();
  cmd3->word(12).p = &target;
  // One period is nine frames, so the spray list is tested once with the given state.
  auto period = [&](s32 inUse, s32 targetInUse) {
    stagetest::Answer().spotInUse = inUse;
    target.sprayWords[0] = targetInUse;
    rig.Frame(9);
  };
  period(1, 1);
  EXPECT_EQ(Scenes(), (std::vector<s32>{1, 2}));
  period(1, 1);
  EXPECT_EQ(Scenes().size(), 2u);
  // With both spots out of use for one test the entries are armed again. Without this period the
  // next one would fire nothing, as the second period shows.
  period(0, 0);
  period(1, 1);
  EXPECT_EQ(Scenes(), (std::vector<s32>{1, 2, 1, 2}));
  ASSERT_FALSE(StageRig::Calls("graffitiSpotInUse").empty());
  // The query takes the entry's third word first and its second word after it: the entry {1, 4, 2}
  // asks for (2, 4).
  EXPECT_EQ(StageRig::Calls("graffitiSpotInUse")[0].args, (std::vector<intptr_t>{2, 4}));
}

// An entry that has fired must be ready again once its command makes another group. The test
// follows one entry through a first group, a kill, a spell without a group and a second group.
TEST_F(PlacementTest, AGroupStepEntryFiresAgainForALaterGroup) {
  Stage().spawnTable = Table(1);
  PlacementCommand* cmd2 = Cmds({Command(2, {0})});
  Scene().commands = cmd2;
  Scene().placeLists[5] = kit::WriteTriggers<PlacementGroup>(rig.arena, {{cmd2, 0, 0, Cmds({Command(20, {5})})}});
  TaskRecord* area = Run();
  // Command 2 keeps its group in word 8. The set-up ran the command, so the group is already
  // there.
  TaskRecord* first = T(cmd2->word(8));
  ASSERT_NE(first, nullptr);
  StageRig::GroupBits()[first] = 0x1;
  rig.Frame(9);
  EXPECT_EQ(Scenes(), std::vector<s32>{5});
  // Bit 0 is still set during this second rotation, yet the entry stays quiet for the same group.
  rig.Frame(9);
  EXPECT_EQ(Scenes().size(), 1u);
  // The group goes (command 4) and a later command 2 makes another.
  PlacementCommand* kill = Cmds({CommandRef(4, cmd2)});
  placementRunCommands(area, kill);
  // A whole rotation passes with word 8 empty, so the step list is tested once while there is no
  // group.
  rig.Frame(9);
  placementRunCommands(area, cmd2);
  TaskRecord* second = T(cmd2->word(8));
  ASSERT_NE(second, nullptr);
  rig.Frame(9);
  // The new group has no bits yet. Its mere existence must not fire the entry.
  EXPECT_EQ(Scenes().size(), 1u);
  StageRig::GroupBits()[second] = 0x1;
  rig.Frame(9);
  EXPECT_EQ(Scenes().size(), 2u);
}

TEST_F(PlacementTest, TheGroupClearedListReadsBitOneAndTheDispatcherNeverClearsTheBits) {
  Stage().spawnTable = Table(1);
  PlacementCommand* cmd3 = Cmds({Command(3, {0, 0})});
  Scene().commands = cmd3;
  Scene().placeLists[6] = kit::WriteTriggers<PlacementGroup>(rig.arena, {{cmd3, 0, 0, Cmds({Command(20, {6})})}});
  Run();
  // Command 3 keeps its group in word 28, unlike command 2, which uses word 8. The cleared list
  // has to pick the word by the command's number.
  TaskRecord* group = T(cmd3->word(28));
  ASSERT_NE(group, nullptr);
  // Bit 0 alone belongs to the step list, so the cleared list must not react to it.
  StageRig::GroupBits()[group] = 0x1;
  rig.Frame(9);
  EXPECT_TRUE(Scenes().empty());
  StageRig::GroupBits()[group] = 0x3;
  rig.Frame(18);
  EXPECT_EQ(Scenes(), std::vector<s32>{6});
  // The bits are read and left as they are. Being quiet after the first firing comes from the
  // entry's own fired word, since the second rotation finds the same bits.
  EXPECT_EQ(StageRig::GroupBits()[group], 0x3);
}

// The two trigger lists are independent: asking for list 2 first does not use up list 1, and each
// runs a single time however often its number is written.
TEST_F(PlacementTest, TriggerWordTwoBeforeOneRunsListTwoAndLeavesListOne) {
  Scene().commandsA = Cmds({Command(20, {1})});
  Scene().commandsB = Cmds({Command(20, {2})});
  Run();
  // Word 0 is the request and words 1 and 2 record that the list of that number has run.
  s32* words = placementEventFlags();
  EXPECT_EQ(placementTriggerWord(), &words[0]);
  *placementTriggerWord() = 2;
  // Three frames are less than a rotation; a request does not have to wait for a turn among the
  // nine phases.
  rig.Frame(3);
  EXPECT_EQ(Scenes(), std::vector<s32>{2});
  EXPECT_EQ(words[2], 1);
  *placementTriggerWord() = 1;
  rig.Frame(3);
  EXPECT_EQ(Scenes(), (std::vector<s32>{2, 1}));
  EXPECT_EQ(words[1], 1);
  *placementTriggerWord() = 2;
  rig.Frame(3);
  // Word 2 is already 1, so the repeated request runs nothing.
  EXPECT_EQ(Scenes().size(), 2u);
}

TEST_F(PlacementTest, ASkaterEntryFiresOnceWhenItsSkaterIsDone) {
  Stage().objectTable = Table(1);
  PlacementCommand* cmd12 = Cmds({Command(12, {1, 0})});
  // The same command is the set-up list and the object of the skater entry, so the holder made at
  // set-up is the one the entry watches.
  Scene().commands = cmd12;
  Scene().placeLists[3] = kit::WriteTriggers<PlacementSkater>(rig.arena, {{cmd12, 0, 0, Cmds({Command(20, {3})})}});
  Run();
  ASSERT_NE(cmd12->word(16).p, nullptr);
  rig.Frame(9);
  EXPECT_TRUE(Scenes().empty());
  // Word 12 is the word whose address is passed to the skater's spawn call. Writing 1 by hand
  // plays the finished skater.
  cmd12->word(12).i = 1;
  rig.Frame(27);
  // Three tests see the finished skater and just the first of them fires.
  EXPECT_EQ(Scenes(), std::vector<s32>{3});
}

// The threshold itself is enough: 499 stays quiet and 500 fires. A third rotation at 500 shows
// that the entry does not fire again.
TEST_F(PlacementTest, AScoreEntryFiresWhenTheScorePassesItsThreshold) {
  Scene().placeLists[4] = kit::WriteScoreList(rig.arena, {{500, Cmds({Command(20, {4})})}});
  Run();
  StageRig::Score() = 499;
  rig.Frame(9);
  StageRig::Score() = 500;
  rig.Frame(9);
  rig.Frame(9);
  EXPECT_EQ(Scenes(), std::vector<s32>{4});
}

// An entry needs two things in order: the guide's state without bit 0, which arms it, and then a
// state with bit 0. The run of states 1, 2, 3 here gives no firing, arming, then one firing.
TEST_F(PlacementTest, ARouteEntryFiresAtTheRoutesEndOncePerArming) {
  Stage().routeTable = Table(2);
  PlacementCommand* cmd31 = Cmds({Command(31, {1})});
  Scene().routeList = kit::WriteTriggers<PlacementRoute>(rig.arena, {{cmd31, 0, Cmds({Command(20, {7})})}});
  Scene().commands = cmd31;
  StageRig::RouteState() = 1;
  Run();
  ASSERT_NE(taskGet(kTaskIdRouteGuide), nullptr);
  // Word 8 of command 31 marks its route as set, which ties the route entry to the command that is
  // in force.
  EXPECT_EQ(cmd31->word(8).i, 1);
  ASSERT_EQ(StageRig::Calls("routeGuideSetRoute").size(), 1u);
  EXPECT_EQ(StageRig::Calls("routeGuideSetRoute")[0].args[0], reinterpret_cast<intptr_t>(Stage().routeTable[1]));
  // Command 31 disarmed the list; the guide's state clears bit 0 while on its way, which arms it.
  StageRig::RouteState() = 1;
  rig.Frame(9);
  EXPECT_TRUE(Scenes().empty());
  // State 2 has bit 0 clear, so this rotation arms the entry without firing it. State 3 has the
  // bit set and fires it once in two rotations.
  StageRig::RouteState() = 2;
  rig.Frame(9);
  StageRig::RouteState() = 3;
  rig.Frame(18);
  EXPECT_EQ(Scenes(), std::vector<s32>{7});
}

// A command owns at most one group. Running it again kills the old group before word 8 is
// overwritten, so that no live group is left without an owner.
TEST_F(PlacementTest, CommandTwoRunTwiceKillsTheFirstGroup) {
  Stage().spawnTable = Table(2);
  PlacementCommand* cmd2 = Cmds({Command(2, {1})});
  TaskRecord* area = Run();
  placementRunCommands(area, cmd2);
  TaskRecord* first = T(cmd2->word(8));
  ASSERT_NE(first, nullptr);
  placementRunCommands(area, cmd2);
  EXPECT_TRUE(Flagged(first));
  // The first group is flagged but not freed yet, so the new one cannot sit at the same address
  // and the comparison means something.
  EXPECT_NE(T(cmd2->word(8)), first);
  ASSERT_EQ(StageRig::Calls("enemyGroupCreate").size(), 2u);
  EXPECT_EQ(StageRig::Calls("enemyGroupCreate")[0].args[0], reinterpret_cast<intptr_t>(taskGet(kTaskIdEnemyGroups)));
  EXPECT_EQ(StageRig::Calls("enemyGroupCreate")[0].args[1], reinterpret_cast<intptr_t>(Stage().spawnTable[1]));
}

// Valid indexes run from 0 to the number of entries before the ending 0. The list tries the first
// index past the end, a negative one and, for contrast, a valid event.
TEST_F(PlacementTest, IndexesOutsideTheirTablesReadNothing) {
  Stage().spawnTable = Table(2);
  Stage().eventTable = Table(1);
  Stage().routeTable = Table(1);
  Stage().objectTable = Table(1);
  TaskRecord* area = Run();
  PlacementCommand* list = Cmds(
      {Command(2, {2}), Command(3, {-1}), Command(12, {0, 1}), Command(31, {1}), Command(38, {1}), Command(38, {0})});
  placementRunCommands(area, list);
  EXPECT_TRUE(StageRig::Calls("enemyGroupCreate").empty());
  EXPECT_EQ(list[0].word(8).p, nullptr);
  EXPECT_EQ(list[2].word(16).p, nullptr);
  EXPECT_TRUE(StageRig::Calls("routeGuideSetRoute").empty());
  // Command 38 differs from the others: a bad index still makes the call, with null, while
  // commands 2, 12 and 31 make no call at all.
  const auto events = StageRig::Calls("enemyStageEventSet");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].args[0], 0);
  EXPECT_EQ(events[1].args[0], reinterpret_cast<intptr_t>(Stage().eventTable[0]));
}

// The holder needs an id from the object pool. When none is free the command leaves word 16 empty
// and spawns nothing, so running it again later can still succeed.
TEST_F(PlacementTest, CommandTwelveWithAFullIdPoolMakesNoHolderUntilAnIdIsFree) {
  Stage().objectTable = Table(1);
  Scene().type = 4;
  TaskRecord* area = Run();
  std::vector<s32> taken;
  // Takes ids until the pool answers a negative number, and keeps them so that a known one can be
  // given back.
  for (s32 id; (id = taskIdAlloc(kIdObjectFirst, kIdObjectLast)) >= 0;) taken.push_back(id);
  PlacementCommand* cmd12 = Cmds({Command(12, {2, 0})});
  placementRunCommands(area, cmd12);
  EXPECT_EQ(cmd12->word(16).p, nullptr);
  EXPECT_TRUE(StageRig::Calls("charaSpawnScriptedB").empty());
  // With a single id free, the holder must receive exactly this one, which the check on its id
  // below confirms.
  taskIdFree(taken.back());
  placementRunCommands(area, cmd12);
  TaskRecord* holder = T(cmd12->word(16));
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->id, taken.back());
  EXPECT_EQ(holder->parent, taskGet(kTaskIdSkaterHolders));
  const auto spawns = StageRig::Calls("charaSpawnScriptedB");
  ASSERT_EQ(spawns.size(), 1u);
  // The spawn call receives the holder, the record at the command's second word, its first word as
  // the mode, and the address of word 12, where the skater reports that it is done.
  EXPECT_EQ(spawns[0].args, (std::vector<intptr_t>{reinterpret_cast<intptr_t>(holder),
                                                   reinterpret_cast<intptr_t>(Stage().objectTable[0]), 2,
                                                   reinterpret_cast<intptr_t>(&cmd12->word(12).i)}));
  // A holder that exists is kept; killing it gives its id back.
  placementRunCommands(area, cmd12);
  EXPECT_EQ(T(cmd12->word(16)), holder);
  // Command 13 refers to command 12 and clears its word 16 at once. The id returns to the pool
  // when the next frame frees the holder, hence the frame before the last check.
  placementRunCommands(area, Cmds({CommandRef(13, cmd12)}));
  EXPECT_EQ(cmd12->word(16).p, nullptr);
  rig.Frame();
  EXPECT_EQ(taskIdAlloc(kIdObjectFirst, kIdObjectLast), taken.back());
}

// The object commands of a built scene. Their objects sit in different words: byte 8 for command
// 2, 28 for commands 3 and 9, and 16 for command 12.
struct Made {
  PlacementCommand* cmd2;
  PlacementCommand* cmd3;
  PlacementCommand* cmd9;
  PlacementCommand* cmd12;
};

class PlacementTakeDownTest : public PlacementTest {
 protected:
  // Puts commands in each place the take-down has to search: the object groups, trigger list A and
  // the route list. Must be called before Run(), as the set-up reads the scene.
  Made Build() {
    Stage().spawnTable = Table(1);
    Stage().objectTable = Table(1);
    PlacementCommand* objects = Cmds({Command(2, {0}), Command(3, {0}), Command(9, {}), Command(12, {0, 0})});
    Scene().objectGroups = kit::WritePointers<PlacementCommand>(rig.arena, {objects});
    Scene().commandsA = Cmds({Command(2, {0})});
    Scene().routeList = kit::WriteTriggers<PlacementRoute>(rig.arena, {{Cmds({Command(31, {0})}), 0, nullptr}});
    return {&objects[0], &objects[1], &objects[2], &objects[3]};
  }
};

// End and exit both empty the command words, but only the end flags the objects for killing. If
// the words were left filled, a later set-up would find pointers to freed tasks.
TEST_F(PlacementTakeDownTest, TheEndKillsWhatTheCommandsMadeAndTheExitOnlyForgets) {
  for (bool end : {true, false}) {
    SCOPED_TRACE(end);
    Made m = Build();
    TaskRecord* area = Run();
    // A list runs on until command 0, so starting at the first command makes all four objects.
    placementRunCommands(area, m.cmd2);  // runs the four object commands
    placementRunCommands(area, static_cast<PlacementCommand*>(Scene().commandsA));
    // Collected before the take-down, because afterwards the command words are empty and the tasks
    // could not be found through them.
    TaskRecord* made[] = {T(m.cmd2->word(8)),
                          T(m.cmd3->word(28)),
                          T(m.cmd9->word(28)),
                          T(m.cmd12->word(16)),
                          T(static_cast<PlacementCommand*>(Scene().commandsA)->word(8)),
                          taskGet(kTaskIdRouteGuide)};
    for (TaskRecord* t : made) ASSERT_NE(t, nullptr);
    if (end)
      placementEnd(area);
    else
      placementExit(area);
    // This reads tasks that may be flagged but are not freed, since no frame has run since the end
    // or exit.
    for (TaskRecord* t : made) EXPECT_EQ(Flagged(t), end);
    EXPECT_EQ(m.cmd2->word(8).p, nullptr);
    EXPECT_EQ(m.cmd3->word(28).p, nullptr);
    EXPECT_EQ(m.cmd3->word(12).p, nullptr);
    EXPECT_EQ(m.cmd9->word(28).p, nullptr);
    EXPECT_EQ(m.cmd12->word(16).p, nullptr);
    EXPECT_EQ(static_cast<PlacementCommand*>(Scene().commandsA)->word(8).p, nullptr);
    // Removes the session and what hangs below it, so that the second pass builds its scene from
    // nothing on the same rig.
    taskKill(taskGet(kTaskIdSession));
    rig.Frame();
    ASSERT_EQ(taskGet(kTaskIdSession), nullptr);
  }
}

// When a parent task goes, its objects are freed with it while the command words still point at
// them. The end must look at the parent first and then clear the words without following them.
TEST_F(PlacementTakeDownTest, TheEndOnlyClearsTheWordsOfObjectsWhoseParentIsGone) {
  Made m = Build();
  TaskRecord* area = Run();
  placementRunCommands(area, m.cmd2);
  for (TaskId id : {kTaskIdEnemyGroups, kTaskIdMotionActors, kTaskIdSkaterHolders}) taskKill(taskGet(id));
  rig.Frame();  // the sub-tasks and the objects below them are freed
  for (TaskId id : {kTaskIdEnemyGroups, kTaskIdMotionActors, kTaskIdSkaterHolders}) ASSERT_EQ(taskGet(id), nullptr);
  placementEnd(area);  // would touch freed tasks otherwise (sanitizer run)
  EXPECT_EQ(m.cmd2->word(8).p, nullptr);
  EXPECT_EQ(m.cmd3->word(28).p, nullptr);
  EXPECT_EQ(m.cmd9->word(28).p, nullptr);
  EXPECT_EQ(m.cmd12->word(16).p, nullptr);
}

// The guide can disappear before the end. The dispatcher must then drop its own pointer, and the
// end must not fall back on the id, which may belong to another task by now.
TEST_F(PlacementTest, ARouteGuideDeletedBeforeTheEndIsForgotten) {
  Scene().routeList = kit::WriteTriggers<PlacementRoute>(rig.arena, {{Cmds({Command(31, {0})}), 0, nullptr}});
  TaskRecord* area = Run();
  TaskRecord* guide = taskGet(kTaskIdRouteGuide);
  ASSERT_NE(guide, nullptr);
  taskKill(guide);
  // One frame frees the guide and nine more give the route step a turn in which the guide is
  // missing.
  rig.Frame(10);  // freed; the route step meets the missing guide
  ASSERT_EQ(taskGet(kTaskIdRouteGuide), nullptr);
  // Another task under the same id is not the kept guide.
  TaskRecord* other = Plain(kTaskIdRouteObjects, kTaskIdRouteGuide);
  placementEnd(area);
  // The unrelated task holds the guide's id. A kill by id would flag it.
  EXPECT_FALSE(Flagged(other));
}

// Commands 46 and -1 lie outside the table and are passed over without stopping the list. Commands
// 8 and 37 leave no scene behind, and 0 ends the run, so scene 3 is not reached.
TEST_F(PlacementTest, CommandNumbersOutsideTheTableAreSkippedAndZeroEndsTheList) {
  TaskRecord* area = Run();
  PlacementCommand* list = Cmds({Command(46, {}), Command(20, {1}), Command(-1, {}), Command(20, {2}), Command(8, {}),
                                 Command(37, {}), Command(0, {}), Command(20, {3})});
  EXPECT_EQ(placementRunCommands(area, list), 0);
  EXPECT_EQ(Scenes(), (std::vector<s32>{1, 2}));
  // A null list is allowed and answers 0 like a finished one.
  EXPECT_EQ(placementRunCommands(area, nullptr), 0);
}

// Command 27 takes an entry index and a new mask. The list has one entry, so index 1 would hit the
// end entry and -1 the memory before the list; both are refused.
TEST_F(PlacementTest, CommandTwentySevenOutsideTheCrossingListWritesNothing) {
  TriggerQuad* quad = rig.arena.Put(kit::Quad(6, {0, -1, -1}, {0, -1, 1}, {0, 1, -1}, {0, 1, 1}, {1, 0, 0}));
  auto* crossing = kit::WriteTriggers<PlacementCrossing>(rig.arena, {{quad, 0x10000, 0, 0, nullptr}});
  Scene().placeLists[0] = crossing;
  TaskRecord* area = Run();
  EXPECT_EQ(crossing[0].mask, 0x10000u);
  // A copy of the end entry, taken before the commands run, to show that index 1 changed neither
  // of its masks.
  const PlacementCrossing end = crossing[1];
  placementRunCommands(area, Cmds({Command(27, {1, 0x30000}), Command(27, {-1, 0x30000}), Command(27, {0, 0x20000})}));
  EXPECT_EQ(crossing[0].mask, 0x20000u);
  EXPECT_EQ(crossing[1].mask, end.mask);
  EXPECT_EQ(crossing[1].initialMask, end.initialMask);
}

TEST_F(PlacementTest, ACrossingFiresOnlyInTheDirectionsOfItsMaskAndNotWhileHeld) {
  TriggerQuad* quad = rig.arena.Put(kit::Quad(6, {0, -10, -10}, {0, -10, 10}, {0, 10, -10}, {0, 10, 10}, {1, 0, 0}));
  // 0x10000 allows the way from -x to +x and 0x20000 the way back. The third entry allows both but
  // has its held word set, so it stays quiet.
  auto* crossing = kit::WriteTriggers<PlacementCrossing>(rig.arena, {{quad, 0x10000, 0, 0, Cmds({Command(20, {1})})},
                                                                     {quad, 0x20000, 0, 0, Cmds({Command(20, {2})})},
                                                                     {quad, 0x30000, 0, 1, Cmds({Command(20, {3})})}});
  Scene().placeLists[0] = crossing;
  Scene().startPos = {-1, 0, 0};
  rig.player = {-1, 0, 0};
  Run();
  // The player has not moved from the start position, so this first test sees no crossing.
  rig.Frame(9);
  rig.player = {1, 0, 0};
  rig.Frame(9);
  rig.player = {-1, 0, 0};
  rig.Frame(9);
  rig.player = {1, 0, 0};
  rig.Frame(9);
  // The moves were forward, back and forward, which gives entry 1, entry 2 and entry 1 again. A
  // crossing entry can therefore fire more than once.
  EXPECT_EQ(Scenes(), (std::vector<s32>{1, 2, 1}));
}

// The command needs the task with id 2205 to be present and refuses while a wait object already
// exists; between these two cases the call is made once.
TEST_F(PlacementTest, CommandTwentySixHandsTheWaitObjectItsSevenWords) {
  Run();
  PlacementCommand* cmd26 = Cmds({Command(26, {1, 2, 3, 4, 5, 6, 7})});
  TaskRecord* area = rig.Area();
  placementRunCommands(area, cmd26);
  EXPECT_TRUE(StageRig::Calls("waitObjectCreate").empty());  // no area loader runs
  Plain(kTaskIdSession, 2205);
  placementRunCommands(area, cmd26);
  const auto calls = StageRig::Calls("waitObjectCreate");
  ASSERT_EQ(calls.size(), 1u);
  // The seven words are passed by address, starting at byte 4 behind the command number, together
  // with their count. They are not copied into the call.
  EXPECT_EQ(calls[0].args, (std::vector<intptr_t>{reinterpret_cast<intptr_t>(taskGet(kTaskIdObjectRoot)),
                                                  reinterpret_cast<intptr_t>(&cmd26->word(4)), 7}));
  Plain(kTaskIdObjectRoot, kTaskIdWaitObject);
  placementRunCommands(area, cmd26);
  EXPECT_EQ(StageRig::Calls("waitObjectCreate").size(), 1u);
}

// Commands that only pass their words on: (command, words) to the recorded call.
TEST_F(PlacementTest, CommandsHandTheirWordsToTheirCalls) {
  struct Case {
    s32 command;
    std::vector<s32> words;
    const char* call;
    std::vector<intptr_t> args;
  };
  // Some rows change their words on the way: command 23 puts 0 in front, command 29 moves its
  // fourth word to the front, and command 41 multiplies its second word by 100, so 30 becomes
  // 3000.
  const std::vector<Case> cases = {
      {14, {33}, "eventScriptStart", {33}},
      {28, {34}, "eventScriptStartFlagged", {34}},
      {17, {}, "sessionSetFlagA", {1}},
      {18, {}, "sessionSetFlagE", {1}},
      {20, {5}, "stageRunnerSetScene", {5}},
      {21, {6}, "stageRunnerSetStage", {6}},
      {22, {}, "stageRunnerNext", {}},
      {34, {7}, "stageRunnerSetNextScene", {7}},
      {35, {8}, "stageRunnerSetNextStage", {8}},
      {23, {1, -2, 3}, "noticePanelShowValues", {0, 1, -2, 3}},
      {29, {4, 5, 6, 3}, "noticePanelShowValues", {3, 4, 5, 6}},
      {25, {}, "sessionRequestState", {11}},
      {41, {1, 30, 250}, "area4MoverCreate", {1, 3000, 250}},
  };
  TaskRecord* area = Run();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.command);
    // Several commands share one call, such as 23 and 29, so the record is cleared before each row
    // to keep the count at one.
    StageRig::ClearCalls();
    PlacementCommand c = Command(k.command, {});
    for (size_t i = 0; i < k.words.size(); ++i) c.at[i].i = k.words[i];
    placementRunCommands(area, Cmds({c}));
    const auto calls = StageRig::Calls(k.call);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args, k.args);
  }
}

TEST_F(PlacementTest, TheNoticeCommandsMakeThePanelUnderTheObjectRootAndKillIt) {
  TaskRecord* area = Run();
  placementRunCommands(area, Cmds({Command(23, {1, 2, 3})}));
  TaskRecord* panel = taskGet(kTaskIdNoticePanel);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->parent, taskGet(kTaskIdObjectRoot));
  // The panel exists already, so this command reuses it and the number of creations stays at one.
  placementRunCommands(area, Cmds({Command(29, {1, 2, 3, 1})}));
  EXPECT_EQ(StageRig::Calls("noticePanelCreate").size(), 1u);
  placementRunCommands(area, Cmds({Command(24, {})}));
  EXPECT_TRUE(Flagged(panel));
  // Frees the panel flagged by command 24, so that command 30 meets no panel and has to do
  // nothing.
  rig.Frame();
  placementRunCommands(area, Cmds({Command(30, {})}));  // nothing left to kill
  // The values of command 29 are unsigned.
  static float first;
  // The hook is replaced by a lambda that stores its second argument. The variable is static
  // because a lambda without captures can still reach it.
  stageHooks().noticePanelShowValues = [](s32, float a, float, float) { return first = a, s32{1}; };
  PlacementCommand big = Command(29, {0, 0, 0, 1});
  // As a signed word this would be -2147483648; read as unsigned it becomes 2147483648.0f, which a
  // float holds exactly.
  big.at[0].u = 0x80000000u;
  placementRunCommands(area, Cmds({big}));
  EXPECT_EQ(first, 2147483648.0f);
}

TEST_F(PlacementTest, TheOutcomeFlagCommandsRespectTheOtherEndFlags) {
  TaskRecord* area = Run();
  static s32 flags[5];
  CharaHooks& chara = charaHooks();
  chara.sessionFlagA = [] { return flags[0]; };
  chara.sessionFlagB = [] { return flags[1]; };
  chara.sessionFlagC = [] { return flags[2]; };
  chara.sessionFlagD = [] { return flags[3]; };
  chara.sessionFlagE = [] { return flags[4]; };
  struct Case {
    s32 set;  // index of the flag set, -1 none
    size_t a, e;
  };
  // Command 17 is blocked by flags B to E and command 18 by flags A to D; a command's own flag
  // does not block it. With flag A set, 17 still makes its call and 18 does not.
  for (const Case& k : {Case{-1, 1, 1}, Case{0, 1, 0}, Case{1, 0, 0}, Case{2, 0, 0}, Case{3, 0, 0}, Case{4, 0, 1}}) {
    SCOPED_TRACE(k.set);
    for (s32& f : flags) f = 0;
    if (k.set >= 0) flags[k.set] = 1;
    StageRig::ClearCalls();
    // Both commands can share a list because the calls are merely recorded. Command 17 does not
    // change the flags that command 18 reads.
    placementRunCommands(area, Cmds({Command(17, {}), Command(18, {})}));
    EXPECT_EQ(StageRig::Calls("sessionSetFlagA").size(), k.a);
    EXPECT_EQ(StageRig::Calls("sessionSetFlagE").size(), k.e);
  }
}

// Without the window task the message is dropped, not kept for later. With it, the window, the
// first word, the text pointer and the third word are passed on.
TEST_F(PlacementTest, TheMessageTextGoesToTheTutorialsWindow) {
  TaskRecord* area = Run();
  static const char text[] = "text";
  PlacementCommand c = Command(16, {7, 0, 2});
  c.word(8).p = const_cast<char*>(text);
  placementRunCommands(area, Cmds({c}));
  EXPECT_TRUE(StageRig::Calls("messageWindowSetTextLang").empty());
  TaskRecord* window = Plain(kTaskIdSession, kTaskIdMessageWindow);
  placementRunCommands(area, Cmds({c}));
  const auto calls = StageRig::Calls("messageWindowSetTextLang");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args,
            (std::vector<intptr_t>{reinterpret_cast<intptr_t>(window), 7, reinterpret_cast<intptr_t>(text), 2}));
}

TEST_F(PlacementTest, CommandFifteenShowsTheCutInOverTheAreaTask) {
  TaskRecord* area = Run();
  // Just the address matters, so any object will do as the record.
  int record = 0;
  placementRunCommands(area, Cmds({CommandRef(15, &record)}));
  const auto calls = StageRig::Calls("sessionCutInStart");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args,
            (std::vector<intptr_t>{reinterpret_cast<intptr_t>(area), reinterpret_cast<intptr_t>(&record)}));
}

TEST_F(PlacementTest, GroupCommandsActOnlyOnTheKindTheyName) {
  Stage().spawnTable = Table(1);
  Stage().pathTable = Table(1);
  TaskRecord* area = Run();
  // The command 20 is there as a wrong kind: a group command that refers to it must do nothing.
  PlacementCommand* groups = Cmds({Command(2, {0}), Command(3, {0, 0, 0, 0}), Command(20, {1})});
  placementRunCommands(area, groups);
  TaskRecord* g2 = T(groups[0].word(8));
  TaskRecord* g3 = T(groups[1].word(28));
  ASSERT_NE(g2, nullptr);
  ASSERT_NE(g3, nullptr);
  // Command 3 attached its target with the template, and keeps the target the group was given.
  const auto attach = StageRig::Calls("enemyGroupAttachSprayTarget");
  ASSERT_EQ(attach.size(), 1u);
  EXPECT_EQ(attach[0].args[1], reinterpret_cast<intptr_t>(Stage().pathTable[0]));
  // Word 12 ends up with the target that belongs to the group, not with the template taken from
  // the path table.
  EXPECT_EQ(groups[1].word(12).p, &StageRig::GroupTarget(g3));

  // Command 1: a step skip on a live group, a kill of an ended one; a command 20 is not a group.
  placementRunCommands(area, Cmds({CommandRef(1, &groups[0]), CommandRef(1, &groups[2])}));
  // Two references were run and one skip was recorded, which belongs to the live group; the
  // reference to command 20 was ignored.
  ASSERT_EQ(StageRig::Calls("enemyGroupSkipStep").size(), 1u);
  EXPECT_EQ(StageRig::Calls("enemyGroupSkipStep")[0].args[0], reinterpret_cast<intptr_t>(g2));
  // Bit 2 marks the group as ended. The same command 1 that skipped a step before now kills the
  // group and empties word 8.
  StageRig::GroupBits()[g2] = 0x4;
  placementRunCommands(area, Cmds({CommandRef(1, &groups[0])}));
  EXPECT_TRUE(Flagged(g2));
  EXPECT_EQ(groups[0].word(8).p, nullptr);

  // Command 5 retires a live group and forgets it (command 3 also its target).
  placementRunCommands(area, Cmds({CommandRef(5, &groups[1])}));
  ASSERT_EQ(StageRig::Calls("enemyGroupRetire").size(), 1u);
  // Retiring is not killing: the group lives on by itself while the command lets go of it, so the
  // command can make a new one.
  EXPECT_FALSE(Flagged(g3));
  EXPECT_EQ(groups[1].word(28).p, nullptr);
  EXPECT_EQ(groups[1].word(12).p, nullptr);

  // Command 4 kills; command 19 kills the groups of the object lists.
  placementRunCommands(area, groups);
  TaskRecord* again = T(groups[0].word(8));
  placementRunCommands(area, Cmds({CommandRef(4, &groups[0])}));
  EXPECT_TRUE(Flagged(again));
  EXPECT_EQ(groups[0].word(8).p, nullptr);
}

// Command 19 covers the groups of commands 2 and 3 in the object lists and leaves the object of
// command 9 alone; command 36 takes that one. Words are emptied along with the kills.
TEST_F(PlacementTest, CommandNineteenAndThirtySixClearTheObjectLists) {
  Stage().spawnTable = Table(1);
  PlacementCommand* objects = Cmds({Command(2, {0}), Command(3, {0}), Command(9, {})});
  Scene().objectGroups = kit::WritePointers<PlacementCommand>(rig.arena, {objects});
  TaskRecord* area = Run();
  placementRunCommands(area, objects);
  EXPECT_EQ(HandlerLog().size(), 1u);
  TaskRecord* made[] = {T(objects[0].word(8)), T(objects[1].word(28)), T(objects[2].word(28))};
  for (TaskRecord* t : made) ASSERT_NE(t, nullptr);
  placementRunCommands(area, Cmds({Command(19, {})}));
  EXPECT_TRUE(Flagged(made[0]));
  EXPECT_TRUE(Flagged(made[1]));
  EXPECT_FALSE(Flagged(made[2]));
  placementRunCommands(area, Cmds({Command(36, {})}));
  EXPECT_TRUE(Flagged(made[2]));
  for (s32 i : {0, 1, 2}) EXPECT_EQ(objects[i].word(i == 0 ? 8 : 28).p, nullptr);
}

TEST_F(PlacementTest, MotionActorCommandsNeedACommandNineWithAnObject) {
  TaskRecord* area = Run();
  PlacementCommand* cmd9 = Cmds({Command(9, {})});
  PlacementCommand* other = Cmds({Command(20, {0})});
  // Neither reference may start anything: the first command 9 has not made its object yet, and the
  // other is no command 9.
  placementRunCommands(area, Cmds({CommandRef(11, cmd9), CommandRef(11, other)}));
  EXPECT_TRUE(StageRig::Calls("objMotionActorStart").empty());
  placementRunCommands(area, cmd9);
  TaskRecord* actor = T(cmd9->word(28));
  ASSERT_NE(actor, nullptr);
  placementRunCommands(area, Cmds({CommandRef(11, cmd9)}));
  ASSERT_EQ(StageRig::Calls("objMotionActorStart").size(), 1u);
  EXPECT_EQ(StageRig::Calls("objMotionActorStart")[0].args[0], reinterpret_cast<intptr_t>(actor));
  placementRunCommands(area, Cmds({CommandRef(10, cmd9)}));
  EXPECT_TRUE(Flagged(actor));
  EXPECT_EQ(cmd9->word(28).p, nullptr);
}

// Command 6 takes a walker set and a section. The group sits in the section's slot and the area's
// table remembers its set, which is how a repeated request is recognised.
TEST_F(PlacementTest, WalkerCommandsKeepOneGroupPerVisibleSection) {
  TaskRecord* area = Run();
  // Two sections that see each other, section 0 current.
  StageSection* sections = kit::WriteSectionTable(rig.arena, {kit::SectionSpec{{1}}, kit::SectionSpec{{0}}});
  stageSetCallbacks(nullptr, nullptr, sections, nullptr, 2, nullptr, 0);
  const void* table[2] = {nullptr, nullptr};
  areaTask(area)->walkerSets = table;
  Stage().swapTable = Table(2);
  // The slots live in the data of the walker group task, indexed by section, and are read directly
  // to see the groups come and go.
  TaskRecord** slots = taskData<TaskRecord*>(taskGet(kTaskIdWalkerGroups));

  placementRunCommands(area, Cmds({Command(6, {1, 1})}));
  TaskRecord* first = slots[1];
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(table[1], Stage().swapTable[1]);
  // The same set again: nothing; another set: the group is replaced.
  placementRunCommands(area, Cmds({Command(6, {1, 1})}));
  EXPECT_EQ(slots[1], first);
  EXPECT_EQ(StageRig::Calls("pathWalkersCreate").size(), 1u);
  placementRunCommands(area, Cmds({Command(6, {0, 1})}));
  EXPECT_TRUE(Flagged(first));
  EXPECT_NE(slots[1], first);
  // Sections outside the count and the slots are refused; command 7 empties a section.
  placementRunCommands(area, Cmds({Command(6, {0, 2}), Command(6, {0, -1}), Command(7, {5})}));
  EXPECT_EQ(StageRig::Calls("pathWalkersCreate").size(), 2u);
  TaskRecord* second = slots[1];
  // Clearing a section empties both the slot and the remembered set; otherwise a later request for
  // the same set would be taken for a repeat.
  placementRunCommands(area, Cmds({Command(7, {1})}));
  EXPECT_TRUE(Flagged(second));
  EXPECT_EQ(slots[1], nullptr);
  EXPECT_EQ(table[1], nullptr);
}

TEST_F(PlacementTest, RouteCommandsSetAndClearTheGuidesRoute) {
  Stage().routeTable = Table(1);
  // One walk list with marks 0 to 2, closed by -1.
  Stage().walkTable = kit::WritePointers<void>(rig.arena, {rig.arena.PutArray<s32>({10, 11, 12, -1})});
  PlacementCommand* cmd31 = Cmds({Command(31, {0})});
  Scene().routeList = kit::WriteTriggers<PlacementRoute>(rig.arena, {{cmd31, 1, nullptr}});
  TaskRecord* area = Run();
  placementRunCommands(area, cmd31);
  EXPECT_EQ(cmd31->word(8).i, 1);
  // Command 32 has no words. It finds the route commands through the scene's route list, clears
  // their word 8 and gives the guide a null route.
  placementRunCommands(area, Cmds({Command(32, {})}));
  EXPECT_EQ(cmd31->word(8).i, 0);
  const auto routes = StageRig::Calls("routeGuideSetRoute");
  ASSERT_EQ(routes.size(), 2u);
  EXPECT_EQ(routes[1].args[0], 0);

  // Command 33: the walk-list entry at the guide's mark index; a mark past the list starts nothing.
  StageRig::RouteTarget()[0] = 4;
  StageRig::RouteTarget()[1] = 5;
  StageRig::RouteTarget()[2] = 2;
  // The mark index is 2, so the entry 12 is passed on with the two values 4 and 5. The second
  // command names walk list 1, which does not exist.
  placementRunCommands(area, Cmds({Command(33, {0}), Command(33, {1})}));
  // Index 3 is the closing -1, so nothing may start from it.
  StageRig::RouteTarget()[2] = 3;
  placementRunCommands(area, Cmds({Command(33, {0})}));
  const auto scenes = StageRig::Calls("enemyAppearSceneStart");
  ASSERT_EQ(scenes.size(), 1u);
  EXPECT_EQ(scenes[0].args,
            (std::vector<intptr_t>{reinterpret_cast<intptr_t>(taskGet(kTaskIdRouteObjects)), 4, 5, 12}));
}

// The make commands are safe to repeat, as the second command 39 shows by keeping the same timer.
// The go signal is one value seen through both the hook and the direct function.
TEST_F(PlacementTest, TheGoSignalTutorialAndTimerCommands) {
  TaskRecord* area = Run();
  EXPECT_EQ(charaHooks().placementGoSignal(), 0);
  placementRunCommands(area, Cmds({Command(44, {})}));
  EXPECT_EQ(charaHooks().placementGoSignal(), 1);
  placementRunCommands(area, Cmds({Command(45, {})}));
  EXPECT_EQ(placementGoSignal(), 0);

  placementRunCommands(area, Cmds({Command(42, {})}));
  EXPECT_NE(taskGet(2563), nullptr);
  placementRunCommands(area, Cmds({Command(43, {})}));
  EXPECT_TRUE(Flagged(taskGet(2563)));

  placementRunCommands(area, Cmds({Command(39, {})}));
  TaskRecord* timer = taskGet(kTaskIdMoverTimer);
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->parent, taskGet(kTaskIdObjectRoot));
  placementRunCommands(area, Cmds({Command(39, {})}));
  EXPECT_EQ(taskGet(kTaskIdMoverTimer), timer);
  placementRunCommands(area, Cmds({Command(40, {})}));
  EXPECT_TRUE(Flagged(timer));
}

// The timer draws once a frame and draws a second time when the first draw hits. Replaying the
// same seed here predicts both the frame and the slot.
TEST_F(PlacementTest, TheRandomTimerStartsAMoverInTheSlotOfItsSecondDraw) {
  TaskRecord* area = Run();
  placementRunCommands(area, Cmds({Command(39, {})}));
  // Replay the generator to find the frame that starts a mover and its slot.
  auto draw = [] { return static_cast<float>(std::rand() & 0x7FFFFFFF) * 3.0518509e-5f; };
  std::srand(77);
  s32 frames = 0, slot = -1;
  while (slot < 0) {
    ++frames;
    // The second draw is taken on a hit alone. Drawing it each frame would shift the sequence and
    // the prediction would no longer match the timer.
    if (draw() * 150.0f < 1.0f) slot = draw() < 0.5f ? 0 : 1;
  }
  // Seeded again so that the timer receives the same numbers as the replay. This needs the frames
  // below to draw no random numbers apart from the timer's.
  std::srand(77);
  StageRig::ClearCalls();
  rig.Frame(frames);
  const auto movers = StageRig::Calls("area4MoverCreate");
  ASSERT_EQ(movers.size(), 1u);
  EXPECT_EQ(movers[0].args, (std::vector<intptr_t>{slot, 0, 100}));
}

TEST_F(PlacementTest, TheSetUpCountsTheCollectiblesLeftAndClearsTheFeatFlag) {
  // The fifth word of a collectible record tells whether it has been collected.
  auto record = [&](s32 collected) {
    s32* r = rig.arena.PutArray<s32>({0, 0, 0, 0, collected});
    return r;
  };
  s32** a0 = kit::WritePointers<s32>(rig.arena, {record(0), record(1), record(0)});
  s32** a3 = kit::WritePointers<s32>(rig.arena, {record(0)});
  // A null entry stands for an area without collectibles and does not end the count: the list at
  // index 3 is still reached. Two left in area 0 and one in area 3 make 3.
  Stage().spotLists = kit::WritePointers<s32*>(rig.arena, {a0, nullptr, nullptr, a3, nullptr});
  *stageHooks().runFeatFlag() = 1;
  Run();
  EXPECT_EQ(placementCollectibleTotal(), 3);
  EXPECT_EQ(placementCollectibleTaken(), 0);
  placementCollectibleTake();
  EXPECT_EQ(placementCollectibleTaken(), 1);
  EXPECT_EQ(*stageHooks().runFeatFlag(), 0);
}

TEST_F(PlacementTest, APickupDropGoesToTheGroupOfItsKind) {
  Run();
  const Point3 at{1, 2, 3};
  // Six kinds go in and four come out, two to each group. Both second calls carry 1, so the kinds
  // are numbered anew for at least one of the groups.
  for (s32 kind : {0, 1, 2, 3, 4, -1}) pickupDrop(&at, kind);
  ASSERT_EQ(StageRig::Calls("areaGroupDrop").size(), 2u);
  ASSERT_EQ(StageRig::Calls("collectGroupDrop").size(), 2u);
  EXPECT_EQ(StageRig::Calls("areaGroupDrop")[1].args[1], 1);
  EXPECT_EQ(StageRig::Calls("collectGroupDrop")[1].args[1], 1);
}

TEST_F(PlacementTest, PlacedObjectsAreMadeOnceThroughTheirTypesCreator) {
  TaskRecord* area = Run();
  static std::vector<std::pair<TaskRecord*, s32>> made;
  made.clear();
  // Type 0 has a creator and the value 7, type 1 a creator and -1, and type 2 no creator. The
  // creators return their parent, so the stored object shows under which task it was made.
  const PlacementType types[] = {
      {[](TaskRecord* p, PlacementObject*, s32 k) {
         return made.push_back({p, k}), p;
       },
       7},
      {[](TaskRecord* p, PlacementObject*, s32 k) {
         return made.push_back({p, k}), p;
       },
       -1},
      {nullptr, 0},
  };
  const PlacementTypeTable table{types, 3};
  PlacementObject* objects = rig.arena.PutArray<PlacementObject>({{}, {}, {}, {}, {}});
  objects[0].type = 0;
  objects[1].type = 1;
  objects[2].type = -1;
  objects[3].type = 2;
  objects[4].type = 3;
  PlacementObject** list =
      kit::WritePointers<PlacementObject>(rig.arena, {&objects[0], &objects[1], &objects[2], &objects[3], &objects[4]});
  placementObjectsCreate(area, &table, list);
  // The second pass makes nothing, because the records of types 0 and 1 already hold their object.
  // Types -1, 2 and 3 are passed over both times: below the table, without a creator, and past its
  // end.
  placementObjectsCreate(area, &table, list);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0], std::make_pair(taskGet(kTaskIdPlacedObjects), 7));
  // With the value -1 the object is made under the area task instead of the placed object task.
  EXPECT_EQ(made[1], std::make_pair(area, -1));
  EXPECT_EQ(objects[0].parameter, 7);
  EXPECT_EQ(objects[0].object, taskGet(kTaskIdPlacedObjects));
  EXPECT_EQ(objects[2].object, nullptr);
}

// A scene of module 6 whose set-up list makes a group and a scripted skater's holder, ended by deleting the
// session, then set up again: the second set-up makes both anew and touches nothing freed.
TEST_F(PlacementTest, AReplayedSceneMakesItsObjectsAnew) {
  areaModeTable() = areaModeTableBuiltIn();
  Stage().spawnTable = Table(1);
  Stage().objectTable = Table(1);
  PlacementCommand* setup = Cmds({Command(2, {0}), Command(12, {0, 0})});
  Scene().commands = setup;
  rig.Start(6);
  rig.Frame();
  TaskRecord* group = T(setup[0].word(8));
  TaskRecord* holder = T(setup[1].word(16));
  ASSERT_NE(group, nullptr);
  ASSERT_NE(holder, nullptr);

  // Deleting the session takes the area and its objects along without areaTaskEnd being called, so
  // the words must be emptied on the way out; the second set-up would otherwise treat freed tasks
  // as its own.
  taskKill(taskGet(kTaskIdSession));
  rig.Frame();
  ASSERT_EQ(rig.Area(), nullptr);
  EXPECT_EQ(setup[0].word(8).p, nullptr);
  EXPECT_EQ(setup[1].word(16).p, nullptr);

  StageRig::ClearCalls();
  rig.Start(6);
  rig.Frame();
  // One call since the record was cleared shows that the group was really made again and not taken
  // over from the first run.
  EXPECT_EQ(StageRig::Calls("enemyGroupCreate").size(), 1u);
  EXPECT_EQ(StageRig::Calls("charaSpawnScripted").size(), 1u);
  EXPECT_NE(T(setup[0].word(8)), nullptr);
  EXPECT_EQ(T(setup[0].word(8))->parent, taskGet(kTaskIdEnemyGroups));
  EXPECT_EQ(T(setup[1].word(16))->parent, taskGet(kTaskIdSkaterHolders));

  // Ended by the area itself: the end kills, the exit that follows clears the set-up list's words.
  areaTaskEnd();
  rig.Frame();
  EXPECT_EQ(setup[0].word(8).p, nullptr);
}

}  // namespace
