// The area task's life under the stage rig: which module entries run in which frame, the sub-tasks it
// makes and flags, the outside end, and area module 6 on a kit-made stage model record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/stageServices.h"
#include "SRCGAME/stages/areaTask.h"
#include "SRCGAME/stages/areas/area6.h"
#include "kit/stage_rig.h"
#include "stage_calls.h"

namespace {

// A recording column for module 3.
struct Column {
  // Names of the entries in the order they ran. Frame() empties it before each frame, so a
  // comparison covers one frame's calls.
  std::vector<std::string> log;
  // A negative answer keeps the area running. 0 and 1 both end it, as the lifecycle cases check.
  s32 execAnswer = -1;
};
// The entries are lambdas that capture nothing, so they reach their log and answer through this
// one shared object. The fixture replaces it before each test.
Column& Col() {
  static Column column;
  return column;
}

// Each entry uses a comma expression: it logs its name first and then yields its result. Only
// exec's result varies, and it is read at call time, so a test may set execAnswer after installing
// the column. The table is global, and the fixture's destructor puts the built-in one back.
void UseRecordingColumn() {
  AreaModeTable& t = areaModeTable();
  const s32 m = 3;
  t.init[m] = [](TaskRecord*) { return Col().log.push_back("init"), 0; };
  t.exit[m] = [](TaskRecord*) { return Col().log.push_back("exit"), 0; };
  t.setup[m] = [](TaskRecord*) { return Col().log.push_back("setup"), 0; };
  t.end[m] = [](TaskRecord*) { return Col().log.push_back("end"), 0; };
  t.exec[m] = [](TaskRecord*) { return Col().log.push_back("exec"), Col().execAnswer; };
  t.disp[m] = [](TaskRecord*) { return Col().log.push_back("disp"), 0; };
  t.draw[m] = [](DisplayEntry*) { return Col().log.push_back("draw"), 0; };
}

// Counts by draw function, because the frame's list can also hold entries of other tasks.
s32 AreaDrawEntriesThisFrame() {
  s32 n = 0;
  for (DisplayEntry* e = taskSystem.entryHistory[0]; e; e = e->next)
    if (e->draw == areaTaskDraw) ++n;
  return n;
}

// A missing task gives false just like an unflagged one, so a false result does not prove that the
// task still exists.
bool Flagged(TaskId id) {
  TaskRecord* t = taskGet(id);
  return t && (t->flags & kTaskKill);
}

class AreaTaskTest : public testing::Test {
 protected:
  // The rig member is constructed before this body runs, so the fake answers are set after the rig
  // exists but before the test starts a stage.
  AreaTaskTest() {
    stagetest::Answer() = {};
    stagetest::Answer().fake = true;
    Col() = Column{};
  }
  // This body runs before the rig member is destroyed, so the built-in table is back by the time
  // the rig goes.
  ~AreaTaskTest() override {
    areaModeTable() = areaModeTableBuiltIn();
    stagetest::Answer() = {};
  }
  // The log of one frame.
  std::vector<std::string> Frame() {
    // Whatever Start logged, such as the init entry, is dropped here too, so it must be compared
    // before the first Frame().
    Col().log.clear();
    rig.Frame();
    return Col().log;
  }
  static std::vector<std::string> V(std::initializer_list<const char*> names) { return {names.begin(), names.end()}; }

  kit::StageRig rig;
};

class AreaLifecycleTest : public AreaTaskTest, public testing::WithParamInterface<s32> {};

// With -1 the area goes on: set-up runs once, then exec and display each frame. With 0 or 1 the
// exec of the first frame already ends it, and the next frame runs the end and exit entries.
TEST_P(AreaLifecycleTest, TheExecAnswerDecidesWhenTheAreaEnds) {
  const s32 answer = GetParam();
  UseRecordingColumn();
  Col().execAnswer = answer;
  // The init entry runs inside Start, before any frame, which is why the log already holds it on
  // the next line.
  ASSERT_NE(rig.Start(3), nullptr);
  EXPECT_EQ(Col().log, V({"init"}));

  if (answer < 0) {
    EXPECT_EQ(Frame(), V({"setup", "exec", "disp"}));
    EXPECT_EQ(AreaDrawEntriesThisFrame(), 1);
    EXPECT_EQ(Frame(), V({"exec", "disp"}));
    EXPECT_EQ(AreaDrawEntriesThisFrame(), 1);
    EXPECT_NE(rig.Area(), nullptr);
    return;
  }
  // Set-up and exec in the first frame, which already ends the area: no display, but its draw entry.
  EXPECT_EQ(Frame(), V({"setup", "exec"}));
  EXPECT_EQ(AreaDrawEntriesThisFrame(), 1);
  // The ending frame: the end entry and no draw entry; the task deletes itself, so its exit runs.
  EXPECT_EQ(Frame(), V({"end", "exit"}));
  EXPECT_EQ(AreaDrawEntriesThisFrame(), 0);
  EXPECT_EQ(rig.Area(), nullptr);
}
INSTANTIATE_TEST_SUITE_P(Answers, AreaLifecycleTest, testing::Values(-1, 0, 1));

// The mode suspends exec but not the display. When it is switched off, exec resumes without a
// second set-up.
TEST_F(AreaTaskTest, InEventCameraModeOnlyTheDisplayRuns) {
  UseRecordingColumn();
  rig.Start(3);
  EXPECT_EQ(Frame(), V({"setup", "exec", "disp"}));
  taskSystem.eventCameraMode = 1;
  EXPECT_EQ(Frame(), V({"disp"}));
  EXPECT_EQ(Frame(), V({"disp"}));
  taskSystem.eventCameraMode = 0;
  EXPECT_EQ(Frame(), V({"exec", "disp"}));
}

// The entry is looked up by its draw function and then read as the area's larger entry type, which
// carries the task and the module number. Calling the draw function by hand shows that the module
// comes from the entry.
TEST_F(AreaTaskTest, TheReplayDrawEntryCallsTheModulesDrawEntry) {
  UseRecordingColumn();
  rig.Start(3);
  rig.Frame();
  DisplayEntry* entry = taskSystem.entryHistory[0];
  while (entry && entry->draw != areaTaskDraw) entry = entry->next;
  ASSERT_NE(entry, nullptr);
  auto* e = reinterpret_cast<AreaDrawEntry*>(entry);
  EXPECT_EQ(e->task, rig.Area());
  EXPECT_EQ(e->module, 3);
  Col().log.clear();
  areaTaskDraw(entry);
  EXPECT_EQ(Col().log, V({"draw"}));
}

TEST_F(AreaTaskTest, MakesItsSubTasksUnderTheObjectRootAndItself) {
  TaskRecord* area = rig.Start(6);
  ASSERT_NE(area, nullptr);
  TaskRecord* root = taskGet(kTaskIdObjectRoot);
  struct Sub {
    TaskId id;
    s32 size;
    TaskRecord* parent;
  };
  // Nine sub-tasks hang under the object root and three (2210, 2217, 2218) under the area itself.
  // The parent decides how they end: the area's own go with it, the others have to be flagged one
  // by one.
  for (const Sub& s : {Sub{2207, 132, root}, Sub{2208, 132, root}, Sub{2209, 132, root}, Sub{2210, 132, area},
                       Sub{2211, 132, root}, Sub{2212, 620, root}, Sub{2213, 108, root}, Sub{2214, 108, root},
                       Sub{2215, 620, root}, Sub{2216, 108, root}, Sub{2217, 620, area}, Sub{2218, 108, area}}) {
    SCOPED_TRACE(s.id);
    TaskRecord* t = taskGet(s.id);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->parent, s.parent);
    // No frame has run since they were made, so the new-task flag may still be set. No other flag
    // may be.
    EXPECT_EQ(t->flags & ~kTaskNew, 0);
    EXPECT_EQ(t->display, nullptr);
  }
  EXPECT_EQ(area->parent, taskGet(kTaskIdSession));
  EXPECT_EQ(area->flags & kTaskRunEventCamera, kTaskRunEventCamera);
  EXPECT_EQ(areaTaskModule(), 6);
}

// The second argument starts the stage without the object root. The nine sub-tasks meant for it
// are then not made at all, rather than being put under another parent.
TEST_F(AreaTaskTest, WithoutTheObjectRootOnlyItsOwnSubTasksExist) {
  rig.Start(6, false);
  for (TaskId id = 2207; id <= 2218; ++id) {
    SCOPED_TRACE(id);
    const bool own = id == 2210 || id == 2217 || id == 2218;
    EXPECT_EQ(taskGet(id) != nullptr, own);
  }
  rig.Frame(3);
  EXPECT_NE(rig.Area(), nullptr);
}

// The child is the proof that the old task was left alone: had 2211 been killed and made again,
// task 1700 would have gone with its parent.
TEST_F(AreaTaskTest, ASubTaskIdInUseIsKeptWithItsChildren) {
  rig.Start(-1);  // the session without an area task
  ASSERT_EQ(rig.Area(), nullptr);
  TaskRecord* root = taskGet(kTaskIdObjectRoot);
  TaskRecord* old = taskCreate(
      root, [](TaskRecord*) {}, nullptr, nullptr, nullptr, 108, 2211, 0);
  TaskRecord* child = taskCreate(
      old, [](TaskRecord*) {}, nullptr, nullptr, nullptr, 108, 1700, 0);
  ASSERT_NE(rig.StartArea(6), nullptr);
  EXPECT_EQ(taskGet(2211), old);
  EXPECT_EQ(taskGet(1700), child);
  EXPECT_EQ(child->parent, old);
}

// Tasks 2219 and 2220 are not among those the area makes, so the test creates them by hand. The
// range 2207 to 2220 then shows 2219 as the single exception.
TEST_F(AreaTaskTest, AnOutsideEndFlagsEverySubTaskButTheWaitObject) {
  UseRecordingColumn();
  rig.Start(3);
  rig.Frame();
  TaskRecord* root = taskGet(kTaskIdObjectRoot);
  taskCreate(
      root, [](TaskRecord*) {}, nullptr, nullptr, nullptr, 116, 2219, 0);
  taskCreate(
      root, [](TaskRecord*) {}, nullptr, nullptr, nullptr, 112, 2220, 0);
  kit::StageRig::ClearCalls();
  Col().log.clear();

  charaHooks().areaTaskEnd();
  ASSERT_EQ(kit::StageRig::Calls("kpSetBackColor").size(), 1u);
  EXPECT_EQ(kit::StageRig::Calls("kpSetBackColor")[0].args[0], 0xFF000000);
  for (TaskId id = 2207; id <= 2220; ++id) {
    SCOPED_TRACE(id);
    EXPECT_EQ(Flagged(id), id != 2219);
  }
  EXPECT_TRUE(Flagged(kTaskIdArea));
  rig.Frame();
  // An outside end skips the module's end entry. The flagged task is deleted in the next frame and
  // only its exit runs.
  EXPECT_EQ(Col().log, V({"exit"}));
  EXPECT_EQ(rig.Area(), nullptr);
  EXPECT_NE(taskGet(2219), nullptr);
}

// Here the area is killed directly, so the flags can only come from its exit. That exit runs while
// the frame deletes tasks, so the ones under the root still exist with the flag set, while the
// area's own children are already gone.
TEST_F(AreaTaskTest, TheExitFlagsTheSubTasksUnderTheObjectRoot) {
  UseRecordingColumn();
  rig.Start(3);
  rig.Frame();
  taskCreate(
      taskGet(kTaskIdObjectRoot), [](TaskRecord*) {}, nullptr, nullptr, nullptr, 112, 2220, 0);
  taskKill(rig.Area());
  rig.Frame();
  for (TaskId id : {2207, 2208, 2209, 2211, 2212, 2213, 2214, 2215, 2216, 2220}) EXPECT_TRUE(Flagged(id)) << id;
  for (TaskId id : {2210, 2217, 2218}) EXPECT_EQ(taskGet(id), nullptr) << id;
}

// Module 3 answers 4 * 2 = 8, and module 6 answers 0 with a query of its own or none. Numbers 7
// and -1 also give 0 but raise one assert each, which makes the two counted at the end.
TEST_F(AreaTaskTest, TheFlowAsksTheModulesSlotQuery) {
  UseRecordingColumn();
  areaModeTable().slotQuery[3] = [](s32 section) { return section * 2; };
  EXPECT_EQ(stageServices().areaSlotQuery(3, 4), 8);
  EXPECT_EQ(stageServices().areaSlotQuery(6, 4), 0);
  // A module number from outside the table is refused.
  EXPECT_EQ(stageServices().areaSlotQuery(7, 4), 0);
  EXPECT_EQ(stageServices().areaSlotQuery(-1, 4), 0);
  EXPECT_EQ(rig.asserts.size(), 2u);
}

// The task itself still starts, runs and can be killed. Each entry call is what the range check
// stops, so the asserts pile up while the area stays alive.
TEST_F(AreaTaskTest, AModuleNumberOutsideTheTableRunsNoEntry) {
  ASSERT_NE(rig.Start(9), nullptr);
  rig.Frame(3);
  EXPECT_NE(rig.Area(), nullptr);
  EXPECT_FALSE(rig.asserts.empty());
  taskKill(rig.Area());
  rig.Frame();
  EXPECT_EQ(rig.Area(), nullptr);
}

TEST_F(AreaTaskTest, ModuleSixWithAnEmptyStageModelRecordDrawsAndRegistersNothing) {
  rig.Start(6);
  rig.Frame(20);
  EXPECT_NE(rig.Area(), nullptr);
  EXPECT_TRUE(kit::StageRig::Calls("kpCnkEasyDrawObject").empty());
  EXPECT_TRUE(kit::StageRig::Calls("collisionSetStage").empty());
  EXPECT_EQ(areaTaskWork<Area6Work>(rig.Area())->model, &rig.Model());
}

// The three frames must give three draws and three registrations. Both are checked by pointer, so
// the test needs no real geometry behind the tree or the grid.
TEST_F(AreaTaskTest, ModuleSixDrawsItsTreeAndRegistersItsCollisionEveryFrame) {
  auto* tree = static_cast<ObjectNode*>(rig.arena.Bytes(52));
  auto* grid = static_cast<StageCollisionGrid*>(rig.arena.Bytes(sizeof(StageCollisionGrid)));
  // The task's work keeps a pointer to this record, so the record has to outlive the area. It is
  // filled before the start.
  rig.Model() = {tree, grid};
  TaskRecord* area = rig.Start(6);
  rig.Frame(3);
  const auto draws = kit::StageRig::Calls("kpCnkEasyDrawObject");
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[0].args[0], reinterpret_cast<intptr_t>(tree));
  const auto stage = kit::StageRig::Calls("collisionSetStage");
  ASSERT_EQ(stage.size(), 3u);
  EXPECT_EQ(stage[0].args[0], reinterpret_cast<intptr_t>(grid));
  EXPECT_EQ(stage[0].args[1], kTaskIdArea);
  // Black from the init, the task's matrix taken every frame.
  ASSERT_FALSE(kit::StageRig::Calls("kpSetBackColor").empty());
  EXPECT_EQ(kit::StageRig::Calls("kpSetBackColor")[0].args[0], 0xFF000000);
  EXPECT_EQ(area->matrix.m[0], 1.0f);
  // Either sign is accepted: the valid flag, or a matrix whose last element is already 1.
  EXPECT_TRUE(area->flags & kTaskMatrixValid || area->matrix.m[15] == 1.0f);
  EXPECT_EQ(areaSlotQuery(6, 12), 0);
}

}  // namespace
