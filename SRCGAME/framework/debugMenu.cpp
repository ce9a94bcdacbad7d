/*
 * Two developer menus and a frame capture, driven by the pad state's button bits and drawn with
 * the library's debug print. The top menu and the capture are plain functions that do one frame's
 * work per call. The stage select is a task: its exec runs a state machine whose state is the row
 * under the cursor, and its display prints the same record without changing it. Confirming a
 * destination requests the mode at once, and the next exec copies the selections into the flow
 * record and kills the task.
 */
#include "SRCGAME/framework/debugMenu.h"

#include <cstdio>

#include "BRANKEL/dvSystem.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpStub.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/padState.h"
#include "SRCGAME/framework/stagePlayServices.h"

DebugMenuState debugMenu = {3, 0, 0};

namespace {

// Pressed and held bits of the pad state.
constexpr u32 kPadJump = 0x2;
constexpr u32 kPadConfirm = 0x4;
constexpr u32 kPadCapture = 0x8;
constexpr u32 kPadUp = 0x10;
constexpr u32 kPadDown = 0x20;
constexpr u32 kPadDecrement = 0x40;
constexpr u32 kPadIncrement = 0x80;

constexpr u32 kColourWhite = 0xFFFFFFFF;
constexpr u32 kColourRed = 0xFFFF0000;

// Packs the column into the upper 16 bits and the row into the lower, so Location(5, 10) is
// 0x5000A. The row must stay within 0..65535, or its bits would run into the column.
constexpr s32 Location(s32 column, s32 row) { return column << 16 | row; }

// ---- Top menu.

struct TopMenuItem {
  const char* text;
  s32 value;
};
constexpr TopMenuItem kTopMenuItems[3] = {{"Execute Tree.", 2}, {"Search Tree.", 3}, {"Main.", 0}};

// ---- Frame capture.

constexpr u32 kCaptureBitmapBytes = 921654;  // 640 x 480 x 3 and the bitmap headers
constexpr u32 kCaptureFrameBytes = 614400;   // 640 x 480 x 2

DebugCaptureAlloc g_captureAlloc = nullptr;

// ---- Stage select.

enum Row : s32 {
  // These are state numbers, not screen positions; ScreenRow turns them into lines. The start
  // state has to stay 0 because debugStageSelectInit clears the row to 0.
  kRowStart = 0,
  kRowCharacter = 2,
  kRowSecondCharacter = 3,
  kRowChapter = 4,
  kRowMission = 5,
  kRowEvent = 6,
  kRowGarageGame = 7,
  kRowDemoTitle = 11,
  kRowAttract = 12,
  kRowEnd = 13,
};
enum Choice : s32 { kChoiceGarage = 0, kChoiceGame = 1, kChoiceDemo = 2, kChoiceTitle = 3 };

constexpr s32 kCharacters = 17;
constexpr s32 kAttractChoices = 6;
// The attract index the flow takes for attract choice 0..5.
constexpr s32 kAttractIndexOfChoice[kAttractChoices] = {5, 0, 1, 1, 2, 4};

const char* const kMissionLabels[kFlowMissions] = {"m01", "m02", "m03", "m04", "m05", "m06",
                                                   "m07", "m08", "m09", "m10", "m11", "m12"};

// The cast holds because the task record is the first member and debugStageSelectStart creates the
// task with the size of the whole record.
DebugStageSelectRecord* Select(TaskRecord* task) { return reinterpret_cast<DebugStageSelectRecord*>(task); }

// The remainder of a negative number is negative in C++, hence the second addition of count. With
// count 17, stepping 0 by -1 gives -1, then 16; stepping 16 by 1 gives 17, then 0.
s32 Wrap(s32 value, s32 step, s32 count) { return ((value + step) % count + count) % count; }

// The row's value stepped by the increment and decrement bits.
void Step(s32& value, s32 count, u32 pressed) {
  // When both bits arrive in the same frame the increment wins.
  if (pressed & kPadIncrement)
    value = Wrap(value, 1, count);
  else if (pressed & kPadDecrement)
    value = Wrap(value, -1, count);
}

// Attract choice 3 is skipped both ways.
s32 StepAttract(s32 choice, u32 pressed) {
  // Choices 2 and 3 both map to attract index 1, so leaving out 3 loses no index. Upwards the
  // order is 0, 1, 2, 4, 5, 0; downwards from 0 the result is -1, which becomes 5.
  if (pressed & kPadIncrement) {
    choice = choice == 2 ? 4 : choice + 1;
    if (choice > 5) choice = 0;
  } else if (pressed & kPadDecrement) {
    choice = choice == 4 ? 2 : choice - 1;
    if (choice < 0) choice = 5;
  }
  return choice;
}

// Garage and game share row 7, demo and title row 11; the choice's low bit is the column (game, title).
bool RightColumn(s32 choice) { return choice & 1; }

// A value row: up and down move, 0x2 jumps to "GOTO GAME", the other bits step the value. While 0x4 is
// held the row takes no input; the mission row handles its up bit before that.
void ValueRow(DebugStageSelectRecord* s, u32 pressed, u32 held, s32 up, s32 down, s32& value, s32 count) {
  if (s->row == kRowMission && (pressed & kPadUp)) {
    s->row = up;
    return;
  }
  if (held & kPadConfirm) return;
  if (pressed & kPadUp)
    s->row = up;
  else if (pressed & kPadDown)
    s->row = down;
  else if (pressed & kPadJump) {
    // The jump only places the cursor. The mode is requested once ChoiceRow sees a new press of
    // the confirm bit.
    s->row = kRowGarageGame;
    s->choice = kChoiceGame;
  } else
    Step(value, count, pressed);
}

void EventRow(DebugStageSelectRecord* s, u32 pressed, u32 held) {
  if (held & kPadConfirm) return;
  if (pressed & kPadUp)
    s->row = kRowSecondCharacter;
  else if (pressed & kPadDown)
    s->row = kRowGarageGame;
  else if (pressed & kPadJump) {
    s->row = kRowGarageGame;
    s->choice = kChoiceGame;
  } else if (pressed & (kPadIncrement | kPadDecrement)) {
    // Either step bit flips the switch, and the service is told straight away, whereas the other
    // values stay in the record until End.
    s->eventSwitch = s->eventSwitch ? 0 : 1;
    stagePlayServices().eventScriptEnable(s->eventSwitch);
  }
}

// Serves both two-column rows. The row decides which pair of destinations is meant and the
// choice's low bit only picks the column, so a choice left over from the other row still works:
// going up from the chapter row to attract and up again with choice 0 reaches the demo row, where
// confirm asks for the event demo.
void ChoiceRow(DebugStageSelectRecord* s, u32 pressed) {
  const bool games = s->row == kRowGarageGame;
  if (pressed & kPadUp) {
    if (games) {
      s->row = kRowEvent;
    } else {
      // Going up from the demo row always lands on the garage column, whichever column was left.
      s->row = kRowGarageGame;
      s->choice = kChoiceGarage;
    }
  } else if (pressed & kPadDown) {
    if (games) {
      s->row = kRowDemoTitle;
      s->choice = kChoiceDemo;
    } else {
      s->row = kRowAttract;
    }
  } else if (pressed & kPadJump) {
    s->row = kRowGarageGame;
    s->choice = kChoiceGame;
  } else if (pressed & (kPadIncrement | kPadDecrement)) {
    // With two columns either step bit means the other one, so game becomes garage and garage
    // becomes game.
    const bool right = !RightColumn(s->choice);
    s->choice = games ? (right ? kChoiceGame : kChoiceGarage) : (right ? kChoiceTitle : kChoiceDemo);
  } else if (pressed & kPadConfirm) {
    const bool right = RightColumn(s->choice);
    // The mode comes from the row and column, while the selections are still only in this record.
    // The end state makes the next exec run End, which hands them over.
    flowRequestMode(games ? (right ? kModeGame : kModeHideout) : (right ? kModeTitle : kModeEventDemo));
    s->row = kRowEnd;
  }
}

void AttractRow(DebugStageSelectRecord* s, u32 pressed) {
  if (pressed & kPadUp)
    s->row = kRowDemoTitle;
  else if (pressed & kPadDown)
    s->row = kRowChapter;
  else if (pressed & kPadJump) {
    // From this row the jump goes to the title entry instead of the game entry.
    s->row = kRowDemoTitle;
    s->choice = kChoiceTitle;
  } else
    s->attractChoice = StepAttract(s->attractChoice, pressed);
}

void End(TaskRecord* task) {
  DebugStageSelectRecord* s = Select(task);
  FlowTaskRecord* flow = flowRecord();
  // Without a flow record the selections are dropped, but the task still ends.
  if (flow) {
    flow->selection[kSelectCharacter] = s->character;
    flow->selection[kSelectChapter] = s->chapter;
    flow->selection[kSelectMission] = s->mission;
    const s32 a = s->attractChoice;
    // The flow takes an index, not the choice itself: choice 4 becomes index 2. A choice outside
    // 0..5 uses entry 0, which is index 5.
    flow->attractIndex = kAttractIndexOfChoice[a >= 0 && a < kAttractChoices ? a : 0];
    flow->secondCharacter = s->secondCharacter;
  }
  s->flow = flow;
  taskKill(task);
}

// The screen row of a row state, -1 for the start and end states.
s32 ScreenRow(s32 row) {
  // The screen order differs from the numeric order: chapter and mission stand above the two
  // character rows. These lines must match the labels printed in debugStageSelectDisplay, or the
  // cursor points at the wrong entry.
  switch (row) {
    case kRowChapter: return 10;
    case kRowMission: return 12;
    case kRowCharacter: return 14;
    case kRowSecondCharacter: return 16;
    case kRowEvent: return 18;
    case kRowGarageGame: return 20;
    case kRowDemoTitle: return 22;
    case kRowAttract: return 24;
    default: return -1;
  }
}

// District and character names are content the program does not carry: their numbers stand in.
void PrintNumber(s32 row, s32 value) {
  // The longest 32-bit value, -2147483648, needs 12 bytes with its closing zero.
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  kpPrintString(Location(20, row), text);
}

}  // namespace

// ---- Top menu.

void debugMenuReset() {
  debugMenu.cursor = 0;
  debugMenu.chosen = 0;
  debugMenu.itemCount = 3;
}

void debugMenuExec() {
  const u32 pressed = padState.pressed;
  // The count lives in a global that other code can write, so a value outside 1..3 falls back to
  // the table's three items.
  const s32 count = debugMenu.itemCount >= 1 && debugMenu.itemCount <= 3 ? debugMenu.itemCount : 3;
  if ((pressed & kPadUp) && debugMenu.cursor > 0) --debugMenu.cursor;
  if ((pressed & kPadDown) && debugMenu.cursor < count - 1) ++debugMenu.cursor;
  // The cursor is checked after the moves and before it indexes the table, which also covers a
  // cursor set from outside. The moves themselves stop at the ends and do not wrap.
  if (debugMenu.cursor < 0 || debugMenu.cursor >= count) debugMenu.cursor = 0;
  for (s32 i = 0; i < count; ++i) {
    kpPrintColor(i == debugMenu.cursor ? kColourRed : kColourWhite);
    kpPrintString(Location(10, 5 + i), kTopMenuItems[i].text);
  }
  // The chosen value stays until the next confirm or reset. The last item's value is 0, the same
  // as after a reset, so the two cannot be told apart.
  if (pressed & kPadConfirm) debugMenu.chosen = kTopMenuItems[debugMenu.cursor].value;
}

// ---- Frame capture.

void debugFrameCaptureSetAlloc(DebugCaptureAlloc alloc) { g_captureAlloc = alloc; }

void debugFrameCapture() {
  if (!(padState.pressed & kPadCapture)) return;
  // Both buffers go back through dvMemFree whichever allocator supplied them, so a replacement
  // must return null or memory that dvMemFree accepts.
  DebugCaptureAlloc alloc = g_captureAlloc ? g_captureAlloc : dvMemAlloc;
  void* bitmap = alloc(kCaptureBitmapBytes);
  void* frame = alloc(kCaptureFrameBytes);
  // Either allocation may fail: then nothing is captured.
  if (bitmap && frame) kpFrameBufferBmp(bitmap, frame);
  // Each buffer is released on its own, so one that was obtained is not leaked when the other
  // failed.
  if (bitmap) dvMemFree(bitmap);
  if (frame) dvMemFree(frame);
}

// ---- Stage select.

TaskRecord* debugStageSelectStart(TaskRecord* parent) {
  return taskCreate(parent, debugStageSelectExec, debugStageSelectDisplay, debugStageSelectInit, nullptr,
                    sizeof(DebugStageSelectRecord), kTaskIdDebugStageSelect, 0);
}

void debugStageSelectInit(TaskRecord* task) {
  DebugStageSelectRecord* s = Select(task);
  // Row 0 is the start state, so the first exec only moves to the chapter row and acts on no
  // button.
  s->row = s->character = s->secondCharacter = s->chapter = s->mission = 0;
  s->choice = s->attractChoice = 0;
  s->eventSwitch = 1;
  s->flow = nullptr;
  s->stickMagnitude = 0.0f;
  s->stickAngle = 0;
}

void debugStageSelectExec(TaskRecord* task) {
  DebugStageSelectRecord* s = Select(task);
  task->flags |= kTaskMatrixValid;
  kpGetMatrix(&task->matrix);
  s->stickMagnitude = padState.stickMagnitude;
  s->stickAngle = padState.stickAngle;
  const u32 pressed = padState.pressed;
  const u32 held = padState.held;
  // One handler runs per exec, so a row change takes effect on the next run and a single press
  // cannot pass through two rows. The rows form a ring from chapter down to attract and back.
  switch (s->row) {
    case kRowStart: s->row = kRowChapter; break;
    case kRowChapter: ValueRow(s, pressed, held, kRowAttract, kRowMission, s->chapter, kFlowChapters); break;
    case kRowMission: ValueRow(s, pressed, held, kRowChapter, kRowCharacter, s->mission, kFlowMissions); break;
    case kRowCharacter: ValueRow(s, pressed, held, kRowMission, kRowSecondCharacter, s->character, kCharacters); break;
    case kRowSecondCharacter:
      ValueRow(s, pressed, held, kRowCharacter, kRowEvent, s->secondCharacter, kCharacters);
      break;
    case kRowEvent: EventRow(s, pressed, held); break;
    case kRowGarageGame:
    case kRowDemoTitle: ChoiceRow(s, pressed); break;
    case kRowAttract: AttractRow(s, pressed); break;
    case kRowEnd: End(task); break;
    // State numbers without a row, such as 1 or 8, go back to the start state.
    default: s->row = kRowStart; break;
  }
}

void debugStageSelectDisplay(TaskRecord* task) {
  DebugStageSelectRecord* s = Select(task);
  kpPrintColor(kColourWhite);
  kpPrintString(Location(5, 10), "STAGE        :");
  kpPrintString(Location(5, 12), "MISSION      :");
  kpPrintString(Location(5, 14), "CHARACTOR    :");
  kpPrintString(Location(5, 16), "VS CHARACTOR :");
  kpPrintString(Location(5, 18), "EVENT        :");
  kpPrintString(Location(5, 20), "GOTO GARAGE");
  kpPrintString(Location(20, 20), "GOTO GAME");
  kpPrintString(Location(5, 22), "GOTO DEMO");
  kpPrintString(Location(20, 22), "GOTO TITLE");
  kpPrintString(Location(5, 24), "ADVERTISE    :");
  const s32 cursorRow = ScreenRow(s->row);
  if (cursorRow >= 0) {
    // The cursor stands one column left of its label, at 4 for labels in column 5 and at 19 for
    // those in column 20.
    const bool right = (s->row == kRowGarageGame || s->row == kRowDemoTitle) && RightColumn(s->choice);
    kpPrintString(Location(right ? 19 : 4, cursorRow), ">");
  }
  PrintNumber(10, s->chapter);
  const s32 m = s->mission;
  kpPrintString(Location(20, 12), m >= 0 && m < kFlowMissions ? kMissionLabels[m] : "");
  PrintNumber(14, s->character);
  PrintNumber(16, s->secondCharacter);
  kpPrintString(Location(20, 18), s->eventSwitch ? "ON" : "OFF");
  // This shows the choice, not the attract index that End derives from it.
  PrintNumber(24, s->attractChoice);
}
