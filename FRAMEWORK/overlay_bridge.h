// The game's one way into the edition's menus and dialogs (OpenGameOverlay with an overlay type and a
// result handler), the dialogs' parameter record, and the right-stick camera orbit of the game's camera.
#pragma once

#include "HOST/base/types.h"

struct ImageTexture;
class XFont;
class DlgBase;

// The overlay calls back with (user data, code, extra); the codes belong to each overlay.
using OverlayCallback = void (*)(void* userData, s32 code, s32 extra);
struct OverlayHandler {
  OverlayCallback callback = nullptr;
  void* userData = nullptr;
};

enum OverlayType : s32 {
  kOverlayMainMenu = 0,
  kOverlayPauseMenu = 1,
  kOverlayPauseMenuNoMap = 2,
  kOverlayPauseMenuVariant = 3,
  kOverlayNone = 4,
  kOverlayOptions = 5,
  kOverlayStoreMenu = 6,
  kOverlayExtrasMenu = 7,
  kOverlayCloseAll = 9,
  kOverlayConfirmExit = 10,
};

// The record the edition's dialogs are built from.
struct DlgBaseParams {
  DlgBaseParams();
  float x;
  float y;
  float fadeTime;
  OverlayHandler handler;
  ImageTexture* image;  // borrowed
  XFont* font;          // borrowed
  DlgBase* covered;     // the dialog this one opens over
  s32 word;
  u8 flag0;  // options: own background picture and the game suspended
  u8 flag1;
};

// What the edition's menus construct and push (hiding the overlay below); each slot empty until they fill it.
struct OverlayOpeners {
  void (*clearOverlays)() = nullptr;
  void (*mainMenu)(const OverlayHandler& handler) = nullptr;
  void (*pauseMenu)(const OverlayHandler& handler, bool noMap, bool variant) = nullptr;
  void (*options)(const DlgBaseParams& params) = nullptr;
  void (*genericMenu)(const OverlayHandler& handler, const WideChar* title, const s32* optionIds, int count) = nullptr;
  void (*confirmExit)(const OverlayHandler& handler) = nullptr;
  // The status bar of the game's hideout screens and its on-screen button.
  void (*createStatusBar)(s32 confirmHint, s32 backHint) = nullptr;
  void (*destroyStatusBar)() = nullptr;
  s32 (*takeScreenButtonClick)() = nullptr;
};
void SetOverlayOpeners(const OverlayOpeners& openers);

// The video object's and the pad's part (by default the video object itself and pdReadPad).
struct OverlayBridgeHooks {
  void (*clearRoot)() = nullptr;                // deletes every element on the video root
  void (*setThirtyFpsMode)(bool on) = nullptr;  // the 30-frames-per-second pacing
  // The right stick; without a hook the pad record of pdReadPad is read. False: no pad.
  bool (*readRightStick)(s16* x2, s16* y2) = nullptr;
};
void SetOverlayBridgeHooks(const OverlayBridgeHooks& hooks);

// Opens the overlay of that type; a type with nothing to open reports its number as unimplemented.
void OpenGameOverlay(s32 type, void* userData, OverlayCallback callback);
// Whether the menus have filled the opener of that type (a game screen that waits for a menu's answer
// goes on by itself without one).
bool GameOverlayHasOpener(s32 type);

// The game's hideout screens show the button-hint bar of the menus (any nonzero flag shows its hint) and
// close it again; the query answers 1 once after the on-screen button was clicked. Without the menus
// nothing is shown or closed and the query answers 0.
void CreateStatusBar(s32 confirmHint, s32 backHint);
void DestroyStatusBar();
s32 TakeScreenButtonClick();

// Turns the camera position about the target by the right stick; 1 when it moved.
int OrbitCameraWithStick(float position[3], const float target[3]);
