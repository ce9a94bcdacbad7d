// The wait object (task 2219): holds the game while area data streams in, showing a list of cut-in records
// first.
#pragma once

#include "SRCGAME/framework/task.h"

// Creates the wait object under the parent with a null-ended list of cut-in records (null for none), of
// which it reads at most maxRecords.
TaskRecord* waitObjectCreate(TaskRecord* parent, void* const* cutIns, s32 maxRecords);
