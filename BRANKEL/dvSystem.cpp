/*
 * Answers the console system library's calls with host services: address translation into the
 * console-memory image, time, language, window state and threads. The address functions are pure
 * and underlie the archive loader's conversions. Thread handles are heap objects that the join or
 * close call must take back. Many remaining calls give fixed answers or do nothing.
 */
#include "BRANKEL/dvSystem.h"

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "FRAMEWORK/input_devices.h"
#include "FRAMEWORK/steam_wrapper.h"
#include "FRAMEWORK/system.h"
#include "FRAMEWORK/video.h"
#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "HOST/clock/clock.h"

bool dvMapMemory() {
  CApplication* app = GetApplication();
  // The clock is requested even when mapping fails; the result reports the mapping alone.
  const bool ok = app->MapPLMemory();
  GetFrameClock();
  return ok;
}

void dvUnmapMemory() { GetApplication()->UnmapPLMemory(); }

void dvInitClock() { GetFrameClock(); }

u32 TranslateConsoleAddress(u32 p) {
  // Adding 0x74000000 wraps 0x8C000000 to 0, so one comparison tests both ends of the window.
  // 0x8C123456 becomes the image address of 0x20123456, while 0x8D000000 gives 0x1000000 and stays
  // unchanged.
  if (p + 0x74000000u <= 0xFFFFFFu) return ImageAddress((p & 0x1FFFFFFu) | 0x20000000u);
  return p;
}

void* TranslateConsolePtr(const void* pointer) {
  // The address passes through 32 bits, so a host pointer comes back intact only if it lies below
  // 4 GiB.
  const u32 p = static_cast<u32>(reinterpret_cast<uintptr_t>(pointer));
  return reinterpret_cast<void*>(static_cast<uintptr_t>(TranslateConsoleAddress(p)));
}

void* dvMemAlloc(u32 size) { return std::malloc(size); }
void dvMemFree(void* block) { std::free(block); }

void dvMemGetSizes(u32* mainSize, u32* secondSize) {
  // Fixed sizes of 16 MiB and 1 MiB; the first equals the span of the console address window.
  if (mainSize) *mainSize = 16777216u;
  if (secondSize) *secondSize = 1048576u;
}

u64 dvTimerGetCount() { return GetTimeMicroseconds() * 100 / 128; }

// Unsigned subtraction stays right across one wrap of the counter: from 0xFFFFFFF0 to 0x10 is
// 0x20.
u32 dvTimerDiff(u32 first, u32 second) { return second - first; }

// Splitting off the hundreds keeps the product from overflowing on large counts. For 250 it is 2 *
// 128 + 50 * 128 / 100 = 320 microseconds.
u64 dvTimerCountToMicro(u64 count) { return (count / 100) * 128 + (count % 100) * 128 / 100; }

u64 dvGetMilliseconds() { return GetTimeMicroseconds() / 1000; }

s32 dvDateTimeFrom(DvDateTime* record, s64 epochSeconds) {
  if (!record) return 0;
  std::time_t t = static_cast<std::time_t>(epochSeconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  // The C library counts years from 1900 and months from 0, hence the two corrections.
  record->year = static_cast<u16>(tm.tm_year + 1900);
  record->month = static_cast<u8>(tm.tm_mon + 1);
  record->day = static_cast<u8>(tm.tm_mday);
  record->hour = static_cast<u8>(tm.tm_hour);
  record->minute = static_cast<u8>(tm.tm_min);
  record->second = static_cast<u8>(tm.tm_sec);
  record->dayOfWeek = 0;
  return 0;
}

s32 dvGetDateTime(DvDateTime* record) { return dvDateTimeFrom(record, static_cast<s64>(std::time(nullptr))); }

int ConsoleLanguageFromIndex(int languageIndex) {
  switch (languageIndex) {
    case 2: return 0;  // Japanese
    case 1: return 4;  // Spanish
    case 4: return 3;  // French
    case 5: return 2;  // German
    // Index 0, index 3 and unknown values all become English.
    default: return 1;  // English
  }
}

s32 dvGetLanguage(s32* code) {
  if (code) *code = ConsoleLanguageFromIndex(GetApplication()->Language());
  return 0;
}

bool IsWindowInactive() {
  // Asked by the audio thread too, so it never makes the device; before the device is up there is no
  // window that could be inactive.
  CVideo* v = FindVideo();
  return v && v->IsInitialized() && !v->IsActive();
}

void dvHandleDeviceLost() {
  if (CVideo* v = GetVideo()) v->HandleDeviceLost();
}

bool dvIsGameSuspended() { return IsGameSuspended(); }
bool dvIsOverlayActive() { return GetSteamWrapper()->IsOverlayActive(); }
bool IsStoreOverlayActive() { return GetSteamWrapper()->IsOverlayActive(); }
bool IsStartHeld() { return InputDevices::IsDown(0, 8); }

ThreadHandle CreateThreadSimple(ThreadRoutine routine, void* parameter) {
  if (!routine) return nullptr;
  // The routine's return value is dropped. The handle must go to exactly one of JoinThreadHandle
  // and CloseThreadHandle, which delete it.
  return new std::thread([routine, parameter] { routine(parameter); });
}

void JoinThreadHandle(ThreadHandle handle) {
  auto* t = static_cast<std::thread*>(handle);
  if (!t) return;
  if (t->joinable()) t->join();
  delete t;
}

void CloseThreadHandle(ThreadHandle handle) {
  auto* t = static_cast<std::thread*>(handle);
  if (!t) return;
  // Detaching has to come first, since destroying a joinable std::thread ends the program. The
  // routine's parameter must outlive the thread.
  if (t->joinable()) t->detach();
  delete t;
}

void YieldThread() { host::CurrentClock().Yield(); }
void ThreadExitHook() {}

// The one registry write of the start-up has no equivalent here and is left out.
void WriteRegistryDword(const char*, const char*, u32) {}

namespace {
// Atomic, so one thread may set it while another reads it.
std::atomic<bool> g_extrasVisited{false};
}

s32 dvGetDisplayType() { return 1; }
s32 dvSysConfigOpen() { return 0; }
s32 dvSysConfigClose() { return 0; }
void* dvSetSoundOutputMode(s32) { return nullptr; }
s32 dvGetSoundOutputMode(s32* out) {
  if (out) *out = 0;
  return 0;
}
s32 dvStartUpCheck() { return 0; }
void dvSetSystemLevel(s32) {}
void dvStartUpStep() {}
void dvShutdownStep() {}
void dvSystemExit() {}
void dvLoaderHook1() {}
void dvLoaderHook2() {}
s32 ntInfIsNetworkInfo() {
  LogUnimplemented("ntInfIsNetworkInfo");
  return -3;
}
s32 QueryBootMode() { return 0; }
s32 IsProfileSelected() { return 0; }
s32 IsProfileReady() { return 1; }
s32 IsStoreAvailable() { return 1; }
s32 IsAchievementShown(s32) { return 1; }
s32 IsTouchMode() { return 0; }
void CallWithZero(void (*callback)(s32)) {
  if (callback) callback(0);
}
void MarkExtrasVisited() { g_extrasVisited = true; }
bool ExtrasVisited() { return g_extrasVisited; }
void NopGameModeChange() {}
void NopScreenChange() {}
void NopPresenceUpdate(s32, s32, s32) {}
void NopProgressEvent() {}
void NopSystemFinish() {}
