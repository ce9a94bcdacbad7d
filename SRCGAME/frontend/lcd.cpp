/*
 * Runs two separate tasks: the memory-unit display and the option dialog. The display calls only
 * write a request into the one shared record; lcdExec does the drawing later, once the pad's
 * display is ready. A single image rests in state 1 and passes through state 2 to be drawn, while
 * a cycling list stays in state 3 until lcdShowImage replaces it. The dialog changes bytes of the
 * save record directly and applies the new setting at once.
 */
#include "SRCGAME/frontend/lcd.h"

#include "BRANKEL/pdPad.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/frontEndServices.h"
#include "SRCGAME/framework/padState.h"
#include "SRCGAME/framework/soundChannel.h"

const u8 lcdPictures[kLcdPictureCount][kLcdPictureBytes] = {};
// Image 2, for example, shows picture 11; images 0 and 5 share picture 0.
const s8 lcdImageTable[kLcdImageCount + 1] = {0, 10, 11, 8, 9, 0, kLcdListEnd};

namespace {

// Climbs to 7 and falls back to 2, so the wrap to 1 shows neither end picture twice in a row:
// twelve steps a round.
constexpr s8 kAnimation[] = {1, 2, 3, 4, 5, 6, 7, 6, 5, 4, 3, 2, kLcdListEnd};
constexpr s32 kPort = 1;
constexpr s32 kRunAnyTime = kTaskRunPaused | kTaskRunFrozen | kTaskRunEventCamera;
constexpr s32 kTryOutPattern = 1;
constexpr float kTryOutValue = 0.5f;

LcdRecord* Lcd(TaskRecord* task) { return reinterpret_cast<LcdRecord*>(task); }

void lcdInit(TaskRecord* task) {
  LcdRecord* lcd = Lcd(task);
  lcd->state = 0;
  lcd->counter = 0;
  lcd->enabled = 1;
  lcd->requested = -1;
  lcd->shown = -1;
}

// A number outside the pictures, the end marker included, gives null instead of reading past the
// array.
const void* Picture(s32 n) { return n >= 0 && n < kLcdPictureCount ? lcdPictures[n] : nullptr; }

void lcdExec(TaskRecord* task) {
  LcdRecord* lcd = Lcd(task);
  switch (lcd->state) {
    case 0: lcd->state = 1; break;
    case 1:
      // Losing the display forgets what was shown, so the requested image is drawn again when it
      // returns. With no request both values are -1 and the task rests.
      if (!lcdPad.isReady(kPort))
        lcd->shown = -1;
      else if (lcd->requested != lcd->shown)
        lcd->state = 2;
      break;
    case 2:
      if (lcd->enabled && lcd->requested >= 0 && lcdPad.isReady(kPort)) {
        // An image number past the table draws nothing but is still noted as shown; otherwise
        // state 1 would send it back here again and again.
        if (lcd->requested < kLcdImageCount) lcdPad.draw(kPort, Picture(lcdImageTable[lcd->requested]));
        lcd->shown = lcd->requested;
        lcd->state = 1;
      }
      break;
    case 3: {
      // A rate of 0 or less would never come round: every frame then.
      const s32 rate = lcd->framesPerPicture > 0 ? lcd->framesPerPicture : 1;
      // With a rate of 5, pictures change at counts 0, 5 and 10. The counter also runs while the
      // display is away, but the position moves only when a picture is drawn.
      if (lcd->list && lcdPad.isReady(kPort) && lcd->enabled && lcd->requested >= 0 && lcd->counter % rate == 0) {
        if (lcd->list[lcd->position] == kLcdListEnd) lcd->position = 0;
        lcdPad.draw(kPort, Picture(lcd->list[lcd->position]));
        ++lcd->position;
        lcd->shown = lcd->requested;
      }
      ++lcd->counter;
      break;
    }
    default: lcd->state = 1; break;
  }
}

// Keeps to one display task: the parent matters only when none exists yet.
TaskRecord* FindOrCreate(TaskRecord* parent) {
  if (TaskRecord* task = taskGet(kTaskIdLcd)) return task;
  return taskCreate(parent, lcdExec, nullptr, lcdInit, nullptr, sizeof(LcdRecord), kTaskIdLcd, kRunAnyTime);
}

TaskRecord* TaskRoot() { return taskGet(4); }

}  // namespace

const s8* const lcdLists[2] = {kAnimation, lcdImageTable};
LcdPad lcdPad = {pdLcdIsReady, pdLcdDraw};

void lcdTaskCreate(TaskRecord* parent) { FindOrCreate(parent); }

void lcdShowImage(s32 image) {
  TaskRecord* task = FindOrCreate(TaskRoot());
  if (!task) return;
  LcdRecord* lcd = Lcd(task);
  lcd->state = 1;
  lcd->requested = image;
  // Forces a redraw even when the same image is requested again.
  lcd->shown = -1;
  lcd->enabled = 1;
}

void lcdCycleImages(s32 list, s32 framesPerPicture) {
  TaskRecord* task = FindOrCreate(TaskRoot());
  if (!task) return;
  LcdRecord* lcd = Lcd(task);
  lcd->state = 3;
  lcd->requested = list;
  lcd->enabled = 1;
  lcd->counter = 0;
  lcd->position = 0;
  lcd->framesPerPicture = framesPerPicture;
  // A list number without a list draws nothing.
  lcd->list = list >= 0 && list < 2 ? lcdLists[list] : nullptr;
}

// ---- The option dialog.

namespace {

bool HasVibrationRow() { return pdVibMxIsReady() != 0; }

}  // namespace

TaskRecord* optionDialogCreate(TaskRecord* parent) {
  return taskCreate(parent, optionDialogExec, nullptr, nullptr, nullptr, sizeof(OptionDialogRecord),
                    kTaskIdOptionDialog, 0);
}

void optionDialogExec(TaskRecord* task) {
  OptionDialogRecord* dialog = reinterpret_cast<OptionDialogRecord*>(task);
  const u32 pressed = padState.pressed;
  if (pressed & (kPadConfirm | kPadBack)) {
    taskKill(task);
    return;
  }
  // Asked anew each frame, so if the vibration row disappears while selected, the check below
  // moves the choice back to row 0.
  const s32 rows = HasVibrationRow() ? 2 : 1;
  if (pressed & kPadUp) dialog->row = dialog->row > 0 ? dialog->row - 1 : rows - 1;
  if (pressed & kPadDown) dialog->row = dialog->row + 1 < rows ? dialog->row + 1 : 0;
  if (dialog->row >= rows) dialog->row = 0;
  if (!(pressed & (kPadLeft | kPadRight))) return;
  u8* save = frontEndServices().saveRecord();
  if (!save) return;
  if (dialog->row == 0) {
    // Left and right do the same thing here: any nonzero byte becomes 0, and 0 becomes 1.
    const u8 mode = save[kSaveRecordSoundOutput] ? 0 : 1;
    save[kSaveRecordSoundOutput] = mode;
    soundSetOutputMode(mode);
  } else {
    // 0 off, 1 on; switching it on tries it out.
    const u8 on = save[kSaveRecordVibration] ? 0 : 1;
    save[kSaveRecordVibration] = on;
    if (on) vibrationStart(kTryOutPattern, kTryOutValue);
  }
}
