/*
 * Runs the title screen frame by frame. The start call makes a host task with the attract demo
 * under it and a logo task beside it under the flow; a prompt task joins once the logo is ready.
 * The logo's state leads from the opening to 4, ready for Start, to 5, the main menu, and through
 * 8, 9 and 10 to its end. Results leave through the flow's exit code and the selected save slot.
 * The display tests skip the frames: they set a logo task's fields and call its display directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "KAPPO/kpRender.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/stageplay/GAMECLEAR.h"
#include "SRCGAME/stageplay/bootTextures.h"
#include "SRCGAME/stageplay/demoPlay.h"
#include "boot_fixture.h"
#include "hud_fixture.h"
#include "kit/reports.h"
#include "kit/title_block_writer.h"

namespace {

using boottest::BootTest;

// The main menu as the test's opener: it records the handler it was opened with and the close-all calls.
struct MenuRecord {
  int opened = 0;
  OverlayHandler handler;
  int closedAll = 0;
};
// A single static record, because the openers below capture nothing and need a fixed place to
// write to.
MenuRecord& menu() {
  static MenuRecord m;
  return m;
}

class Title : public BootTest {
 protected:
  void SetUp() override {
    BootTest::SetUp();
    menu() = MenuRecord{};
    hudtest::recorded() = hudtest::Recorded{};
    hudtest::recorded().active = true;
    // Set after the base SetUp, which the flow record comes from. The start test finds this 2
    // again in flow_->unused1.
    flow_->attractIndex = 2;
    gameLanguage = 1;
  }
  void TearDown() override {
    hudtest::recorded() = hudtest::Recorded{};
    // One display test switches the language to 0, so it is put back for whatever runs next.
    gameLanguage = 1;
    BootTest::TearDown();
  }
  // Has to run before the logo reaches the menu; a test that leaves it out gets the path without a
  // main menu, where the title picks a slot by itself.
  void InstallMenu() {
    OverlayOpeners openers;
    openers.mainMenu = [](const OverlayHandler& h) {
      ++menu().opened;
      menu().handler = h;
    };
    openers.clearOverlays = [] { ++menu().closedAll; };
    SetOverlayOpeners(openers);
  }
  // Task 22 as the flow creates it; its attract demo runs a stand-in exec that ends the demo after the
  // frames given (-1 never).
  TitleScreenTask* Start(s32 demoFrames = -1) {
    TaskRecord* host = titleScreenStart(&flow_->task, flow_->selection);
    EXPECT_NE(host, nullptr);
    if (TaskRecord* demo = taskGet(kTaskIdDemoPlay)) {
      demoFramesLeft() = demoFrames;
      // Just the exec is replaced; the demo's init and destroy stay the real ones. The counter
      // falls before it is tested, so 50 ends the demo in its 50th exec, while -1 fails the first
      // test and lets it run on.
      demo->exec = [](TaskRecord* task) {
        if (demoFramesLeft() >= 0 && --demoFramesLeft() <= 0) taskKill(task);
      };
    }
    return reinterpret_cast<TitleScreenTask*>(host);
  }
  static s32& demoFramesLeft() {
    static s32 n = -1;
    return n;
  }
  TitleMenuTask* Menu() { return Live<TitleMenuTask>(kTaskIdTitleMenu); }
  TitleScreenTask* Host() { return Live<TitleScreenTask>(kTaskIdTitleHost); }
  bool PromptUp() { return Live<TitlePromptTask>(kTaskIdTitlePrompt) != nullptr; }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) Step();
  }
  // Frames until the prompt shows (-1 within the limit).
  int FramesToPrompt(int limit = 300) {
    for (int n = 0; n < limit; ++n) {
      // Tested before stepping, so 0 means the prompt is already up.
      if (PromptUp()) return n;
      Step();
    }
    return -1;
  }
};

TEST_F(Title, TheHostStartsTheDemoUnderItselfAndTheLogoUnderTheFlow) {
  TitleScreenTask* host = Start();
  TaskRecord* demo = taskGet(kTaskIdDemoPlay);
  ASSERT_NE(demo, nullptr);
  EXPECT_EQ(demo->parent, &host->task);
  EXPECT_EQ(demo->flags & kTaskRunPaused, kTaskRunPaused);
  EXPECT_EQ(reinterpret_cast<DemoPlayTask*>(demo)->runArgument, flow_->selection);
  EXPECT_EQ(demo->init, reinterpret_cast<TaskInitAny>(demoPlayInit));
  EXPECT_EQ(demo->destroy, demoPlayDestroy);
  EXPECT_EQ(flow_->unused1, 2) << "the demo runs play in the attract loop's district";
  ASSERT_NE(Menu(), nullptr);
  // A child of the flow and not of the host, so the logo can outlast the host and fade out after
  // it has ended.
  EXPECT_EQ(Menu()->task.parent, &flow_->task);
  EXPECT_EQ(Menu()->state, 0);
  EXPECT_EQ(Menu()->phase, 2);
  EXPECT_EQ(Menu()->promptDelay, 60);
  EXPECT_EQ(Menu()->showPrompt, 1);
  EXPECT_EQ(host->blink, 0);
  EXPECT_EQ(host->showOverlay, 1);
  EXPECT_EQ(flow_->exitCode, 22);
  EXPECT_EQ(hudtest::recorded().voices, std::vector<s32>{157});
  Step();
  EXPECT_EQ(kpGetBackColor(), 0xFFD0D0D0u);
  EXPECT_EQ(Host()->showOverlay, 0) << "no small title while the logo is up";
}

TEST_F(Title, StartTimings) {
  struct Case {
    const char* name;
    int startAt;          // frame of the Start press, -1 none
    float frameAfter;     // the logo's frame after the press's frame
    int promptFrames;     // frames from the press's frame to the prompt
    s32 stateWhenPrompt;  // task 20's state in the prompt's first frame
  } cases[] = {
      {"in the first 30 frames: the loop at once, the prompt 60 frames later", 10, 160.0f, 60, 3},
      {"after 30 frames in the opening: the prompt at once, ready for the menu", 40, 161.0f, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    Steps(c.startAt);
    ASSERT_FALSE(PromptUp());
    Step(0, true);
    // The opening takes 160 logo frames. A press after 10 frames jumps straight to 160, where the
    // loop begins, and the prompt still waits its 60 frames; a press after 40 gives 161 with the
    // prompt at once.
    EXPECT_EQ(Menu()->logoFrame, c.frameAfter);
    EXPECT_EQ(FramesToPrompt(), c.promptFrames);
    EXPECT_EQ(Menu()->state, c.stateWhenPrompt);
    // Once the prompt is up the menu is ready (state 4) at the next frame at the latest.
    if (Menu()->state != 4) Step();
    EXPECT_EQ(Menu()->state, 4);
    EXPECT_GE(Menu()->logoFrame, 160.0f);
    // The loop runs over frames 160 to 259, the last of the logo's 260.
    EXPECT_LE(Menu()->logoFrame, 259.0f);
    // This removes the flow task as well, so a fresh one with the same id is made for the next
    // case to start under.
    taskDestroyAll();
    flow_ = reinterpret_cast<FlowTaskRecord*>(taskCreate(
        nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(FlowTaskRecord), kTaskIdFlow, 0));
  }
}

TEST_F(Title, WithoutStartTheOpeningPlaysToItsLoopAndThePromptFollows) {
  Start();
  const int frames = FramesToPrompt();
  // 160 frames of the opening (the 160th moves to the loop), then the 60 of the prompt delay.
  EXPECT_EQ(frames, 220);
  Step();
  EXPECT_EQ(Menu()->state, 4);
}

TEST_F(Title, AFurtherStartHeldOpensTheMenuOnce) {
  InstallMenu();
  UseSlot(4);
  Start();
  Steps(40);
  Step(0, true);
  ASSERT_EQ(Menu()->state, 4);
  ASSERT_TRUE(PromptUp());
  Step(0, true, false);
  EXPECT_EQ(Menu()->state, 4) << "a press that is not held does not count";
  titletest::calls().sounds.clear();
  Step(0, true);
  EXPECT_EQ(Menu()->state, 5);
  EXPECT_EQ(Menu()->anySlotUsed, 1);
  // The exit code is written by the press itself, before the menu has opened or answered.
  EXPECT_EQ(flow_->exitCode, 2237);
  EXPECT_FALSE(PromptUp());
  ASSERT_EQ(titletest::calls().sounds.size(), 1u);
  // The menu sound (1, none, none, 0, 1, -1): sound 1 of the sequence voice's bank row 0.
  EXPECT_EQ(titletest::calls().sounds[0].bank, 0);
  EXPECT_EQ(titletest::calls().sounds[0].number, 1);
  EXPECT_EQ(menu().opened, 0) << "opened by the next frame";
  Steps(5);
  // Five frames pass and the menu is still opened just once; the logo waits in state 5 for the
  // answer.
  EXPECT_EQ(menu().opened, 1);
  // The menu gets the logo task as user data and saveSlotLoad as callback, the same function that
  // the answer tests below call directly.
  EXPECT_EQ(menu().handler.userData, Menu());
  EXPECT_EQ(menu().handler.callback, saveSlotLoad);
  EXPECT_EQ(Menu()->menuOpened, 1);
  EXPECT_EQ(Menu()->state, 5);
}

TEST_F(Title, ANewTitleWithNoSlotUsedReadsItToo) {
  InstallMenu();
  Start();
  Steps(40);
  Step(0, true);
  // The first press cut the opening short and made the logo ready; this second one goes on to the
  // menu and reads the slots.
  Step(0, true);
  EXPECT_EQ(Menu()->anySlotUsed, 0);
}

TEST_F(Title, TimedOutTheLogoFadesAwayAndTheDemoPlaysOnUnderTheSmallTitle) {
  Start();
  Steps(40);
  Step(0, true);
  ASSERT_EQ(Menu()->state, 4);
  // Cleared so that the 22 below can be seen to come from the timeout.
  flow_->exitCode = 0;
  // The logo stays ready for 209 frames and leaves state 4 in the 210th.
  Steps(209);
  EXPECT_EQ(Menu()->state, 4);
  Step();
  EXPECT_EQ(Menu()->state, 8);
  EXPECT_EQ(flow_->exitCode, 22);
  Steps(30);
  EXPECT_EQ(Menu()->state, 9) << "a frame to set up, then 30 of fading";
  Step();
  EXPECT_EQ(Menu()->state, 10);
  EXPECT_EQ(kpGetBackColor(), 0xFF000000u);
  Step();
  EXPECT_EQ(Menu(), nullptr);
  // One more frame lets the host run with the logo gone and turn its small title on.
  Step();
  ASSERT_NE(Host(), nullptr);
  EXPECT_EQ(Host()->showOverlay, 1);
  EXPECT_NE(taskGet(kTaskIdDemoPlay), nullptr);
}

TEST_F(Title, StartDuringTheDemoBringsTheLogoBackReadyForTheMenu) {
  Start();
  Steps(40);
  Step(0, true);
  // The wait of 210 frames, 30 to reach state 9's end and 2 more to finish make 242, so 245 leaves
  // the logo gone with a little to spare.
  Steps(245);
  ASSERT_EQ(Menu(), nullptr);
  titletest::calls().sounds.clear();
  Step(0, true);
  ASSERT_NE(Menu(), nullptr);
  EXPECT_EQ(Menu()->state, 4);
  // The logo comes back as a new task, made directly in state 4 with phase 6 where the first one
  // began with phase 2.
  EXPECT_EQ(Menu()->phase, 6);
  EXPECT_EQ(titletest::calls().sounds.size(), 1u);
  Step();
  EXPECT_TRUE(PromptUp()) << "the prompt comes with the first frame";
  EXPECT_EQ(Menu()->state, 4);
  EXPECT_EQ(Host()->showOverlay, 0);
  EXPECT_GE(Menu()->logoFrame, 160.0f) << "no opening";
}

TEST_F(Title, TheDemoEndingWithTheMenuOpenClosesAllOverlaysAndEndsTheTitle) {
  InstallMenu();
  Start(100);
  Steps(40);
  Step(0, true);
  Step(0, true);
  Steps(3);
  ASSERT_EQ(menu().opened, 1);
  ASSERT_EQ(Menu()->state, 5);
  // Opening the menu may already have counted a close, so the checks below compare against this
  // number and not against zero.
  const int closed = menu().closedAll;  // the main menu replaces what was on screen
  while (taskGet(kTaskIdDemoPlay) && Menu()) Step();
  Step();
  EXPECT_EQ(menu().closedAll, closed + 1);
  // The host has ended with the demo, but the logo remains to play its fade-out, which the 40
  // frames further down cover.
  ASSERT_NE(Menu(), nullptr);
  EXPECT_GE(Menu()->state, 8);
  EXPECT_EQ(Host(), nullptr);
  EXPECT_EQ(flow_->exitCode, 14);
  Steps(40);
  EXPECT_EQ(Menu(), nullptr);
  EXPECT_EQ(menu().closedAll, closed + 1) << "once";
}

TEST_F(Title, TheHostEndsWithExitCode14OnceTheDemoIsGone) {
  TitleScreenTask* host = Start(50);
  int frames = 0;
  // The limit keeps a host that does not end from hanging the test.
  while (Host() && frames < 100) {
    Step();
    ++frames;
  }
  EXPECT_EQ(Host(), nullptr);
  EXPECT_EQ(flow_->exitCode, 14);
  EXPECT_EQ(frames, 51) << "the frame after the demo went";
  (void)host;
}

TEST_F(Title, TheBlinkingPromptsShowHalfTheTime) {
  Start();
  Steps(40);
  Step(0, true);
  ASSERT_TRUE(PromptUp());
  int shown = 0;
  // The counter takes the 31 values 0 to 30, so 62 frames are two full rounds. Values 0 to 14 show
  // the prompt, 15 in each round, which makes 30.
  for (int i = 0; i < 62; ++i) {
    const auto* p = Live<TitlePromptTask>(kTaskIdTitlePrompt);
    ASSERT_GE(p->blink, 0);
    ASSERT_LE(p->blink, 30);
    shown += p->blink < 15;
    Step();
  }
  EXPECT_EQ(shown, 30);
}

TEST_F(Title, WhileTheLogoIsAwayTheSmallTitleAndTheBlinkingPromptShow) {
  TitleScreenTask* host = Start();
  // Removing the logo by hand skips its timeout; the two frames after it let the kill take effect
  // and the host react.
  taskKill(taskGet(kTaskIdTitleMenu));
  Step();
  Step();
  ASSERT_EQ(Menu(), nullptr);
  ASSERT_EQ(host->showOverlay, 1);
  struct Case {
    s32 blink;
    size_t sprites;
  } cases[] = {{0, 2}, {14, 2}, {15, 1}, {30, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blink);
    // The display pass runs alone, so the value written here is the one drawn. Below 15 the prompt
    // joins the small title; from 15 on the title stands alone.
    host->blink = c.blink;
    Display();
    const std::vector<boottest::QueuedSprite> sprites = QueuedSprites();
    ASSERT_EQ(sprites.size(), c.sprites);
    EXPECT_EQ(sprites[0].x, 417.0f);
    EXPECT_EQ(sprites[0].y, 303.0f);
    EXPECT_EQ(sprites[0].width, 196.0f);
    EXPECT_EQ(sprites[0].height, 139.0f);
    if (c.sprites == 2) {
      EXPECT_EQ(sprites[1].x, 28.0f);
      EXPECT_EQ(sprites[1].y, 36.0f);
      EXPECT_EQ(sprites[1].width, 251.0f);
      EXPECT_EQ(sprites[1].height, 27.0f);
    }
  }
}

// ---- The menu's answer.

TEST_F(Title, TheMenusAnswerSetsWhatFollows) {
  struct Case {
    s32 code, value;
    s32 exitCode;
    s32 slot;  // selected, -1 none
    s32 resets;
    s32 practice;
    bool reported;
  } cases[] = {
      {0, 3, 2237, 3, 1, 0, false}, {1, 2, 543, 2, 0, 0, false},  {2, 0, 2563, -1, 0, 1, false},
      {7, 5, 2237, 0, 1, 0, false}, {0, 12, 2237, 0, 1, 0, true}, {1, 10, 543, 0, 0, 0, true},
      {0, -1, 2237, 0, 1, 0, true},
  };
  // Code 0 selects the slot given and resets the game; code 1 selects it without a reset. Code 2
  // selects none and starts the practice music. Code 7 ends like code 0 but in slot 0, although 5
  // was passed, and without a report. Slots 10, 12 and -1 are out of range: they are reported and
  // slot 0 is used.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " value " << c.value);
    kit::RecordedReports().Clear();
    // Starts each case without a selected slot; the third expects -1 right after a case that
    // selected 2.
    buSystemInit(15, 255, nullptr, nullptr);
    resets() = 0;
    titletest::calls().practiceMusic = 0;
    TaskRecord* task = titleMenuCreate(4);
    flow_->exitCode = 2237;
    saveSlotLoad(task, c.code, c.value);
    EXPECT_EQ(reinterpret_cast<TitleMenuTask*>(task)->state, 8);
    EXPECT_EQ(flow_->exitCode, c.exitCode);
    EXPECT_EQ(buSelectedSlot(), c.slot);
    EXPECT_EQ(resets(), c.resets);
    EXPECT_EQ(titletest::calls().practiceMusic, c.practice);
    EXPECT_EQ(kit::RecordedReports().HasAssertion("the main menu's save slot is 0 to 9"), c.reported);
    // The kill and the exec pass clear the task away before the next case creates its own.
    taskKill(task);
    taskExecFrame();
  }
}

TEST_F(Title, AnAnswerAfterTheTitleWentDoesNothing) {
  TaskRecord* task = titleMenuCreate(4);
  taskKill(task);
  taskExecFrame();
  ASSERT_EQ(taskGet(kTaskIdTitleMenu), nullptr);
  flow_->exitCode = 22;
  // A valid record that is not a live task. A test for null would let it through, yet the flow,
  // the slot and the record itself must stay untouched.
  TitleMenuTask stale{};
  saveSlotLoad(&stale, 1, 3);
  EXPECT_EQ(flow_->exitCode, 22);
  EXPECT_EQ(buSelectedSlot(), -1);
  EXPECT_EQ(stale.state, 0);
}

TEST_F(Title, WithoutTheMainMenuTheTitleGoesOnToANewGameInAFreeSlot) {
  struct Case {
    const char* name;
    std::vector<int> used;
    s32 exitCode;
    s32 slot;
    s32 resets;
  } cases[] = {
      {"no slot used: slot 0", {}, 2237, 0, 1},
      {"slots 0, 1 and 3 used: slot 2", {0, 1, 3}, 2237, 2, 1},
      {"all ten used: the practice, no game overwritten", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 2563, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each list contains the one before it, so slots still in use from an earlier case do not
    // change the result.
    for (int slot : c.used) UseSlot(slot);
    buSystemInit(15, 255, nullptr, nullptr);
    resets() = 0;
    Start();
    Steps(40);
    Step(0, true);
    Step(0, true);
    ASSERT_EQ(Menu()->state, 5);
    // No opener is installed, so the next frame goes on without an answer. It takes the lowest
    // free slot: with 0, 1 and 3 used that is 2. With all ten used, the result is the same exit
    // code as the menu's code 2.
    Step();
    EXPECT_EQ(Menu()->state, 8);
    EXPECT_EQ(flow_->exitCode, c.exitCode);
    EXPECT_EQ(buSelectedSlot(), c.slot);
    EXPECT_EQ(resets(), c.resets);
    taskDestroyAll();
    flow_ = reinterpret_cast<FlowTaskRecord*>(taskCreate(
        nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(FlowTaskRecord), kTaskIdFlow, 0));
  }
}

// ---- The display.

class TitleDisplay : public Title {
 protected:
  // No exec pass runs between setting the fields and the display call, so the frame and count are
  // drawn as given. The list of draws is emptied last, which leaves it with this one display.
  TitleMenuTask* Logo(s32 state, float frame, s32 count = 0, s32 menuOpened = 0) {
    TitleMenuTask* m = reinterpret_cast<TitleMenuTask*>(titleMenuCreate(state));
    m->logoFrame = frame;
    m->count = count;
    m->menuOpened = menuOpened;
    titletest::calls().draws.clear();
    titleMenuDisplay(&m->task);
    return m;
  }
};

TEST_F(TitleDisplay, TheLogoModelsArePosedAtWholeFramesModuloTheirCounts) {
  const kit::TitleBlock block = kit::WriteTitleBlock();  // frame counts 260, 100, 37, 61
  Logo(1, 203.7f, 15);
  const auto& d = titletest::calls().draws;
  ASSERT_EQ(d.size(), 4u);
  // 203.7 is cut to 203 and then wrapped by each model's count: 203 stays below 260, 203 - 2 x 100
  // is 3, 203 - 5 x 37 is 18 and 203 - 3 x 61 is 20.
  const float frames[4] = {203.0f, 3.0f, 18.0f, 20.0f};
  for (int n = 0; n < 4; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(d[n].model, block.models[n]);
    EXPECT_EQ(d[n].motion, block.motions[n]);
    EXPECT_EQ(d[n].frame, frames[n]);
    EXPECT_EQ(d[n].mode, 2);
    EXPECT_EQ(d[n].depthScale, -0.3f);
  }
  EXPECT_EQ(d[1].textureList, titleModelTextureList()) << "only model 1 has a list of its own";
  // Ready for the menu: only model 3 stays posed.
  Logo(4, 203.7f);
  // d refers to the recorder's own list, so it now holds the draws of the second display.
  ASSERT_EQ(d.size(), 4u);
  for (int n = 0; n < 3; ++n) EXPECT_EQ(d[n].motion, nullptr);
  EXPECT_EQ(d[3].motion, block.motions[3]);
  EXPECT_EQ(d[3].frame, 20.0f);
}

TEST_F(TitleDisplay, WithTheMenuOpenOnlyTheSmallLogoIsDrawn) {
  const kit::TitleBlock block = kit::WriteTitleBlock();
  Logo(5, 170.0f, 0, 1);
  const auto& d = titletest::calls().draws;
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].model, block.models[0]);
  EXPECT_EQ(d[0].motion, nullptr);
  EXPECT_EQ(d[0].depthScale, -0.2f);
}

TEST_F(TitleDisplay, TheFadeConstantFollowsTheState) {
  kit::WriteTitleBlock();
  struct Case {
    s32 state, count;
    bool fading;
    float alpha;
  } cases[] = {{0, 0, true, -1.0f}, {1, 15, true, 15.0f / 30.0f - 1.0f},
               {1, 0, true, -1.0f}, {3, 4, false, 0.0f},
               {4, 9, false, 0.0f}, {5, 0, false, 0.0f},
               {8, 0, false, 0.0f}, {9, 12, true, -0.4f},
               {10, 0, true, -1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " count " << c.count);
    // Filled with 9 first, so a constant that the display failed to set would show up in the
    // checks.
    kpSetConstantMaterial(std::array<float, 4>{9, 9, 9, 9}.data());
    Logo(c.state, 165.0f, c.count);
    const auto& d = titletest::calls().draws;
    ASSERT_FALSE(d.empty());
    if (c.fading) {
      EXPECT_EQ(d[0].control3D, 0x820u);
      EXPECT_EQ(d[0].overrideMask, 0xFFFFFFFFu);
      EXPECT_EQ(d[0].overrideValue, 0x800u);
      // The first constant runs from -1 to 0 on the way in and back on the way out, over 30
      // counts: state 1 at count 15 gives 15 / 30 - 1 = -0.5, and state 9 at count 12 gives -12 /
      // 30 = -0.4.
      EXPECT_FLOAT_EQ(d[0].constant[0], c.alpha);
      EXPECT_EQ(d[0].constant[1], 0.0f);
      EXPECT_EQ(d[0].constant[3], 0.0f);
    } else {
      EXPECT_EQ(d[0].control3D, 0u);
    }
    EXPECT_EQ(kpGet3DControl(), 0u) << "3D control 0 afterwards";
    taskDestroyAll();
    flow_ = reinterpret_cast<FlowTaskRecord*>(taskCreate(
        nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(FlowTaskRecord), kTaskIdFlow, 0));
  }
}

TEST_F(TitleDisplay, AWordThatNamesNothingInTheImageDrawsNothingForIt) {
  struct Case {
    const char* name;
    u32 offset, value;
    int draws;
    int unposed;  // the model drawn without motion
  } cases[] = {
      {"model 2 null", titleblock::kModel0 + 8, 0, 3, -1},
      {"model 0 outside the image", titleblock::kModel0, 0x12345678u, 3, -1},
      {"motion 1 outside the image", titleblock::kMotion0 + 4, 0x9F000000u, 4, 1},
      {"motion 3 null", titleblock::kMotion0 + 12, 0, 4, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kit::WriteTitleBlock();
    kit::SetTitleBlockWord(c.offset, c.value);
    Logo(1, 12.0f, 3);
    const auto& d = titletest::calls().draws;
    // A model word that cannot be followed drops its draw, leaving 3. A motion word that cannot be
    // followed keeps all 4 draws and leaves that model unposed, so the model's number is also its
    // index in the list.
    EXPECT_EQ(static_cast<int>(d.size()), c.draws);
    for (size_t i = 0; i < d.size(); ++i) EXPECT_NE(d[i].model, nullptr);
    if (c.unposed >= 0) {
      EXPECT_EQ(d[c.unposed].motion, nullptr);
    }
    taskDestroyAll();
    flow_ = reinterpret_cast<FlowTaskRecord*>(taskCreate(
        nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(FlowTaskRecord), kTaskIdFlow, 0));
  }
}

TEST_F(TitleDisplay, TheViewTakesNearAndFarFromTheBlockAndKeepsItsDefaultsWithoutIt) {
  kit::TitleBlockSpec spec;
  spec.near = -3.5f;
  spec.far = -5000.0f;
  kit::WriteTitleBlock(spec);
  ASSERT_NE(titleBlockView(), nullptr);
  EXPECT_EQ(titleBlockView()->near, -3.5f);
  EXPECT_EQ(titleBlockView()->far, -5000.0f);
  // Without a view in the block the accessor returns null, and the four models must still be
  // drawn.
  spec.view = false;
  kit::WriteTitleBlock(spec);
  EXPECT_EQ(titleBlockView(), nullptr);
  Logo(4, 170.0f);  // drawn with the view's defaults
  EXPECT_EQ(titletest::calls().draws.size(), 4u);
}

TEST_F(TitleDisplay, TheSmallTitlesRightEdgeByLanguage) {
  gameLanguage = 1;
  const float english = titleSmallSprite()->entries[0].u1;
  titleMenuCreate(0);
  EXPECT_EQ(titleSmallSprite()->entries[0].u1, english);
  gameLanguage = 0;
  // The edge is written when the logo task is created, so a change of language shows with the next
  // create.
  titleMenuCreate(0);
  EXPECT_EQ(titleSmallSprite()->entries[0].u1, 0.810547f);
  // The sprite table outlives the test, so the edge is put back for later ones.
  titleSmallSprite()->entries[0].u1 = english;
}

class WideTitle : public Title {
 protected:
  void SetUp() override {
    // The size is set before the base SetUp so that the screen is made with it.
    outputWidth_ = 1280;
    outputHeight_ = 720;
    Title::SetUp();
  }
};

TEST_F(Title, ThePromptIsMovedTo118) {
  Start();
  Steps(40);
  Step(0, true);
  ASSERT_TRUE(PromptUp());
  std::vector<boottest::QueuedSprite> prompt;
  // The prompt is recognised by its width of 251. The host's blinking prompt has the same width,
  // so finding exactly one also shows that the host draws none.
  for (const boottest::QueuedSprite& q : QueuedSprites())
    if (q.width == 251.0f) prompt.push_back(q);
  ASSERT_EQ(prompt.size(), 1u) << "the prompt task's strip alone: the host shows no overlay";
  EXPECT_EQ(prompt[0].x, 195.0f);
  // The strip's own 245 and the sprite's offset 118 add up to 363; the checks below make sure that
  // the entry itself was not changed.
  EXPECT_EQ(prompt[0].y, 245.0f + 118.0f);
  EXPECT_EQ(titlePromptSprite()->y, 118.0f);
  EXPECT_EQ(titlePromptSprite()->x, 0.0f);
  EXPECT_EQ(titlePromptSprite()->entries[0].x, 195.0f);
  EXPECT_EQ(titlePromptSprite()->entries[0].y, 245.0f);
  EXPECT_EQ(titlePromptSprite()->depth, -0.5f);
}

TEST_F(WideTitle, OnAWideScreenThePromptsYFollowsTheAspect) {
  Start();
  Steps(40);
  Step(0, true);
  ASSERT_TRUE(PromptUp());
  // 1280 / 720 is 1.778, and 1.778 x 118 x 0.565 comes to about 118.5, half a unit below the
  // normal place.
  EXPECT_FLOAT_EQ(titlePromptSprite()->y, 1280.0f / 720.0f * 118.0f * 0.56497175f);
}

}  // namespace
