// The base of every edition menu: an Overlay is an element of the video object's tree that can sit on
// the overlay stack, the stack that decides which menu is on top, the full-screen Fader, and the input,
// sound and text conventions that every menu shares.
#pragma once

#include <vector>

#include "FRAMEWORK/input_devices.h"
#include "FRAMEWORK/overlay_bridge.h"
#include "FRAMEWORK/render_element.h"
#include "HOST/base/types.h"

// The menus' virtual screen, which the video object scales to the output, and the full turn of their
// pulses and tilts.
namespace ui {
constexpr float kScreenWidth = 1280.0f;
constexpr float kScreenHeight = 720.0f;
constexpr float kScreenCentreX = kScreenWidth / 2;
constexpr float kScreenCentreY = kScreenHeight / 2;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
}  // namespace ui

class Overlay : public RenderElement {
 public:
  // A full-rate overlay asks for 60 frames a second while it is shown.
  explicit Overlay(bool fullRate);
  // An overlay still on the stack when it is deleted leaves the stack.
  ~Overlay() override;

  void Close() override;
  virtual void Show();
  virtual void Hide();

  bool IsFullRate() const { return fullRate != 0; }

  // Handed down by PopOverlay to the overlay that becomes the top.
  s32 result = -1;
  u8 fullRate = 0;
};

// The stack does not own its overlays: each is also a child of the video object's root, which deletes it
// once it has been closed.
void PushOverlay(Overlay* overlay, bool hidePrevious);
void PopOverlay();
void ClearOverlays();
// Bottom first; the top is the last entry.
const std::vector<Overlay*>& OverlayStack();
Overlay* TopOverlay();

// A full-screen 1280 x 720 quad whose alpha runs up (fade out) or down (fade in) over the fade time; once
// the time has passed it tells its parent every frame until the parent removes it.
class Fader : public RenderElement {
 public:
  Fader(float fadeTime, bool fadeIn, u32 colour, s32 notifyValue);
  void Update() override;

  float fadeTime;
  u8 fadeIn;
  s32 notifyValue;
};

// Calls the game's handler: nothing when its callback is empty.
void CallOverlayHandler(const OverlayHandler& handler, s32 code, s32 value);

// What every menu reads: presses of any pad (the first reader in a frame takes the press).
constexpr int kMenuAnyPad = 255;
bool MenuPressed(int input);
// 0 up, 1 down, 2 left, 3 right; the left stick counts as well.
bool MenuDirectionPressed(int direction);

enum MenuDirection { kMenuUp = 0, kMenuDown = 1, kMenuLeft = 2, kMenuRight = 3 };

// The three menu sounds: a highlight moved, a choice made, leaving or refusing.
void MenuPlayCursor();
void MenuPlayConfirm();
void MenuPlayBack();

// Moves a vertical menu's highlight on up and down, skipping disabled options and wrapping round, with the
// cursor sound for each press; `current` stays where it is when no other option is enabled.
template <typename Option>
void MenuMoveVertical(Option* const* options, s32 count, s32& current) {
  auto step = [&](s32 direction) {
    s32 n = current;
    for (s32 k = 0; k < count; ++k) {
      n = (n + direction + count) % count;
      if (options[n]->enabled) return n;
    }
    return current;
  };
  if (MenuDirectionPressed(kMenuDown)) {
    current = step(1);
    MenuPlayCursor();
  }
  if (MenuDirectionPressed(kMenuUp)) {
    current = step(-1);
    MenuPlayCursor();
  }
}

// The edition's languages.
enum : int {
  kLanguageEnglish = 0,
  kLanguageSpanish = 1,
  kLanguageJapanese = 2,
  kLanguageFrench = 4,
  kLanguageGerman = 5,
};
int MenuLanguage();
// A menu text by string-table id; the German achievements label is the program's own.
const WideChar* MenuString(u32 id);

class XFont;
struct ImageTexture;
// An element showing a picture of the image archive or the custom-data folder; null when it does not load.
RenderElement* MakePictureElement(const char* name);
// An element showing a line of text in the font (an empty text for none).
RenderElement* MakeTextElement(XFont* font, const WideChar* text);
// The text as an image of the font.
ImageTexture* MakeMenuTextImage(XFont* font, const WideChar* text);
