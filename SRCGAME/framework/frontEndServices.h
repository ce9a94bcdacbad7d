// What the game framework calls of the front end: the boot notices and the intro, the hideout menu, the
// save and load task, the save-device catalogue, the memory-unit picture and the save record. Filled by
// the front end at start-up; empty until then.
#pragma once

#include "SRCGAME/framework/services.h"

constexpr s32 kBootNoticeTaskSize = 112;  // task 16
// Option bytes of the save record.
constexpr s32 kSaveRecordSoundOutput = 0x35C;  // 0 or 1, the sound output mode
constexpr s32 kSaveRecordVibration = 0x35D;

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
  // The save record's bytes (the option bytes at the offsets above).
  ServiceEntry<"saveRecord", u8*()> saveRecord;
  // Creates the memory-unit picture task 2556 under the parent unless it exists.
  ServiceEntry<"lcdTaskCreate", void(TaskRecord* parent)> lcdTaskCreate;
  // Shows picture n on the memory-unit picture task, creating it when missing.
  ServiceEntry<"lcdShowImage", void(s32 n)> lcdShowImage;
  // Cycles the memory-unit picture task through picture list n, a picture every so many frames.
  ServiceEntry<"lcdCycleImages", void(s32 list, s32 framesPerPicture)> lcdCycleImages;
  // Nonzero when the save record's option switches pad vibration off (the save record decides the byte's
  // meaning); empty, vibration is on.
  ServiceEntry<"vibrationOff", s32()> vibrationOff;
  // Adds one to counter n (0..2) of the save record (bytes 0x360..0x362), held at 255, and answers the new
  // count; empty, it answers 0 (nothing unlocks).
  ServiceEntry<"saveRecordCounterAdd", s32(s32 n)> saveRecordCounterAdd;
};
FrontEndServices& frontEndServices();
