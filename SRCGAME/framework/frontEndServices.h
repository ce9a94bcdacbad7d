// What the game framework calls of the front end: the boot notices and the intro, the hideout menu, the
// save and load task, the save-device catalogue, the memory-unit picture and the save record. Filled by
// the front end at start-up; empty until then.
#pragma once

#include <cstddef>

#include "SRCGAME/framework/services.h"

constexpr s32 kBootNoticeTaskSize = 112;  // task 16
// Option bytes of the save record.
constexpr s32 kSaveRecordSoundOutput = 0x35C;  // 0 or 1, the sound output mode
constexpr s32 kSaveRecordVibration = 0x35D;    // 0 off, 1 on

// The save record: everything the player has earned, kept in memory and stored (scrambled) as the data of
// the save slot's system file, so the layout is a stored format, little-endian. The front end owns the
// one record, its reset, load and save; the stage play and the enemies reach its fields through the
// saveRecord entry below.
constexpr s32 kSaveRecordBytes = 1008;
constexpr s32 kSaveRecordTables = 20;  // one per leaderboard: table 4 d + k of district d
constexpr s32 kSaveRecordTableEntries = 5;
constexpr s32 kSaveRecordCharacters = 15;
constexpr s32 kSaveRecordProgressFlags = 32;
constexpr s32 kSaveRecordSpotLevelBytes = 37;
constexpr s32 kSaveRecordSpots = 3 * kSaveRecordSpotLevelBytes;
constexpr s32 kSaveRecordPercentages = 5;
constexpr s32 kSaveRecordDesigns = 3;  // small, large, extra large

struct SaveRecordEntry {
  u32 value;
  u8 grade;      // 0..5
  u8 character;  // 0..15
  u8 progress;   // the run's progress byte
  u8 unused;
};
static_assert(sizeof(SaveRecordEntry) == 8);

struct SaveRecord {
  u32 version;     // 1
  u8 carried[4];   // not used; 00 00 00 3F in a new record
  u32 clearCount;  // final story clears, held at 0xFFFFFFFF
  // Kind n mod 4 of table n: 0 the district's best per stage, 1 its time list (hundredths, ascending, 0
  // empty), 2 and 3 its score lists (descending).
  SaveRecordEntry tables[kSaveRecordTables][kSaveRecordTableEntries];
  u8 characterStates[kSaveRecordCharacters];  // 0 not met, 1 met, 2 waiting to be challenged
  u8 cleared[kSaveRecordProgressFlags];       // 1 = that story progress value was cleared
  u8 chapter;                                 // 0..2
  u8 soundOutput;                             // 0 or 1
  u8 vibration;                               // 0 off, 1 on (any value but 0 counts as on)
  u8 unused0[2];
  u8 counters[3];  // enemy defeats of one kind, of kind 17, path walkers
  u8 flagByte;     // bit 0: the final-clear achievement's condition
  u32 flagWord;    // the OR of the run flag words of every clear
  u8 unused1[16];
  u8 spots[kSaveRecordSpots];              // level l, design n at 37 l + n; bit 0 owned, bit 7 used once
  u8 percentages[kSaveRecordPercentages];  // 0..100 of stage sets 0, 1, 2, 4, 5
  u8 designs[kSaveRecordDesigns];          // chosen design: 0 default, max (37, 35, 35) the player's own
  u8 unused2;
};
static_assert(sizeof(SaveRecord) == kSaveRecordBytes);
static_assert(offsetof(SaveRecord, carried) == 0x004 && offsetof(SaveRecord, clearCount) == 0x008 &&
              offsetof(SaveRecord, tables) == 0x00C && offsetof(SaveRecord, characterStates) == 0x32C &&
              offsetof(SaveRecord, cleared) == 0x33B && offsetof(SaveRecord, chapter) == 0x35B &&
              offsetof(SaveRecord, soundOutput) == kSaveRecordSoundOutput &&
              offsetof(SaveRecord, vibration) == kSaveRecordVibration && offsetof(SaveRecord, unused0) == 0x35E &&
              offsetof(SaveRecord, counters) == 0x360 && offsetof(SaveRecord, flagByte) == 0x363 &&
              offsetof(SaveRecord, flagWord) == 0x364 && offsetof(SaveRecord, unused1) == 0x368 &&
              offsetof(SaveRecord, spots) == 0x378 && offsetof(SaveRecord, percentages) == 0x3E7 &&
              offsetof(SaveRecord, designs) == 0x3EC && offsetof(SaveRecord, unused2) == 0x3EF);

struct FrontEndServices {
  // The boot notices, task 16 (kBootNoticeTaskSize bytes, no init, display or destroy of its own).
  ServiceTaskExec<"bootNoticeExec"> bootNoticeExec;
  // Creation of the intro (movie and logo pictures), task 15, under the parent.
  ServiceEntry<"IntroRecord", TaskRecord*(TaskRecord* parent)> IntroRecord;
  // Creates the hideout menu controller, task 546, under the parent.
  ServiceEntry<"hideoutMenuCreate", TaskRecord*(TaskRecord* parent)> hideoutMenuCreate;
  // The word holding the screen the hideout menu opens with (its address).
  ServiceEntry<"hideoutLastScreen", s32*()> hideoutLastScreen;
  // False while the save and load task 543 is writing, else true (also when it is absent).
  ServiceEntry<"backupTaskIdle", s32()> backupTaskIdle;
  // Starts the save and load task 543 under the parent: load when the flag is nonzero, else save.
  ServiceEntry<"backupTaskStart", TaskRecord*(TaskRecord* parent, s32 load)> backupTaskStart;
  // Creates the save-device catalogue, task 542, under the parent and answers it.
  ServiceEntry<"saveCatalogueStart", TaskRecord*(TaskRecord* parent)> saveCatalogueStart;
  // Turns the save record into a new game (progress and counters cleared, option bytes kept).
  ServiceEntry<"saveDataReset", void()> saveDataReset;
  // The save record's bytes (a SaveRecord; the option bytes at the offsets above).
  ServiceEntry<"saveRecord", u8*()> saveRecord;
  // Creates the memory-unit picture task 2556 under the parent unless it exists.
  ServiceEntry<"lcdTaskCreate", void(TaskRecord* parent)> lcdTaskCreate;
  // Shows picture n on the memory-unit picture task, creating it when missing.
  ServiceEntry<"lcdShowImage", void(s32 n)> lcdShowImage;
  // Cycles the memory-unit picture task through picture list n, a picture every so many frames.
  ServiceEntry<"lcdCycleImages", void(s32 list, s32 framesPerPicture)> lcdCycleImages;
  // Nonzero when the save record's option switches pad vibration off (its vibration byte is 0); empty,
  // vibration is on.
  ServiceEntry<"vibrationOff", s32()> vibrationOff;
  // Adds one to counter n (0..2) of the save record (bytes 0x360..0x362), held at 255, and answers the new
  // count; empty, it answers 0 (nothing unlocks).
  ServiceEntry<"saveRecordCounterAdd", s32(s32 n)> saveRecordCounterAdd;
};
FrontEndServices& frontEndServices();
// The save record through its entry; null (reported) while the entry is empty.
inline SaveRecord* saveRecordFields() { return reinterpret_cast<SaveRecord*>(frontEndServices().saveRecord()); }
