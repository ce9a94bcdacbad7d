// The camera orbit reading the real pad record (controller through the input devices).
#include <gtest/gtest.h>

#include <vector>

#include "BRANKEL/pdPad.h"
#include "FRAMEWORK/game_settings.h"
#include "FRAMEWORK/overlay_bridge.h"
#include "FRAMEWORK/system.h"
#include "HOST/clock/clock.h"
#include "HOST/input/scripted_input.h"
#include "kit/setup_file.h"

namespace {

TEST(OrbitCameraWithPad, InversionSettingTurnsTheOtherWay) {
  kit::RemoveSetupFile();
  SetOverlayBridgeHooks({});
  host::ScriptedInput script;
  host::ScopedInputBackend use(&script);
  std::vector<u8> storage(kPadBufferSize);
  void* buffers[1] = {storage.data()};
  pdInitPeripheralEx(0, nullptr, buffers, nullptr, 1);
  host::ManualClock clock;
  host::SetClock(&clock);
  ResetFrameClock();
  GetFrameClock();
  clock.Advance(33000);
  GetFrameClock()->Update();

  host::XInputGamepad pad{};
  pad.thumbRX = 30000;  // right, well outside the dead zone
  script.SetPad(0, pad);

  // Both runs start at the same position with the same stick, so only the invert setting can
  // change the resulting z.
  auto orbit = [&](s32 invert) {
    GetGameSettings()->Set(GameSettings::kInvertRightX, invert);
    pdPollDevices();
    // The camera starts on the x axis with the target at the origin, so equal turns in opposite
    // directions end at z values of opposite sign.
    float pos[3] = {10, 0, 0};
    const float target[3] = {0, 0, 0};
    pos[1] = 0.0f;
    EXPECT_EQ(OrbitCameraWithStick(pos, target), 1);
    return pos[2];
  };
  const float plain = orbit(0);
  const float inverted = orbit(1);
  EXPECT_NE(plain, 0.0f);
  EXPECT_FLOAT_EQ(plain, -inverted);

  // The poll after the unplug lets the pad layer notice the missing controller; the orbit then
  // returns 0, its answer when it moves nothing.
  script.UnplugPad(0);
  pdPollDevices();
  float still[3] = {10, 0, 0};
  const float target[3] = {0, 0, 0};
  EXPECT_EQ(OrbitCameraWithStick(still, target), 0);

  pdExit();
  DestroyGameSettings();
  ResetFrameClock();
  // The manual clock is a local, so the host must let go of it before this function returns.
  host::SetClock(nullptr);
}

}  // namespace
