// The demo events: the story cut-scenes played outside stages. A demo's data file, loaded to console
// address 0x8C800000, holds its cuts (a camera, a light and lit objects with their motions), its texture
// table and a timed command list. The runner task 2237 creates the player 2238, which plays the cuts one
// after another with their DJ voices, runs the commands (text windows, captions, voices, fades), lets the
// player skip, and hands the finished demo's id back to the game flow.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/framework/task.h"

struct ViewRecord;
struct MotionRecord;
struct ObjectNode;
struct TextureList;

constexpr TaskId kTaskIdDemoRunner = 2237;
constexpr TaskId kTaskIdDemoPlayer = 2238;
constexpr TaskId kDemoObjectIdFirst = 2237;
constexpr TaskId kDemoObjectIdLast = 2389;
constexpr s32 kDemoRunnerTaskSize = 112;
// The demo a new game started from the attract loop plays.
constexpr s32 kDemoAttract = 29;

// Where the demo's data file lies (console address 0x8C800000).
constexpr u32 kDemoDataConsole = 0x8C800000u;
constexpr u32 kDemoDataAddress = 0x20800000u;

// The records of the data file. Its stored pointers are console addresses that the read has turned into
// pointers into the image; every one is checked against the image before it is followed.
struct EventDemoCommand;

struct DemoEventScript {
  EventDemoCommand* commands;  // ended by a command of type 16
};

struct DemoEventTexturePair;

struct DemoEventHeader {
  DemoEventScript* script;
  struct DemoEventCut** cuts;      // ended by a null pointer
  DemoEventTexturePair* textures;  // ended by a null first word
};
static_assert(sizeof(DemoEventHeader) == 12);

enum : s32 { kDemoCameraLoop = 0x1 };

struct DemoEventCamera {
  ViewRecord* view;
  MotionRecord* motion;  // null: the view is held
  s32 flags;
};
static_assert(sizeof(DemoEventCamera) == 12);

struct DemoEventLightA {
  Vector3 direction;
  float intensity;
  float ambient;
  u8 blue, green, red;
  u8 unused;
};
static_assert(sizeof(DemoEventLightA) == 24 && offsetof(DemoEventLightA, blue) == 20);

// The Tiny-mode form.
struct DemoEventLightB {
  Vector3 direction;
  float intensity;
  float ambient;
  u32 colour1;  // ARGB
  u32 colour2;
};
static_assert(sizeof(DemoEventLightB) == 28 && offsetof(DemoEventLightB, colour1) == 20);

struct DemoEventLight {
  DemoEventLightA* a;
  DemoEventLightB* b;
};
static_assert(sizeof(DemoEventLight) == 8);

enum DemoObjectFlags : s32 {
  kDemoObjectEasy = 0x01,
  kDemoObjectTiny = 0x02,
  kDemoObjectShadow = 0x08,
  kDemoObjectLoop = 0x10,
  kDemoObjectSimple = 0x20,
  kDemoObjectGraffiti700 = 0x40,
  kDemoObjectGraffiti701 = 0x80,
  kDemoObjectGraffiti702 = 0x100,
};

struct DemoEventObject {
  ObjectNode* tree;
  MotionRecord* motion;   // null: drawn as it stands
  TextureList* textures;  // null: the current list stays
  s32 flags;
};
static_assert(sizeof(DemoEventObject) == 16);

struct DemoEventCut {
  DemoEventCamera* camera;
  DemoEventLight* light;
  DemoEventObject** objects;  // ended by a null pointer
};
static_assert(sizeof(DemoEventCut) == 12);

enum DemoCommandType : s32 {
  kDemoCommandWindowAt = 1,
  kDemoCommandWindowCentred = 2,
  kDemoCommandWindowDelete = 3,
  kDemoCommandCaption = 4,
  kDemoCommandCaptionLanguage0 = 5,  // 5..10: languages 0..5
  kDemoCommandCaptionLanguage5 = 10,
  kDemoCommandVoice = 13,
  kDemoCommandFadeIn = 14,
  kDemoCommandFadeOut = 15,
  kDemoCommandEnd = 16,
};

struct EventDemoCommand {
  s32 type;  // 1..16
  s32 cut;
  s32 frame;
  s32 p1, p2, p3, p4;
};
static_assert(sizeof(EventDemoCommand) == 28);
static_assert(offsetof(EventDemoCommand, cut) == 4 && offsetof(EventDemoCommand, frame) == 8 &&
              offsetof(EventDemoCommand, p1) == 12 && offsetof(EventDemoCommand, p2) == 16 &&
              offsetof(EventDemoCommand, p3) == 20 && offsetof(EventDemoCommand, p4) == 24);

// The player, task 2238.
struct EventDemoPlayer {
  TaskRecord task;
  s32 state;  // 0, 7, 9..15, 17
  s32 demo;
  s32 cut;
  float frame;  // within the cut
  s32 voicePending;
  s32 fadeOutStarted;
  s32 graffitiFlags;  // graffitiTexturesLoad bits
  DemoEventHeader* data;
};

// The cut player (an id of 2237..2389).
struct DemoCutPlayer {
  TaskRecord task;
  s32 state;  // 0 new, 1 idle, 2 playing, 3 finished
  float frame;
  DemoEventCut** cuts;
  DemoEventCut* current;
};

constexpr s32 kDemoCaptionTextBytes = 255;

// A caption (an id of 2237..2389).
struct DemoCaption {
  TaskRecord task;
  s32 state;  // 0 new, 1 idle, 2 shown, 6 ending
  float depth;
  char text[kDemoCaptionTextBytes];
  float framesLeft;
  float duration;
  u32 colour;  // ARGB, white; the alpha animated
};

// Makes n the current demo and starts its load (task 7 under the game-flow task 6, script (15, n)).
void eventDemoLoad(s32 n);
// Creates the runner 2237 under the parent.
TaskRecord* eventDemoStart(TaskRecord* parent);
// Picks the demo that follows from the flow's previous mode and the story progress, requests the mode that
// follows it and starts its load: 1; 0 when there is none (nothing loaded).
s32 eventDemoChoose();
// The demo that eventDemoChoose takes for a progress value with the save record's cleared flags and
// chapter byte; -1 none.
s32 eventDemoForProgress(s32 progress, const u8* cleared, s32 chapter);
// A caption under the player, shown only when language is the current language word.
void eventDemoCaption(float x, float y, const char* text, s32 frames, s32 language);
// Runs every command of the array (up to type 16) whose cut is `cut` and whose frame f has
// frame - 1 < f <= frame.
void eventDemoScript(const EventDemoCommand* commands, s32 cut, float frame);
// The first free id of 2237..2389; -1 when all are taken.
TaskId eventDemoObjectId();
// The word set when the player skipped a demo; the flow reads and clears it.
s32* eventDemoSkipped();

// The cut player's rule: the cut is finished at frame f when its camera motion (if any) and every
// object motion have run f >= their frame count + 14 (a null cut is finished at once).
bool demoCutFinishedAt(const DemoEventCut* cut, float f);
// The smallest k >= 0 at which the cut is finished at frame + k.
s32 demoCutFramesLeft(const DemoEventCut* cut, float frame);
// The camera's sample frame: as it stands below count - 1, then looped or held at count - 1.
float demoEventSampleFrame(float frame, u32 count, bool loop);
// The cut player's task while it lives (null otherwise).
DemoCutPlayer* demoCutPlayer();
// The demo's text window while it lives (null otherwise).
TaskRecord* demoEventWindow();
// The module's words back to their start (tests).
void demoEventReset();

void eventDemoRunnerExec(TaskRecord* task);
void eventDemoPlayerInit(TaskRecord* task);
void eventDemoPlayerExec(TaskRecord* task);
void eventDemoPlayerDestroy(TaskRecord* task);
void demoCutPlayerExec(TaskRecord* task);
void demoCutPlayerDisplay(TaskRecord* task);
void demoCaptionExec(TaskRecord* task);
void demoCaptionDisplay(TaskRecord* task);
