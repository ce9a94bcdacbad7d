// The game's pad state: the held word's mirror bits, the sign-extended axes, the stick's angle and its
// clamped magnitude from a pad record; a read of the scripted pad; and the clear.
#include <gtest/gtest.h>

#include <cstring>

#include "BRANKEL/pdPad.h"
#include "FRAMEWORK/game_settings.h"
#include "HOST/input/key_codes.h"
#include "HOST/input/scripted_input.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/framework/padState.h"
#include "kit/setup_file.h"

namespace {

PadRecord Record(u32 held, s16 x, s16 y) {
  PadRecord pad;
  std::memset(&pad, 0, sizeof pad);
  pad.held = held;
  pad.x1 = x;
  pad.y1 = y;
  return pad;
}

TEST(PadState, FilledFromAPadRecord) {
  const struct {
    u32 held;
    s16 x, y;
    u32 wantHeld;
    float magnitude;
  } cases[] = {
      {0x1, 0, 0, 0x10001, 0.0f},
      {0x100, 0, 0, 0x20100, 0.0f},
      {0x101 | 0x8, 0, 0, 0x30109, 0.0f},
      {0x8, 0, 0, 0x8, 0.0f},
      // About 1.414 before the clamp.
      {0, 127, 127, 0, 1.0f},
      {0, 0, -127, 0, 1.0f},
      {0, 0, 64, 0, 64 * 0.007874016f},
      // The full axes of the platform's range: the squares' sum does not fit a signed word.
      {0, -32768, -32768, 0, 1.0f},
  };
  for (const auto& c : cases) {
    PadRecord pad = Record(c.held, c.x, c.y);
    padFill(&pad);
    EXPECT_EQ(padState.held, c.wantHeld) << std::hex << c.held;
    EXPECT_EQ(padState.stickX, c.x);
    EXPECT_EQ(padState.stickY, c.y);
    EXPECT_FLOAT_EQ(padState.stickMagnitude, c.magnitude) << c.x << "," << c.y;
    EXPECT_EQ(padState.stickAngle, calcAngle2D(static_cast<float>(c.x), static_cast<float>(-c.y))) << c.x << "," << c.y;
  }
}

TEST(PadState, TheStickAngleCountsFromUpTowardsRight) {
  PadRecord up = Record(0, 0, -100);
  padFill(&up);
  EXPECT_EQ(padState.stickAngle & 0xFFFF, 0);
  PadRecord right = Record(0, 100, 0);
  padFill(&right);
  EXPECT_EQ(padState.stickAngle & 0xFFFF, 0x4000);
}

TEST(PadState, EdgesAndTriggersAreCopied) {
  PadRecord pad = Record(0x4, -32768, 5);
  pad.pressed = 0x4;
  pad.released = 0x200;
  pad.rightTrigger = 255;
  pad.leftTrigger = 0;
  padFill(&pad);
  EXPECT_EQ(padState.pressed, 0x4u);
  EXPECT_EQ(padState.released, 0x200u);
  EXPECT_EQ(padState.trigger1, 255);
  EXPECT_EQ(padState.trigger2, 0);
  EXPECT_EQ(padState.stickX, -32768);
}

class PadReadTest : public testing::Test {
 protected:
  void SetUp() override {
    kit::RemoveSetupFile();
    padStartUp();
  }
  void TearDown() override {
    pdExit();
    DestroyGameSettings();
    std::memset(&padState, 0, sizeof padState);
  }
  void Poll() { pdPollDevices(); }

  host::ScriptedInput script;
  host::ScopedInputBackend use{&script};
};

TEST_F(PadReadTest, TheFirstPadIsReadOnceAFrame) {
  script.SetKey(host::dik::kSpace, true);
  script.SetKey(host::dik::kE, true);
  Poll();
  padRead();
  EXPECT_EQ(padState.held, kPadConfirm | kPadRightTrigger);
  EXPECT_EQ(padState.pressed, kPadConfirm | kPadRightTrigger);
  EXPECT_EQ(padState.trigger1, 255);
  script.SetKey(host::dik::kSpace, false);
  Poll();
  padRead();
  EXPECT_EQ(padState.released, kPadConfirm);
  EXPECT_EQ(padState.pressed, 0u);
}

TEST_F(PadReadTest, AClearZeroesTheStateButStillTakesThePadsEdges) {
  script.SetKey(host::dik::kReturn, true);
  Poll();
  padClear();
  EXPECT_EQ(padState.held, 0u);
  EXPECT_EQ(padState.pressed, 0u);
  EXPECT_EQ(padState.stickAngle, 0);
  // The press was read by the clear: the next frame sees start held, not newly pressed.
  Poll();
  padRead();
  EXPECT_EQ(padState.held, kPadStart);
  EXPECT_EQ(padState.pressed, 0u);
}

}  // namespace
