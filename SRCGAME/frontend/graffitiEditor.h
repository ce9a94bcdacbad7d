// The graffiti editor, task 549: the painting screen of the graffiti tools, and the canvas sizes the tools
// share.
#pragma once

#include <array>
#include <cstddef>

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/frontend/texelPaint.h"

constexpr TaskId kTaskIdGraffitiEditor = 549;

// One row per canvas size: 0 small, 1 large, 2 extra large.
struct GraffitiSize {
  s32 textureWidth, textureHeight;  // texels of every canvas slot
  s32 canvasWidth, canvasHeight;    // on the 640 x 480 screen at zoom 1
  float canvasLeft, canvasTop;
};
constexpr s32 kGraffitiSizes = 3;
extern const GraffitiSize graffitiSizeTable[kGraffitiSizes];

// The four slots of the canvas texture list and what each holds.
constexpr s32 kGraffitiSlotLayer0 = 0;     // paint layer 0, the back layer
constexpr s32 kGraffitiSlotLayer1 = 1;     // paint layer 1, the front layer
constexpr s32 kGraffitiSlotWork = 2;       // the stroke being painted, or the working copy of a layer being erased
constexpr s32 kGraffitiSlotLettering = 3;  // the lettering layer, rendered by the name entry
constexpr s32 kGraffitiSlots = 4;

// 2D depth of each slot (-1 front, -65535 back); 0.0 marks the work slot, which is not a picture layer of its
// own.
extern const float graffitiSlotDepth[kGraffitiSlots];

TaskRecord* graffitiEditorCreate(TaskRecord* parent);
// Back to painting after the lettering screen.
void graffitiEditorReset();
// The editor's active word (the host switches the editor on and off through it); null without task 549.
s32* graffitiEditorActive();

struct TextureList;
struct SoundEffectTaskRecord;

// Zoom factors by zoom index.
constexpr s32 kGraffitiZooms = 3;
extern const float graffitiZoomTable[kGraffitiZooms];

// The 125-colour palette: ARGB, alpha 0xFF, each component 0x10 + 0x38 k (k = n / 25 red, n mod 25 / 5
// green, n mod 5 blue). The five greys are palette colours 124, 93, 62, 31 and 0.
constexpr s32 kGraffitiPaletteColours = 125;
constexpr u32 graffitiPaletteColour(s32 n) {
  const u32 r = 0x10u + 0x38u * u32(n / 25), g = 0x10u + 0x38u * u32(n % 25 / 5), b = 0x10u + 0x38u * u32(n % 5);
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// The dither masks of a dab's outer, middle and inner pass, by strength 0 to 3.
constexpr s32 kGraffitiStrengths = 4;
extern const u16 graffitiStrokeMask[kGraffitiStrengths][3];

// The editor's menu items.
enum : s32 {
  kGraffitiItemPaint = 0,
  kGraffitiItemErase = 1,
  kGraffitiItemClear = 2,
  kGraffitiItemZoom = 3,
  kGraffitiItemLayer = 4,
  kGraffitiItemLettering = 5,
  kGraffitiItemExport = 6,
  kGraffitiItemPaletteFirst = 7,    // palette colour item - 7, 25 a row, 5 rows
  kGraffitiItemGreyFirst = 132,     // palette colour 4216 - 31 x item, one a palette row
  kGraffitiItemZoomFirst = 137,     // zoom index item - 137
  kGraffitiItemClearConfirm = 140,  // the clear confirmation's clear
  kGraffitiItemClearKeep = 141,     // and its keep
  kGraffitiItems = 142,
};
// How the menu cursor of an item is drawn: 0 not at all (the layer button is highlighted instead), 1 to 3
// a cursor set placed at an offset of its own layout, 4 the swatch outline and 5 the zoom box at screen
// coordinates.
struct GraffitiMenuItem {
  s32 cursorKind;
  float x, y;
};
extern const std::array<GraffitiMenuItem, kGraffitiItems> graffitiMenuItemTable;
// The palette colour of a colour or grey item; -1 for the other items.
s32 graffitiItemPaletteColour(s32 item);

// The editor's sprite sets: offsets in the graffiti tools' resource block.
namespace editorblock {
constexpr u32 kBack = 0x014;
constexpr u32 kDialogFrame = 0x018;
constexpr u32 kMenuFrame = 0x030;
constexpr u32 kHelp = 0x034;
constexpr u32 kCursorSmall = 0x064;
constexpr u32 kCursorButton = 0x068;
constexpr u32 kCursorWide = 0x06C;
constexpr u32 kToolBarMenu = 0x0C0;
constexpr u32 kToolBar = 0x0C4;
constexpr u32 kLayer0Menu = 0x0C8;
constexpr u32 kLayer0 = 0x0CC;
constexpr u32 kLayer0Selected = 0x0D0;
constexpr u32 kLayer1Menu = 0x0D4;
constexpr u32 kLayer1 = 0x0D8;
constexpr u32 kLayer1Selected = 0x0DC;
constexpr u32 kMenuPanel = 0x0E0;
constexpr u32 kBrushPaint = 0x0E8;
constexpr u32 kBrushErase = 0x0EC;
constexpr u32 kClearDialog = 0x0F0;
constexpr u32 kZoomButtons = 0x0F4;
constexpr u32 kZoomDialog = 0x0F8;
}  // namespace editorblock

// The editor's modes.
enum : s32 {
  kGraffitiModeMenu = 0,
  kGraffitiModePaint = 1,
  kGraffitiModeErase = 2,
  kGraffitiModeClear = 3,
  kGraffitiModeZoom = 4,
  kGraffitiModeExit = 5,
};
// Pen actions.
enum : s32 {
  kGraffitiPenNone = 1,
  kGraffitiPenPaint = 2,
  kGraffitiPenDiscard = 3,
  kGraffitiPenErase = 4,
};

struct GraffitiBrushSample {
  float x, y;  // in texels of the canvas
  float radius;
  u32 colour;    // ARGB
  s32 strength;  // 0 to 3
};
static_assert(sizeof(GraffitiBrushSample) == 20);

struct GraffitiEditorRecord {
  TaskRecord task;
  s32 mode;
  s32 returnMode;  // restored when the exit dialog is cancelled
  TextureList* textureList;
  s32 sizeIndex;
  s32 currentLayer;  // the layer the player has chosen
  s32 workLayer;     // the layer the work slot belongs to
  float cursorX, cursorY;
  float cursorSpeed;
  s32 penAction;
  GraffitiBrushSample brush;
  GraffitiBrushSample previous;
  u32 sampleCount;  // 0 pen up, 1 first frame of a stroke, 2 the stroke goes on
  u32 colour;
  s32 zoomIndex;
  s32 menuItem;
  s32 cursorKind;
  float cursorScreenX, cursorScreenY;
  s32 dialogChoice;  // 0 leave, 1 stay
  s32 lastColourItem;
  float blinkTimer;  // 0 to 29
  s32 active;
  SoundEffectTaskRecord* spraySound;
};
static_assert(offsetof(GraffitiEditorRecord, mode) == sizeof(TaskRecord));

// The editor's record; null while task 549 does not exist.
GraffitiEditorRecord* graffitiEditor();
void graffitiEditorInit(TaskRecord* task);
void graffitiEditorDestroy(TaskRecord* task);
void graffitiEditorExec(TaskRecord* task);
void graffitiEditorDisplay(TaskRecord* task);
// The brush in paint and erase modes: the stick moves the cursor, the triggers paint, Y takes the last
// stroke back.
void graffitiEditorBrush(GraffitiEditorRecord* e);
void graffitiEditorInput(GraffitiEditorRecord* e);
void graffitiEditorExitInput(GraffitiEditorRecord* e);
// Hands the work slot over to the current layer: the pending stroke (or the erased copy) goes to the work
// layer first.
void graffitiEditorRebind(GraffitiEditorRecord* e);
// After the mode has changed into or out of erase mode.
void graffitiEditorEraseToggle(GraffitiEditorRecord* e);
// The pending stroke frame drawn into the work slot, at the start of the display.
void graffitiEditorStroke(GraffitiEditorRecord* e);
// Its passes alone (three for painting, one for erasing) into the work slot, without merge or reload.
void graffitiEditorStrokePasses(GraffitiEditorRecord* e);
// The canvas centred on (320, 192) at the zoom, its frame and (with brush) the brush cursor; the layers
// are ordered as for the mode given.
void graffitiEditorCanvas(GraffitiEditorRecord* e, s32 layerMode, bool brush);
void graffitiEditorDrawMenu(GraffitiEditorRecord* e);

// Where the canvas view puts things: the displayed size, its top-left corner, the window of texels shown
// (left, top, right, bottom) and the brush cursor's offset from the corner.
struct GraffitiView {
  float width, height;
  float left, top;
  float windowLeft, windowTop, windowRight, windowBottom;
  float brushX, brushY;
};
GraffitiView graffitiEditorView(const GraffitiEditorRecord* e);

// The convex hull of the points, in order around it, collinear and repeated points dropped; its count
// (at most the points given).
s32 graffitiHull(const TexelPoint* points, s32 count, TexelPoint* hull);
