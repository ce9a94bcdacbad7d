// The sound-entry tables: for each sound kind its bank row of the sound driver and its table of entry rows,
// and the tables that the value argument of call types 5, 6 and 8 chooses (values 27 to 55). The program
// and the kit's writers share this header; tests install kit-made rows in place of the built-in ones.
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/soundEffect.h"

constexpr s32 kSoundEffectKindCount = 19;  // kinds 0..18
constexpr s32 kSoundValueFirst = 27;
constexpr s32 kSoundValueLast = 55;
constexpr s32 kSoundValueCount = kSoundValueLast - kSoundValueFirst + 1;
constexpr s32 kSoundValueOwnRows = 16;  // rows of a value table of its own
constexpr s32 kSoundStreamKind = 18;

// A table of entry rows; count 0 for the enemy kinds 11 to 14, which have none of their own.
struct SoundEntryTable {
  const SoundEntry* rows;
  s32 count;
};

// The row counts of the built-in tables by kind.
constexpr s32 kSoundEntryRowCounts[kSoundEffectKindCount] = {16, 5, 15, 15, 19, 19, 16, 16, 16, 16,
                                                             16, 0, 0,  0,  0,  19, 49, 17, 5};
// The sound driver's bank row of each kind (kind 18: the AFS partition of its streams).
constexpr s32 kSoundKindBankRow[kSoundEffectKindCount] = {0, 0, 1, 2, 0, 0, 1, 2, 2, 3, 4, 2, 3, 4, 5, 1, 6, 2, 29};

// The table in force for a kind 0..18 (an empty table for any other).
SoundEntryTable soundEntryTable(s32 kind);
// The table in force for a value 27..55 (values that share a kind's table answer that kind's table); an
// empty table for any other value.
SoundEntryTable soundValueTable(s32 value);
// The kind whose table a value uses (8, 9 or 10), or -1 when the value has a table of its own.
s32 soundValueSharedKind(s32 value);

// Installs other rows for a kind or for a value with a table of its own (kept by the caller while
// installed); null rows put back the built-in table.
void soundEntryTableSet(s32 kind, const SoundEntry* rows, s32 count);
void soundValueTableSet(s32 value, const SoundEntry* rows, s32 count);
// Back to the built-in tables.
void soundEntryTablesReset();
