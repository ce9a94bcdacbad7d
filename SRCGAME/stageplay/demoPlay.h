// The demo play runner, task 27: recorded play behind the title (the attract variant) and during the
// ending. It walks the list of demo records that the flow loads into the console-memory image and makes
// one demo run (task 25) after another, each driven by the recorded input streams its record names. The
// ending variant also brings in three graffiti pictures, presents them through the caption panel and
// fades the screen out at its end. The graffiti image task (99) loads one design picture for it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "HOST/base/types.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/framework/ending.h"
#include "SRCGAME/framework/stagePlayServices.h"
#include "SRCGAME/framework/task.h"

constexpr TaskId kTaskIdDemoPlay = kTaskIdEndingPlay;  // 27, both variants
constexpr TaskId kTaskIdGraffitiImageLoad = 99;

// Where the flow leaves the demo records (console address 0x8CFE0000).
constexpr u32 kDemoRecordsAddress = 0x20FE0000u;
constexpr u32 kDemoRecordsConsole = 0x8CFE0000u;

// One demo record (the characters' DemoRecord): the four skaters' recorded input streams (null none; a
// first word 0 ends the list, 1 passes the record over in the ending), then a word the runner leaves to
// the skater camera (its shot list). The words are console addresses in the file; the read leaves them
// as pointers into the image.
static_assert(sizeof(DemoRecord) == 20);
static_assert(offsetof(DemoRecord, streams) == 0 && offsetof(DemoRecord, streams[1]) == 4 &&
              offsetof(DemoRecord, streams[2]) == 8 && offsetof(DemoRecord, streams[3]) == 12 &&
              offsetof(DemoRecord, shotList) == 16);
constexpr uintptr_t kDemoListEnd = 0;
constexpr uintptr_t kDemoRecordSkipped = 1;  // ending variant only

// One caption of the ending, in the stage-play block from the pointer at word 0x1E8.
struct CaptionItem {
  s32 type;   // 0..3 a caption on that side; 4 wait for the panel; 5 switch the slot; -1 the end
  s32 frame;  // types 0..3: the frame it shows from; type 5: the new slot (0 or 1)
  s32 value;  // types 0..3: frames the panel holds
};
static_assert(sizeof(CaptionItem) == 12);
enum : s32 {
  kCaptionItemEnd = -1,
  kCaptionItemLastSide = 3,
  kCaptionItemWait = 4,
  kCaptionItemSlot = 5,
};

struct DemoPlayTask {
  TaskRecord task;
  const DemoRecord* record;  // the current demo record
  s32* runArgument;          // the flow's selection record, handed to every run
  s32 state;                 // ending: 0..3
  s32 frames;                // ending: frames since creation
  s32 slot;                  // ending: graffiti texture slot in use, 0 or 1
  s32 slotCount[2];          // ending: captions shown with each slot's current picture
  s32 design;                // ending: the next design to load
  s32 step;                  // ending: caption step 0..2
  const CaptionItem* item;   // ending: the next caption item
};
// The flow and the title create task 27 with 164 bytes.
static_assert(sizeof(DemoPlayTask) <= kEndingPlayTaskSize);
static_assert(offsetof(DemoPlayTask, record) == sizeof(TaskRecord));

struct GraffitiImageTask {
  TaskRecord task;
  s32 state;
  TaskId loader;  // the picture loader's task id
  s32 classSlot;  // 0..2: graffiti class 4, 5 or 6
  s32 design;
};

// The ending's constants.
constexpr s32 kEndingFadeFrame = 9150;
constexpr u32 kEndingFadeColour = 0xFF000000u;
constexpr float kEndingFadeSpeed = 0.033333335f;
constexpr s32 kCaptionsPerPicture = 2;
constexpr s32 kEndingThirdDesign = 19;

// The record from this one on that makes the next run: records of 1 (in the ending) and records whose
// first word names no stream in the image (reported) are passed over. Null when the list ends, at its 0 or,
// reported, where the next record would leave the image.
const DemoRecord* demoListNext(const DemoRecord* record, bool ending);

// The attract variant (created by the title under its task, flags 0x08).
void demoPlayInit(TaskRecord* task, s32 argument);
void demoPlayExec(TaskRecord* task);
// Switches drawing on, whether or not the list had ended.
void demoPlayDestroy(TaskRecord* task);

// The ending variant (created by the flow's ending state).
void endingPlayInit(TaskRecord* task, s32 argument);
void endingPlayExec(TaskRecord* task);
void endingCaptionStep(DemoPlayTask* play);
void endingPlayDestroy(TaskRecord* task);

// Task 99 under the parent: argument = class slot << 16 | design.
TaskRecord* graffitiImageStart(TaskRecord* parent, s32 classSlot, s32 design);
void graffitiImageInit(TaskRecord* task, s32 argument);
void graffitiImageExec(TaskRecord* task);

// The record task 27 points to, as the skaters and their camera read it; null without task 27 or when the
// record does not lie in the image.
DemoRecord* demoPlayRecord();
