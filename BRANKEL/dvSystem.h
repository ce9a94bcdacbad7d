// The console system library's memory, clock, language and address calls, and the small services the
// edition offers the game and its menus (threads, window state, registry, store-overlay queries).
#pragma once

#include "HOST/base/types.h"

// Memory and addresses.
bool dvMapMemory();
void dvUnmapMemory();
void dvInitClock();
// Console addresses 0x8C000000..0x8CFFFFFF become addresses in the console-memory image; any other
// value (a host pointer, null) is returned unchanged.
void* TranslateConsolePtr(const void* pointer);
u32 TranslateConsoleAddress(u32 address);
void* dvMemAlloc(u32 size);
void dvMemFree(void* block);
void dvMemGetSizes(u32* mainSize, u32* secondSize);

// Time: the console timer counts microseconds x 100 / 128.
u64 dvTimerGetCount();
u32 dvTimerDiff(u32 first, u32 second);
u64 dvTimerCountToMicro(u64 count);
u64 dvGetMilliseconds();

struct DvDateTime {
  u16 year;
  u8 month;
  u8 day;
  u8 hour;
  u8 minute;
  u8 second;
  u8 unused;
  u8 dayOfWeek;
};
static_assert(sizeof(DvDateTime) == 10, "console clock record");
s32 dvGetDateTime(DvDateTime* record);
// The same from a given local time (seconds since the epoch).
s32 dvDateTimeFrom(DvDateTime* record, s64 epochSeconds);

// Console language codes: 0 Japanese, 1 English, 2 German, 3 French, 4 Spanish.
s32 dvGetLanguage(s32* code);
int ConsoleLanguageFromIndex(int languageIndex);

// Window, video and game state.
bool IsWindowInactive();
void dvHandleDeviceLost();
bool dvIsGameSuspended();
bool dvIsOverlayActive();
bool IsStoreOverlayActive();
bool IsStartHeld();

// Threads.
using ThreadRoutine = u32 (*)(void* parameter);
using ThreadHandle = void*;
ThreadHandle CreateThreadSimple(ThreadRoutine routine, void* parameter);
// Waits for the thread to end and frees its handle.
void JoinThreadHandle(ThreadHandle handle);
// Lets the thread run on by itself and frees its handle.
void CloseThreadHandle(ThreadHandle handle);
void YieldThread();
void ThreadExitHook();

// Registry: this platform has none; the call does nothing.
void WriteRegistryDword(const char* key, const char* valueName, u32 value);

// Fixed answers and empty calls.
s32 dvGetDisplayType();
s32 dvSysConfigOpen();
s32 dvSysConfigClose();
void* dvSetSoundOutputMode(s32 mode);
s32 dvGetSoundOutputMode(s32* out);
s32 dvStartUpCheck();
void dvSetSystemLevel(s32 level);
void dvStartUpStep();
void dvShutdownStep();
void dvSystemExit();
void dvLoaderHook1();
void dvLoaderHook2();
s32 ntInfIsNetworkInfo();
s32 QueryBootMode();
s32 IsProfileSelected();
s32 IsProfileReady();
s32 IsStoreAvailable();
s32 IsAchievementShown(s32 n);
s32 IsTouchMode();
void CallWithZero(void (*callback)(s32));
void MarkExtrasVisited();
bool ExtrasVisited();
void NopGameModeChange();
void NopScreenChange();
void NopPresenceUpdate(s32 state, s32 a, s32 b);
void NopProgressEvent();
void NopSystemFinish();
