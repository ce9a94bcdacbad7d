// The wait object (task 2219): holds the game while area data streams in, showing a list of cut-in records
// first, then pausing the game with a blinking loading text until the area loader is done.
#pragma once

#include "SRCGAME/framework/task.h"

constexpr s32 kWaitObjectSize = 116;
constexpr s32 kWaitObjectFlags = 0x38;

struct WaitObjectRecord {
  TaskRecord task;
  void* const* cutIn;  // the next cut-in record's place in the list
  s32 state;           // 0..5
};
static_assert(sizeof(WaitObjectRecord) == kWaitObjectSize);

// Creates the wait object under the parent with a null-ended list of cut-in records (null for none), of
// which it reads at most maxRecords. Null when task 2219 could not be made.
TaskRecord* waitObjectCreate(TaskRecord* parent, void* const* cutIns, s32 maxRecords);
// The loading text of a language.
const char* waitObjectText(s32 language);
