// The title of the game: the host (task 22) that runs the attract demo and shows a small title while the
// logo is away, the logo and main-menu task (20) whose record the edition's main menu reads through the
// handler's user data when it opens over the title, and the blinking prompt (task 21). The main menu's
// answer tells the flow through its exit code what follows: a new game, a continued one or the practice.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "SRCGAME/framework/sprite.h"
#include "SRCGAME/framework/task.h"

struct ObjectNode;
struct ZbMotion;
struct ViewRecord;
struct StagePlayServices;

constexpr TaskId kTaskIdTitleMenu = 20;
constexpr TaskId kTaskIdTitlePrompt = 21;
// The sizes the flow's tables give the title's tasks.
constexpr s32 kTitleScreenTaskSize = 116;
constexpr s32 kTitleMenuTaskSize = 156;

// Exit codes the title sets for the flow.
enum : s32 {
  kTitleExitDemoEnded = 14,
  kTitleExitTimedOut = 22,
  kTitleExitNewGame = 2237,
  kTitleExitContinue = 543,
  kTitleExitPractice = 2563,
};

// Task 22's record.
struct TitleScreenTask {
  TaskRecord task;
  s32 blink;  // 0 to 30, then 0 again
  s32 showOverlay;
};
static_assert(sizeof(TitleScreenTask) == kTitleScreenTaskSize);

// Task 20's record.
struct TitleMenuTask {
  TaskRecord task;
  s32 state;
  float logoFrame;  // motion frame of the logo
  float logoSpeed;  // frames added each frame
  float loopStart;  // the frame range the logo plays
  float loopEnd;
  s32 phase;  // 2 to 7, the logo's animation phase
  s32 count;  // frame counter of the state machine
  s32 showPrompt;
  s32 anySlotUsed;  // 1 when any save slot holds a game: the main menu's first highlighted option
  s32 menuOpened;
  s32 promptDelay;  // frames before the prompt is created
};
// The flow creates task 20 with 156 bytes.
static_assert(sizeof(TitleMenuTask) <= kTitleMenuTaskSize);
static_assert(offsetof(TitleMenuTask, state) == sizeof(TaskRecord));

// Task 21's record.
struct TitlePromptTask {
  TaskRecord task;
  s32 blink;  // 0 to 30, then 0 again
};

// The title data block the flow loads (console address 0x8CF00000): the four logo models, their motions
// and the view record whose near and far planes the logo is drawn with.
namespace titleblock {
constexpr u32 kAddress = 0x20F00000u;
constexpr u32 kConsole = 0x8CF00000u;
constexpr u32 kModel0 = 0x04;   // four words
constexpr u32 kMotion0 = 0x14;  // four words
constexpr u32 kView = 0x24;
constexpr u32 kBytes = 0x28;
constexpr s32 kModels = 4;
}  // namespace titleblock

// The block's model n, motion n and view record; null when the word is null or names no record inside
// the console-memory image.
ObjectNode* titleBlockModel(s32 n);
const ZbMotion* titleBlockMotion(s32 n);
const ViewRecord* titleBlockView();

// The title sprites (texture 0 of the title's texture list): the small title and the prompt strip, one
// copy for the host's overlay and one for the prompt task.
SpriteSet* titleSmallSprite();
SpriteSet* titleOverlayPromptSprite();
SpriteSet* titlePromptSprite();

// Task 22: argument the flow's selection record.
void titleScreenInit(TaskRecord* task, s32 selection);
void titleScreenExec(TaskRecord* task);
void titleScreenDisplay(TaskRecord* task);
// The flow's creation entry: task 22 under the parent.
TaskRecord* titleScreenStart(TaskRecord* parent, s32* selection);

// Task 20 under the flow task: argument the first state (0 from the start, 4 ready for the menu).
TaskRecord* titleMenuCreate(s32 firstState);
void titleMenuInit(TaskRecord* task, s32 firstState);
void titleMenuExec(TaskRecord* task);
void titleMenuDisplay(TaskRecord* task);

void titlePromptExec(TaskRecord* task);
void titlePromptDisplay(TaskRecord* task);

// The main menu's result handler (user data the task 20 record): the logo fades out and ends, and by the
// code a new game in slot value (0), a game continued from slot value (1) or the practice (2).
void saveSlotLoad(void* title, s32 code, s32 value);

// The install call's part: the flow's creation entries of the logo screen, the picture sequence and the
// title, and the texture files of the three named on the flow's load rows.
void titleInstall(StagePlayServices& services);
