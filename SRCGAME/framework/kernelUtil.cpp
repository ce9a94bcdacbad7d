/*
 * Forwards memory and system calls to the platform libraries and keeps two words of network state.
 * netInfoStatusInit comes first: until it runs the stored status is 0, which netInfoAvailable
 * answers with 1. A stop set by netStopSet lasts until the next init.
 */
#include "SRCGAME/framework/kernelUtil.h"

#include <cstring>

#include "BRANKEL/dkFileSystem.h"
#include "BRANKEL/dvSystem.h"

namespace {
s32 g_netStatus = 0;
s32 g_netStop = 0;
// The console memory window the system library is started with: 8 MB at the console's main memory.
constexpr u32 kConsoleMemoryStart = 0x8C000000u;
constexpr u32 kConsoleMemorySize = 0x800000u;
}  // namespace

void memZero(void* p, s32 size) {
  if (size > 0) std::memset(p, 0, static_cast<size_t>(size));
}

// Only the low byte of value is written, so 0x1FF fills with 0xFF. Without the guard a negative
// size would become a huge size_t.
void memFillCount(void* p, s32 size, s32 value) {
  if (size > 0) std::memset(p, value, static_cast<size_t>(size));
}

void* memAlloc(u32 size) { return dvMemAlloc(size); }

void memFreeIfSet(void* p) {
  if (p) dvMemFree(p);
}

void memGetSizes(u32* mainSize, u32* secondSize) { dvMemGetSizes(mainSize, secondSize); }

void netInfoStatusInit() {
  g_netStatus = ntInfIsNetworkInfo();
  g_netStop = 0;
}

s32 netInfoAvailable() { return g_netStatus == 0 ? 1 : 0; }

void netStopSet() { g_netStop = 1; }

s32 netStopGet() { return g_netStop; }

void dkSystemInitWrap() { dkSystemInit(kConsoleMemoryStart, kConsoleMemorySize); }

void dkSystemExitWrap() { dkSystemExit(); }

void stubEmpty() {}

s32 stubZero() { return 0; }
