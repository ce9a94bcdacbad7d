/*
 * Reads gamepads through the XInput-like call while a scripted backend plugs, changes and unplugs
 * them, checking the result codes and the packet number that tells a caller whether anything
 * changed.
 */
#include <gtest/gtest.h>

#include "HOST/input/scripted_input.h"
#include "HOST/input/xinput.h"

namespace {

TEST(InputXInput, ReportsScriptedPadsAndCountsChanges) {
  host::ScriptedInput script;
  host::ScopedInputBackend use(&script);
  host::XInputState s{};
  EXPECT_EQ(host::XInputGetState(0, &s), host::kXInputNotConnected);

  script.SetPad(0, {host::kXInputA, 0, 200, 100, -100, 0, 0});
  ASSERT_EQ(host::XInputGetState(0, &s), host::kXInputSuccess);
  EXPECT_EQ(s.gamepad.buttons, host::kXInputA);
  EXPECT_EQ(s.gamepad.rightTrigger, 200);
  EXPECT_EQ(s.gamepad.thumbLY, -100);
  const u32 first = s.packetNumber;
  ASSERT_EQ(host::XInputGetState(0, &s), host::kXInputSuccess);
  EXPECT_EQ(s.packetNumber, first) << "same state, same packet";
  // Only the A button differs from the earlier state, and that alone must move the packet number.
  script.SetPad(0, {0, 0, 200, 100, -100, 0, 0});
  ASSERT_EQ(host::XInputGetState(0, &s), host::kXInputSuccess);
  EXPECT_NE(s.packetNumber, first);

  EXPECT_EQ(host::XInputGetState(1, &s), host::kXInputNotConnected);
  // XInput has four users, 0 to 3, so 4 is the first invalid index, not merely an empty slot.
  EXPECT_NE(host::XInputGetState(4, &s), host::kXInputSuccess);
  EXPECT_NE(host::XInputGetState(0, nullptr), host::kXInputSuccess);
  script.UnplugPad(0);
  EXPECT_EQ(host::XInputGetState(0, &s), host::kXInputNotConnected);
}

}  // namespace
