// The object id pool: task ids 1181 to 2204 handed out to the game's object kinds, each kind from its
// own sub-range (1181..1244, 1309..1564, 1629..1692, 1693..1948, 1949..2076, 2077..2140, 2141..2204).
#pragma once

#include "HOST/base/types.h"

constexpr s32 kTaskIdPoolFirst = 1181;
constexpr s32 kTaskIdPoolLast = 2204;
constexpr s32 kTaskIdPoolSize = kTaskIdPoolLast - kTaskIdPoolFirst + 1;

struct TaskIdPool {
  u8 taken[kTaskIdPoolSize];  // 1 = taken, by id - 1181
};

// The first free id in [first, last], now taken; -1 when the range is empty, starts below the pool or
// has no free id. A last id beyond the pool is reported and the search stops at the pool's end.
s32 taskIdAlloc(s32 first, s32 last);
// Gives an id back; ids outside the pool are ignored.
void taskIdFree(s32 id);
// Every id free again.
void taskIdPoolReset();
