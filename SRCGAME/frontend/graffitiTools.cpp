/*
 * Hosts the graffiti tools, running two switches on every frame. One steps the opening and closing
 * fades. The other acts on the current screen number, either drawing a menu itself or creating and
 * switching on the child task that owns the screen. Children and menus change screens by setting
 * that number, and setting it to the leave value starts the closing fade, after which the hideout
 * is told to move on. The lettering and editor tasks live side by side, and their active flags
 * decide which one runs.
 */
#include "SRCGAME/frontend/graffitiTools.h"

#include <cstdint>

#include "BRANKEL/dvSystem.h"
#include "BRANKEL/pdPad.h"
#include "FRAMEWORK/overlay_bridge.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "SRCGAME/framework/clone.h"
#include "SRCGAME/framework/padState.h"
#include "SRCGAME/framework/rtt.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/stagePlayServices.h"
#include "SRCGAME/framework/text.h"
#include "SRCGAME/frontend/graffitiEditor.h"
#include "SRCGAME/frontend/graffitiExport.h"
#include "SRCGAME/frontend/graffitiPicker.h"
#include "SRCGAME/frontend/graffitiToolsBlock.h"
#include "SRCGAME/frontend/hideout.h"
#include "SRCGAME/frontend/nameEntry.h"
#include "SRCGAME/frontend/texelPaint.h"
#include "SRCGAME/stageplay/screenFade.h"

// Null when no fade is under way, which FadeEnded treats as a finished fade.
TaskRecord* graffitiToolsFadeTask = nullptr;

namespace {

constexpr u32 kPadBack = 0x2, kPadConfirm = 0x4, kPadStart = 0x8;
constexpr u32 kPadLeft = 0x40, kPadRight = 0x80;
// The order matches the repeat timers of the record, so entry i here belongs to repeat[i].
constexpr u32 kRepeatBits[4] = {0x40, 0x80, 0x10, 0x20};  // left, right, up, down
constexpr u32 kFadeBlack = 0xFF000000u;
constexpr float kFadeSpeed = 0.04f;
constexpr u32 kWhite = 0xFFFFFFFFu;
constexpr u32 kOutline = 0xFF787878u;
constexpr u32 kCanvasTexels = 0x8CA00000u;
// Each buffer has 0x40000 bytes before the next begins, room for 131072 16-bit texels, such as 512
// by 256. A larger texture would run into the next one.
constexpr u32 kCanvasTexelStep = 0x40000u;
constexpr s32 kCanvasGlobalFirst = 545;

GraffitiToolsRecord* Host(TaskRecord* t) { return reinterpret_cast<GraffitiToolsRecord*>(t); }

void MenuSound(s32 n) { soundPlayEffect(1, nullptr, 0, 0, n, -1); }

bool FadeEnded() {
  return graffitiToolsFadeTask == nullptr || stagePlayServices().screenFadeTaskState(graffitiToolsFadeTask) == 0;
}

// The fade is a child of the host, and its address replaces the one held before.
void StartFade(GraffitiToolsRecord* h, float speed) {
  StagePlayServices& sp = stagePlayServices();
  graffitiToolsFadeTask = sp.screenFadeCreate(&h->task);
  sp.screenFadeSet(graffitiToolsFadeTask, kFadeBlack, speed);
}

// Looks the task up first, so it can be called every frame whether or not the task exists.
void KillTask(TaskId id) {
  if (TaskRecord* t = taskGet(id)) taskKill(t);
}

// Builds the four blank canvas textures for h->size, which must therefore be set before the call.
// The old list goes first because the new one uses the same fixed texel memory and global numbers
// 545 to 548. It then makes sure both working tasks exist and opens the lettering screen.
void CreateCanvas(GraffitiToolsRecord* h) {
  textureListFree(h->canvas);
  h->canvas = nullptr;
  const GraffitiSize& size = graffitiSizeTable[h->size];
  BlankTextureSpec specs[4];
  for (u32 i = 0; i < 4; ++i)
    specs[i] = {size.textureWidth, size.textureHeight, kCanvasGlobalFirst + s32(i),
                static_cast<u16*>(TranslateConsolePtr(
                    reinterpret_cast<const void*>(uintptr_t(kCanvasTexels + i * kCanvasTexelStep))))};
  h->canvas = textureListCreateBlank(specs, 4);
  h->guide = 0;
  if (taskGet(kTaskIdGraffitiEditor) == nullptr) graffitiEditorCreate(&h->task);
  if (taskGet(kTaskIdNameEntry) == nullptr) nameEntryCreate(&h->task);
  h->screen = kToolsScreenLettering;
  clonePoolInit();
}

void TopMenuInput(GraffitiToolsRecord* h) {
  const u32 pressed = padState.pressed;
  if ((pressed & kPadLeft) || graffitiToolsStickFlags(0x40)) {
    if (h->menuCursor > 0) {
      h->menuCursor = 0;
      MenuSound(0);
    }
  } else if ((pressed & kPadRight) || graffitiToolsStickFlags(0x80)) {
    if (h->menuCursor <= 0) {
      h->menuCursor = 1;
      MenuSound(0);
    }
  }
  if (pressed & kPadConfirm) {
    if (h->menuCursor == 0) {
      h->screen = kToolsScreenPicker;
    } else {
      // The size menu opens on the size in use, which Init sets to 1, the middle one.
      h->sizeCursor = h->size;
      h->screen = kToolsScreenSizeMenu;
    }
    MenuSound(1);
  } else if (pressed & (kPadBack | kPadStart)) {
    h->screen = kToolsScreenLeave;
    MenuSound(3);
  }
}

// Moving the cursor changes sizeCursor only, so going back leaves the size in use as it was.
void SizeMenuInput(GraffitiToolsRecord* h) {
  const u32 pressed = padState.pressed;
  if ((pressed & kPadLeft) || graffitiToolsStickFlags(0x40)) {
    if (h->sizeCursor > 0) {
      --h->sizeCursor;
      MenuSound(0);
    }
  } else if ((pressed & kPadRight) || graffitiToolsStickFlags(0x80)) {
    if (h->sizeCursor < kGraffitiSizes - 1) {
      ++h->sizeCursor;
      MenuSound(0);
    }
  }
  if (pressed & kPadConfirm) {
    // The size is stored before CreateCanvas, which reads the texture dimensions from it.
    h->size = h->sizeCursor;
    CreateCanvas(h);
    MenuSound(1);
  } else if (pressed & kPadBack) {
    h->screen = kToolsScreenTopMenu;
    MenuSound(3);
  } else if (pressed & kPadStart) {
    graffitiToolsSetScreen(kToolsScreenLeave);
    MenuSound(3);
  }
}

void DrawTopMenu(GraffitiToolsRecord* h) {
  graffitiToolsDrawSet(toolsblock::kTopBack, 0, 0, -10.0f);
  graffitiToolsDrawSet(toolsblock::kTopItems, 0, 0, -9.0f);
  graffitiToolsDrawSet(h->menuCursor == 0 ? toolsblock::kTopCursorFirst : toolsblock::kTopCursorSecond, 0, 0, -8.0f);
  graffitiToolsDrawSet(toolsblock::kTopHints, 0, 0, -7.0f);
  textSetFont(0);
  if (const char* text = graffitiToolsText(70)) textDraw(337, 411, -2.0f, text, kWhite, 1.0f, 1.0f);
}

void DrawSizeMenu(GraffitiToolsRecord* h) {
  kpSetBackColor(0xFF323232u);
  // The cursor indexes the preview and size tables, so a value outside them falls back to 0.
  const s32 cursor = h->sizeCursor >= 0 && h->sizeCursor < kGraffitiSizes ? h->sizeCursor : 0;
  graffitiToolsDrawSet(toolsblock::kSizeBack, 0, 0, -170.0f);
  graffitiToolsDrawSet(toolsblock::kSizeFrame, 0, 0, -160.0f);
  graffitiToolsDrawSet(toolsblock::kSizeSlots, 0, 0, -150.0f);
  // The slots are 131 apart, so the third size puts the cursor 262 to the right.
  graffitiToolsDrawSet(toolsblock::kSizeCursor, 131.0f * float(cursor), 0, -140.0f);
  graffitiToolsDrawSet(toolsblock::kSizeLabels, 0, 0, -130.0f);
  graffitiToolsDrawSet(toolsblock::kSizeTitle, 0, 0, -3.0f);
  constexpr u32 kPreview[kGraffitiSizes] = {toolsblock::kSizePreviewSmall, toolsblock::kSizePreviewLarge,
                                            toolsblock::kSizePreviewExtraLarge};
  graffitiToolsDrawSet(kPreview[cursor], 0, 0, -3.0f);
  textSetFont(0);
  if (const char* text = graffitiToolsText(2)) textDraw(368 - textWidth(text) / 2, 34, -2.0f, text, kWhite, 1.0f, 1.0f);
  if (const char* text = graffitiToolsText(3))
    textDraw(320 - textWidthScaled(text, 0.75f) / 2, 296, -2.0f, text, kWhite, 0.75f, 0.75f);
  if (const char* text = graffitiToolsText(70)) textDraw(333, 419, -2.0f, text, kWhite, 0.75f, 0.75f);
  // The frame outlines the canvas area of the size under the cursor, not of the size in use.
  const GraffitiSize& size = graffitiSizeTable[cursor];
  drawQuad2D(size.canvasLeft, size.canvasTop, size.canvasLeft + float(size.canvasWidth),
             size.canvasTop + float(size.canvasHeight), -1.0f, kOutline, 0);
}

void Init(TaskRecord* task) {
  GraffitiToolsRecord* h = Host(task);
  h->state = 0;
  h->menuCursor = 0;
  h->sizeCursor = 0;
  h->canvas = nullptr;
  h->size = 1;
  h->guide = 0;
  h->screen = kToolsScreenTopMenu;
  for (float& t : h->repeat) t = 0.0f;
  h->stickX = h->stickY = h->previousStickX = h->previousStickY = 0;
  h->display = nullptr;
  graffitiToolsFadeTask = nullptr;
  kpSetBackColor(0xFF000000u);
  pdSetCallback(graffitiToolsPointerRoutine);
}

void Destroy(TaskRecord* task) {
  GraffitiToolsRecord* h = Host(task);
  DestroyStatusBar();
  textureListFree(h->canvas);
  h->canvas = nullptr;
  graffitiToolsFadeTask = nullptr;
  // The callback is removed only if it is still this one, so that a callback set by someone else
  // since stays in place.
  if (pdGetCallback() == graffitiToolsPointerRoutine) pdSetCallback(nullptr);
}

// graffitiToolsExec picks the draw routine each frame. It is null on screens that the child tasks
// draw themselves.
void Display(TaskRecord* task) {
  GraffitiToolsRecord* h = Host(task);
  if (h->display != nullptr) h->display(h);
}

}  // namespace

void graffitiToolsExec(TaskRecord* task) {
  GraffitiToolsRecord* h = Host(task);
  for (s32 i = 0; i < 4; ++i) {
    if (padState.held & kRepeatBits[i]) {
      // A held direction counts up to 15, and then 16 is pulled back to 13, so the timer cycles
      // through 13, 14 and 15. That gives a first delay and then the same value every three
      // frames. Letting go starts it again from zero.
      h->repeat[i] += 1.0f;
      if (h->repeat[i] > 15.0f) h->repeat[i] -= 3.0f;
    } else {
      h->repeat[i] = 0.0f;
    }
  }
  // The last position is saved before the new one is read, so a frame can compare the two.
  // Swapping these lines would make both always equal.
  h->previousStickX = h->stickX;
  h->previousStickY = h->stickY;
  h->stickX = padState.stickX;
  h->stickY = padState.stickY;

  switch (h->state) {
    case 0:
      if (s32* active = nameEntryActive()) *active = 1;
      // The negative speed opens the screen, and the same speed made positive closes it in state
      // 2.
      StartFade(h, -kFadeSpeed);
      h->state = 1;
      break;
    case 1:
      if (!FadeEnded()) break;
      // Released only while it is still the live fade task.
      if (graffitiToolsFadeTask != nullptr && taskGet(kTaskIdScreenFade) == graffitiToolsFadeTask)
        taskKill(graffitiToolsFadeTask);
      graffitiToolsFadeTask = nullptr;
      h->state = 2;
      break;
    case 2:
      // A request to leave made during the opening fade is kept in the screen number and acted on
      // here, once that fade has ended.
      if (h->screen != kToolsScreenLeave) break;
      StartFade(h, kFadeSpeed);
      h->state = 3;
      break;
    case 3:
      if (FadeEnded()) h->state = 4;
      break;
    case 4: hideoutSetNext(kHideoutScreenLeave); break;
    default: break;
  }

  // Fetched anew each frame because the size menu kills both tasks. Either pointer may be null, so
  // the cases below test before writing.
  s32* lettering = nameEntryActive();
  s32* editor = graffitiEditorActive();
  switch (h->screen) {
    case kToolsScreenTopMenu:
      TopMenuInput(h);
      h->display = DrawTopMenu;
      break;
    case kToolsScreenPicker:
      // The picker ends itself when the player goes back, so each visit creates a new one.
      if (taskGet(kTaskIdGraffitiPicker) == nullptr) graffitiPickerCreate(task);
      h->display = nullptr;
      break;
    case kToolsScreenSizeMenu:
      // Both tasks are cleared while the size menu is up, so a newly confirmed size starts with
      // fresh ones.
      KillTask(kTaskIdNameEntry);
      KillTask(kTaskIdGraffitiEditor);
      SizeMenuInput(h);
      h->display = DrawSizeMenu;
      break;
    case kToolsScreenLettering:
      // The inactive flag makes this a one-time switch. Coming from the editor, the editor is
      // stopped and the lettering is activated again. After an export both flags are 0, so the
      // lettering just resumes without that call.
      if (lettering != nullptr && editor != nullptr && *lettering == 0) {
        if (*editor != 0) {
          *editor = 0;
          nameEntryActivate();
        }
        *lettering = 1;
      }
      h->display = nullptr;
      break;
    case kToolsScreenExportLettering:
      if (lettering != nullptr && taskGet(kTaskIdGraffitiExport) == nullptr) {
        *lettering = 0;
        graffitiExportCreate(task);
      }
      break;
    case kToolsScreenEditor:
      // The reverse of the lettering case: the editor is reset only when the lettering was active,
      // so returning from an export does not reset it.
      if (lettering != nullptr && editor != nullptr && *editor == 0) {
        if (*lettering != 0) {
          *lettering = 0;
          graffitiEditorReset();
        }
        *editor = 1;
      }
      break;
    case kToolsScreenExportEditor:
      if (editor != nullptr && taskGet(kTaskIdGraffitiExport) == nullptr) {
        *editor = 0;
        graffitiExportCreate(task);
      }
      break;
    default: break;
  }
  // The matrix is stored before the flag that marks it as valid is raised.
  kpGetMatrix(&task->matrix);
  task->flags |= kTaskMatrixValid;
}

TaskRecord* graffitiToolsCreate(TaskRecord* parent) {
  return taskCreate(parent, graffitiToolsExec, Display, Init, Destroy, sizeof(GraffitiToolsRecord),
                    kTaskIdGraffitiTools, 0);
}

// Null when the tools are not running, since the cast passes a failed lookup through.
GraffitiToolsRecord* graffitiTools() { return Host(taskGet(kTaskIdGraffitiTools)); }
