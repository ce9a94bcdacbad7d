// The built-in table of the 35 scripted events (cut-scenes) with what follows each, and the two stored
// values that say which event is playing and which one ended last.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"

constexpr s32 kEventDemoCount = 35;

struct EventDemoRecord {
  s32 id;
  s32 area;
  s32 flags;
  s32 players;
  char name[8];  // "DEMO_01" to "DEMO_35", zero-padded
  s32 zero[11];
  s32 next;  // id of the event that follows, -1 none
  s32 kind;  // 0 to 3
};
static_assert(sizeof(EventDemoRecord) == 76);
static_assert(offsetof(EventDemoRecord, name) == 16 && offsetof(EventDemoRecord, zero) == 24 &&
              offsetof(EventDemoRecord, next) == 68 && offsetof(EventDemoRecord, kind) == 72);

// Copies the row of the id into *out and answers 1; an id above 34 or one no row has answers 0 and
// copies nothing.
s32 eventDemoGetRecord(s32 id, EventDemoRecord* out);

// The event playing and the one that ended last; both -1 at start.
s32 eventDemoGetCurrent();
void eventDemoSetCurrent(s32 id);
s32 eventDemoGetLast();
void eventDemoSetLast(s32 id);
