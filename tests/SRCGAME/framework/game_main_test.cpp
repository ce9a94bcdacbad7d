// The game main on the host test back ends: one pass of the main loop in each of the states that change
// what it runs, a quit asked for during a frame, the archive reads that finish while the window is
// inactive, and the language word with the archive table it registers.
#include <string>
#include <vector>

#include "BRANKEL/adxf.h"
#include "BRANKEL/dvSystem.h"
#include "BRANKEL/pdPad.h"
#include "HOST/base/memory.h"
#include "HOST/clock/clock.h"
#include "HOST/input/key_codes.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/loader.h"
#include "SRCGAME/framework/padState.h"
#include "SRCGAME/framework/rootTask.h"
#include "game_main_fixture.h"

namespace {

using Strings = std::vector<std::string>;

constexpr TaskId kLogged = 300;

// A function-local static is built on first use, and the task callbacks and the captureless
// lambdas can reach it without a pointer to the test.
Strings& Log() {
  static Strings log;
  return log;
}
// Lets a test act in the middle of a frame, from inside the exec pass. Null means that the task
// just logs.
void (*g_onExec)() = nullptr;

void LoggedExec(TaskRecord*) {
  Log().push_back("exec");
  if (g_onExec) g_onExec();
}
void LoggedDisplay(TaskRecord*) { Log().push_back("display"); }

// Adds one logging task and logging colour clamp hooks to the started game, so that the log shows
// which passes a frame ran and in which order.
class GameFrameTest : public gametest::GameMainTest {
 public:
  void SetUp() override {
    GameMainTest::SetUp();
    Log().clear();
    g_onExec = nullptr;
    taskCreate(nullptr, LoggedExec, LoggedDisplay, nullptr, nullptr, sizeof(TaskRecord) + 16, kLogged, 0);
    stagePlayServices().colorClampApply = [] { Log().push_back("clamp on"); };
    stagePlayServices().colorClampOff = [] { Log().push_back("clamp off"); };
    // A first frame visits the new task, so the display pass draws it from now on.
    ASSERT_EQ(gameFrame(), 1);
    Log().clear();
    dev()->ClearRecords();
  }
  void TearDown() override {
    g_onExec = nullptr;
    GameMainTest::TearDown();
  }
};

// Checks the state that start-up leaves: the flow task hangs under the root, and of the three flag
// bits in 0x38 the root has all and the flow only 0x08.
TEST_F(GameFrameTest, StartUpLeavesTheRootAndFlowTasksAndTheWordsSet) {
  TaskRecord* root = taskGet(kTaskIdRoot);
  TaskRecord* flow = taskGet(kTaskIdFlow);
  ASSERT_NE(root, nullptr);
  ASSERT_NE(flow, nullptr);
  EXPECT_EQ(flow->parent, root);
  EXPECT_EQ(root->flags & 0x38, 0x38);
  EXPECT_EQ(flow->flags & 0x38, 0x08);
  EXPECT_EQ(root->exec, rootTaskExec);
  EXPECT_EQ(flow->exec, flowExec);
  EXPECT_EQ(flow->display, nullptr);
  EXPECT_EQ(gameInitDone, 1);
  EXPECT_EQ(gameMainLoopRunning, 1);
  EXPECT_EQ(drawEnabled, 1);
  EXPECT_EQ(gameLanguage, 1);
  EXPECT_STREQ(archiveRegisteredName(0), "E_DOVOLOGO.AFS");
  // The data root is the current folder of every later file name.
  EXPECT_NE(std::string(GetApplication()->CurrentPath(nullptr)).find("DATA\\ZUBWAVES\\"), std::string::npos);
}

struct FrameCase {
  const char* name;
  // A plain function pointer, so the lambdas capture nothing and get the fixture as an argument.
  void (*arrange)(GameFrameTest* t);
  s32 answer;
  Strings log;
  int presents;
  s32 frames;  // the frame counter's rise
};

// The game can be held back in different places. An inactive window stops the frame before the
// passes and the counter. Suspending drops the task's exec and display but still presents. Turning
// drawing off keeps the exec and drops the present.
TEST_F(GameFrameTest, OnePassRunsWhatItsStateAllows) {
  const FrameCase cases[] = {
      {"running", [](GameFrameTest*) {}, 1, {"exec", "clamp on", "display", "clamp off"}, 1, 1},
      {"quit requested", [](GameFrameTest*) { gameQuitRequest = 1; }, 0, {}, 0, 0},
      {"window inactive", [](GameFrameTest* t) { t->video()->SetActive(false); }, 1, {}, 0, 0},
      {"game suspended", [](GameFrameTest*) { SetGameSuspended(true); }, 1, {"clamp on", "clamp off"}, 1, 1},
      {"drawing off", [](GameFrameTest*) { drawEnabled = 0; }, 1, {"exec"}, 0, 1},
      {"render to texture",
       [](GameFrameTest*) {
         // With a texture, the logging task chosen for it and the mode switched on, the task is
         // displayed once more, after the clamp is off, while the frame still presents once.
         rttCreateTexture(64, 64, 900);
         rttAddTask(kLogged);
         rttEnable();
       },
       1,
       {"exec", "clamp on", "display", "clamp off", "display"},
       1,
       1},
  };
  for (const FrameCase& c : cases) {
    c.arrange(this);
    // Cleared after the arrangement, so that device calls made while arranging, such as creating
    // the texture, are not counted as the frame's.
    Log().clear();
    dev()->ClearRecords();
    const s32 before = gameFrameCounter;
    EXPECT_EQ(gameFrame(), c.answer) << c.name;
    EXPECT_EQ(Log(), c.log) << c.name;
    EXPECT_EQ(Count("Present"), c.presents) << c.name;
    EXPECT_EQ(gameFrameCounter - before, c.frames) << c.name;
    // Back to a running game for the next case.
    gameQuitRequest = 0;
    video()->SetActive(true);
    SetGameSuspended(false);
    drawEnabled = 1;
    rttReset();
    rttClearTasks();
  }
}

// The pad state is refreshed although the exec pass is skipped, so a key pressed during a
// suspension still shows as both held and newly pressed.
TEST_F(GameFrameTest, ASuspendedGameStillReadsThePads) {
  input_.SetKey(host::dik::kSpace, true);
  pdPollDevices();
  SetGameSuspended(true);
  gameFrame();
  EXPECT_EQ(padState.held & kPadConfirm, kPadConfirm);
  EXPECT_EQ(padState.pressed & kPadConfirm, kPadConfirm);
  EXPECT_EQ(Log(), Strings({"clamp on", "clamp off"}));
}

// The quit word is tested at the start of a pass. The pass that sets it still draws, presents and
// returns 1; the next one returns 0 and runs no task.
TEST_F(GameFrameTest, AQuitAskedForDuringAFrameEndsTheLoopBeforeTheNextExecPass) {
  g_onExec = [] { RequestQuit(); };
  EXPECT_EQ(gameFrame(), 1) << "the pass that asked finishes";
  EXPECT_EQ(gameQuitRequest, 1) << "RequestQuit reaches the game main's word";
  EXPECT_EQ(Count("Present"), 1);
  Log().clear();
  EXPECT_EQ(gameFrame(), 0);
  EXPECT_TRUE(Log().empty());
}

TEST_F(GameFrameTest, WhileInactiveTheFlushAndTheArchiveReadsStillRun) {
  ADXF file = ADXF_OpenFile(0, 0);
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(ADXF_ReadAsync(file, 1, ImagePtr(0x20F00000u), 0), 1) << "one sector asked for";
  // Waits up to about two seconds for the system to finish the read. The file's status must not
  // change by that alone, as the next checks show.
  for (int i = 0; i < 2000 && file->overlapped.Pending(); ++i) host::SleepMicroseconds(1000);
  ASSERT_FALSE(file->overlapped.Pending());
  EXPECT_EQ(ADXF_GetStatus(file), ADXF_STAT_READING) << "finished only when the frame collects it";
  video()->SetActive(false);
  // The store's callbacks run inside the frame flush.
  store_.store().SetOverlayActive(true);
  EXPECT_EQ(gameFrame(), 1);
  // An inactive frame skips the tasks and the counter but still collects finished reads, so a load
  // under way can complete in the background.
  EXPECT_EQ(ADXF_GetStatus(file), ADXF_STAT_READEND);
  EXPECT_TRUE(dvIsOverlayActive());
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(gameFrameCounter, 1) << "only the first frame of the fixture counted";
  ADXF_CloseFile(file);
  video()->SetActive(true);
}

// Needs no started game: it sets the language word and registers the archives by hand. Codes 0, 5
// and -1 give language 1, while 1 to 4 are kept.
TEST(GameLanguage, ConsoleCodesOutsideOneToFourBecomeEnglish) {
  const struct {
    s32 code;
    s32 language;
    const char* firstArchive;
  } cases[] = {
      {0, 1, "E_DOVOLOGO.AFS"}, {1, 1, "E_DOVOLOGO.AFS"}, {2, 2, "G_DOVOLOGO.AFS"},  {3, 3, "F_DOVOLOGO.AFS"},
      {4, 4, "S_DOVOLOGO.AFS"}, {5, 1, "E_DOVOLOGO.AFS"}, {-1, 1, "E_DOVOLOGO.AFS"},
  };
  const s32 saved = gameLanguage;
  for (const auto& c : cases) {
    gameLanguage = gameLanguageFromConsole(c.code);
    EXPECT_EQ(gameLanguage, c.language) << c.code;
    // The registered names depend on the language word, so it has to be set before this call:
    // language 2 gives the G_ archive and 3 the F_ one.
    archivesRegister();
    EXPECT_STREQ(archiveRegisteredName(0), c.firstArchive) << c.code;
    EXPECT_EQ(archiveRegisteredName(3), nullptr) << "a row without folder stays unregistered";
  }
  gameLanguage = saved;
  // Restoring the word alone would leave the names of the last case registered, so the table is
  // built again.
  archivesRegister();
}

}  // namespace
