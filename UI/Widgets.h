// Small elements the menus share: the screen title, the button-hint bar, a timed notice, the pulsing wait
// picture; the game's own status bar of its hideout screens; and two elements no screen uses yet (the
// pointer button and the scrolling warning banner).
#pragma once

#include "FRAMEWORK/render_element.h"
#include "HOST/base/types.h"
#include "UI/Overlay.h"

struct ImageTexture;

// A turned screen title in "TITLE.FNT", squeezed to fit its width, growing in with a bounce.
class Title : public RenderElement {
 public:
  Title(const WideChar* text, bool rightAligned, float y, float turnDivisor);
  // The same layout around a text image made elsewhere (the title takes it).
  Title(ImageTexture* textImage, bool rightAligned, float y, float turnDivisor);
  void Update() override;

  float squeeze = 1.0f;
};

// A centred yellow notice that closes itself after its life time.
class Popup : public RenderElement {
 public:
  Popup(const WideChar* text, float seconds);
  void Update() override;

  float lifeTime;
};

// Shows the text for 3 seconds over everything, off the overlay stack.
void ShowPopup(const WideChar* text);

// The half-transparent bar along the bottom with the confirm and back hints.
class StatusBar : public RenderElement {
 public:
  StatusBar(bool confirmHint, bool backHint);
  // The game's remembered bar forgets itself when it goes (the root's children may be deleted under it).
  ~StatusBar() override;
  void Update() override;
};

// The pulsing "please wait" picture.
class WaitIndicator : public RenderElement {
 public:
  WaitIndicator();
  void Update() override;
};

// A pointer-clickable element: a picture, else a text, else an invisible area of the given size.
class MyButton : public RenderElement {
 public:
  MyButton(const char* pictureName, const WideChar* text, float x, float y, float areaWidth, float areaHeight);
  ~MyButton() override;
  void Update() override;
  void OnPointerDown(RenderElement* element, int pointer, float px, float py) override;
  void OnPointerUp(RenderElement* element, int pointer, float px, float py) override;

  bool Contains(float px, float py) const;
  // Answers true once per click.
  bool TakeClick();

  float baseScale = 1.0f;
  u8 pressed = 0;
  u8 clicked = 0;
};

// The on-screen back button of the language; no screen of the game places one.
MyButton* MakeScreenBackButton(float x, float y);
// Puts the button on screen as the one TakeGameScreenButtonClick asks about (closing the previous one).
void SetScreenButton(MyButton* button);
MyButton* ScreenButton();

// A full-rate overlay whose text scrolls off to the left along the bottom, then leaves the stack.
class WarningBanner : public Overlay {
 public:
  explicit WarningBanner(const WideChar* text);
  void Update() override;

  u8 done = 0;
};

// The game's hideout screens own at most one status bar through these (reached through the overlay
// bridge); any nonzero flag counts as set.
void CreateGameStatusBar(s32 confirmHint, s32 backHint);
void DestroyGameStatusBar();
// 1 once after the on-screen button was clicked, else 0.
s32 TakeGameScreenButtonClick();
StatusBar* GameStatusBar();
