// The memory-unit display task 2556: small one-bit pictures on the display of a memory unit in the pad (a
// picture while saving or loading, an animation during a stage run). Without such a display it keeps the
// requests and draws nothing. Beside it, the sound and vibration option dialog, task 545.
#pragma once

#include "SRCGAME/framework/task.h"

constexpr TaskId kTaskIdLcd = 2556;
constexpr TaskId kTaskIdOptionDialog = 545;
constexpr s32 kLcdPictureCount = 12;
constexpr s32 kLcdPictureBytes = 192;  // 48 x 32 pixels, 1 bit each, 6 bytes a row
constexpr s32 kLcdImageCount = 6;
constexpr s8 kLcdListEnd = -1;

// The pictures: blank, since no display of this platform shows them.
extern const u8 lcdPictures[kLcdPictureCount][kLcdPictureBytes];
// Picture by image number, then the end marker.
extern const s8 lcdImageTable[kLcdImageCount + 1];
// List 0 (the stage-run animation) and list 1 (the image table).
extern const s8* const lcdLists[2];

struct LcdRecord {
  TaskRecord task;
  s32 state;  // 0..3
  s32 counter;
  s32 enabled;
  s32 requested;  // image or list number, -1 none
  s32 shown;      // -1 none
  s32 framesPerPicture;
  s32 position;
  const s8* list;
};
static_assert(sizeof(LcdRecord) == 140);

// The pad's two display calls (tests answer them).
struct LcdPad {
  s32 (*isReady)(s32 port);
  void (*draw)(s32 port, const void* picture);
};
extern LcdPad lcdPad;

void lcdTaskCreate(TaskRecord* parent);
void lcdShowImage(s32 image);
void lcdCycleImages(s32 list, s32 framesPerPicture);

struct OptionDialogRecord {
  TaskRecord task;
  s32 row;  // 0 sound output, 1 vibration
};
// The option dialog; no path of the game opens it. Up and down choose the row, left and right its value,
// confirm or back end it.
TaskRecord* optionDialogCreate(TaskRecord* parent);
void optionDialogExec(TaskRecord* task);
