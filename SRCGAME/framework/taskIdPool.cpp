/*
 * Hands out numeric ids by scanning a table with one byte per id for the lowest free one in the
 * caller's range. Allocating sets the byte and freeing clears it; who holds an id is not recorded.
 */
#include "SRCGAME/framework/taskIdPool.h"

#include <cstring>

#include "HOST/base/report.h"

namespace {
TaskIdPool g_idPool{};
}

s32 taskIdAlloc(s32 first, s32 last) {
  // Unsigned after the pool's base: a first id below the pool counts as above every last id.
  const u32 from = static_cast<u32>(first - kTaskIdPoolFirst);
  u32 to = static_cast<u32>(last - kTaskIdPoolFirst);
  if (from > to) return -1;
  if (!ZT_CHECK_TEXT(to < static_cast<u32>(kTaskIdPoolSize), "taskIdAlloc: range inside 1181..2204")) {
    to = kTaskIdPoolSize - 1;
    if (from > to) return -1;
  }
  for (u32 i = from; i <= to; ++i) {
    if (!g_idPool.taken[i]) {
      g_idPool.taken[i] = 1;
      return static_cast<s32>(i) + kTaskIdPoolFirst;
    }
  }
  return -1;
}

void taskIdFree(s32 id) {
  // An id below 1181 wraps to a huge unsigned value, so one comparison refuses both sides: 1180
  // becomes 0xFFFFFFFF.
  const u32 i = static_cast<u32>(id - kTaskIdPoolFirst);
  if (i < static_cast<u32>(kTaskIdPoolSize)) g_idPool.taken[i] = 0;
}

void taskIdPoolReset() { std::memset(&g_idPool, 0, sizeof(g_idPool)); }
