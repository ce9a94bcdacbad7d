/*
 * Feeds scripted keys, pads and mouse motion through the pad layer and checks the record it fills.
 * Polling takes in the device state, and reading then turns it into held, pressed and released
 * words by comparing with the read before. The fixture owns the pad buffers and the scripted
 * backend; init clears the buffers and creates the one input object, and exit removes it. Settings
 * and the setup file are shared between tests, so they are reset around each use.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "BRANKEL/pdPad.h"
#include "FRAMEWORK/game_settings.h"
#include "FRAMEWORK/input_devices.h"
#include "HOST/input/key_codes.h"
#include "HOST/input/scripted_input.h"
#include "kit/reports.h"
#include "kit/setup_file.h"

namespace {

constexpr int kBuffers = 12;

class PadTest : public testing::Test {
 protected:
  void SetUp() override {
    // Init takes the key assignments from the setup file, so a leftover one has to go first.
    kit::RemoveSetupFile();
    // The non-zero fill lets a test see that init really cleared the buffers.
    storage.assign(kBuffers * kPadBufferSize, 0xAB);
    for (int i = 0; i < kBuffers; ++i) buffers[i] = storage.data() + i * kPadBufferSize;
    pdInitPeripheralEx(0, nullptr, buffers, nullptr, kBuffers);
  }
  void TearDown() override {
    // Removes the input object; if it stayed, the next init would assert that one already exists.
    pdExit();
    DestroyGameSettings();
  }
  // One game frame: poll first, then read. The record returned lives in the first buffer and is
  // overwritten by the next read, so its fields must be checked before another call.
  PadRecord* Frame() {
    pdPollDevices();
    return pdReadPad();
  }

  // Declared ahead of the scoped backend that holds its address, so it is also destroyed after it.
  host::ScriptedInput script;
  host::ScopedInputBackend use{&script};
  std::vector<u8> storage;
  void* buffers[kBuffers] = {};
};

TEST_F(PadTest, InitClearsEveryPadBufferAndMakesOneInputObject) {
  for (size_t i = 0; i < storage.size(); ++i) ASSERT_EQ(storage[i], 0) << i;
  InputDevices* input = InputDevices::Get();
  ASSERT_NE(input, nullptr);
  EXPECT_TRUE(input->HasKeyboard());
  pdInitPeripheralEx(0, nullptr, buffers, nullptr, kBuffers);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("Input == 0"));
  EXPECT_EQ(InputDevices::Get(), input) << "a second call keeps the object";
}

TEST_F(PadTest, PressedHeldAndReleasedWords) {
  PadRecord* pad = Frame();
  ASSERT_EQ(pad, buffers[0]);
  EXPECT_EQ(pad->held, 0u);
  script.SetKey(host::dik::kSpace, true);
  pad = Frame();
  EXPECT_EQ(pad->held, kPadConfirm);
  EXPECT_EQ(pad->pressed, kPadConfirm);
  EXPECT_EQ(pad->released, 0u);
  // Pressed marks only the read where the button went down, while held stays set for as long as
  // the key does.
  for (int i = 0; i < 3; ++i) {
    pad = Frame();
    EXPECT_EQ(pad->held, kPadConfirm);
    EXPECT_EQ(pad->pressed, 0u);
  }
  script.SetKey(host::dik::kSpace, false);
  pad = Frame();
  EXPECT_EQ(pad->held, 0u);
  EXPECT_EQ(pad->released, kPadConfirm);
  pad = Frame();
  EXPECT_EQ(pad->released, 0u);
  EXPECT_EQ(pad->identifier | pad->capabilities | pad->releasedState, 0u);
}

TEST_F(PadTest, EveryInputWithABitAndTheTriggers) {
  const struct {
    u8 key;
    u32 bit;
  } cases[] = {
      {host::dik::kEscape, kPadBack},
      {host::dik::kSpace, kPadConfirm},
      {host::dik::kReturn, kPadStart},
      {host::dik::kW, kPadUp},
      {host::dik::kS, kPadDown},
      {host::dik::kA, kPadLeft},
      {host::dik::kD, kPadRight},
      {host::dik::kY, kPadButtonY},
      {host::dik::kX, kPadButtonX},
      {host::dik::kE, kPadRightTrigger},
      {host::dik::kQ, kPadLeftTrigger},
      {host::dik::kBack, 0},
      {host::dik::kO, 0},
      {host::dik::kP, 0},
      {host::dik::kUp, 0},  // no bit of their own
  };
  for (const auto& c : cases) {
    script.ReleaseAllKeys();
    script.SetKey(c.key, true);
    PadRecord* pad = Frame();
    EXPECT_EQ(pad->held, c.bit) << "key " << int(c.key);
    // The keys are digital, so a trigger reads either 0 or its full 255.
    EXPECT_EQ(pad->rightTrigger, c.bit == kPadRightTrigger ? 255 : 0);
    EXPECT_EQ(pad->leftTrigger, c.bit == kPadLeftTrigger ? 255 : 0);
  }
}

TEST_F(PadTest, PadAndKeyboardTogetherAndAnUnplugMidPress) {
  // After the buttons and two more values come left x, left y, right x and right y. Full up is
  // 32767 here and -128 in the record, so up is negative.
  script.SetPad(0, {host::kXInputA, 0, 0, 0, 32767, 0, 0});
  script.SetKey(host::dik::kReturn, true);
  PadRecord* pad = Frame();
  EXPECT_EQ(pad->held, kPadConfirm | kPadStart);
  EXPECT_EQ(pad->y1, -128);
  script.UnplugPad(0);
  pad = Frame();
  EXPECT_EQ(pad->held, kPadStart);
  EXPECT_EQ(pad->released, kPadConfirm);
  EXPECT_EQ(pad->y1, 0) << "the stick returns to rest";
}

TEST_F(PadTest, RightStickInversionBySettings) {
  const struct {
    s32 invertX, invertY;
    s16 x2, y2;
  } cases[] = {{0, 0, 127, -128}, {1, 0, -127, -128}, {0, 1, 127, 128}, {1, 1, -127, 128}};
  // Inverting negates the value after scaling: 127 becomes -127 and -128 becomes 128. The latter
  // does not fit a signed byte, which is why the expected values are 16 bits wide.
  for (const auto& c : cases) {
    GetGameSettings()->Set(GameSettings::kInvertRightX, c.invertX);
    GetGameSettings()->Set(GameSettings::kInvertRightY, c.invertY);
    script.SetPad(0, {0, 0, 0, 32767, 0, 32767, 32767});  // left stick and right stick right, right stick up
    PadRecord* pad = Frame();
    EXPECT_EQ(pad->x2, c.x2) << c.invertX << c.invertY;
    EXPECT_EQ(pad->y2, c.y2) << c.invertX << c.invertY;
    EXPECT_EQ(pad->x1, 127) << "the left stick is never inverted";
  }
  GetGameSettings()->Set(GameSettings::kInvertRightX, 1);
  // With the pad gone, only the mouse moves the right stick. Negating -32768 would give 32768, one
  // more than 16 signed bits hold, so 32767 is the expected limit.
  script.UnplugPad(0);
  script.MoveMouse(-20000, 0);
  EXPECT_EQ(Frame()->x2, 32767) << "the most negative mouse motion negates without overflow";
}

// No poll is needed: the injected bits join the next read and are gone in the one after, which
// therefore reports them as released.
TEST_F(PadTest, InjectedButtonsLastOneRead) {
  pdInjectButtons(kPadStart);
  PadRecord* pad = pdReadPad();
  EXPECT_EQ(pad->held, kPadStart);
  EXPECT_EQ(pad->pressed, kPadStart);
  pad = pdReadPad();
  EXPECT_EQ(pad->held, 0u);
  EXPECT_EQ(pad->released, kPadStart);
}

TEST_F(PadTest, StartPressIsSeenOnce) {
  script.SetKey(host::dik::kReturn, true);
  pdPollDevices();
  // Asking uses up the press, so a second query before another press answers 0. The button itself
  // still counts as down and appears in the pad record.
  EXPECT_EQ(pdIsStartPressed(), 1);
  EXPECT_EQ(pdIsStartPressed(), 0);
  EXPECT_TRUE(InputDevices::IsDown(0, InputDevices::kStart));
  EXPECT_EQ(pdReadPad()->held, kPadStart);
}

TEST_F(PadTest, FixedAnswersAndTheScreenPoint) {
  const u8 weak[4] = {0, 0, 1, 0}, medium[4] = {0, 0, 5, 0}, strong[4] = {0, 0, 6, 0};
  EXPECT_EQ(pdVibrationStart(0, weak), 0);
  EXPECT_EQ(pdVibrationStart(0, medium), 0);
  EXPECT_EQ(pdVibrationStart(0, strong), 0);
  EXPECT_EQ(pdVibrationStart(0, nullptr), 0);
  EXPECT_EQ(pdVibrationStop(0), 0);
  EXPECT_EQ(pdLcdIsReady(1), 0);
  pdLcdDraw(1, nullptr);
  EXPECT_EQ(pdVibMxIsReady(), 0);
  EXPECT_TRUE(kit::RecordedReports().HasUnimplemented("pdVibMxIsReady"));
  auto routine = [](void*) {};
  pdSetCallback(routine);
  EXPECT_EQ(pdGetCallback(), static_cast<PdCallback>(routine));
  pdSetCallback(nullptr);

  // The point is taken from a 1280 by 720 screen whose middle 960 columns show the 640 by 480
  // picture. The scale is 2/3 both ways: (1120 - 160) * 2/3 = 640 and 720 * 2/3 = 480.
  float x = 160, y = 720;
  pdConvertScreenPoint(&x, &y);
  EXPECT_NEAR(x, 0.0f, 1e-3);
  EXPECT_NEAR(y, 480.0f, 1e-3);
  x = 1120;
  y = 0;
  pdConvertScreenPoint(&x, &y);
  EXPECT_NEAR(x, 640.0f, 1e-3);
}

// The count is checked apart from the input object: with 0 the buffer is left alone and reads
// return null, yet the object is made and still needs the exit call. A null buffer with a count of
// 1 also reads as null.
TEST(PadInit, CountBelowOneClearsNothingButStillMakesTheInput) {
  host::ScriptedInput script;
  host::ScopedInputBackend use(&script);
  std::vector<u8> storage(kPadBufferSize, 0xAB);
  void* buffers[1] = {storage.data()};
  pdInitPeripheralEx(0, nullptr, buffers, nullptr, 0);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("num > 0"));
  EXPECT_EQ(storage[0], 0xAB);
  EXPECT_NE(InputDevices::Get(), nullptr);
  EXPECT_EQ(pdReadPad(), nullptr) << "no pad buffer to fill";
  pdExit();
  EXPECT_EQ(InputDevices::Get(), nullptr);

  void* none[1] = {nullptr};
  pdInitPeripheralEx(0, nullptr, none, nullptr, 1);
  EXPECT_EQ(pdReadPad(), nullptr);
  pdExit();
}

TEST(PadInit, KeysComeFromSetupDat) {
  host::ScriptedInput script;
  host::ScopedInputBackend use(&script);
  kit::SetupFile setup;
  setup.keys[0] = host::dik::kNumpadEnter;  // confirm
  // Written before init, which is when the key assignments are read.
  kit::WriteSetupFile(setup);
  std::vector<u8> storage(kPadBufferSize);
  void* buffers[1] = {storage.data()};
  pdInitPeripheralEx(0, nullptr, buffers, nullptr, 1);
  script.SetKey(host::dik::kNumpadEnter, true);
  pdPollDevices();
  EXPECT_EQ(pdReadPad()->held, kPadConfirm);
  pdExit();
  // Removed again so that later tests get the default keys.
  kit::RemoveSetupFile();
}

}  // namespace
