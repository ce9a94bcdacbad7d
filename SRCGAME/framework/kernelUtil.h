// Small services of the game kernel: memory fills and wrappers, the network-information words and the
// empty system calls the game keeps.
#pragma once

#include "HOST/base/types.h"

// Nothing for a size of 0 or less.
void memZero(void* p, s32 size);
void memFillCount(void* p, s32 size, s32 value);

void* memAlloc(u32 size);
// Frees only a pointer that is not null.
void memFreeIfSet(void* p);
void memGetSizes(u32* mainSize, u32* secondSize);

// Stores the platform's network status and clears the network stop word.
void netInfoStatusInit();
// 1 when the stored status is 0; the platform answers -3, so 0 here.
s32 netInfoAvailable();
// The network stop word; the frame loop leaves while it is set.
void netStopSet();
s32 netStopGet();

void dkSystemInitWrap();
void dkSystemExitWrap();

void stubEmpty();
s32 stubZero();
