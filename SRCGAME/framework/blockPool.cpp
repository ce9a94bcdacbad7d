/*
 * Hands out equal blocks from one allocation through a linked free list. blockAlloc takes from the
 * head and blockFree appends at the tail, so a freed block waits behind those already free.
 * blockPoolInit must succeed before blocks can be had.
 */
#include "SRCGAME/framework/blockPool.h"

#include "BRANKEL/dvSystem.h"
#include "HOST/base/report.h"

namespace {

struct Block {
  Block* next;
  u8 data[kBlockDataSize];
};
static_assert(sizeof(Block) == kBlockSize && kBlockSize * kBlockCount == static_cast<s32>(kBlockPoolBytes));

struct BlockPool {
  Block* base;
  Block* head;
  Block* tail;
  s32 count;
};
BlockPool g_pool{};

// Callers hold the address of data, so stepping back over the next pointer finds the block.
Block* blockOf(void* data) { return reinterpret_cast<Block*>(static_cast<u8*>(data) - sizeof(Block*)); }

}  // namespace

void blockPoolInit() {
  // Frees an earlier pool first, which makes all blocks taken from it invalid. If the allocation
  // then fails, the pool stays empty.
  blockPoolFree();
  g_pool.base = static_cast<Block*>(dvMemAlloc(kBlockPoolBytes));
  if (!ZT_CHECK_TEXT(g_pool.base != nullptr, "block pool allocation")) return;
  for (s32 i = 0; i < kBlockCount - 1; ++i) g_pool.base[i].next = &g_pool.base[i + 1];
  g_pool.base[kBlockCount - 1].next = nullptr;
  g_pool.head = &g_pool.base[0];
  g_pool.tail = &g_pool.base[kBlockCount - 1];
  g_pool.count = kBlockCount;
}

void* blockAlloc(s32 size) {
  if (!ZT_CHECK_TEXT(size <= kBlockDataSize, "blockAlloc: size fits a block")) return nullptr;
  if (!ZT_CHECK_TEXT(g_pool.head != nullptr, "blockAlloc: pool not empty")) return nullptr;
  Block* block = g_pool.head;
  g_pool.head = block->next;
  // Taking the last block must clear tail too, or blockFree would link onto a block in use.
  if (!g_pool.head) g_pool.tail = nullptr;
  --g_pool.count;
  block->next = nullptr;
  return block->data;
}

void blockFree(void* data) {
  if (!data) return;
  const u8* p = static_cast<const u8*>(data);
  const u8* first = g_pool.base ? g_pool.base[0].data : nullptr;
  // A pointer into the middle of a block fails the remainder test.
  const bool inPool =
      first && p >= first && p < first + kBlockPoolBytes && static_cast<u32>(p - first) % kBlockSize == 0;
  if (!ZT_CHECK_TEXT(inPool, "blockFree: pointer is a block of the pool")) return;
  Block* block = blockOf(data);
  block->next = nullptr;
  if (g_pool.tail) {
    g_pool.tail->next = block;
  } else {
    g_pool.head = block;
  }
  g_pool.tail = block;
  ++g_pool.count;
}

void blockPoolFree() {
  if (g_pool.base) dvMemFree(g_pool.base);
  g_pool = BlockPool{};
}

s32 blockPoolFreeCount() { return g_pool.count; }
