/*
 * Drives the DirectInput-like layer through a scripted backend, so that plugging, focus, keys and
 * motion can be set by the test and read back through the device calls. A device is created, given
 * a cooperative level and a data format, then acquired, and only then can its state be read.
 * Losing the focus or the joystick undoes the acquisition, and the tests follow the order of error
 * codes this gives. Results below zero are failures, as with any HRESULT.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "HOST/input/dinput.h"
#include "HOST/input/scripted_input.h"

namespace {

using host::DiObjectKind;

// The caller's own state layout, which the device fills by byte offset. The offsets in kObjects
// must follow any change here.
struct Format32 {
  s32 x, y, x2, y2, pov;
  u8 buttons[12];
};
// Five four-byte values and twelve button bytes make 32, the size that kFormat states and
// GetDeviceState is asked for.
static_assert(sizeof(Format32) == 32);

// Each entry names a kind of object, its byte offset and whether it may be missing. Repeated kinds
// are matched in turn: the first X and Y entries receive axes 0 and 1, the second pair axes 2 and
// 3. Three of the twelve button bytes are mapped.
constexpr host::DiObjectFormat kObjects[] = {
    {DiObjectKind::kXAxis, 0, true},   {DiObjectKind::kYAxis, 4, true},   {DiObjectKind::kXAxis, 8, true},
    {DiObjectKind::kYAxis, 12, true},  {DiObjectKind::kPov, 16, true},    {DiObjectKind::kButton, 20, true},
    {DiObjectKind::kButton, 21, true}, {DiObjectKind::kButton, 22, true},
};
constexpr host::DiDataFormat kFormat = {32, kObjects, 8};

// Member order matters: the backend scope points at the script, and members are destroyed in
// reverse, so the DirectInput object goes first, then the scope, then the script it used.
class DirectInputTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(host::DirectInput8Create(host::kDirectInputVersion, &di), host::kDiOk); }

  std::unique_ptr<host::DirectInputDevice> Create(host::DiDeviceKind kind, int id = 0, const char* guid = "") {
    std::unique_ptr<host::DirectInputDevice> d;
    EXPECT_EQ(di->CreateDevice({kind, id, guid, ""}, &d), host::kDiOk);
    return d;
  }

  // Makes a game controller ready to read, with level and format set before Acquire. The
  // background level keeps the focus out of the joystick tests. A failed creation comes back as
  // null, so callers assert on the pointer first.
  std::unique_ptr<host::DirectInputDevice> Joystick(int id, const char* guid) {
    auto d = Create(host::DiDeviceKind::kGameController, id, guid);
    if (!d) return d;
    EXPECT_EQ(d->SetCooperativeLevel(host::kDiCoopExclusive | host::kDiCoopBackground), host::kDiOk);
    EXPECT_EQ(d->SetDataFormat(kFormat), host::kDiOk);
    EXPECT_EQ(d->Acquire(), host::kDiOk);
    return d;
  }

  host::ScriptedInput script;
  host::ScopedInputBackend use{&script};
  std::unique_ptr<host::DirectInput> di;
};

TEST_F(DirectInputTest, CreationNeedsVersion8AndTheInterface) {
  std::unique_ptr<host::DirectInput> other;
  EXPECT_LT(host::DirectInput8Create(0x0700, &other), 0);
  EXPECT_EQ(other, nullptr);
  // The fixture's own object was made in SetUp, before this flag changed, so it can still be asked
  // for a mouse below.
  script.directInput = false;
  EXPECT_LT(host::DirectInput8Create(host::kDirectInputVersion, &other), 0);
  script.mousePresent = false;
  std::unique_ptr<host::DirectInputDevice> mouse;
  EXPECT_LT(di->CreateDevice({host::DiDeviceKind::kMouse, 0, "", ""}, &mouse), 0);
  EXPECT_EQ(mouse, nullptr);
}

TEST_F(DirectInputTest, JoystickFillsTheCallersFormatInItsAxisRange) {
  const int id = script.PlugJoystick("model-a", 4, 1, 2);
  std::vector<host::DiDeviceInstance> found;
  ASSERT_EQ(di->EnumGameControllers(&found), host::kDiOk);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].id, id);
  auto pad = Joystick(id, "model-a");
  ASSERT_TRUE(pad);
  host::DiCapabilities caps{};
  ASSERT_EQ(pad->GetCapabilities(&caps), host::kDiOk);
  EXPECT_EQ(caps.axes, 4u);
  EXPECT_EQ(caps.buttons, 2u);
  EXPECT_EQ(caps.povs, 1u);

  // The script holds signed 16-bit axes, and the default range moves them up by 32768: -32768
  // gives 0, -1 gives 32767, 0 gives 32768 and 32767 gives 65535.
  host::JoystickState& js = script.Joystick(id);
  js.axes[0] = -32768;
  js.axes[1] = 32767;
  js.axes[2] = 0;
  js.axes[3] = -1;
  js.hats[0] = 27000;
  js.buttons[1] = 1;
  Format32 s{};
  ASSERT_EQ(pad->GetDeviceState(sizeof s, &s), host::kDiOk);
  EXPECT_EQ(s.x, 0);
  EXPECT_EQ(s.y, 65535);
  EXPECT_EQ(s.x2, 32768);
  EXPECT_EQ(s.y2, 32767);
  EXPECT_EQ(s.pov, 27000);
  EXPECT_EQ(s.buttons[0], 0);
  // A pressed button reads as the high bit, whatever non-zero value the script holds.
  EXPECT_EQ(s.buttons[1], 0x80);
  EXPECT_EQ(s.buttons[2], 0) << "a button the joystick lacks reads up";

  ASSERT_EQ(pad->Unacquire(), host::kDiOk);
  // Index -1 addresses the axes together and index 1 then overrides the second one, so the order
  // of the two calls matters. The lowest x becomes -100 and the highest y becomes 10.
  ASSERT_EQ(pad->SetAxisRange(-1, -100, 100), host::kDiOk);
  ASSERT_EQ(pad->SetAxisRange(1, 0, 10), host::kDiOk);
  ASSERT_EQ(pad->Acquire(), host::kDiOk);
  ASSERT_EQ(pad->GetDeviceState(sizeof s, &s), host::kDiOk);
  EXPECT_EQ(s.x, -100);
  EXPECT_EQ(s.y, 10);
  EXPECT_LT(pad->GetDeviceState(16, &s), 0) << "the size must be the format's";
}

TEST_F(DirectInputTest, MissingObjectsRestAndRequiredOnesRefuseTheFormat) {
  // Two axes, no hat and one button, so most of the optional entries in kObjects have nothing
  // behind them.
  const int id = script.PlugJoystick("two-axes", 2, 0, 1);
  auto pad = Joystick(id, "two-axes");
  ASSERT_TRUE(pad);
  Format32 s{};
  // A leftover value shows that a missing axis is written as 0 and not skipped.
  s.x2 = 77;
  ASSERT_EQ(pad->GetDeviceState(sizeof s, &s), host::kDiOk);
  EXPECT_EQ(s.x2, 0);
  EXPECT_EQ(s.pov, -1) << "a missing hat reads centred";

  ASSERT_EQ(pad->Unacquire(), host::kDiOk);
  // The same absent hat that was tolerated as optional is now required, which makes the whole
  // format fail.
  const host::DiObjectFormat required[] = {{DiObjectKind::kPov, 0, false}};
  EXPECT_LT(pad->SetDataFormat({4, required, 1}), 0);
  // A four-byte axis at offset 30 would end at 34, past the 32 bytes of the format.
  const host::DiObjectFormat outside[] = {{DiObjectKind::kXAxis, 30, true}};
  EXPECT_LT(pad->SetDataFormat({32, outside, 1}), 0);
  EXPECT_LT(pad->SetDataFormat({32, nullptr, 3}), 0);
}

TEST_F(DirectInputTest, ForegroundDevicesNeedTheFocus) {
  auto keys = Create(host::DiDeviceKind::kKeyboard);
  ASSERT_EQ(keys->SetCooperativeLevel(host::kDiCoopNonExclusive | host::kDiCoopForeground), host::kDiOk);
  ASSERT_EQ(keys->SetDataFormat(host::kDiKeyboardFormat), host::kDiOk);
  u8 state[256];
  EXPECT_EQ(keys->GetDeviceState(256, state), host::kDiErrNotAcquired);
  script.focus = false;
  EXPECT_EQ(keys->Acquire(), host::kDiErrOtherAppHasPrio);
  script.focus = true;
  ASSERT_EQ(keys->Acquire(), host::kDiOk);
  script.SetKey(0x1E, true);
  ASSERT_EQ(keys->GetDeviceState(256, state), host::kDiOk);
  EXPECT_EQ(state[0x1E], 0x80);
  EXPECT_EQ(state[0x1F], 0);
  script.focus = false;
  // The first read without focus reports the loss and drops the acquisition. Later reads report
  // only that the device is not acquired, even once the focus is back.
  EXPECT_EQ(keys->GetDeviceState(256, state), host::kDiErrInputLost);
  script.focus = true;
  EXPECT_EQ(keys->GetDeviceState(256, state), host::kDiErrNotAcquired) << "lost until acquired again";
  // Exclusive and non-exclusive contradict each other, so a level must carry just one of them.
  EXPECT_LT(keys->SetCooperativeLevel(host::kDiCoopExclusive | host::kDiCoopNonExclusive | host::kDiCoopForeground), 0);
}

TEST_F(DirectInputTest, ExclusiveMouseIsCapturedWhileAcquired) {
  auto mouse = Create(host::DiDeviceKind::kMouse);
  ASSERT_EQ(mouse->SetCooperativeLevel(host::kDiCoopExclusive | host::kDiCoopForeground), host::kDiOk);
  ASSERT_EQ(mouse->SetDataFormat(host::kDiMouseFormat), host::kDiOk);
  ASSERT_EQ(mouse->Acquire(), host::kDiOk);
  EXPECT_TRUE(script.mouseCaptured);
  script.MoveMouse(5, -3);
  script.SetMouseButton(1, true);
  host::DiMouseState m{};
  ASSERT_EQ(mouse->GetDeviceState(sizeof m, &m), host::kDiOk);
  EXPECT_EQ(m.x, 5);
  EXPECT_EQ(m.y, -3);
  EXPECT_EQ(m.buttons[1], 0x80);
  // Movement is the sum since the last read, so a second read with no new motion gives 0.
  ASSERT_EQ(mouse->GetDeviceState(sizeof m, &m), host::kDiOk);
  EXPECT_EQ(m.x, 0) << "motion is read once";
  mouse->Unacquire();
  EXPECT_FALSE(script.mouseCaptured);
  // Acquired again so that destruction, and not Unacquire, has to release the capture.
  mouse->Acquire();
  mouse.reset();
  EXPECT_FALSE(script.mouseCaptured) << "a released mouse lets go";
}

TEST_F(DirectInputTest, UnpluggedJoystickComesBackOnlyAsTheSameModel) {
  const int id = script.PlugJoystick("model-a", 2, 1, 4);
  auto pad = Joystick(id, "model-a");
  ASSERT_TRUE(pad);
  script.Joystick(id).buttons[0] = 1;
  Format32 s{};
  ASSERT_EQ(pad->GetDeviceState(sizeof s, &s), host::kDiOk);
  script.UnplugJoystick(id);
  // The first call after the unplugging notices it and drops the acquisition, so the read that
  // follows finds the device not acquired, and Acquire names the real cause.
  EXPECT_EQ(pad->Poll(), host::kDiErrInputLost);
  EXPECT_EQ(pad->GetDeviceState(sizeof s, &s), host::kDiErrNotAcquired);
  EXPECT_EQ(pad->Acquire(), host::kDiErrUnplugged);

  const int other = script.PlugJoystick("model-b", 2, 1, 4);
  EXPECT_EQ(pad->Acquire(), host::kDiErrUnplugged);
  // The device is matched by the model string it was created with: model-b did not serve, but a
  // newly plugged model-a does.
  const int again = script.PlugJoystick("model-a", 2, 1, 4);
  ASSERT_EQ(pad->Acquire(), host::kDiOk);
  script.Joystick(again).buttons[2] = 1;
  ASSERT_EQ(pad->GetDeviceState(sizeof s, &s), host::kDiOk);
  EXPECT_EQ(s.buttons[2], 0x80);
  // Button 0 was held on the joystick that went away, and nothing of that may carry over to the
  // new one.
  EXPECT_EQ(s.buttons[0], 0);
  pad.reset();
  // Destroying the device closes the joystick it reopened, and trying model-b must not have left
  // that one open.
  EXPECT_EQ(script.OpenCount(again), 0);
  EXPECT_EQ(script.OpenCount(other), 0);
}

}  // namespace
