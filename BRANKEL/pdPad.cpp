/*
 * Turns the state of the PC input devices into console pad records. pdPollDevices refreshes the
 * devices; pdReadPad then samples them into the caller's first buffer and finds button changes by
 * comparing with the held word its previous call left there. pdInitPeripheralEx has to come first,
 * and it creates devices only while none exist, so pdExit belongs between two initialisations.
 */
#include "BRANKEL/pdPad.h"

#include <cstring>

#include "BRANKEL/dvSystem.h"
#include "FRAMEWORK/game_settings.h"
#include "FRAMEWORK/input_devices.h"
#include "HOST/base/report.h"

namespace {

void** g_padBuffers = nullptr;
void* g_peripherals = nullptr;
s32 g_padCount = 0;
InputDevices* g_input = nullptr;
u32 g_injected = 0;
PdCallback g_callback = nullptr;

// The triggers are not in this table because pdReadPad also has to set their analog values.
constexpr struct {
  int input;
  u32 bit;
} kPadBits[] = {
    {InputDevices::kBack, kPadBack},      {InputDevices::kConfirm, kPadConfirm}, {InputDevices::kStart, kPadStart},
    {InputDevices::kPadUp, kPadUp},       {InputDevices::kPadDown, kPadDown},    {InputDevices::kPadLeft, kPadLeft},
    {InputDevices::kPadRight, kPadRight}, {InputDevices::kButtonY, kPadButtonY}, {InputDevices::kButtonX, kPadButtonX},
};

// -32768 has no positive 16-bit counterpart and would come out negative again, so it is mapped to
// 32767.
s16 Negate(s16 v) { return v == -32768 ? 32767 : static_cast<s16>(-v); }

}  // namespace

void pdInitPeripheralEx(s32, void* peripherals, void** padBuffers, void*, s32 count) {
  g_peripherals = peripherals;
  g_padBuffers = padBuffers;
  g_padCount = count;
  if (ZT_CHECK_TEXT(count > 0, "num > 0") && padBuffers) {
    for (s32 i = 0; i < count; ++i) {
      // A zeroed held word makes a button that is already down count as pressed on the first read.
      if (padBuffers[i]) std::memset(padBuffers[i], 0, kPadBufferSize);
    }
  }
  if (!ZT_CHECK_TEXT(g_input == nullptr, "Input == 0")) return;
  g_input = new InputDevices();
  g_input->Init();
}

void pdPollDevices() {
  if (g_input && !IsWindowInactive()) g_input->Poll();
}

PadRecord* pdReadPad() {
  if (!g_padBuffers || g_padCount < 1 || !g_padBuffers[0]) return nullptr;
  auto* pad = static_cast<PadRecord*>(g_padBuffers[0]);
  u32 held = 0;
  for (const auto& b : kPadBits) {
    if (InputDevices::IsDown(0, b.input)) held |= b.bit;
  }
  pad->rightTrigger = 0;
  pad->leftTrigger = 0;
  if (InputDevices::IsDown(0, InputDevices::kRightTrigger)) {
    pad->rightTrigger = 255;
    held |= kPadRightTrigger;
  }
  if (InputDevices::IsDown(0, InputDevices::kLeftTrigger)) {
    pad->leftTrigger = 255;
    held |= kPadLeftTrigger;
  }
  pad->x1 = InputDevices::GetAxis(0, InputDevices::kLeftHorizontal);
  pad->y1 = InputDevices::GetAxis(0, InputDevices::kLeftVertical);
  pad->x2 = InputDevices::GetAxis(0, InputDevices::kRightHorizontal);
  pad->y2 = InputDevices::GetAxis(0, InputDevices::kRightVertical);
  if (GetGameSetting(GameSettings::kInvertRightX)) pad->x2 = Negate(pad->x2);
  if (GetGameSetting(GameSettings::kInvertRightY)) pad->y2 = Negate(pad->y2);
  // Injected bits join before the changes are computed, so a bit for a button that is not really
  // down shows as pressed in this read and as released in the next.
  held |= g_injected;
  // The old word must be taken before it is overwritten. With 0x14 before and 0x18 now, pressed is
  // 0x8 and released is 0x4.
  const u32 previous = pad->held;
  pad->held = held;
  pad->pressed = held & ~previous;
  pad->released = previous & ~held;
  g_injected = 0;
  return pad;
}

s32 pdIsStartPressed() { return InputDevices::WasPressed(0, InputDevices::kStart) ? 1 : 0; }

void pdInjectButtons(u32 bits) { g_injected |= bits; }

s32 pdVibrationStart(s32, const u8* request) {
  if (!request) return 0;
  const u8 level = request[2];
  // Levels 0 and 1 give strength 0, levels 2 to 5 give 1, and higher ones give 2.
  const int strength = level <= 1 ? 0 : (level > 5 ? 2 : 1);
  InputDevices::Vibrate(255, strength);
  return 0;
}

s32 pdVibrationStop(s32) {
  InputDevices::StopVibration(255);
  return 0;
}

s32 pdVibMxIsReady() {
  LogUnimplemented("pdVibMxIsReady");
  return 0;
}

s32 pdLcdIsReady(s32) { return 0; }
void pdLcdDraw(s32, const void*) {}

void pdSetCallback(PdCallback callback) { g_callback = callback; }
PdCallback pdGetCallback() { return g_callback; }

// Scaling by two thirds makes the layout about 853 x 480, and the subtraction centres it on 640: x
// = 640 becomes 320, while x = 0 lands off screen at about -106.7.
void pdConvertScreenPoint(float* x, float* y) {
  if (y) *y = *y * 0.6666667f;
  if (x) *x = static_cast<float>(*x * 0.6666667f - 106.66666666666663);
}

void pdExit() {
  // The pad buffers are the caller's: forget them with the devices.
  g_padBuffers = nullptr;
  g_padCount = 0;
  InputDevices* input = g_input;
  // Cleared before the release, so pdPollDevices no longer finds an object that is being torn
  // down.
  g_input = nullptr;
  if (input) input->Release();
  delete input;
}
