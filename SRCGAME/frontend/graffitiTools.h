// The graffiti tools host, screen 6 of the hideout (the graffiti studio), task 547: the studio's top menu
// and size menu, the canvas textures, and the tool screens (editor, name entry, export, cell picker) as its
// children, switched on and off by its screen number. It keeps the pad state the tool screens read (held
// direction repeat timers, its own stick copy), through the calls below.
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"

struct TextureList;

constexpr TaskId kTaskIdGraffitiTools = 547;

// The host's screens.
enum : s32 {
  kToolsScreenTopMenu = 0,
  kToolsScreenPicker = 1,
  kToolsScreenSizeMenu = 2,
  kToolsScreenLettering = 3,
  kToolsScreenExportLettering = 4,
  kToolsScreenEditor = 5,
  kToolsScreenExportEditor = 6,
  kToolsScreenLeave = 7,
};

struct GraffitiToolsRecord;
using GraffitiToolsDisplay = void (*)(GraffitiToolsRecord* host);

struct GraffitiToolsRecord {
  TaskRecord task;
  s32 state;            // 0 fade-in, 1 fading in, 2 run, 3 fading out, 4 leave
  s32 menuCursor;       // 0 or 1 on the top menu
  s32 sizeCursor;       // 0 to 2 on the size menu
  TextureList* canvas;  // the four canvas textures, or null
  s32 size;             // 0 small, 1 large, 2 extra large
  s32 guide;            // 1 while the guide rectangle is shown
  s32 screen;           // 0 to 7
  float repeat[4];      // held left, right, up, down
  s32 stickX, stickY;
  s32 previousStickX, previousStickY;
  GraffitiToolsDisplay display;
};

// The host's fade task.
extern TaskRecord* graffitiToolsFadeTask;

// Task 547 under the parent.
TaskRecord* graffitiToolsCreate(TaskRecord* parent);
// The host's record; null while task 547 does not exist.
GraffitiToolsRecord* graffitiTools();
void graffitiToolsExec(TaskRecord* task);

// Each of these answers 0 (or null) and does nothing without the host.
// Stores the screen (0 to 7); the host task.
TaskRecord* graffitiToolsSetScreen(s32 screen);
// 1 when the direction's (0x10 up, 0x20 down, 0x40 left, 0x80 right) repeat timer is 15 or more.
s32 graffitiToolsRepeat(u32 direction);
// The mask's stick directions that crossed ±63.5 of the host's stick copy this frame (0x80 right, 0x40
// left, 0x20 down, 0x10 up).
s32 graffitiToolsStickFlags(u32 mask);
// The guide button: the left trigger held.
constexpr u32 kToolsGuideButton = 0x20000;
// At the small size, the guide button held while start is pressed shows the guide until a new canvas.
void graffitiToolsCheckGuide();
void graffitiToolsDrawGuide();
// The studio's message panel: up to six lines (null entries skipped) and 0 (no buttons), 3 (one button),
// 1 or 2 (two buttons, the left or right highlighted) or any other value (two buttons, the highlight at
// (x, y)).
constexpr s32 kToolsPanelLines = 6;
void graffitiToolsPanel(float x, float y, const char* const* lines, s32 answers);

// Pointer input. A point hits a rectangle with its edges included; the first list with a hit gives its id.
struct ToolsHitRect {
  float x, y, width, height;
};
struct ToolsHitList {
  s32 count;
  const ToolsHitRect* rects;
};
struct ToolsHitEntry {
  s32 id;
  s32 offset;  // carried with the id, not read by the test
  const ToolsHitList* list;
};
s32 graffitiToolsHitTest(const ToolsHitEntry* entries, s32 count, float x, float y);
// The pointer's state: the id under it, -1 for none.
extern s32 graffitiToolsPointerId;
// One pointer event in the game's 640 x 480 screen: a press stores the id hit and injects confirm into the
// next pad read; a move onto another id stores it and plays menu sound 0.
void graffitiToolsPointer(const ToolsHitEntry* entries, s32 count, float x, float y, bool press);
// What the platform would hand the host's pointer routine: a point of the 1280 x 720 layout.
struct ToolsPointerEvent {
  float x, y;
  s32 press;
};
void graffitiToolsPointerRoutine(void* event);
