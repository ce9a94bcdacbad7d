/*
 * Runs the controls of a layered paint canvas: a menu steered with the pad and a brush steered
 * with the stick and triggers. Each frame exec takes the canvas and its size from the tools host,
 * then the current mode picks the brush, the menu input or the exit question. Paint and erasing go
 * to a separate work slot, so a change of layer, or into or out of erase mode, has to go with
 * graffitiEditorRebind or graffitiEditorEraseToggle, which bring that slot back into workLayer and
 * then set workLayer to currentLayer. No input is read until the host sets active.
 */
#include "SRCGAME/frontend/graffitiEditor.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "KAPPO/kpMatrix.h"
#include "SRCGAME/framework/padState.h"
#include "SRCGAME/framework/rtt.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/frontend/graffitiTools.h"
#include "SRCGAME/frontend/hideout.h"

// Every size is centred on (320, 192), for example 192 + 256 / 2 = 320 for the large one, so a new
// width or height needs a new left or top as well.
const GraffitiSize graffitiSizeTable[kGraffitiSizes] = {
    {128, 128, 128, 128, 256.0f, 128.0f},
    {256, 128, 256, 128, 192.0f, 128.0f},
    {512, 128, 512, 128, 64.0f, 128.0f},
};

// From front to back this puts layer 1 at -4, the lettering at -10 and layer 0 at -100, so the
// lettering lies between the two paint layers.
const float graffitiSlotDepth[kGraffitiSlots] = {-100.0f, -4.0f, 0.0f, -10.0f};

const float graffitiZoomTable[kGraffitiZooms] = {1.0f, 2.0f, 4.0f};

const u16 graffitiStrokeMask[kGraffitiStrengths][3] = {
    {0x8020, 0xA0A0, 0xA5A5},
    {0xA0A0, 0xA5A5, 0xFFFF},
    {0xA5A5, 0xA5A5, 0xFFFF},
    {0xA5A5, 0xFFFF, 0xFFFF},
};

namespace {

constexpr std::array<GraffitiMenuItem, kGraffitiItems> MenuItems() {
  std::array<GraffitiMenuItem, kGraffitiItems> t{};
  t[kGraffitiItemPaint] = {2, -432, 0};
  t[kGraffitiItemErase] = {2, -365, 0};
  t[kGraffitiItemClear] = {2, -298, 0};
  t[kGraffitiItemZoom] = {2, -231, 0};
  t[kGraffitiItemLayer] = {0, 0, 0};
  t[kGraffitiItemLettering] = {3, 0, 0};
  t[kGraffitiItemExport] = {2, 67, 0};
  // Swatches are 13 apart, 25 to a row: colour 27 lands at x = 64 + 2 * 13 = 90, y = 376 + 13 =
  // 389. The greys at x 389 = 64 + 25 * 13 form a 26th column on the same rows.
  for (s32 n = 0; n < kGraffitiPaletteColours; ++n)
    t[size_t(kGraffitiItemPaletteFirst + n)] = {4, float(64 + n % 25 * 13), float(376 + n / 25 * 13)};
  for (s32 k = 0; k < 5; ++k) t[size_t(kGraffitiItemGreyFirst + k)] = {4, 389, float(376 + k * 13)};
  for (s32 k = 0; k < kGraffitiZooms; ++k) t[size_t(kGraffitiItemZoomFirst + k)] = {5, float(228 + k * 60), 388};
  t[kGraffitiItemClearConfirm] = {2, -239, 78};
  t[kGraffitiItemClearKeep] = {2, -127, 78};
  return t;
}

constexpr u32 kPadBack = 0x2, kPadConfirm = 0x4, kPadUp = 0x10, kPadDown = 0x20, kPadLeft = 0x40, kPadRight = 0x80;
constexpr u32 kPadY = 0x200, kPadX = 0x400;
constexpr float kCursorSpeed = 6.0f;

GraffitiEditorRecord* Editor(TaskRecord* task) { return reinterpret_cast<GraffitiEditorRecord*>(task); }

void MenuSound(s32 n) { soundPlayEffect(1, nullptr, 0, 0, n, -1); }

bool IsPalette(s32 item) { return item >= kGraffitiItemPaletteFirst && item < kGraffitiItemGreyFirst; }
bool IsGrey(s32 item) { return item >= kGraffitiItemGreyFirst && item < kGraffitiItemZoomFirst; }

// The spray sound only while it is still one of the live sound-effect tasks: its parent may have been
// deleted before the editor.
void KillSpray(GraffitiEditorRecord* e) {
  if (e->spraySound == nullptr) return;
  // Only the address is compared with the live tasks, so a record that is already gone is not
  // read. The pointer is cleared either way, which lets the next stroke start a new sound.
  for (TaskId id = kTaskIdSoundEffectFirst; id <= kTaskIdSoundEffectLast; ++id)
    if (taskGet(id) == &e->spraySound->task) {
      taskKill(&e->spraySound->task);
      break;
    }
  e->spraySound = nullptr;
}

// The guard for everything that indexes graffitiSizeTable by sizeIndex or touches the slots; Merge
// and Copy rely on their callers having passed it.
bool Canvas(const GraffitiEditorRecord* e) {
  return e->textureList != nullptr && e->sizeIndex >= 0 && e->sizeIndex < kGraffitiSizes;
}

// Every copy and merge covers the whole canvas.
void Merge(GraffitiEditorRecord* e, s32 to, s32 from) {
  const GraffitiSize& s = graffitiSizeTable[e->sizeIndex];
  texelMergeRect(e->textureList, to, e->textureList, from, 0, 0, float(s.textureWidth), float(s.textureHeight));
  texelReloadSlot(e->textureList, to);
}
void Copy(GraffitiEditorRecord* e, s32 to, s32 from) {
  const GraffitiSize& s = graffitiSizeTable[e->sizeIndex];
  texelCopyRect(e->textureList, to, e->textureList, from, 0, 0, float(s.textureWidth), float(s.textureHeight));
  texelReloadSlot(e->textureList, to);
}

// Left, right, up and down on the menu items; the new item, or the item itself when it does not move.
s32 StepLeft(GraffitiEditorRecord* e, s32 item) {
  // Outside menu mode the tool bar does not move, so Erase stays the chosen item for as long as
  // erasing lasts.
  if (item >= kGraffitiItemErase && item <= kGraffitiItemExport) return e->mode == kGraffitiModeMenu ? item - 1 : item;
  if (IsPalette(item)) {
    const s32 n = item - kGraffitiItemPaletteFirst;
    // Rows wrap through the grey column: from item 32 (n = 25, start of the second row) left goes
    // to grey 133, and left again to item 7 + 25 + 24 = 56, the end of that row.
    return n % 25 == 0 ? kGraffitiItemGreyFirst + n / 25 : item - 1;
  }
  if (IsGrey(item)) return kGraffitiItemPaletteFirst + (item - kGraffitiItemGreyFirst) * 25 + 24;
  if (item == kGraffitiItemZoomFirst + 1 || item == kGraffitiItemZoomFirst + 2) {
    // The zoom takes effect with the step itself; confirm and back merely close the zoom choice
    // and keep it.
    e->zoomIndex = item - 1 - kGraffitiItemZoomFirst;
    return item - 1;
  }
  if (item == kGraffitiItemClearKeep) return kGraffitiItemClearConfirm;
  return item;
}
s32 StepRight(GraffitiEditorRecord* e, s32 item) {
  if (item >= kGraffitiItemPaint && item <= kGraffitiItemLettering)
    return e->mode == kGraffitiModeMenu ? item + 1 : item;
  if (IsPalette(item)) {
    const s32 n = item - kGraffitiItemPaletteFirst;
    return n % 25 == 24 ? kGraffitiItemGreyFirst + n / 25 : item + 1;
  }
  if (IsGrey(item)) return kGraffitiItemPaletteFirst + (item - kGraffitiItemGreyFirst) * 25;
  if (item == kGraffitiItemZoomFirst || item == kGraffitiItemZoomFirst + 1) {
    e->zoomIndex = item + 1 - kGraffitiItemZoomFirst;
    return item + 1;
  }
  if (item == kGraffitiItemClearConfirm) return kGraffitiItemClearKeep;
  return item;
}
// Wraps within a column: item 10 in the top row goes to 110 in the bottom row. Items outside the
// colour grid stay where they are.
s32 StepUp(s32 item) {
  if (IsPalette(item)) return item - kGraffitiItemPaletteFirst < 25 ? item + 100 : item - 25;
  if (IsGrey(item)) return item == kGraffitiItemGreyFirst ? kGraffitiItemGreyFirst + 4 : item - 1;
  return item;
}
s32 StepDown(s32 item) {
  if (IsPalette(item)) return item - kGraffitiItemPaletteFirst >= 100 ? item - 100 : item + 25;
  if (IsGrey(item)) return item == kGraffitiItemGreyFirst + 4 ? kGraffitiItemGreyFirst : item + 1;
  return item;
}

void Move(GraffitiEditorRecord* e, s32 item) {
  if (item == e->menuItem) return;
  e->menuItem = item;
  MenuSound(0);
}

// Step 7 of the input: the cursor from the item; a colour item is also the colour.
void PlaceCursor(GraffitiEditorRecord* e) {
  if (e->menuItem < 0 || e->menuItem >= kGraffitiItems) return;
  const GraffitiMenuItem& m = graffitiMenuItemTable[size_t(e->menuItem)];
  e->cursorKind = m.cursorKind;
  e->cursorScreenX = m.x;
  e->cursorScreenY = m.y;
  // Resting on a swatch is enough to pick its colour, without a confirm. lastColourItem brings the
  // cursor back to it when painting is next chosen.
  const s32 colour = graffitiItemPaletteColour(e->menuItem);
  if (colour >= 0) {
    e->lastColourItem = e->menuItem;
    e->colour = graffitiPaletteColour(colour);
  }
}

// Step 5 of the input: A on the item; true when the input ends for this frame.
bool Confirm(GraffitiEditorRecord* e) {
  const s32 item = e->menuItem;
  switch (item) {
    case kGraffitiItemPaint:
      e->mode = kGraffitiModePaint;
      e->menuItem = e->lastColourItem;
      MenuSound(1);
      return true;
    case kGraffitiItemErase:
      // The item is still Erase while erasing, so a second confirm ends it. The mode is set before
      // the toggle in both branches because the toggle reads it to choose its direction.
      if (e->mode == kGraffitiModeErase) {
        e->mode = kGraffitiModeMenu;
        graffitiEditorEraseToggle(e);
      } else {
        e->mode = kGraffitiModeErase;
        graffitiEditorEraseToggle(e);
        MenuSound(1);
      }
      return true;
    case kGraffitiItemClear:
      e->mode = kGraffitiModeClear;
      e->menuItem = kGraffitiItemClearKeep;
      MenuSound(1);
      return true;
    case kGraffitiItemZoom:
      e->mode = kGraffitiModeZoom;
      e->menuItem = kGraffitiItemZoomFirst + e->zoomIndex;
      MenuSound(1);
      return true;
    case kGraffitiItemLayer:
      // currentLayer changes first: the rebind still stores the pending paint in the old workLayer
      // and only then adopts the new one.
      e->currentLayer = 1 - e->currentLayer;
      graffitiEditorRebind(e);
      MenuSound(1);
      return true;
    case kGraffitiItemLettering:
      e->zoomIndex = 0;
      graffitiToolsSetScreen(kToolsScreenLettering);
      MenuSound(1);
      return true;
    case kGraffitiItemExport:
      e->zoomIndex = 0;
      graffitiToolsSetScreen(kToolsScreenExportEditor);
      soundPlayEffect(2, nullptr, 0, 1, 4, -1);
      return true;
    case kGraffitiItemClearConfirm:
      textureClearNum(e->textureList, e->currentLayer);
      // The work slot has to be emptied too, or paint left in it would be merged onto the cleared
      // layer at the next hand-over.
      textureClearNum(e->textureList, kGraffitiSlotWork);
      e->mode = kGraffitiModeMenu;
      e->menuItem = kGraffitiItemClear;
      return true;
    case kGraffitiItemClearKeep:
      e->mode = kGraffitiModeMenu;
      e->menuItem = kGraffitiItemClear;
      return true;
    default: break;
  }
  // Covers the greys as well, since their items directly follow the palette. Choosing a colour
  // while painting commits the stroke and returns to the tool bar.
  if (item >= kGraffitiItemPaletteFirst && item < kGraffitiItemZoomFirst) {
    graffitiEditorRebind(e);
    e->mode = kGraffitiModeMenu;
    e->menuItem = kGraffitiItemPaint;
  } else if (item >= kGraffitiItemZoomFirst && item < kGraffitiItemClearConfirm) {
    e->mode = kGraffitiModeMenu;
    e->menuItem = kGraffitiItemZoom;
  }
  // False lets graffitiEditorInput place the cursor on the new item in this same frame; the cases
  // that return true leave it until the next input.
  return false;
}

void Back(GraffitiEditorRecord* e) {
  switch (e->mode) {
    case kGraffitiModeMenu:
      e->returnMode = kGraffitiModeMenu;
      e->mode = kGraffitiModeExit;
      // The question opens on stay, so a confirm pressed by accident does not leave the editor.
      e->dialogChoice = 1;
      MenuSound(3);
      break;
    case kGraffitiModePaint:
      graffitiEditorRebind(e);
      e->mode = kGraffitiModeMenu;
      e->menuItem = kGraffitiItemPaint;
      break;
    case kGraffitiModeErase:
      e->mode = kGraffitiModeMenu;
      graffitiEditorEraseToggle(e);
      break;
    case kGraffitiModeClear:
      e->mode = kGraffitiModeMenu;
      e->menuItem = kGraffitiItemClear;
      break;
    case kGraffitiModeZoom:
      e->mode = kGraffitiModeMenu;
      e->menuItem = kGraffitiItemZoom;
      break;
    default: break;
  }
}

}  // namespace

const std::array<GraffitiMenuItem, kGraffitiItems> graffitiMenuItemTable = MenuItems();

s32 graffitiItemPaletteColour(s32 item) {
  if (IsPalette(item)) return item - kGraffitiItemPaletteFirst;
  // Neighbouring greys are 25 + 5 + 1 = 31 colours apart, one step in each component: item 132
  // gives 4216 - 4092 = 124 and item 136 gives 0.
  if (IsGrey(item)) return 4216 - 31 * item;
  return -1;
}

GraffitiEditorRecord* graffitiEditor() { return Editor(taskGet(kTaskIdGraffitiEditor)); }

TaskRecord* graffitiEditorCreate(TaskRecord* parent) {
  return taskCreate(parent, graffitiEditorExec, graffitiEditorDisplay, graffitiEditorInit, graffitiEditorDestroy,
                    sizeof(GraffitiEditorRecord), kTaskIdGraffitiEditor, 0);
}

void graffitiEditorInit(TaskRecord* task) {
  GraffitiEditorRecord* e = Editor(task);
  e->mode = kGraffitiModeMenu;
  e->currentLayer = e->workLayer = 0;
  e->penAction = 0;
  e->menuItem = kGraffitiItemPaint;
  e->active = 0;
  e->sampleCount = 0;
  // Matches the colour set below, which is palette colour 0.
  e->lastColourItem = kGraffitiItemPaletteFirst;
  e->colour = 0xFF101010u;
  e->zoomIndex = 0;
  e->blinkTimer = 0.0f;
  e->spraySound = nullptr;
  e->cursorX = 320.0f;
  e->cursorY = 192.0f;
  e->cursorSpeed = kCursorSpeed;
}

void graffitiEditorDestroy(TaskRecord* task) { KillSpray(Editor(task)); }

void graffitiEditorReset() {
  if (GraffitiEditorRecord* e = graffitiEditor()) {
    e->mode = kGraffitiModeMenu;
    e->menuItem = kGraffitiItemPaint;
  }
}

// The pointer leads into the task's record, so it must not be kept beyond the life of task 549.
s32* graffitiEditorActive() {
  GraffitiEditorRecord* e = graffitiEditor();
  return e != nullptr ? &e->active : nullptr;
}

void graffitiEditorExec(TaskRecord* task) {
  GraffitiEditorRecord* e = Editor(task);
  TaskRecord* controller = taskGet(kTaskIdHideoutMenu);
  const GraffitiToolsRecord* host = graffitiTools();
  bool painted = false;  // whether step 5 ran
  if (host != nullptr && e->active != 0) {
    e->textureList = host->canvas;
    e->sizeIndex = host->size;
    if (Canvas(e)) {
      // Reset every frame, so a stroke lasts only while the brush asks for it again; an open exit
      // question therefore also silences the spray.
      e->penAction = kGraffitiPenNone;
      switch (e->mode) {
        case kGraffitiModeMenu:
        case kGraffitiModeClear:
        case kGraffitiModeZoom:
          graffitiToolsCheckGuide();
          graffitiEditorInput(e);
          break;
        case kGraffitiModePaint:
        case kGraffitiModeErase:
          graffitiToolsCheckGuide();
          // The brush goes before the input, so its pen action belongs to the mode the frame began
          // in even when the input then changes it.
          graffitiEditorBrush(e);
          graffitiEditorInput(e);
          break;
        case kGraffitiModeExit: graffitiEditorExitInput(e); break;
        default: break;
      }
      if (e->penAction == kGraffitiPenPaint) {
        if (e->spraySound == nullptr)
          e->spraySound = soundPlayEffect(0, controller != nullptr ? controller->parent : nullptr, 0, 1, 1, -1);
      } else {
        KillSpray(e);
      }
      painted = true;
    }
  }
  // Without step 5 nothing would stop the loop: the spray never outlives painting.
  if (!painted) KillSpray(e);
  e->blinkTimer += 1.0f;
  if (e->blinkTimer >= 30.0f) e->blinkTimer = 0.0f;
}

void graffitiEditorBrush(GraffitiEditorRecord* e) {
  if (!Canvas(e) || e->zoomIndex < 0 || e->zoomIndex >= kGraffitiZooms) return;
  const GraffitiSize& s = graffitiSizeTable[e->sizeIndex];
  // Divided by the zoom so the cursor covers the same screen distance on the enlarged canvas: 6 /
  // 4 = 1.5 at the highest zoom.
  e->cursorSpeed = kCursorSpeed / graffitiZoomTable[e->zoomIndex];
  const float step = padState.stickMagnitude * e->cursorSpeed;
  e->cursorX =
      std::clamp(e->cursorX + kpSin(padState.stickAngle) * step, s.canvasLeft, s.canvasLeft + float(s.canvasWidth));
  e->cursorY =
      std::clamp(e->cursorY - kpCos(padState.stickAngle) * step, s.canvasTop, s.canvasTop + float(s.canvasHeight));
  // Saved before the update, so previous and brush are the two ends of this frame's movement.
  // sampleCount tells whether previous belongs to the same stroke: 1 on its first frame, 2 from
  // then on.
  e->previous = e->brush;
  e->brush.x = e->cursorX - s.canvasLeft;
  e->brush.y = e->cursorY - s.canvasTop;
  e->brush.colour = e->colour;
  const s32 right = padState.trigger1, left = padState.trigger2;
  bool down = true;
  if (right != 0) {
    // The right trigger is the broad brush and wins when both are held. A value of 255 gives
    // trunc(11.95) + 4 = 15, so radius 7.5 and strength 3; a value of 1 gives radius 2 and
    // strength 0.
    e->brush.radius = (std::trunc(float(right) / 256.0f * 12.0f) + 4.0f) * 0.5f;
    e->brush.strength = s32(float(right) / 256.0f * 4.0f);
  } else if (left != 0) {
    // The fine brush: radius 0.5 at a value of 1, up to 2 at 255.
    e->brush.radius = (std::trunc(float(left) / 256.0f * 4.0f) + 1.0f) * 0.5f;
    e->brush.strength = s32(float(left) / 256.0f * 4.0f);
  } else {
    e->sampleCount = 0;
    down = false;
  }
  // The strength indexes the masks: a trigger value outside 0 to 255 would leave their table.
  e->brush.strength = std::clamp(e->brush.strength, 0, kGraffitiStrengths - 1);
  if (down) {
    e->penAction = e->mode == kGraffitiModeErase ? kGraffitiPenErase : kGraffitiPenPaint;
    e->sampleCount = std::min(e->sampleCount + 1, 2u);
  }
  // Comes after the triggers so that it overrides them. With a trigger still held, the next frame
  // counts as the start of a new stroke.
  if (padState.pressed & kPadY) {
    e->penAction = kGraffitiPenDiscard;
    e->sampleCount = 0;
  }
}

void graffitiEditorInput(GraffitiEditorRecord* e) {
  const u32 pressed = padState.pressed;
  // While painting or erasing the stick belongs to the brush, so only the pad's direction buttons
  // move the item.
  const bool stick = e->mode != kGraffitiModePaint && e->mode != kGraffitiModeErase;
  if ((pressed & kPadLeft) || graffitiToolsRepeat(kPadLeft) || (stick && graffitiToolsStickFlags(kPadLeft)))
    Move(e, StepLeft(e, e->menuItem));
  else if ((pressed & kPadRight) || graffitiToolsRepeat(kPadRight) || (stick && graffitiToolsStickFlags(kPadRight)))
    Move(e, StepRight(e, e->menuItem));
  if ((pressed & kPadUp) || graffitiToolsRepeat(kPadUp))
    Move(e, StepUp(e->menuItem));
  else if ((pressed & kPadDown) || graffitiToolsRepeat(kPadDown))
    Move(e, StepDown(e->menuItem));

  if (pressed & kPadX) {
    // Merges the stroke while the mode is still paint; in erase mode the rebind would copy the
    // work slot over the layer instead.
    if (e->mode == kGraffitiModePaint) graffitiEditorRebind(e);
    if (e->mode != kGraffitiModeErase) {
      e->mode = kGraffitiModeErase;
      e->menuItem = kGraffitiItemErase;
      graffitiEditorEraseToggle(e);
    }
    return;
  }
  if (pressed & kPadConfirm) {
    if (Confirm(e)) return;
  } else if (pressed & kPadBack) {
    Back(e);
    return;
  }
  PlaceCursor(e);
}

void graffitiEditorExitInput(GraffitiEditorRecord* e) {
  const u32 pressed = padState.pressed;
  if ((pressed & kPadLeft) || graffitiToolsStickFlags(kPadLeft)) {
    e->dialogChoice = 0;
    MenuSound(0);
  } else if ((pressed & kPadRight) || graffitiToolsStickFlags(kPadRight)) {
    e->dialogChoice = 1;
    MenuSound(0);
  }
  if (pressed & kPadConfirm) {
    if (e->dialogChoice == 0) {
      graffitiToolsSetScreen(kToolsScreenLeave);
      MenuSound(1);
    } else {
      e->mode = e->returnMode;
      MenuSound(3);
    }
  } else if (pressed & kPadBack) {
    // Back on leave only moves the choice to stay; a second press then closes the question.
    if (e->dialogChoice == 1) {
      e->mode = e->returnMode;
      MenuSound(3);
    } else {
      e->dialogChoice = 1;
    }
  }
}

// In erase mode the work slot holds a whole layer, so it replaces the old layer and is refilled
// from the new one. Otherwise it holds only a stroke, which is merged on top and then cleared so
// that it cannot be applied twice.
void graffitiEditorRebind(GraffitiEditorRecord* e) {
  if (!Canvas(e)) return;
  if (e->mode == kGraffitiModeErase) {
    Copy(e, e->workLayer, kGraffitiSlotWork);
    Copy(e, kGraffitiSlotWork, e->currentLayer);
  } else {
    Merge(e, e->workLayer, kGraffitiSlotWork);
    textureClearNum(e->textureList, kGraffitiSlotWork);
  }
  e->workLayer = e->currentLayer;
}

void graffitiEditorEraseToggle(GraffitiEditorRecord* e) {
  if (!Canvas(e)) return;
  if (e->mode == kGraffitiModeErase) {
    // Pending paint is merged into the layer before the layer is copied to the work slot, because
    // that copy overwrites whatever the slot held.
    Merge(e, e->workLayer, kGraffitiSlotWork);
    Copy(e, kGraffitiSlotWork, e->workLayer);
  } else {
    // A copy and not a merge: the work slot is the full layer with the erased parts taken out, so
    // it has to replace what the layer held.
    Copy(e, e->workLayer, kGraffitiSlotWork);
    textureClearNum(e->textureList, kGraffitiSlotWork);
  }
  e->workLayer = e->currentLayer;
}
