// The save record in memory: its reset to a new game, the scramble of the system file's data, the bounds a
// loaded record is brought into before it replaces the one in memory, and a merge of two records.
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/frontEndServices.h"

// The system file's data: the scrambled record, then the 8-byte key.
constexpr s32 kSaveKeyBytes = 8;
constexpr s32 kSaveSystemDataBytes = kSaveRecordBytes + kSaveKeyBytes;  // 1016
// Each key byte is rotated left by this many bits after use (right before use when unscrambling). The
// kit's save writer shares it, so its files and the program agree.
constexpr s32 kSaveKeyRotateBits = 3;
constexpr u32 kSaveRecordVersion = 1;
// The player's own design of a size: the chosen-design value above the built-in designs.
constexpr u8 kSaveDesignOwn[kSaveRecordDesigns] = {37, 35, 35};
constexpr u8 kSaveGradeMax = 5;
constexpr u8 kSaveCharacterMax = 15;
constexpr u8 kSaveStateMax = 2;
constexpr u8 kSavePercentMax = 100;

// The one record (its initial image: zero but for 00 00 00 3F at 0x004).
SaveRecord& saveRecord();
const SaveRecord& saveRecordInitialImage();
u8* saveRecordBytes();

// Turns the record into a new game; the option bytes, the unused bytes and 0x004 stay.
void saveDataReset();

// Counter n (0..2) of the record plus one, held at 255; the new count (0 for a counter outside 0..2).
s32 saveRecordCounterAdd(s32 n);

// Writes the system file's data (record scrambled, then the key) into out; key bytes 1..255 from rand.
void saveDataScramble(u8 out[kSaveSystemDataBytes]);
// Unscrambles the system file's data in place with the given rotation. A stored key byte of 0 clears the
// version word (the record is then refused).
void saveDataUnscramble(u8 work[kSaveSystemDataBytes], s32 rotateBits = kSaveKeyRotateBits);
// The system file's data read back into a record: unscrambled with the shared rotation, or when that gives
// no version 1 with each other rotation 1..7 in turn (a key byte of 0 is not retried). False when none gives
// version 1. The record is brought into bounds.
bool saveDataDecode(const u8 data[kSaveSystemDataBytes], SaveRecord* out);
// Brings every field of a loaded record into its bounds; each value out of bounds is reported.
void saveDataBound(SaveRecord* record);

// Keeps in into the more advanced value of each field of the two records: a character state of 1 over
// any other and otherwise the larger, the larger clear count with that record's cleared flags, the larger
// percentages, the better best per stage, and the five best entries of both lists of every best-five list.
void saveDataMerge(SaveRecord* into, const SaveRecord& other);
