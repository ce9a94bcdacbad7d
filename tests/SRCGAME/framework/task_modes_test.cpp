// World modes (pause, freeze, event camera), the calls around the exec walk, and the display history.
#include <gtest/gtest.h>

#include <algorithm>

#include "kit/reports.h"
#include "task_fixture.h"

using namespace tasktest;
using Strings = std::vector<std::string>;

namespace {

// Drives the task system through its world modes and checks what runs, what is drawn and what is
// recorded for replay. Mode changes are written as requests into taskSystem and take hold in the
// next exec pass, so each test sets requests first and then runs a pass or a whole frame. Results
// are read back from the shared callback log, from a second log filled by display entries, and
// from the count of free pool blocks, which shows how many entries the history holds.
struct Requests {
  s32 pause, resume, freeze, thaw, eventCamera, eventCameraEnd;
};

// Writes all six fields, zeros included, so requests from an earlier step cannot leak into the
// next pass.
void Apply(const Requests& r) {
  taskSystem.pauseRequest = r.pause;
  taskSystem.resumeRequest = r.resume;
  taskSystem.freezeRequest = r.freeze;
  taskSystem.thawRequest = r.thaw;
  taskSystem.eventCameraRequest = r.eventCamera;
  taskSystem.eventCameraEndRequest = r.eventCameraEnd;
}

// Two passes are needed because a request can depend on the mode already in force: a freeze that
// follows a pause is dropped, while a freeze alone holds through an empty second pass.
struct RequestCase {
  const char* name;
  Requests first;   // applied in one pass
  Requests second;  // applied in the following pass
  s32 paused, frozen, eventCamera;
};

TEST_F(TaskTest, RequestsAreAppliedAtTheNextExecPass) {
  const RequestCase cases[] = {
      {"pause", {1, 0, 0, 0, 0, 0}, {}, 1, 0, 0},
      {"pause and resume together: resume wins", {1, 1, 0, 0, 0, 0}, {}, 0, 0, 0},
      {"freeze", {0, 0, 1, 0, 0, 0}, {}, 0, 1, 0},
      {"freeze and thaw together: not frozen", {0, 0, 1, 1, 0, 0}, {}, 0, 0, 0},
      {"freeze while paused is lost", {1, 0, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 0}, 1, 0, 0},
      {"freeze together with pause is lost", {1, 0, 1, 0, 0, 0}, {0, 1, 0, 0, 0, 0}, 0, 0, 0},
      {"resume and freeze together: frozen", {1, 0, 0, 0, 0, 0}, {0, 1, 1, 0, 0, 0}, 0, 1, 0},
      {"pause clears a freeze", {0, 0, 1, 0, 0, 0}, {1, 0, 0, 0, 0, 0}, 1, 0, 0},
      {"event camera", {0, 0, 0, 0, 1, 0}, {}, 0, 0, 1},
      {"event camera and its end together", {0, 0, 0, 0, 1, 1}, {}, 0, 0, 0},
      {"event camera with freeze", {0, 0, 1, 0, 1, 0}, {}, 0, 1, 1},
      {"thaw", {0, 0, 1, 0, 0, 0}, {0, 0, 0, 1, 0, 0}, 0, 0, 0},
  };
  for (const auto& c : cases) {
    // Modes outlive a pass, so each case starts afresh. The thaw case expects no event camera, yet
    // the case before it ends with that mode on.
    taskInit();
    Apply(c.first);
    taskExecFrame();
    Apply(c.second);
    taskExecFrame();
    EXPECT_EQ(taskSystem.paused, c.paused) << c.name;
    EXPECT_EQ(taskSystem.frozen, c.frozen) << c.name;
    EXPECT_EQ(taskSystem.eventCameraMode, c.eventCamera) << c.name;
    // Requests are used up even when they had no effect, such as a freeze dropped under pause;
    // otherwise it would strike later, once the pause ends.
    EXPECT_EQ(taskSystem.pauseRequest | taskSystem.resumeRequest | taskSystem.freezeRequest | taskSystem.thawRequest |
                  taskSystem.eventCameraRequest | taskSystem.eventCameraEndRequest,
              0)
        << c.name;
  }
}

struct ModeCase {
  const char* name;
  Requests requests;
  Strings execs;     // which of the tasks 100 (flags 0), 108, 116, 132 (0x08, 0x10, 0x20) and 156 (0x38) run
  Strings displays;  // and which are drawn
};

TEST_F(TaskTest, ModesChooseWhichTasksRunAndDraw) {
  const ModeCase cases[] = {
      {"normal", {}, {"x100", "x108", "x116", "x132", "x156"}, {"d100", "d108", "d116", "d132", "d156"}},
      {"paused: only 0x08 runs, all draw",
       {1, 0, 0, 0, 0, 0},
       {"x108", "x156"},
       {"d100", "d108", "d116", "d132", "d156"}},
      {"frozen: only 0x10 runs and draws", {0, 0, 1, 0, 0, 0}, {"x116", "x156"}, {"d116", "d156"}},
      {"event camera: only 0x20", {0, 0, 0, 0, 1, 0}, {"x132", "x156"}, {"d132", "d156"}},
      {"paused in event camera", {1, 0, 0, 0, 1, 0}, {"x108", "x156"}, {"d132", "d156"}},
      {"frozen in event camera: freeze filters", {0, 0, 1, 0, 1, 0}, {"x116", "x156"}, {"d116", "d156"}},
  };
  for (const auto& c : cases) {
    taskDestroyAll();
    taskInit();
    // 0x38 is 56, the three run bits together, so task 156 runs and is drawn in each row.
    for (s32 flags : {0, 0x08, 0x10, 0x20, 0x38}) Make(100 + flags, nullptr, flags);
    // A task is not drawn before its first exec visit. Giving all of them one here leaves the mode
    // as the only reason for a missing entry below.
    taskExecFrame();  // first visit in normal mode
    Log().clear();
    Apply(c.requests);
    Frame();
    EXPECT_EQ(Only('x'), c.execs) << c.name;
    EXPECT_EQ(Only('d'), c.displays) << c.name;
  }
}

struct HookCase {
  const char* name;
  Requests requests;
  Strings calls;
};

TEST_F(TaskTest, WorldResetsAndChecksSurroundTheWalkOnlyInTheirModes) {
  TaskHooks hooks{};
  hooks.warpGateFrameReset = [] { Log().push_back("warpReset"); };
  hooks.warpGateMatchAll = [] { Log().push_back("warpMatch"); };
  hooks.areaTypeClearQuery = [] { Log().push_back("areaClear"); };
  hooks.areaTypeUpdate = [] { Log().push_back("areaUpdate"); };
  hooks.captionPanelExec = [] { Log().push_back("caption"); };
  hooks.captionPanelDraw = [] { Log().push_back("captionDraw"); };
  const HookCase cases[] = {
      {"normal", {}, {"warpReset", "areaClear", "caption", "x156", "warpMatch", "areaUpdate", "captionDraw"}},
      {"paused", {1, 0, 0, 0, 0, 0}, {"caption", "x156", "captionDraw"}},
      {"frozen", {0, 0, 1, 0, 0, 0}, {"caption", "x156", "captionDraw"}},
      {"event camera", {0, 0, 0, 0, 1, 0}, {"areaClear", "caption", "x156", "areaUpdate", "captionDraw"}},
  };
  for (const auto& c : cases) {
    taskDestroyAll();
    taskInit();
    taskHooks() = hooks;
    // With all three run bits the task runs in each mode, so x156 marks where the walk took place:
    // hook calls logged before it are resets, those after it checks.
    Make(156, nullptr, 0x38);
    Apply(c.requests);
    Log().clear();
    Frame();
    Strings got;
    // Only the task's own draw entry starts with 'd'; the hook names start with w, a or c and pass
    // the filter.
    for (const auto& e : Log())
      if (e[0] != 'd') got.push_back(e);
    EXPECT_EQ(got, c.calls) << c.name;
  }
  // taskInit resets the area type through its hook.
  bool reset = false;
  // A static can be used in a lambda without a capture, so the lambda still converts to a plain
  // function pointer and can reach the local flag.
  static bool* seen;
  seen = &reset;
  taskHooks().areaTypeReset = [] { *seen = true; };
  taskDestroyAll();
  taskInit();
  EXPECT_TRUE(reset);
}

// Display entries: each carries the frame it was made in.
struct EntryData {
  // Must stay the first member: the callbacks get a DisplayEntry pointer and cast it to EntryData.
  DisplayEntry header;
  s32 frame;
};
// RunFrames raises this before each frame, so the first recorded frame is 1 and a 0 in an entry
// means that no init stamped it.
s32 g_frame = 0;
Strings g_entryLog;

// Stamps the entry while it is being added. Draw and release run in later frames and log this
// number, which tells which frame an entry came from.
void EntryInit(TaskRecord*, DisplayEntry* e) { reinterpret_cast<EntryData*>(e)->frame = g_frame; }
// Logs the frame and the x translation of the current matrix, so "draw7@7" shows that the entry of
// frame 7 was drawn with the matrix of frame 7.
void EntryDraw(DisplayEntry* e) {
  const Matrix44* m = kpMatrixStack().current;
  g_entryLog.push_back("draw" + std::to_string(reinterpret_cast<EntryData*>(e)->frame) + "@" +
                       std::to_string(static_cast<int>(m->m[12])));
}
void CameraEntryDraw(DisplayEntry* e) {
  g_entryLog.push_back("camera" + std::to_string(reinterpret_cast<EntryData*>(e)->frame));
}
void EntryRelease(DisplayEntry* e) {
  g_entryLog.push_back("release" + std::to_string(reinterpret_cast<EntryData*>(e)->frame));
}

class DisplayHistoryTest : public TaskTest {
 protected:
  void SetUp() override {
    TaskTest::SetUp();
    g_frame = 0;
    g_entryLog.clear();
    // The object task records one entry a frame at its matrix, moved to x = frame; the camera one too.
    TaskRecord* object = Make(50, nullptr, 0x38);
    OnExec()[50] = [](TaskRecord* t) {
      t->matrix.m[12] = static_cast<float>(g_frame);
      // Entries copy the task matrix only while this flag is set, and each exec visit clears it.
      // Without this line a replay would log "draw7@0".
      t->flags |= kTaskMatrixValid;
      taskAddDisplayEntry(t, EntryDraw, EntryInit, EntryRelease, sizeof(EntryData));
    };
    TaskRecord* camera = taskCreateCamera(nullptr, Exec, Display, nullptr, Destroy, sizeof(TaskRecord));
    // The run bits are added to the flags from creation, keeping kTaskNew. With them the camera
    // also executes in a frozen or paused world, so a missing entry there comes from the refusal
    // and not from a skipped exec.
    camera->flags |= 0x38;
    OnExec()[1] = [](TaskRecord* t) {
      taskAddDisplayEntry(t, CameraEntryDraw, EntryInit, EntryRelease, sizeof(EntryData));
    };
    (void)object;
  }
  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) {
      ++g_frame;
      Frame();
    }
  }
};

TEST_F(DisplayHistoryTest, EntriesAreKeptForNinetyFramesThenReleased) {
  RunFrames(1);
  // Each frame takes two blocks, one for the object's entry and one for the camera's.
  EXPECT_EQ(blockPoolFreeCount(), kBlockCount - 2);
  RunFrames(89);
  EXPECT_TRUE(std::find(g_entryLog.begin(), g_entryLog.end(), "release1") == g_entryLog.end());
  EXPECT_EQ(blockPoolFreeCount(), kBlockCount - 180);
  // Frame 91 pushes out frame 1: two blocks come back and two are taken, so the count stays at 180
  // in use.
  RunFrames(1);
  EXPECT_EQ(g_entryLog, (Strings{"release1", "release1"}));  // the camera's and the object's
  EXPECT_EQ(blockPoolFreeCount(), kBlockCount - 180);
}

TEST_F(DisplayHistoryTest, FrozenFrameReplaysTheChosenSlotWithItsMatrices) {
  RunFrames(10);
  taskSystem.freezeRequest = 1;
  // The index counts back from the newest frame, so 3 picks frame 10 - 3 = 7.
  taskSystem.replayIndex = 3;  // frame 10 is slot 0
  g_entryLog.clear();
  Log().clear();
  // The object still executes in this frozen frame and sets its matrix to x = 11, so the 7 after
  // the @ comes from the copy kept in the entry.
  RunFrames(1);
  // No entry made, none released while frozen; the camera entry first, then the object's at its matrix.
  EXPECT_EQ(g_entryLog, (Strings{"camera7", "draw7@7"}));
  EXPECT_EQ(blockPoolFreeCount(), kBlockCount - 20);

  // A replayed draw asking for the camera makes the slot's camera entry run again after it.
  TaskRecord* object = taskGet(50);
  ASSERT_NE(object, nullptr);
  static bool ask;
  ask = true;
  // Frozen frames do not move the history, so slot 3 is still frame 7. Only the draw function of
  // the recorded entry is swapped.
  taskSystem.entryHistory[3]->draw = [](DisplayEntry* e) {
    EntryDraw(e);
    if (ask) taskRequestReplayCameraRedraw();
  };
  g_entryLog.clear();
  RunFrames(1);
  EXPECT_EQ(g_entryLog, (Strings{"camera7", "draw7@7", "camera7"}));

  // Out of range: nothing replayed.
  for (s32 index : {90, -1}) {
    // The slots run from 0 to 89, so both values lie just outside.
    taskSystem.replayIndex = index;
    g_entryLog.clear();
    RunFrames(1);
    EXPECT_TRUE(g_entryLog.empty()) << index;
  }
  // Thawed: recording resumes and the history moves on.
  taskSystem.thawRequest = 1;
  g_entryLog.clear();
  RunFrames(1);
  // The four frozen frames added nothing. The thaw is applied before the tasks run, so the same
  // frame already records: 20 + 2 blocks.
  EXPECT_EQ(blockPoolFreeCount(), kBlockCount - 22);
}

TEST_F(DisplayHistoryTest, EntriesAreRefusedWhileAnyModeIsSetOrDrawIsMissing) {
  RunFrames(1);
  TaskRecord* object = taskGet(50);
  EXPECT_EQ(taskAddDisplayEntry(object, nullptr, nullptr, nullptr, sizeof(EntryData)), nullptr);
  // The second and third requests also end the mode before them, so each round tests one mode
  // alone: pause, then freeze, then event camera.
  for (Requests r : {Requests{1, 0, 0, 0, 0, 0}, Requests{0, 1, 1, 0, 0, 0}, Requests{0, 0, 0, 1, 1, 0}}) {
    Apply(r);
    RunFrames(1);
    EXPECT_EQ(taskAddDisplayEntry(object, EntryDraw, nullptr, nullptr, sizeof(EntryData)), nullptr);
  }
  // Both tasks executed in all three modes, yet only the first frame's two entries exist.
  EXPECT_EQ(blockPoolFreeCount(), kBlockCount - 2);
  EXPECT_EQ(kit::RecordedReports().assertions.size(), 0u);
}

TEST_F(DisplayHistoryTest, EntryCopiesTheTaskMatrixOnlyWhenMarkedValid) {
  RunFrames(1);
  TaskRecord* object = taskGet(50);
  object->matrix.m[13] = 9.0f;
  DisplayEntry* marked = taskAddDisplayEntry(object, EntryDraw, nullptr, nullptr, sizeof(EntryData));
  ASSERT_NE(marked, nullptr);
  EXPECT_EQ(marked->matrix.m[13], 9.0f);
  // The flag is cleared at every exec visit; an entry made after that gets the unit matrix.
  taskExecFrame();
  // The object's exec action has just set the flag again, so it is cleared by hand.
  object->flags &= ~kTaskMatrixValid;
  DisplayEntry* plain = taskAddDisplayEntry(object, EntryDraw, nullptr, nullptr, sizeof(EntryData));
  ASSERT_NE(plain, nullptr);
  // Indexes 0, 5, 10 and 15 are the diagonal.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(plain->matrix.m[i], i % 5 == 0 ? 1.0f : 0.0f);
  EXPECT_EQ(plain->next, nullptr);
  // The frame counter is 1 here, so the 0 shows memory that no init wrote to.
  EXPECT_EQ(reinterpret_cast<EntryData*>(plain)->frame, 0);  // caller's data zero-filled
}

TEST_F(DisplayHistoryTest, EntryThatDoesNotFitABlockOrFindsThePoolEmptyIsRefused) {
  RunFrames(1);
  TaskRecord* object = taskGet(50);
  EXPECT_EQ(taskAddDisplayEntry(object, EntryDraw, nullptr, nullptr, 125), nullptr);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("taskAddDisplayEntry: size fits a block"));
  // 124 is the largest size accepted.
  EXPECT_NE(taskAddDisplayEntry(object, EntryDraw, nullptr, nullptr, 124), nullptr);

  std::vector<void*> taken;
  while (blockPoolFreeCount() > 0) taken.push_back(blockAlloc(16));
  // Drops the report from the 125 byte request, so the next check sees new ones only.
  kit::RecordedReports().Clear();
  EXPECT_EQ(taskAddDisplayEntry(object, EntryDraw, nullptr, nullptr, sizeof(EntryData)), nullptr);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("blockAlloc: pool not empty"));
  // With the pool empty the object's own entry is refused too; its frame still runs.
  RunFrames(1);
  // The teardown expects the whole pool back, and these blocks belong to the test.
  for (void* b : taken) blockFree(b);
}

TEST_F(DisplayHistoryTest, SecondCameraEntryOfAFrameReplacesTheFirst) {
  RunFrames(1);
  TaskRecord* camera = taskGet(1);
  DisplayEntry* second = taskAddDisplayEntry(camera, CameraEntryDraw, EntryInit, EntryRelease, sizeof(EntryData));
  EXPECT_EQ(taskSystem.cameraHistory[0], second);
  // Both camera entries were made in frame 1. Adding the second releases the first at once, so
  // with the object's entry two blocks stay in use.
  EXPECT_EQ(g_entryLog, (Strings{"release1"}));
  EXPECT_EQ(blockPoolFreeCount(), kBlockCount - 2);
}

TEST_F(DisplayHistoryTest, HistoryClearReleasesEverything) {
  RunFrames(5);
  g_entryLog.clear();
  taskHistoryClear();
  // Five frames with two entries each.
  EXPECT_EQ(g_entryLog.size(), 10u);
  EXPECT_EQ(blockPoolFreeCount(), kBlockCount);
  // Recording is off until the next exec pass.
  EXPECT_EQ(taskAddDisplayEntry(taskGet(50), EntryDraw, nullptr, nullptr, sizeof(EntryData)), nullptr);
}

}  // namespace
