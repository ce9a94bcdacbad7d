/*
 * Drives InputDevices through a scripted backend: a test sets the state of the pad, keys, mouse or
 * joystick, polls once for each frame it simulates, and reads the outcome through static queries.
 * Those queries answer from the one live InputDevices object, and a change in the script shows
 * only after the next poll. WasPressed and WasDirectionPressed also change state when asked, so
 * the order and number of asks in a test matter. The key mapping comes from built-in defaults or
 * from a setup file, which the fixture removes before and after each test.
 */
#include "FRAMEWORK/input_devices.h"

#include <gtest/gtest.h>

#include "HOST/input/key_codes.h"
#include "HOST/input/scripted_input.h"
#include "kit/reports.h"
#include "kit/setup_file.h"

namespace {

using ID = InputDevices;

class InputDevicesTest : public testing::Test {
 protected:
  void SetUp() override {
    kit::RemoveSetupFile();
    input.Init();
  }
  void TearDown() override { kit::RemoveSetupFile(); }

  // A pad with only the given sticks and buttons.
  void Pad(s16 lx, s16 ly, s16 rx = 0, s16 ry = 0, u16 buttons = 0, u8 lt = 0, u8 rt = 0) {
    // The pad's fields start with the buttons and triggers, unlike the parameters above. The whole
    // state is replaced each time, so whatever a call leaves out is released or centred.
    script.SetPad(0, {buttons, lt, rt, lx, ly, rx, ry});
  }
  void Frame() { input.Poll(); }
  bool Down(int n) { return ID::IsDown(0, n); }

  // The order matters: the backend is in place before the InputDevices object is built, and is
  // still there when that object is destroyed, as members go in reverse.
  host::ScriptedInput script;
  host::ScopedInputBackend use{&script};
  InputDevices input;
};

TEST_F(InputDevicesTest, StickAxesAtDeadZoneEdgesAndExtremes) {
  // a0 and a1 are the left stick's vertical and horizontal axes, a2 and a3 the right stick's.
  // Horizontal values are the stick's divided by 256 and cut towards zero. Vertical ones are
  // negated and lowered by 1, so up is negative: 7849 gives 30 and then -31, and -7849 gives -30
  // and then 29.
  const struct {
    s16 lx, ly, rx, ry;
    s16 a0, a1, a2, a3;
  } cases[] = {
      {0, 32767, 0, 0, -128, 0, 0, 0},    // full up
      {0, -32768, 0, 0, 127, 0, 0, 0},    // full down
      {32767, 0, 0, 0, -1, 127, 0, 0},    // full right: the vertical formula is off by one at rest
      {-32768, 0, 0, 0, -1, -128, 0, 0},  // full left
      {0, 7000, 0, 0, 0, 0, 0, 0},        // inside the left dead zone
      {0, 7848, 0, 0, 0, 0, 0, 0},        // its last value inside
      {0, 7849, 0, 0, -31, 0, 0, 0},      // its first value outside
      {0, -7849, 0, 0, 29, 0, 0, 0},      {-7849, 0, 0, 0, -1, -30, 0, 0},
      {20000, 7000, 0, 0, -28, 78, 0, 0},  // a stick outside the zone reports both components
      {0, 0, 8688, -8688, 0, 0, 0, 0},     // inside the right dead zone
      {0, 0, 8689, 0, 0, 0, -1, 33},       // its first value outside
      {0, 0, 0, 32767, 0, 0, -128, 0},    {0, 0, -32768, -32768, 0, 0, 127, -128},
  };
  for (const auto& c : cases) {
    Pad(c.lx, c.ly, c.rx, c.ry);
    Frame();
    SCOPED_TRACE(testing::Message() << "LX " << c.lx << " LY " << c.ly << " RX " << c.rx << " RY " << c.ry);
    EXPECT_EQ(ID::GetAxis(0, 0), c.a0);
    // Device number 255 reads the same values as device 0.
    EXPECT_EQ(ID::GetAxis(255, 1), c.a1);
    EXPECT_EQ(ID::GetAxis(0, 2), c.a2);
    EXPECT_EQ(ID::GetAxis(0, 3), c.a3);
  }
}

TEST_F(InputDevicesTest, PadButtonsAndTriggerThreshold) {
  const struct {
    u16 bit;
    int input;
  } buttons[] = {
      {host::kXInputDpadUp, ID::kPadUp},
      {host::kXInputDpadDown, ID::kPadDown},
      {host::kXInputDpadLeft, ID::kPadLeft},
      {host::kXInputDpadRight, ID::kPadRight},
      {host::kXInputA, ID::kConfirm},
      {host::kXInputB, ID::kBack},
      {host::kXInputX, ID::kButtonX},
      {host::kXInputY, ID::kButtonY},
      {host::kXInputStart, ID::kStart},
      {host::kXInputBack, ID::kSelect},
      {host::kXInputLeftShoulder, ID::kLeftShoulder},
      {host::kXInputRightShoulder, ID::kRightShoulder},
  };
  for (const auto& b : buttons) {
    Pad(0, 0, 0, 0, b.bit);
    Frame();
    // All the other inputs are checked too, so a button that also sets a wrong input is noticed.
    for (int n = 0; n < ID::kInputCount; ++n) EXPECT_EQ(Down(n), n == b.input) << "bit " << b.bit << " input " << n;
  }
  // The two stick buttons drive no input, and 30 is the highest trigger value that still counts as
  // released.
  Pad(0, 0, 0, 0, host::kXInputLeftThumb | host::kXInputRightThumb, 30, 30);
  Frame();
  for (int n = 0; n < ID::kInputCount; ++n) EXPECT_FALSE(Down(n)) << "thumb buttons and triggers at 30: " << n;
  Pad(0, 0, 0, 0, 0, 31, 255);
  Frame();
  EXPECT_TRUE(Down(ID::kLeftTrigger));
  EXPECT_TRUE(Down(ID::kRightTrigger));
}

TEST_F(InputDevicesTest, KeyboardDefaultsDriveEveryInput) {
  for (int n = 0; n < ID::kInputCount; ++n) {
    script.ReleaseAllKeys();
    script.SetKey(static_cast<u8>(ID::kDefaultKeys[n]), true);
    Frame();
    // With a single key down, exactly one input may answer, so no two inputs may share a default
    // key.
    for (int m = 0; m < ID::kInputCount; ++m) EXPECT_EQ(Down(m), m == n) << "key for " << n << ", input " << m;
  }
  EXPECT_EQ(ID::kDefaultKeys[ID::kPadUp], host::dik::kW);
  EXPECT_EQ(ID::kDefaultKeys[ID::kBack], host::dik::kEscape);
  EXPECT_EQ(ID::kDefaultKeys[ID::kLeftStickLeft], host::dik::kLeft);
}

TEST_F(InputDevicesTest, PadAndKeyboardTogetherHoldOneInput) {
  // The pad's A button and the space bar both drive confirm. Presses are judged on the combined
  // state, not separately for each source.
  Pad(0, 0, 0, 0, host::kXInputA);
  script.SetKey(host::dik::kSpace, true);
  Frame();
  EXPECT_TRUE(Down(ID::kConfirm));
  EXPECT_TRUE(ID::WasPressed(0, ID::kConfirm));
  Pad(0, 0);
  Frame();
  EXPECT_TRUE(Down(ID::kConfirm)) << "the key still holds it";
  EXPECT_FALSE(ID::WasPressed(0, ID::kConfirm)) << "no new press while one source keeps holding";
  // The button goes down in the same frame as the key comes up, so the input has no gap between
  // the two.
  Pad(0, 0, 0, 0, host::kXInputA);
  script.SetKey(host::dik::kSpace, false);
  Frame();
  EXPECT_TRUE(Down(ID::kConfirm));
  Pad(0, 0);
  Frame();
  EXPECT_FALSE(Down(ID::kConfirm));
}

TEST_F(InputDevicesTest, KeysOverrideTheStickAndTheLaterKeyWins) {
  Pad(0, -32768);  // stick pushed down
  script.SetKey(host::dik::kUp, true);
  Frame();
  EXPECT_EQ(ID::GetAxis(0, 0), -128);
  script.SetKey(host::dik::kDown, true);
  script.SetKey(host::dik::kJ, true);
  script.SetKey(host::dik::kL, true);
  script.SetKey(host::dik::kI, true);
  Frame();
  EXPECT_EQ(ID::GetAxis(0, 0), 127);
  EXPECT_EQ(ID::GetAxis(0, 3), 127);
  EXPECT_EQ(ID::GetAxis(0, 2), -128);
}

TEST_F(InputDevicesTest, MouseMovesTheRightStickAndClicks) {
  // Motion is doubled on its way to the right stick: 10 becomes 20 and -7 becomes -14. It counts
  // for one poll, so the next frame without movement falls back to the keys.
  script.MoveMouse(10, -7);
  script.SetMouseButton(0, true);
  script.SetMouseButton(1, true);
  script.SetMouseButton(2, true);
  Frame();
  EXPECT_EQ(ID::GetAxis(0, 3), 20);
  EXPECT_EQ(ID::GetAxis(0, 2), -14);
  EXPECT_TRUE(Down(ID::kConfirm));
  EXPECT_TRUE(Down(ID::kRightTrigger));
  EXPECT_TRUE(Down(ID::kLeftTrigger));
  EXPECT_TRUE(script.mouseCaptured);
  script.SetKey(host::dik::kL, true);  // right-stick right
  Frame();
  EXPECT_EQ(ID::GetAxis(0, 3), 127) << "no motion leaves the key's value";
  // Doubled, this is 200000 either way, far beyond 16 bits. It must stop at the limits, as
  // wrapping round would turn the view the wrong way. L is still held, so motion also wins over
  // the key.
  script.MoveMouse(-100000, 100000);
  Frame();
  EXPECT_EQ(ID::GetAxis(0, 3), -32768) << "a wild motion saturates";
  EXPECT_EQ(ID::GetAxis(0, 2), 32767);
}

TEST_F(InputDevicesTest, WasPressedAnswersTheFirstReaderOnly) {
  script.SetKey(host::dik::kReturn, true);
  Frame();
  // Asking takes the press away: the next reader gets no, while IsDown goes on answering yes.
  EXPECT_TRUE(ID::WasPressed(255, ID::kStart));
  EXPECT_FALSE(ID::WasPressed(0, ID::kStart)) << "a second reader in the same frame";
  EXPECT_TRUE(Down(ID::kStart)) << "still held for everyone";
  Frame();
  EXPECT_FALSE(ID::WasPressed(0, ID::kStart));
  // A poll must see the key up in between, otherwise the second press would look like one long
  // hold.
  script.SetKey(host::dik::kReturn, false);
  Frame();
  script.SetKey(host::dik::kReturn, true);
  Frame();
  EXPECT_TRUE(ID::WasPressed(0, ID::kStart));
}

TEST_F(InputDevicesTest, DirectionPressesCountFromThePreviousAsk) {
  Pad(0, 32767);  // stick up
  Frame();
  // Directions are numbered up, down, left, right from 0. The answer compares the current state
  // with the one at the previous ask, not with the previous frame.
  EXPECT_TRUE(ID::WasDirectionPressed(0, 0));
  for (int i = 0; i < 5; ++i) {
    Frame();
    EXPECT_FALSE(ID::WasDirectionPressed(0, 0)) << "frame " << i;
  }
  // Released and pushed again between two asks: still held at both asks, so no new press.
  Pad(0, 0);
  Frame();
  Pad(0, 32767);
  Frame();
  EXPECT_FALSE(ID::WasDirectionPressed(0, 0));
  Pad(0, 0);
  Frame();
  // The answer is no, but this ask is where the release gets noticed, so a later push would count
  // again.
  EXPECT_FALSE(ID::WasDirectionPressed(0, 0));
  // The d-pad and the stick beyond 64 count; 64 itself does not.
  script.SetKey(host::dik::kD, true);
  Frame();
  EXPECT_TRUE(ID::WasDirectionPressed(0, 3));
  script.SetKey(host::dik::kD, false);
  Pad(-16640, 0);  // axis 1 = -65
  Frame();
  EXPECT_TRUE(ID::WasDirectionPressed(0, 2));
  // -16640 / 256 is -65; negated and lowered by 1 it is 64, just short of a press. The same push
  // to the left gives -65 and does count.
  Pad(0, -16640);  // axis 0 = 64
  Frame();
  EXPECT_EQ(ID::GetAxis(0, 0), 64);
  EXPECT_FALSE(ID::WasDirectionPressed(0, 1));
  // A direction outside 0 to 3 answers no and leaves an assertion in the recorded reports.
  EXPECT_FALSE(ID::WasDirectionPressed(0, 4));
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("n >= 0 && n < 4"));
}

TEST_F(InputDevicesTest, SetupDatRemapsTheKeys) {
  kit::SetupFile setup;
  const u8 keys[12] = {host::dik::kNumpad0, host::dik::kNumpad1, host::dik::kNumpad2, host::dik::kF1,
                       host::dik::kLeft,    host::dik::kRight,   host::dik::kUp,      host::dik::kDown,
                       host::dik::kNumpad4, host::dik::kNumpad6, host::dik::kNumpad8, host::dik::kNumpad5};
  for (int i = 0; i < 12; ++i) setup.keys[i] = keys[i];
  setup.backKey = host::dik::kTab;
  kit::WriteSetupFile(setup);
  input.LoadMapping();
  // The input number that each of the file's twelve slots sets, in file order. Slot 0 is confirm,
  // input 4, and slot 6 is d-pad up, input 0. The left stick has no slot, so it keeps the arrow
  // keys as its defaults.
  const int order[12] = {4, 13, 12, 8, 2, 3, 0, 1, 20, 21, 18, 19};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(input.GetInput(order[i]).key, keys[i]) << "input " << order[i];
  EXPECT_EQ(input.GetInput(ID::kBack).key, host::dik::kTab);
  EXPECT_EQ(input.GetInput(ID::kButtonX).key, host::dik::kX) << "inputs outside the file keep their defaults";

  script.SetKey(host::dik::kSpace, true);
  script.SetKey(host::dik::kNumpad0, true);
  script.SetKey(host::dik::kUp, true);
  Frame();
  EXPECT_TRUE(Down(ID::kConfirm));
  EXPECT_TRUE(Down(ID::kPadUp)) << "the arrow now drives the d-pad";
  EXPECT_TRUE(Down(ID::kLeftStickUp)) << "one key may drive two inputs";
  // Confirm was held by numpad 0 above. With that key released, the space bar alone shows that the
  // file replaces the default and does not add to it.
  script.ReleaseAllKeys();
  script.SetKey(host::dik::kSpace, true);
  Frame();
  EXPECT_FALSE(Down(ID::kConfirm)) << "the old key no longer confirms";
}

TEST_F(InputDevicesTest, ShortSetupDatKeepsDefaults) {
  kit::SetupFile setup;
  for (u8& k : setup.keys) k = host::dik::kF5;
  setup.backKey = host::dik::kF6;
  // The twelve keys are taken together or not at all, and need at least 25 bytes; the back key
  // needs 27. A file in between sets the keys and leaves Escape for back, and bytes beyond the
  // settings are ignored.
  const struct {
    size_t length;
    bool keys;
    bool back;
  } cases[] = {{0, false, false}, {13, false, false}, {24, false, false}, {25, true, false},
               {26, true, false}, {27, true, true},   {31, true, true},   {4096, true, true}};
  for (const auto& c : cases) {
    InputDevices::Get()->Init();  // back to the defaults, then the file
    kit::WriteSetupFile(setup, c.length);
    input.LoadMapping();
    EXPECT_EQ(input.GetInput(ID::kConfirm).key, c.keys ? host::dik::kF5 : host::dik::kSpace) << c.length;
    EXPECT_EQ(input.GetInput(ID::kRightStickDown).key, c.keys ? host::dik::kF5 : host::dik::kK) << c.length;
    EXPECT_EQ(input.GetInput(ID::kBack).key, c.back ? host::dik::kF6 : host::dik::kEscape) << c.length;
  }
}

TEST_F(InputDevicesTest, InactiveWindowReadsOnlyThePad) {
  script.SetKey(host::dik::kSpace, true);
  script.SetMouseButton(1, true);
  Pad(0, 0, 0, 0, host::kXInputB);
  Frame();
  ASSERT_TRUE(script.mouseCaptured);
  // The key, the mouse button and the pad button all stay held in the script, so the window's
  // state is the only thing that changes. When it is active again, the held key counts at the next
  // poll.
  ID::SetWindowActive(false);
  Frame();
  EXPECT_FALSE(Down(ID::kConfirm));
  EXPECT_FALSE(Down(ID::kRightTrigger));
  EXPECT_TRUE(Down(ID::kBack));
  EXPECT_FALSE(script.mouseCaptured) << "the mouse is let go";
  ID::SetWindowActive(true);
  Frame();
  EXPECT_TRUE(Down(ID::kConfirm));
}

TEST_F(InputDevicesTest, MissingOrFailingDevicesContributeNothing) {
  // The devices are present but can't be read. Once the keyboard answers again, the next poll
  // picks it up without a new Init.
  script.keysReadable = false;
  script.mouseReadable = false;
  script.SetKey(host::dik::kSpace, true);
  script.SetMouseButton(0, true);
  Frame();
  EXPECT_FALSE(Down(ID::kConfirm));
  script.keysReadable = true;
  Frame();
  EXPECT_TRUE(Down(ID::kConfirm));

  // The devices are looked up in Init, so it has to run again for a change in what is present.
  script.directInput = false;
  input.Init();
  EXPECT_FALSE(input.HasDirectInput());
  EXPECT_FALSE(input.HasKeyboard());
  Pad(0, 0, 0, 0, host::kXInputStart);
  Frame();
  EXPECT_TRUE(Down(ID::kStart)) << "the pad alone still works";
  EXPECT_FALSE(Down(ID::kConfirm));

  script.directInput = true;
  script.mousePresent = false;
  input.Init();
  EXPECT_TRUE(input.HasKeyboard());
  EXPECT_FALSE(input.HasMouse());
  Frame();
  EXPECT_TRUE(Down(ID::kConfirm));
}

// Adds a DirectInput controller and leaves the XInput pad unplugged, because a pad that answers
// would silence it. The controller is plugged in before Init, so it is there from the first frame.
class InputControllerTest : public InputDevicesTest {
 protected:
  void SetUp() override {
    kit::RemoveSetupFile();
    joystick = script.PlugJoystick("generic", 4, 1, 12);
    input.Init();
  }
  // Axis values in the controller's 0..65535 range.
  void Stick(s32 x, s32 y) {
    // The script stores signed values, so the range is shifted: 0 becomes -32768 and the centre,
    // 32768, becomes 0.
    script.Joystick(joystick).axes[0] = static_cast<s16>(x - 32768);
    script.Joystick(joystick).axes[1] = static_cast<s16>(y - 32768);
  }
  int joystick = 0;
};

TEST_F(InputControllerTest, HatButtonsAndAxes) {
  ASSERT_TRUE(input.HasGameController());
  EXPECT_EQ(input.GameControllerButtons(), 12u);
  // Hat positions are hundredths of a degree clockwise from up, with -1 for centred. The eight
  // exact directions count, the diagonals holding two inputs at once; an angle between them, such
  // as 1000, holds none.
  const struct {
    s32 hat;
    bool up, down, left, right;
  } hats[] = {
      {-1, 0, 0, 0, 0},    {0, 1, 0, 0, 0},     {4500, 1, 0, 0, 1},  {9000, 0, 0, 0, 1},  {13500, 0, 1, 0, 1},
      {18000, 0, 1, 0, 0}, {22500, 0, 1, 1, 0}, {27000, 0, 0, 1, 0}, {31500, 1, 0, 1, 0}, {1000, 0, 0, 0, 0},
  };
  for (const auto& h : hats) {
    script.Joystick(joystick).hats[0] = h.hat;
    Frame();
    EXPECT_EQ(Down(ID::kPadUp), h.up) << h.hat;
    EXPECT_EQ(Down(ID::kPadDown), h.down) << h.hat;
    EXPECT_EQ(Down(ID::kPadLeft), h.left) << h.hat;
    EXPECT_EQ(Down(ID::kPadRight), h.right) << h.hat;
  }
  // Centred again, so that the button checks below see no direction held.
  script.Joystick(joystick).hats[0] = -1;

  const int buttonInputs[8] = {4, 5, 6, 7, 12, 13, 9, 8};
  for (int b = 0; b < 12; ++b) {
    for (u8& x : script.Joystick(joystick).buttons) x = 0;
    script.Joystick(joystick).buttons[b] = 1;
    Frame();
    // Buttons 8 to 11 drive nothing. The test on b comes first, which also keeps the table of
    // eight from being read past its end.
    for (int n = 0; n < ID::kInputCount; ++n) EXPECT_EQ(Down(n), b < 8 && n == buttonInputs[b]) << b << " " << n;
  }

  // 0x4000 to 0xC000, both ends included, is the dead zone and gives 0. Outside it the values
  // agree with v / 257 - 128, rounding the quotient down: 0xC001 is 49153, giving 191 and so 63. Y
  // is not negated, as 0 already means up.
  const struct {
    s32 value;
    s16 axis;
  } axes[] = {{0, -128}, {0x3FFF, -65}, {0x4000, 0}, {32768, 0}, {0xC000, 0}, {0xC001, 63}, {65535, 127}};
  for (const auto& a : axes) {
    Stick(a.value, 32768);
    Frame();
    EXPECT_EQ(ID::GetAxis(0, 1), a.axis) << "X " << a.value;
    Stick(32768, a.value);
    Frame();
    EXPECT_EQ(ID::GetAxis(0, 0), a.axis) << "Y " << a.value;
  }
}

TEST_F(InputControllerTest, IgnoredWhileAnXInputPadAnswers) {
  script.Joystick(joystick).buttons[1] = 1;
  Stick(0, 0);
  // The pad is connected but idle, and that alone is enough to shut out the controller's held
  // button and stick.
  Pad(0, 0);
  Frame();
  EXPECT_FALSE(Down(ID::kBack));
  EXPECT_EQ(ID::GetAxis(0, 0), 0);
  script.UnplugPad(0);
  Frame();
  EXPECT_TRUE(Down(ID::kBack));
  EXPECT_EQ(ID::GetAxis(0, 0), -128);
}

TEST_F(InputControllerTest, ControllersUnpluggedMidPressAndPluggedAgain) {
  script.Joystick(joystick).buttons[0] = 1;
  Frame();
  EXPECT_TRUE(Down(ID::kConfirm));
  script.UnplugJoystick(joystick);
  // The input is let go at the first poll after the unplugging, while the controller itself is
  // checked for one poll later.
  Frame();
  EXPECT_FALSE(Down(ID::kConfirm));
  Frame();
  EXPECT_FALSE(input.HasGameController());

  const int other = script.PlugJoystick("another", 2, 0, 4);
  script.Joystick(other).buttons[3] = 1;
  // A new controller need not be found at once, so the loop polls until its button shows, with 200
  // frames as the limit.
  for (int i = 0; i < 200 && !Down(ID::kButtonY); ++i) Frame();
  EXPECT_TRUE(Down(ID::kButtonY)) << "a controller plugged in while running is taken up";

  Pad(0, 0, 0, 0, host::kXInputX);
  Frame();
  EXPECT_TRUE(Down(ID::kButtonX));
  script.UnplugPad(0);
  script.UnplugJoystick(other);
  // This poll sees no source at all, so the input is released and the button, still held when the
  // pad returns, makes a new press.
  Frame();
  EXPECT_FALSE(Down(ID::kButtonX));
  Pad(0, 0, 0, 0, host::kXInputX);
  Frame();
  EXPECT_TRUE(Down(ID::kButtonX));
  EXPECT_TRUE(ID::WasPressed(0, ID::kButtonX)) << "plugged in again, the held button is a new press";
}

TEST(InputDevicesStatic, WithoutAnObjectEverythingAnswersNo) {
  // No fixture here: the test depends on every earlier InputDevices object having cleared the
  // global pointer when it was destroyed.
  ASSERT_EQ(InputDevices::Get(), nullptr);
  EXPECT_FALSE(InputDevices::IsDown(0, 4));
  EXPECT_FALSE(InputDevices::WasPressed(0, 4));
  EXPECT_FALSE(InputDevices::WasDirectionPressed(0, 1));
  EXPECT_EQ(InputDevices::GetAxis(0, 0), 0);
  InputDevices::SetWindowActive(false);
  InputDevices::Vibrate(0, 2);
  InputDevices::StopVibration(0);
  EXPECT_EQ(InputGestureLeft() + InputGestureRight() + InputGestureUp() + InputGestureDown() + InputGestureTap(), 0);
  // Valid inputs are 0 to 21. The range is checked even when there is no object, so the bad number
  // is still reported.
  EXPECT_FALSE(InputDevices::IsDown(0, 22));
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("n >= 0 && n < InputDevices::kInputCount"));
}

}  // namespace
