/*
 * Drives the small-display task through a replaced lcdPad whose two hooks report readiness from a
 * script and record the pictures drawn. A request made with lcdShowImage or lcdCycleImages only
 * marks what is wanted; the drawing happens in later exec passes, so the tests run frames and then
 * compare the recorded pointers with lcdPictures. The last test uses the same task setup for the
 * option dialog and the save bytes it writes.
 */
#include "SRCGAME/frontend/lcd.h"

#include <gtest/gtest.h>

#include <vector>

#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/frontEndServices.h"
#include "SRCGAME/framework/padState.h"
#include "SRCGAME/framework/task.h"

namespace {

struct PadScript {
  s32 ready = 1;
  std::vector<const void*> drawn;
};
// Static storage, because the hooks below capture nothing and have no other way to reach the
// script.
PadScript& Pad() {
  static PadScript p;
  return p;
}

class Lcd : public testing::Test {
 protected:
  void SetUp() override {
    blockPoolInit();
    taskHooks() = TaskHooks{};
    taskInit();
    Pad() = PadScript{};
    // Saved before the hooks are replaced, both for TearDown and for the test that runs with the
    // platform's own pad.
    saved_ = lcdPad;
    lcdPad.isReady = [](s32 port) -> s32 {
      EXPECT_EQ(port, 1);
      return Pad().ready;
    };
    lcdPad.draw = [](s32 port, const void* picture) {
      EXPECT_EQ(port, 1);
      Pad().drawn.push_back(picture);
    };
  }
  void TearDown() override {
    taskDestroyAll();
    blockPoolFree();
    lcdPad = saved_;
    padState = PadState{};
    frontEndServices() = FrontEndServices{};
  }
  LcdRecord* lcd() { return reinterpret_cast<LcdRecord*>(taskGet(kTaskIdLcd)); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) taskExecFrame();
  }
  LcdPad saved_{};
};

TEST_F(Lcd, AReadyDisplayDrawsOncePerImageChange) {
  lcdTaskCreate(nullptr);
  ASSERT_NE(lcd(), nullptr);
  EXPECT_EQ(lcd()->requested, -1);
  Frames(5);
  EXPECT_TRUE(Pad().drawn.empty());
  lcdShowImage(3);
  Frames(5);
  ASSERT_EQ(Pad().drawn.size(), 1u);
  EXPECT_EQ(Pad().drawn[0], lcdPictures[8]);
  EXPECT_EQ(lcd()->shown, 3);
  lcdShowImage(1);
  Frames(5);
  ASSERT_EQ(Pad().drawn.size(), 2u);
  EXPECT_EQ(Pad().drawn[1], lcdPictures[10]);
}

TEST_F(Lcd, AListCyclesEveryNFramesAndWraps) {
  lcdCycleImages(0, 6);
  std::vector<const void*> want;
  const s8 order[] = {1, 2, 3, 4, 5, 6, 7, 6, 5, 4, 3, 2, 1, 2};
  for (s8 p : order) want.push_back(lcdPictures[p]);
  // Draws fall on frames 1, 7, 13 and so on, so 79 frames give 14 of them. The list has 12 steps,
  // and the last two draws show the wrap.
  Frames(6 * 14 - 5);
  EXPECT_EQ(Pad().drawn, want);
  EXPECT_EQ(lcd()->shown, 0);
}

TEST_F(Lcd, WithThisPlatformsPadNothingIsShown) {
  lcdPad = saved_;
  lcdShowImage(2);
  ASSERT_NE(lcd(), nullptr) << "the request creates the task";
  Frames(10);
  EXPECT_EQ(lcd()->requested, 2);
  EXPECT_EQ(lcd()->shown, -1);
  lcdCycleImages(0, 6);
  Frames(10);
  EXPECT_EQ(lcd()->shown, -1);
}

TEST_F(Lcd, UnusableRequestsDrawNothing) {
  lcdCycleImages(7, 0);  // no such list, no rate
  Frames(5);
  EXPECT_TRUE(Pad().drawn.empty());
  lcdCycleImages(1, 0);
  Frames(8);
  EXPECT_EQ(Pad().drawn.size(), 8u) << "a rate of 0 draws every frame";
  lcdShowImage(99);
  // The count staying at 8 also shows that the unusable image ended the cycle, which had been
  // drawing every frame.
  Frames(3);
  EXPECT_EQ(Pad().drawn.size(), 8u);
}

TEST_F(Lcd, TheOptionDialogWritesTheSoundOutputByteAndHasNoVibrationRow) {
  // Static so that the service lambda can return it without a capture.
  static u8 save[0x400];
  save[kSaveRecordSoundOutput] = 0;
  save[kSaveRecordVibration] = 1;
  frontEndServices().saveRecord = [] { return save; };
  TaskRecord* dialog = optionDialogCreate(nullptr);
  ASSERT_NE(dialog, nullptr);
  padState.pressed = 0x80;
  Frames(1);
  EXPECT_EQ(save[kSaveRecordSoundOutput], 1);
  padState.pressed = 0x20;  // down: the only row again
  Frames(1);
  padState.pressed = 0x40;
  Frames(1);
  EXPECT_EQ(save[kSaveRecordSoundOutput], 0);
  EXPECT_EQ(save[kSaveRecordVibration], 1) << "no vibration unit: its row is never reached";
  padState.pressed = 0x4;
  Frames(2);
  EXPECT_EQ(taskGet(kTaskIdOptionDialog), nullptr);
}

}  // namespace
