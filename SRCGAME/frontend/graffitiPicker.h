// Task 553: the cell picker of the graffiti tools, screen 1 of the host. For each graffiti size the player
// chooses the design the game uses: an unlocked ready-made design, the player's own exported graffiti of
// that size, or a numbered or browser-key graffiti file of the save slot. A choice loads its picture into
// the game's graffiti image of the size, rebuilds that graffiti texture and is recorded in the save record.
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"

constexpr TaskId kTaskIdGraffitiPicker = 553;

constexpr s32 kPickerSizes = 3;
constexpr s32 kPickerTextBytes = 32;
constexpr s32 kPickerFileCells = 23;  // the own file, numbered and browser files of a row at most
constexpr s32 kPickerColumns = 10;
// Where a file read puts the file's data (console address 0x8C800000).
constexpr u32 kPickerReadAddress = 0x20800000u;

// Ready-made designs of each size; the design with this number is the player's own picture.
extern const s32 graffitiDesignCounts[kPickerSizes];

struct GraffitiPickerRecord {
  TaskRecord task;
  s32 mode;  // 0 waiting for the slot scan, 1 choosing the size row, 2 choosing a cell
  s32 row;   // the size 0..2
  s32 cell[kPickerSizes];
  s32 designCount[kPickerSizes];
  s32 ownFile[kPickerSizes];
  s32 ready;   // 1 when no load is pending
  s32 device;  // save device 0
  char title[kPickerTextBytes];
  char comment1[kPickerTextBytes];
  char comment2[kPickerTextBytes];
  s32 numberedFiles[kPickerSizes];
  s32 browserFiles;
  s32 driveState;
  s32 shownCell[kPickerSizes];
};

// The browser counter the triggers step (0 to 240 in steps of 16), its latch and whether it is not 0.
extern s32 graffitiPickerBrowserCounter;
extern s32 graffitiPickerTriggerLatch;
extern s32 graffitiPickerCounterShown;

// What a cell of a row holds.
enum : s32 {
  kPickerCellDesign = 0,
  kPickerCellOwn = 1,
  kPickerCellNumbered = 2,
  kPickerCellBrowser = 3,
  kPickerCellPast = 4,  // past the row's cells
};
struct PickerCell {
  s32 kind;
  s32 fileClass;  // the save catalogue's class of a file cell, else -1
  s32 index;      // the design number, or the file's index in its class
};
PickerCell graffitiPickerCellOf(const GraffitiPickerRecord* p, s32 row, s32 cell);
s32 graffitiPickerRowCells(const GraffitiPickerRecord* p, s32 row);

TaskRecord* graffitiPickerCreate(TaskRecord* parent);
void graffitiPickerInit(TaskRecord* task);
void graffitiPickerDestroy(TaskRecord* task);
void graffitiPickerExec(TaskRecord* task);
void graffitiPickerDisplay(TaskRecord* task);
void graffitiPickerCount(GraffitiPickerRecord* p);
void graffitiPickerRowInput(GraffitiPickerRecord* p);
void graffitiPickerCellInput(GraffitiPickerRecord* p);
// Copies the picture of the file just read (bytes of data at kPickerReadAddress, first and second header
// byte of the read) into the graffiti image of the row's size and decodes its texts; false (nothing
// copied, texts emptied) when the picture does not lie inside the data.
bool graffitiPickerCopyPicture(GraffitiPickerRecord* p, s32 kind, u64 bytes, s32 first, s32 second);
// Decodes length bytes of (kind, value) pairs into out (kPickerTextBytes): kind 1 one byte at position i,
// kinds 2 and 3 two bytes at 2i and 2i + 1, high byte first, then a zero at position length. The text is
// cleared first; nothing is written at or past position kPickerTextBytes - 1 (a two-byte character only
// whole), and the closing zero is held there.
void graffitiPickerDecodeText(char* out, const u8* stored, u32 length);
