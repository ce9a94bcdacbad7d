// The block pool: a fixed pool of 128-byte blocks for short-lived records made and dropped every frame
// (display entries, effect and enemy records). Blocks are taken from the head of the free list and given
// back at its tail, so a freed block is reused only after every block that was free before it.
#pragma once

#include "HOST/base/types.h"

constexpr s32 kBlockSize = 128;
constexpr s32 kBlockDataSize = 124;  // what the caller receives: the block less its link word
constexpr s32 kBlockCount = 40960;   // 0x500000 bytes
constexpr u32 kBlockPoolBytes = 0x500000;

// Allocates the pool and links every block in address order. A second call starts over with a new pool.
void blockPoolInit();
// The data area of a free block, or null when the pool is empty or the size does not fit a block (both
// reported).
void* blockAlloc(s32 size);
// Gives a block back by its data area; null is ignored, a pointer that is not a block's data area is
// reported and ignored.
void blockFree(void* data);
// Frees the pool's memory (shut-down); every block handed out becomes invalid.
void blockPoolFree();
// Blocks on the free list.
s32 blockPoolFreeCount();
