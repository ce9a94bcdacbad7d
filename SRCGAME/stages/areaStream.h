// The area data streaming: the six area data slots of the streamed districts (modules 0 to 2) and the area
// loader task that fills one slot at a time through the loader task 7.
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"

constexpr s32 kAreaSlotCount = 6;
constexpr TaskId kTaskIdAreaLoaderA = 2205;
constexpr TaskId kTaskIdAreaLoaderB = 2206;
constexpr u32 kAreaFixedBuffer = 0x20F00000u;
constexpr u32 kAreaFixedBufferSize = 0x100000u;
constexpr u32 kAreaHeapBufferSize = 0x40000u;

// The area loader task (128 bytes).
struct AreaLoaderRecord {
  TaskRecord task;
  s32 state;  // 0..2 working, 4 being deleted by a release
  TaskRecord* loader;
  s32 slot;
  u8* buffer;
  s32 allocFailed;
};
static_assert(sizeof(AreaLoaderRecord) <= 128);

// The id of the current area loader task (2205 or 2206 in turn); taskGet of it answers the running loader.
s32 areaLoaderTaskId();
// 0: load through the fixed buffer at 0x20F00000 (sessions); otherwise through a block allocated per load.
void areaStreamUseHeap(s32 flag);
// Initialises the slot set for module 0, 1 or 2 (nothing for others or when already initialised).
void areaSlotsInit(s32 module);
// Asks for a slot's data; a running area loader is abandoned first, even for the same slot.
void areaSlotRequest(TaskRecord* parent, s32 slot);
void areaSlotRelease(s32 slot);
// Releases all six slots and marks the set uninitialised.
void areaSlotReleaseAll();
// 0 empty, 1 loading, 2 ready (0 for a slot outside 0..5).
s32 areaSlotState(s32 slot);
s32 areaSlotsInitialised();

void areaSlotLoaderInit(TaskRecord* task, s32 slot);
void areaSlotLoaderExec(TaskRecord* task);
void areaSlotLoaderDestroy(TaskRecord* task);

// Where heap-mode buffers come from (null: dvMemAlloc); tests put a failing one here.
using AreaStreamAllocator = void* (*)(u32 size);
void areaStreamSetAllocator(AreaStreamAllocator allocator);
