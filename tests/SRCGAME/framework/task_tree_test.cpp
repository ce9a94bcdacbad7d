// Creation, exec order, deferred deletion, hand-over of children, moves and the id table.
#include <gtest/gtest.h>

#include <cstring>

#include "kit/reports.h"
#include "task_fixture.h"

using namespace tasktest;
using Strings = std::vector<std::string>;

namespace {

// Builds small task trees, runs passes over them and compares the logged order of exec, display
// and destroy calls. Kills requested from a callback are only marks: the exec walk acts on them
// when it visits the task, or right after the exec of a task that marked itself. Many tests
// therefore depend on whether the walk has already passed the marked task. Lookups by id and the
// marks of ids released in the pass are checked beside the tree, since a task can be linked
// without being the one its id finds.
TaskRecord* g_initSeen = nullptr;
s32 g_initArgument = 0;
bool g_initRegistered = false;
bool g_initLinked = false;

// Runs inside taskCreate, so it stores what holds at that moment; the test can only compare it
// after the call has returned.
void InitCheck(TaskRecord* t) {
  g_initSeen = t;
  g_initRegistered = taskGet(t->id) == t;
  g_initLinked = t->parent != nullptr;
}
void InitArg(TaskRecord* t, s32 argument) {
  g_initSeen = t;
  g_initArgument = argument;
}

TEST_F(TaskTest, CreationSetsHeaderAndRunsInitLinkedAndRegistered) {
  TaskRecord* parent = Make(10);
  g_initSeen = nullptr;
  TaskRecord* t = taskCreate(parent, Exec, Display, InitCheck, Destroy, sizeof(TaskRecord) + 40, 30, 0x18);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(g_initSeen, t);
  EXPECT_TRUE(g_initRegistered);
  EXPECT_TRUE(g_initLinked);
  EXPECT_EQ(t->flags, 0x18 | kTaskNew);
  EXPECT_EQ(t->id, 30);
  EXPECT_EQ(t->parent, parent);
  EXPECT_EQ(t->work, nullptr);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(t->matrix.m[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
  const u8* data = taskData<u8>(t);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(data[i], 0) << i;

  TaskRecord* top = taskCreateArg(nullptr, Exec, Display, InitArg, Destroy, sizeof(TaskRecord), 31, 77, 0);
  EXPECT_EQ(g_initSeen, top);
  EXPECT_EQ(g_initArgument, 77);
  EXPECT_EQ(top->parent, &taskSystem.root);

  TaskRecord* camera = taskCreateCamera(nullptr, Exec, Display, nullptr, Destroy, sizeof(TaskRecord));
  TaskRecord* eventCamera = taskCreateEventCamera(nullptr, Exec, Display, nullptr, Destroy, sizeof(TaskRecord));
  EXPECT_EQ(taskGet(1), camera);
  EXPECT_EQ(camera->flags, kTaskNew);
  EXPECT_EQ(taskGet(2), eventCamera);
  EXPECT_EQ(eventCamera->flags, kTaskRunEventCamera | kTaskNew);
  // Top-level tasks hang under the root in creation order. Task 30 is missing because its parent
  // is 10.
  EXPECT_EQ(Children(&taskSystem.root), (std::vector<TaskId>{10, 31, 1, 2}));
}

TEST_F(TaskTest, ParentsRunBeforeChildrenInCreationOrder) {
  TaskRecord* a = Make(10);
  Make(11);
  Make(12, a);
  TaskRecord* d = Make(13, a);
  Make(14, taskGet(11));
  Make(15, d);
  taskExecFrame();
  // The walk goes depth first: 13 and its child 15 finish before the next top-level task 11
  // starts.
  EXPECT_EQ(Only('x'), (Strings{"x10", "x12", "x13", "x15", "x11", "x14"}));
  EXPECT_EQ(a->flags & kTaskNew, 0);
}

TEST_F(TaskTest, TasksCreatedDuringExecRunWhenTheWalkReachesThem) {
  TaskRecord* a = Make(10);
  Make(11);
  // A child made by its parent's exec runs in the same pass; a top-level task made while later top-level
  // tasks remain runs too; one appended by the last top-level task waits for the next frame.
  OnExec()[10] = [](TaskRecord* t) {
    // The lookups keep the second pass from creating the same ids again.
    if (!taskGet(20)) Make(20, t);
    if (!taskGet(21)) Make(21);
  };
  OnExec()[21] = [](TaskRecord*) {
    if (!taskGet(22)) Make(22);
  };
  taskExecFrame();
  EXPECT_EQ(Only('x'), (Strings{"x10", "x20", "x11", "x21"}));
  EXPECT_EQ(Children(a), (std::vector<TaskId>{20}));
  Log().clear();
  taskExecFrame();
  EXPECT_EQ(Only('x'), (Strings{"x10", "x20", "x11", "x21", "x22"}));
}

TEST_F(TaskTest, NewTaskIsNotDisplayedBeforeItsFirstExecVisit) {
  Make(10);
  taskDisplayFrame();
  EXPECT_TRUE(Only('d').empty());
  // Created during the display pass: still hidden in that pass.
  OnDisplay()[10] = [](TaskRecord*) {
    if (!taskGet(11)) Make(11);
  };
  Frame();
  // Task 11 was linked behind 10 while the display walk was under way, but it still carries
  // kTaskNew and is skipped.
  EXPECT_EQ(Only('d'), (Strings{"d10"}));
  Log().clear();
  Frame();
  EXPECT_EQ(Only('d'), (Strings{"d10", "d11"}));
}

TEST_F(TaskTest, TaskKillingItselfIsFreedAfterItsExecChildrenFirst) {
  TaskRecord* a = Make(10);
  Make(12, a);
  Make(13, taskGet(12));
  Make(11);
  // The kill call returns the task and lets its exec finish; the subtree is freed only after the
  // callback has returned.
  OnExec()[10] = [](TaskRecord* t) { EXPECT_EQ(taskKill(t), t); };
  taskExecFrame();
  // The children do not run again; the grandchild goes first, the destroy callbacks see their ids free.
  EXPECT_EQ(Log(), (Strings{"x10", "~13", "~12", "~10", "x11"}));
  EXPECT_TRUE(FreeAtDestroy()[10]);
  EXPECT_TRUE(FreeAtDestroy()[12]);
  EXPECT_EQ(taskGet(10), nullptr);
  // The id is free for lookups but stays marked as released for the rest of the pass, which
  // taskFindFreeId takes into account.
  EXPECT_EQ(taskSystem.released[10], 1);
  EXPECT_EQ(Children(&taskSystem.root), (std::vector<TaskId>{11}));
}

TEST_F(TaskTest, TaskKilledBeforeItsTurnDoesNotRunAndIsFreedAtItsVisit) {
  Make(10);
  Make(11);
  Make(14, taskGet(11));
  Make(12);
  OnExec()[10] = [](TaskRecord*) { taskKill(taskGet(11)); };
  taskExecFrame();
  // The mark is found at the visit to 11, before its exec, so neither 11 nor its child 14 runs.
  EXPECT_EQ(Log(), (Strings{"x10", "~14", "~11", "x12"}));
  taskDisplayFrame();
  EXPECT_EQ(Only('d'), (Strings{"d10", "d12"}));
}

TEST_F(TaskTest, TaskKilledAfterItsTurnIsDisplayedOnceMoreThenFreedWithoutExec) {
  Make(10);
  Make(11);
  OnExec()[11] = [](TaskRecord*) { taskKill(taskGet(10)); };
  Frame();
  EXPECT_EQ(Log(), (Strings{"x10", "x11", "d10", "d11"}));
  // The visit to 10 was over when the mark was set, so the task stays linked and registered until
  // the next exec pass.
  EXPECT_NE(taskGet(10), nullptr);
  Log().clear();
  OnExec().erase(11);
  taskExecFrame();
  EXPECT_EQ(Log(), (Strings{"~10", "x11"}));
}

TEST_F(TaskTest, ChildKillingItsParentTakesEffectNextFrame) {
  TaskRecord* a = Make(10);
  Make(12, a);
  Make(13, a);
  // The parent's turn has passed when its child runs, so the sibling 13 still executes and all
  // three are drawn once more.
  OnExec()[12] = [](TaskRecord* t) { taskKill(t->parent); };
  Frame();
  EXPECT_EQ(Log(), (Strings{"x10", "x12", "x13", "d10", "d12", "d13"}));
  Log().clear();
  taskExecFrame();
  // The parent is freed at its visit, children first in list order, and none of the three runs
  // again.
  EXPECT_EQ(Log(), (Strings{"~12", "~13", "~10"}));
  EXPECT_TRUE(taskSystem.root.child == nullptr);
}

TEST_F(TaskTest, KeepChildrenHandsEveryChildToTheParentInOrder) {
  TaskRecord* p = Make(5);
  TaskRecord* a = Make(10, p);
  Make(11, p);
  Make(20, a);
  Make(21, a);
  Make(22, a);
  Make(30, taskGet(21));
  OnExec()[10] = [](TaskRecord* t) { EXPECT_EQ(taskKillKeepChildren(t), t); };
  taskExecFrame();
  // The handed-over children follow the dying task's siblings and run in the same pass.
  EXPECT_EQ(Log(), (Strings{"x5", "x10", "~10", "x11", "x20", "x21", "x30", "x22"}));
  // 20, 21 and 22 are appended behind 11, the child that 5 already had.
  EXPECT_EQ(Children(p), (std::vector<TaskId>{11, 20, 21, 22}));
  // Only direct children change parent; 30 stays under 21 and moves along with it.
  EXPECT_EQ(Children(taskGet(21)), (std::vector<TaskId>{30}));
  // Handing a task over marks its id as released although the task lives on.
  EXPECT_EQ(taskSystem.released[20], 1);
}

TEST_F(TaskTest, NullExecTaskIsFreedAtFirstVisitAndItsChildrenRunThisPass) {
  Make(10);
  // A task without an exec function ends at its first visit but, unlike one ended by taskKill,
  // leaves its children alive under its parent.
  TaskRecord* dying = taskCreate(nullptr, nullptr, Display, nullptr, Destroy, sizeof(TaskRecord), 11, 0);
  Make(20, dying);
  Make(21, dying);
  // The last task of its list: the children would otherwise be appended behind a finished walk.
  taskExecFrame();
  EXPECT_EQ(Log(), (Strings{"x10", "~11", "x20", "x21"}));
  EXPECT_EQ(Children(&taskSystem.root), (std::vector<TaskId>{10, 20, 21}));
}

TEST_F(TaskTest, KillChildrenTakesEffectOnlyDuringTheTasksOwnTurn) {
  TaskRecord* a = Make(10);
  TaskRecord* b = Make(11);
  Make(20, b);
  // Task 21 hangs under the caller of the first kill, so it shows that only the children of the
  // named task are concerned.
  Make(21, a);
  // Set by another task before b's turn: cleared at b's visit, nothing happens.
  OnExec()[10] = [](TaskRecord*) { taskKillChildren(taskGet(11)); };
  // The visit to 11 clears the mark before its exec, so 20 survives and runs.
  taskExecFrame();
  EXPECT_EQ(Log(), (Strings{"x10", "x21", "x11", "x20"}));
  Log().clear();
  OnExec().erase(10);
  OnExec()[11] = [](TaskRecord* t) { EXPECT_EQ(taskKillChildren(t), t); };
  taskExecFrame();
  // Set during the task's own exec, the mark is acted on right after it: 20 is freed without
  // running and 11 stays.
  EXPECT_EQ(Log(), (Strings{"x10", "x21", "x11", "~20"}));
  EXPECT_EQ(b->child, nullptr);
  EXPECT_NE(taskGet(11), nullptr);
}

TEST_F(TaskTest, KillCallsAcceptNull) {
  EXPECT_EQ(taskKill(nullptr), nullptr);
  EXPECT_EQ(taskKillKeepChildren(nullptr), nullptr);
  EXPECT_EQ(taskKillChildren(nullptr), nullptr);
  taskMove(nullptr, nullptr);
  EXPECT_EQ(kit::RecordedReports().assertions.size(), 0u);
}

TEST_F(TaskTest, LookupAnswersNullOutsideTheTableAndForFreeIds) {
  TaskRecord* last = Make(2565);
  EXPECT_EQ(taskGet(2565), last);
  // 7 lies inside the table with no task registered; the other ids lie outside 0..2565.
  for (TaskId id : {2566, -1, 0x7FFFFFFF, static_cast<TaskId>(0x80000000u), 7}) EXPECT_EQ(taskGet(id), nullptr) << id;
}

TEST_F(TaskTest, DeletingAnOlderTaskKeepsTheNewerRegistrationOfItsId) {
  TaskRecord* older = Make(40);
  // Creating a second task with the same id takes over the table entry, while the older one stays
  // linked in the tree and is reachable by pointer only.
  TaskRecord* newer = Make(40);
  EXPECT_EQ(taskGet(40), newer);
  taskKill(older);
  taskExecFrame();
  // Freeing a task must clear the table entry only if it still points to that task; otherwise the
  // newer one would be lost to lookups.
  EXPECT_EQ(taskGet(40), newer);
  taskKill(newer);
  taskExecFrame();
  EXPECT_EQ(taskGet(40), nullptr);
}

TEST_F(TaskTest, FindFreeIdAvoidsIdsReleasedThisPass) {
  // Fills 99 of the 100 ids in the range, leaving 650 free.
  for (TaskId id = 563; id <= 662; ++id)
    if (id != 650) Make(id);
  static TaskId found[3];
  // 600 frees itself early in the pass; a later task asks for an id while 650 is still free.
  OnExec()[600] = [](TaskRecord* t) { taskKill(t); };
  OnExec()[662] = [](TaskRecord*) {
    // 600 is lower and already free by now, but it was released in this pass, so 650 is preferred.
    found[0] = taskFindFreeId(563, 662);
    Make(650);
    found[1] = taskFindFreeId(563, 662);  // only the released one is left
    Make(600);
    // Both gaps are filled again, so not even a released id is left.
    found[2] = taskFindFreeId(563, 662);
  };
  taskExecFrame();
  EXPECT_EQ(found[0], 650);
  EXPECT_EQ(found[1], 600);
  EXPECT_EQ(found[2], -1);
  EXPECT_EQ(taskIdReleased(600), 1);
  OnExec().clear();
  taskKill(taskGet(600));
  // This pass frees the new 600 and marks its id once more; it takes the start of the next pass to
  // drop the mark.
  taskExecFrame();
  taskExecFrame();
  // A later pass starts with nothing released.
  EXPECT_EQ(taskIdReleased(600), 0);
  EXPECT_EQ(taskFindFreeId(563, 662), 600);
  EXPECT_EQ(taskFindFreeId(601, 600), -1);
}

TEST_F(TaskTest, FindFreeIdOutsideTheTableIsReportedAndClamped) {
  // The range is cut to 2560..2565 and the search goes on after the report.
  EXPECT_EQ(taskFindFreeId(2560, 3000), 2560);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("taskFindFreeId: range inside 0..2565"));
  EXPECT_EQ(taskFindFreeId(-5, 0), 0);
}

TEST_F(TaskTest, MoveAppendsTheSubtreeAndMarksTheIdReleased) {
  TaskRecord* a = Make(10);
  TaskRecord* b = Make(11);
  TaskRecord* c = Make(12, a);
  Make(13, a);
  Make(20, c);
  taskMove(c, b);
  EXPECT_EQ(Children(a), (std::vector<TaskId>{13}));
  EXPECT_EQ(Children(b), (std::vector<TaskId>{12}));
  EXPECT_EQ(Children(c), (std::vector<TaskId>{20}));
  EXPECT_EQ(taskGet(12), c);
  // The moved task keeps its id and stays registered, yet the id counts as released.
  EXPECT_EQ(taskIdReleased(12), 1);
  // A null parent stands for the root. 11 was already the last task there, so the order stays the
  // same.
  taskMove(b, nullptr);
  EXPECT_EQ(Children(&taskSystem.root), (std::vector<TaskId>{10, 11}));

  // Under its own subtree the tree would become a loop: refused.
  taskMove(b, taskGet(20));
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("taskMove: new parent outside the task's subtree"));
  // 20 lies under 12, which lies under 11, so 11 stays where it was.
  EXPECT_EQ(b->parent, &taskSystem.root);

  // Hand-over: the children go to the task's parent first.
  taskMoveHandOver(c, a);
  // 12 was still under 11 when its child was handed up, so 20 lands under 11 and only then does 12
  // move to 10.
  EXPECT_EQ(Children(b), (std::vector<TaskId>{20}));
  EXPECT_EQ(Children(a), (std::vector<TaskId>{13, 12}));
  EXPECT_EQ(c->child, nullptr);
}

TEST_F(TaskTest, DestroyAllFreesEveryTaskChildrenFirst) {
  TaskRecord* a = Make(10);
  Make(12, a);
  Make(11);
  Frame();
  Log().clear();
  taskDestroyAll();
  // No kill marks are needed; the tree is freed in list order with each child before its parent.
  EXPECT_EQ(Log(), (Strings{"~12", "~10", "~11"}));
  EXPECT_EQ(taskSystem.root.child, nullptr);
  EXPECT_EQ(taskGet(10), nullptr);
}

TEST_F(TaskTest, BadIdsAndSizesAreReportedAndCannotWriteOutsideTheirRecords) {
  // 2566 is one past the table. The task is created and linked all the same, so it runs in the
  // pass below.
  TaskRecord* t = taskCreate(nullptr, Exec, Display, nullptr, Destroy, sizeof(TaskRecord), 2566, 0);
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("taskCreate: id in 0..2565"));
  TaskRecord* small = taskCreate(nullptr, Exec, Display, nullptr, Destroy, 8, 12, 0);
  ASSERT_NE(small, nullptr);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("taskCreate: size holds the task header"));
  taskExecFrame();
  EXPECT_EQ(Only('x'), (Strings{"x2566", "x12"}));
  // Killing goes by pointer, because taskGet answers null for an id outside the table.
  taskKill(t);
  taskExecFrame();
  EXPECT_EQ(Only('~'), (Strings{"~2566"}));
}

}  // namespace
