// The event scripts: the manager task 2390 that plays a stage's scripted scenes (its opening event, the
// events placement commands start, the announcement after the results) in event-camera mode. It loads an
// event's script file, runs its three command lists with the interpreter, waits where the script says,
// lets the player skip the scene and removes everything the event made when it ends.
//
// The script file is loaded data: every list walk and every pointer a command carries is checked against
// the loaded file and the console-memory image before it is followed.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "SRCGAME/framework/loader.h"
#include "SRCGAME/framework/task.h"

constexpr TaskId kTaskIdEventScripts = 2390;
constexpr TaskId kEventObjectIdFirst = 2392;
constexpr TaskId kEventObjectIdLast = 2542;
constexpr s32 kEventCount = 112;           // events 0..111
constexpr s32 kEventKindRequestSize = 23;  // one byte per enemy kind 0..22
// Where an event's files are read (console addresses).
constexpr u32 kEventScriptConsole = 0x8C900000u;
constexpr u32 kEventTextureConsole = 0x8CF00000u;
// The texture group kind of an event's textures.
constexpr s32 kEventTextureGroupKind = 13;

// EventRecordFlags: bits of EventRecord::flags.
enum EventRecordFlags : s32 {
  kEventOpensOnBlack = 0x01,     // drawing off until prepared; may begin over event mode and a held fade
  kEventBeginsOverFade = 0x02,   // may begin while the screen fade holds the screen
  kEventFlag04 = 0x04,           // nothing depends on it
  kEventKeepsLetterbox = 0x08,   // the bars stay at the end
  kEventSkippableAlways = 0x20,  // may be skipped whatever the scene's progress
};

// One row of the event record table.
struct EventRecord {
  s32 number;
  s32 flags;
  char name[52];
  s32 reference1;
  s32 reference2;
};
static_assert(sizeof(EventRecord) == 68 && offsetof(EventRecord, name) == 8 &&
              offsetof(EventRecord, reference1) == 60 && offsetof(EventRecord, reference2) == 64);

// One command of a list (20 bytes, little-endian). Parameters are integers or pointers into the file.
struct EventCommand {
  s32 type;
  s32 p1;
  s32 p2;
  s32 p3;
  s32 p4;
};
static_assert(sizeof(EventCommand) == 20 && offsetof(EventCommand, p1) == 4 && offsetof(EventCommand, p4) == 16);

// Command types the interpreter and the manager give a meaning of their own.
enum EventCommandType : s32 {
  kEventWait = 1,
  kEventWaitUntil = 2,
  kEventLanguageStop = 99,
  kEventEnd = 100,
};

// The script file's head as loaded at console address 0x8C900000: list 0 prepares the scene, list 1 plays
// it in event-camera mode, list 2 ends it (also when the scene is skipped). The words are console or image
// addresses.
struct EventScriptFile {
  u32 lists[3];
};
static_assert(sizeof(EventScriptFile) == 12);

// ManagerFlags: bits of EventScriptTask::managerFlags.
enum EventManagerFlags : s32 {
  kEventManagerHeld = 0x1,        // started by eventScriptStartFlagged: waits before its scene
  kEventManagerForResults = 0x2,  // kept through the result and game-over screens
};
// EndActions: bits of EventScriptTask::endActions.
enum EventEndActions : s32 {
  kEventEndPlacePlayer = 0x1,  // the player character stands where skater actor A stands
  kEventEndCameraShot = 0x2,   // the main camera takes the event camera's view
};

// Task 2390's record.
struct EventScriptTask {
  TaskRecord task;
  s32 state;       // 8..20 (0 before the first start)
  s32 savedState;  // to return to after a wait; -1 initially
  s32 event;
  float waitCounter;
  float clock;                    // frames since the scene list began
  s32 textureDestination;         // 0x8CF00000 once a texture list is set
  TextureGroupItem* textureList;  // set by command 86; null: no texture file
  EventCommand* command;          // the next command of the current list
  float waitLength;
  s32 endActions;    // EventEndActions
  s32 managerFlags;  // EventManagerFlags
  s32 skipCounter;   // frames spent in states 17 and 18
};
static_assert(offsetof(EventScriptTask, state) == 108 && offsetof(EventScriptTask, command) == 136 &&
              offsetof(EventScriptTask, skipCounter) == 152 && sizeof(EventScriptTask) == 156);

// The event record table: 1 and a copy of row n, or 0 (nothing written) for n outside 0..111.
s32 eventRecordGet(s32 n, EventRecord* row);

// Manager creation under the parent, unless task 2390 exists (then that one); null when it cannot be made.
TaskRecord* eventScriptTaskCreate(TaskRecord* parent);
void eventScriptInit(TaskRecord* task);
void eventScriptExec(TaskRecord* task);
void eventScriptDestroy(TaskRecord* task);
// Task 2390's record, null when no event runs.
EventScriptTask* eventScriptManager();

// Starts event n under the run (-1 re-chooses the scene's music and starts none); the manager task, null
// when none runs.
TaskRecord* eventScriptStart(s32 event);
// Starts event n held: it loads and prepares, then waits until eventScriptStart releases it.
TaskRecord* eventScriptStartFlagged(s32 event);
// The event announcing a new character after the results; its manager is kept through the result and
// game-over screens.
TaskRecord* eventScriptStartForResults(s32 event);
// 1 while an event script runs.
s32 eventScriptRunning();
// The event whose scene is playing, -1 when none.
s32 eventRunningNumber();
// Allows (1, at start) or forbids (0) event scripts to start.
void eventScriptEnable(s32 flag);
// The first free id of 2392..2542 for an event object, -1 when none.
TaskId eventScriptObjectId();
// The interpreter: runs commands from the given one and answers the command it stopped at (a wait, an end
// or a language stop that matched). Null in, null out.
EventCommand* eventScriptRun(EventCommand* command);

// Notes how many bytes of the script file lie loaded at console address 0x8C900000 (0: unknown, the
// image's end bounds the walk); the manager notes it when its load is done.
void eventScriptSetLoadedSize(u32 bytes);

// The pointer a command parameter names when the record of the given size lies wholly inside the console-
// memory image at the alignment (the word may be a console or an image address); else null, and the
// command does nothing.
const void* eventScriptPointer(s32 word, u32 bytes, u32 alignment = 4);
template <class T>
T* eventScriptRecord(s32 word) {
  return static_cast<T*>(const_cast<void*>(eventScriptPointer(word, sizeof(T))));
}
// A float parameter: the integer converted.
inline float eventParamFloat(s32 word) { return static_cast<float>(word); }

// Module state: the kind-request arrays (1 while kind k's data are requested and not yet present), both
// cleared when an event is prepared; the scene waits for array A, the texture load for array B.
extern u8 eventKindRequestA[kEventKindRequestSize];
extern u8 eventKindRequestB[kEventKindRequestSize];
// The text window of commands 20 to 23, null when none is current.
extern TaskRecord* eventCurrentTextWindow;
