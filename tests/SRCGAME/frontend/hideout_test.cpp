// The hideout controller: the start screen, the switch between screens, the return screens, leaving, and
// the stick reads; and the hideout data block's accessor over loaded data.
#include "SRCGAME/frontend/hideout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "FRAMEWORK/overlay_bridge.h"
#include "HOST/base/memory.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/frontend/hideoutData.h"
#include "SRCGAME/frontend/hideoutRoom.h"
#include "SRCGAME/frontend/install.h"
#include "SRCGAME/frontend/saveRecord.h"
#include "SRCGAME/stageplay/letterbox.h"
#include "frontend_fixture.h"
#include "kit/hideout_block_writer.h"

namespace {

constexpr TaskId kFlow = 6;
// The flow task stands in with an exec that does nothing (a task without an exec ends).
void FlowIdle(TaskRecord*) {}

class Hideout : public fetest::FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    std::memset(ImagePtr(kHideoutDataAddress), 0, 0x10000);
    saveRecord() = saveRecordInitialImage();
    std::memset(hideoutNoticeShown, 0, sizeof hideoutNoticeShown);
    hideoutLastScreen = 2;
    flow_ = taskCreate(nullptr, FlowIdle, nullptr, nullptr, nullptr, sizeof(FlowTaskRecord), kFlow, 0);
    ASSERT_NE(flow_, nullptr);
    flowSetExitCode(-1);
    // The edition's menus close as soon as they open, so the menu screens return to the room.
    OverlayOpeners closing;
    closing.genericMenu = [](const OverlayHandler& h, const WideChar*, const s32*, int) {
      h.callback(h.userData, 0, 0);
    };
    SetOverlayOpeners(closing);
  }
  void TearDown() override {
    SetOverlayOpeners(OverlayOpeners{});
    FrontEndTest::TearDown();
  }
  // Every notice's situation past: the room is the start screen.
  void NoNotice() { saveRecord().cleared[1] = 1; }
  HideoutMenuRecord* Start() {
    hideoutMenuCreate(flow_);
    return hideoutMenu();
  }
  // Lets the controller run until no task of the old screen is left and the next one runs.
  void Settle() { Frames(3); }
  TaskRecord* flow_ = nullptr;
};

TEST_F(Hideout, TheStartScreenFollowsTheStudioTheLastScreenAndTheNotices) {
  struct Case {
    const char* what;
    s32 exitCode, lastScreen;
    std::vector<u8> cleared;  // indexes set to 1
    s32 state3;               // character state 3
    s32 shown[3];
    s32 screen, returnScreen;  // after the first exec
  };
  const Case cases[] = {
      {"studio", 547, 2, {}, 0, {0, 0, 0}, 6, 6},
      {"back from the studio, notice 1 due", -1, 6, {}, 0, {0, 0, 0}, 1, 6},
      {"notice 1", -1, 2, {}, 0, {0, 0, 0}, 10, 10},
      {"notice 1 shown", -1, 2, {}, 0, {1, 0, 0}, 1, 2},
      {"notice 2", -1, 2, {1, 3}, 0, {0, 0, 0}, 10, 10},
      {"notice 2 with character 3 met", -1, 2, {1, 3}, 1, {0, 0, 0}, 1, 2},
      {"notice 3", -1, 7, {1, 27}, 0, {0, 0, 0}, 10, 10},
      {"notice 3 past", -1, 7, {1, 27, 8}, 0, {0, 0, 0}, 1, 7},
      {"nothing due", -1, 8, {1}, 0, {0, 0, 0}, 1, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    taskDestroyAll();
    taskInit();
    saveRecord() = saveRecordInitialImage();
    for (u8 k : c.cleared) saveRecord().cleared[k] = 1;
    saveRecord().characterStates[3] = static_cast<u8>(c.state3);
    std::memcpy(hideoutNoticeShown, c.shown, sizeof c.shown);
    hideoutLastScreen = c.lastScreen;
    flow_ = taskCreate(nullptr, FlowIdle, nullptr, nullptr, nullptr, sizeof(FlowTaskRecord), kFlow, 0);
    flowSetExitCode(c.exitCode);
    HideoutMenuRecord* m = Start();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->currentScreen, 0);
    EXPECT_EQ(m->nextScreen, -1);
    if (c.exitCode == 547) m->returnScreen = 0;  // recorded only once screen 6 starts
    Frame();
    EXPECT_EQ(m->currentScreen, c.screen);
    EXPECT_EQ(m->returnScreen, c.returnScreen);
    EXPECT_NE(taskGet(hideoutScreenTask(c.screen)), nullptr);
  }
}

TEST_F(Hideout, TheSwitchWaitsForTheOldScreenAndRecordsTheReturnScreen) {
  NoNotice();
  HideoutMenuRecord* m = Start();
  Frame();
  ASSERT_EQ(m->currentScreen, 1);
  TaskRecord* room = taskGet(539);
  ASSERT_NE(room, nullptr);
  m->mapB = 1;
  ASSERT_EQ(hideoutSetNext(2), 1);
  Frame();  // the room is killed, nothing new yet
  EXPECT_EQ(m->currentScreen, 1);
  EXPECT_EQ(taskGet(540), nullptr);
  Frame();  // the room is gone: the second map starts
  EXPECT_EQ(taskGet(539), nullptr);
  EXPECT_EQ(m->currentScreen, 2);
  EXPECT_EQ(m->returnScreen, 3);
  ASSERT_NE(taskGet(540), nullptr);
  // Asking for the shown screen restarts nothing.
  TaskRecord* map = taskGet(540);
  m->nextScreen = 2;
  Frame();
  EXPECT_EQ(taskGet(540), map);
}

TEST_F(Hideout, TheDepartureRecordsItsReturnByCharacterThree) {
  struct Case {
    u8 state3;
    u32 clears;
    s32 want;
  };
  for (const Case c : {Case{0, 0, 5}, Case{2, 1, 3}, Case{2, 0, 9}}) {
    saveRecord().characterStates[3] = c.state3;
    saveRecord().clearCount = c.clears;
    NoNotice();
    taskKill(taskGet(kTaskIdHideoutMenu));
    Frames(2);
    HideoutMenuRecord* m = Start();
    Frame();
    EXPECT_EQ(m->waiting, c.state3 == 2 ? 1 : 0);
    hideoutSetNext(5);
    Frames(2);
    EXPECT_EQ(m->currentScreen, 5);
    EXPECT_EQ(m->returnScreen, c.want) << int(c.state3) << " " << c.clears;
    hideoutSetNext(13);  // outside the screens: nothing starts, the waiting flag goes with screen 5
    Frames(2);
    EXPECT_EQ(m->currentScreen, 13);
    EXPECT_EQ(m->waiting, 0);
    for (TaskId id : {539, 540, 537, 554, 547, 555, 541, 2561, 2564}) EXPECT_EQ(taskGet(id), nullptr) << id;
  }
}

TEST_F(Hideout, LeavingSavesTheReturnScreenAndEndsTheController) {
  NoNotice();
  HideoutMenuRecord* m = Start();
  Frame();
  hideoutSetNext(8);
  Frames(2);
  ASSERT_EQ(m->returnScreen, 8);
  hideoutSetNext(kHideoutScreenLeave);
  Frames(2);
  EXPECT_EQ(hideoutLastScreen, 8);
  Frame();
  EXPECT_EQ(taskGet(kTaskIdHideoutMenu), nullptr);
  EXPECT_EQ(taskGet(541), nullptr);
  // Without the controller every call answers 0.
  EXPECT_EQ(hideoutSetNext(1), 0);
  EXPECT_EQ(hideoutStickFlags(0xF0), 0);
  EXPECT_EQ(hideoutStickHeld(0xF0), 0);
  EXPECT_EQ(hideoutPlayVoice(0, 0), 0);
}

TEST_F(Hideout, TheStickAnswersTheEdgeOnceAndTheLevelEveryFrame) {
  NoNotice();
  Start();
  struct Step {
    s32 x, y;
    s32 edge, held;
  };
  const Step steps[] = {{63, 0, 0, 0},        {64, 0, 0x80, 0x80},   {127, 0, 0, 0x80}, {127, 0, 0, 0x80},
                        {0, -64, 0x10, 0x10}, {-64, 64, 0x60, 0x60}, {-63, 63, 0, 0}};
  for (const Step& s : steps) {
    padState.stickX = s.x;
    padState.stickY = s.y;
    Frame();
    EXPECT_EQ(hideoutStickFlags(0xF0), s.edge) << s.x << "," << s.y;
    EXPECT_EQ(hideoutStickHeld(0xF0), s.held) << s.x << "," << s.y;
  }
  EXPECT_EQ(hideoutStickHeld(0x80), 0);
}

TEST_F(Hideout, TheMapBAndWaitingFlagsComeFromTheRecord) {
  struct Case {
    u8 c3, c27, state3, other;
    s32 mapB, waiting;
  };
  const Case cases[] = {{1, 0, 1, 0, 1, 0}, {1, 1, 1, 0, 0, 0}, {1, 0, 2, 0, 0, 1}, {0, 0, 1, 2, 0, 1}};
  for (const Case& c : cases) {
    taskKill(taskGet(kTaskIdHideoutMenu));
    Frames(2);
    saveRecord().cleared[3] = c.c3;
    saveRecord().cleared[27] = c.c27;
    saveRecord().characterStates[3] = c.state3;
    saveRecord().characterStates[14] = c.other;
    HideoutMenuRecord* m = Start();
    EXPECT_EQ(m->mapB, c.mapB);
    EXPECT_EQ(m->waiting, c.waiting);
  }
}

TEST_F(Hideout, TheStandInsLetTheHideoutBeLeft) {
  // The graffiti studio is left with start on its top menu; the stand-ins ask for the room.
  NoNotice();
  HideoutMenuRecord* m = Start();
  Frame();
  hideoutSetNext(7);
  Frames(3);
  EXPECT_EQ(m->nextScreen, 1);
  Frames(3);
  EXPECT_EQ(m->currentScreen, 1);
  hideoutSetNext(6);
  Frames(4);
  ASSERT_NE(taskGet(547), nullptr);
  padState.pressed = 0x8;
  Frames(60);  // the fade-out
  EXPECT_EQ(taskGet(kTaskIdHideoutMenu), nullptr);
  EXPECT_EQ(hideoutLastScreen, 6);
}

TEST_F(Hideout, TheInstallFillsTheEntries) {
  InstallFrontEnd();
  hideoutLastScreen = 9;
  ASSERT_EQ(frontEndServices().hideoutLastScreen(), &hideoutLastScreen);
  NoNotice();
  TaskRecord* t = frontEndServices().hideoutMenuCreate(flow_);
  EXPECT_EQ(t, taskGet(kTaskIdHideoutMenu));
}

// ---- The data block.

TEST_F(Hideout, TheBlockAccessorUsesOnlySlotsInsideTheImage) {
  kit::HideoutBlock b;
  const uint32_t rec = kit::AddBytes(b.block(), 64);
  b.Slot(hideoutslot::kRoomModel, rec);
  b.RawSlot(hideoutslot::kRoomMotion, 0xFFFFFFFFu);
  b.RawSlot(hideoutslot::kRoomCamera, 0x12345678u);                                             // outside the image
  b.RawSlot(hideoutslot::kRoomCameraSecond, ImageAddress(0x20000000u + host::kImageSize - 2));  // runs off
  b.Strings({"room", "map", "store"});
  b.Install();
  EXPECT_EQ(hideoutDataSlot(hideoutslot::kRoomModel), hideoutDataBase() + rec);
  EXPECT_EQ(hideoutDataSlot(hideoutslot::kRoomMotion), nullptr);
  EXPECT_EQ(hideoutDataSlot(hideoutslot::kRoomCamera), nullptr);
  EXPECT_EQ(hideoutDataSlot(hideoutslot::kRoomCameraSecond), nullptr);
  EXPECT_EQ(hideoutDataSlot(hideoutslot::kArrows), nullptr);  // 0
  EXPECT_EQ(hideoutDataSlot(hideoutslot::kTableBytes), nullptr);
  EXPECT_EQ(hideoutDataSlot(2), nullptr);
  EXPECT_STREQ(hideoutString(0), "room");
  EXPECT_STREQ(hideoutString(2), "store");
  EXPECT_EQ(hideoutString(-1), nullptr);
  // Past the table the entries are whatever follows: a word that is no place of the image draws nothing.
  EXPECT_EQ(hideoutString(1 << 28), nullptr);
}

TEST_F(Hideout, AStringThatDoesNotEndInsideTheImageIsRefused) {
  kit::HideoutBlock b;
  b.Strings({"a"});
  b.Install();
  // Entry 0 now names the image's last bytes, with no terminator before its end.
  const u8* table = static_cast<const u8*>(hideoutDataSlot(hideoutslot::kStrings));
  ASSERT_NE(table, nullptr);
  u8* end = ImagePtr(0x20000000u + host::kImageSize - 4);
  std::memset(end, 'x', 4);
  const u32 word = static_cast<u32>(reinterpret_cast<uintptr_t>(end));
  std::memcpy(const_cast<u8*>(table), &word, 4);
  EXPECT_EQ(hideoutString(0), nullptr);
  end[3] = 0;
  EXPECT_STREQ(hideoutString(0), "xxx");
}

// ---- The room.

class HideoutRoom : public Hideout {
 protected:
  void Story(bool on) {
    saveRecord().cleared[3] = on ? 1 : 0;
    saveRecord().characterStates[3] = on ? 1 : 0;
  }
  HideoutRoomRecord* Room() { return reinterpret_cast<HideoutRoomRecord*>(taskGet(kTaskIdHideoutRoom)); }
  // Starts the hideout with the room at the return screen, and waits for the player's turn.
  HideoutRoomRecord* Open(s32 returnScreen) {
    NoNotice();
    hideoutLastScreen = returnScreen;
    Start();
    Frame();
    return Room();
  }
  void WaitState(s32 state, int limit = 400) {
    for (int i = 0; i < limit && Room() != nullptr && Room()->state != state; ++i) Frame();
    ASSERT_NE(Room(), nullptr);
    ASSERT_EQ(Room()->state, state);
  }
  // One turn: holds the direction until the room starts moving, then waits until it rests again.
  s32 Turn(u32 bit) {
    padState.held = bit;
    Frame();
    padState.held = 0;
    EXPECT_EQ(Room()->state, 3);
    WaitState(2);
    return Room()->position;
  }
};

TEST_F(HideoutRoom, TurningSkipsThePositionsTheLayoutLacks) {
  Story(true);
  HideoutRoomRecord* r = Open(6);
  ASSERT_NE(r, nullptr);
  WaitState(2);
  EXPECT_EQ(r->position, 0);
  std::vector<s32> left;
  for (int i = 0; i < 4; ++i) left.push_back(Turn(0x40));
  EXPECT_EQ(left, (std::vector<s32>{6, 5, 4, 1}));
  EXPECT_EQ(r->label, 1);

  Story(false);
  hideoutCameraJump(r->camera, 0);
  r->position = 0;
  std::vector<s32> right;
  for (int i = 0; i < 2; ++i) right.push_back(Turn(0x80));
  EXPECT_EQ(right, (std::vector<s32>{2, 4}));
}

TEST_F(HideoutRoom, TheCameraRunsThroughTheWrapFrameAcrossPositionZero) {
  HideoutRoomRecord* r = Open(6);
  WaitState(2);
  HideoutCameraRecord* cam = r->camera;
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->frame, 0.0f);
  padState.held = 0x40;
  Frame();
  padState.held = 0;
  EXPECT_EQ(r->position, 6);
  EXPECT_EQ(cam->state, 3);
  EXPECT_FLOAT_EQ(cam->frame, 149.0f);  // from the wrap frame 150, one step taken
  WaitState(2);
  EXPECT_EQ(cam->frame, 120.0f);
  padState.held = 0x80;
  Frame();
  padState.held = 0;
  EXPECT_EQ(r->position, 0);
  float last = cam->frame;
  while (cam->state == 2) {
    Frame();
    if (cam->state == 2) {
      EXPECT_GT(cam->frame, last);
    }
    last = cam->frame;
  }
  EXPECT_EQ(cam->frame, 0.0f);
  EXPECT_EQ(last, 0.0f);
}

TEST_F(HideoutRoom, TheStartingPositionFollowsTheReturnScreen) {
  struct Case {
    s32 returnScreen;
    bool story;
    u8 state3;
    s32 position;
  };
  const Case cases[] = {{6, false, 0, 0},  {7, false, 0, 4}, {8, false, 0, 6}, {9, false, 2, 2}, {9, false, 0, 1},
                        {11, false, 0, 5}, {2, false, 0, 2}, {2, true, 1, 1},  {5, false, 0, 3}};
  for (const Case& c : cases) {
    taskKill(taskGet(kTaskIdHideoutMenu));
    Frames(2);
    Story(c.story);
    if (!c.story) saveRecord().characterStates[3] = c.state3;
    HideoutRoomRecord* r = Open(c.returnScreen);
    ASSERT_NE(r, nullptr);
    Frame();
    EXPECT_EQ(r->position, c.position) << c.returnScreen;
    EXPECT_EQ(r->camera->frame, hideoutCameraFrame(c.position)) << c.returnScreen;
  }
}

TEST_F(HideoutRoom, TheTwoAutomaticMovesReachTheirScreensWithoutInput) {
  // Back from the departure: position 3, back to 2, then the map.
  Open(5);
  for (int i = 0; i < 400 && hideoutMenu()->currentScreen == 1; ++i) Frame();
  EXPECT_EQ(hideoutMenu()->currentScreen, 2);
  EXPECT_EQ(flowGetExitCode(), 25);
  // A refused map: position 2 moves on to 3 and opens the departure.
  taskKill(taskGet(kTaskIdHideoutMenu));
  Frames(2);
  NoNotice();
  hideoutLastScreen = 2;
  HideoutMenuRecord* m = Start();
  m->mapOutcome = 3;
  for (int i = 0; i < 400 && m->currentScreen != 5; ++i) Frame();
  EXPECT_EQ(m->currentScreen, 5);
}

TEST_F(HideoutRoom, ConfirmingAsksForThePositionsScreenAndSetsTheExitCode) {
  struct Case {
    s32 returnScreen;
    s32 screen;
    s32 exitCode;
  };
  for (const Case c : {Case{7, 7, 25}, Case{6, kHideoutScreenLeave, 547}, Case{11, 11, 25}}) {
    taskKill(taskGet(kTaskIdHideoutMenu));
    Frames(2);
    flowSetExitCode(-1);
    Open(c.returnScreen);
    WaitState(2);
    padState.pressed = 0x4;
    Frame();
    EXPECT_EQ(Room()->state, 6);
    WaitState(7);
    Frame();
    EXPECT_EQ(hideoutMenu()->nextScreen, c.screen);
    EXPECT_EQ(flowGetExitCode(), c.exitCode);
  }
}

TEST_F(HideoutRoom, HoldingADirectionTurnsOnePositionPerCameraMove) {
  HideoutRoomRecord* r = Open(6);
  WaitState(2);
  padState.stickX = 127;  // the stick held right
  std::vector<s32> seen;
  for (int i = 0; i < 200 && seen.size() < 3; ++i) {
    const s32 before = r->position;
    Frame();
    if (r->position != before) {
      EXPECT_EQ(r->camera->state, 2);
      seen.push_back(r->position);
    }
  }
  EXPECT_EQ(seen, (std::vector<s32>{2, 4, 5}));
  padState.stickX = 0;
}

TEST_F(HideoutRoom, TheBarsAreHeldAtTheirHeightAndDepth) {
  Open(6);
  Frames(3);
  LetterboxBar b;
  for (s32 bar = 0; bar < 2; ++bar) {
    letterboxGetColor(&b, bar);
    EXPECT_EQ(b.fullHeight, 86.0f);
    EXPECT_EQ(b.depth, -2.0f);
  }
  EXPECT_TRUE(Room()->task.flags & kTaskMatrixValid);
}

}  // namespace

namespace {

TEST_F(HideoutRoom, TheRoomDrawsWithAPartlyAbsentBlock) {
  // The room model without its motion, a camera motion outside the image, and the labels: drawing them
  // faults nowhere, and the camera keeps its frame.
  kit::HideoutBlock b;
  b.Slot(hideoutslot::kRoomModel, kit::AddNode(b.block(), 0));
  b.RawSlot(hideoutslot::kRoomCamera, 0x12345678u);
  b.Strings({"Map", "Departure", "Store", "Extras", "Tools", "Choice", "Music"});
  b.Install();
  HideoutRoomRecord* r = Open(6);
  WaitState(2);
  EXPECT_EQ(r->label, 0);
  EXPECT_STREQ(hideoutString(hideoutPositionLabel(r->label)), "Tools");
  Frames(5);
  EXPECT_EQ(r->camera->frame, 0.0f);
}

}  // namespace
