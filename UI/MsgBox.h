// The edition's question box (a wrapped message on a panel with one or two answers chosen with left, right
// and confirm), the line-breaking rule of the edition's wrapped texts, and the exit confirmation the game
// opens over itself.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "FRAMEWORK/overlay_bridge.h"
#include "FRAMEWORK/render_element.h"
#include "HOST/base/types.h"
#include "UI/Overlay.h"

class XFont;

struct MsgBoxParams {
  const WideChar* message = nullptr;
  const WideChar* firstAnswer = nullptr;
  s32 firstPicture = 0;
  const WideChar* secondAnswer = nullptr;  // none: a box with one answer
  s32 secondPicture = 1;
  s32 initialAnswer = 0;
  const WideChar* secondMessage = nullptr;  // laid out below the message
};

// -1 from the moment any box is built until a box is answered, then the index of the answer chosen last
// (0 the first, 1 the second). The game polls it.
extern s32 MsgBoxChoice;

class MsgBox;

// One answer of a box: its picture "msgopt<n>.png" and its text, pulsing while selected.
class MsgBoxOption : public RenderElement {
 public:
  MsgBoxOption(const WideChar* text, s32 value, s32 picture, XFont* font);
  void Update() override;

  s32 value;
};

class MsgBox : public RenderElement {
 public:
  static constexpr int kWrapWidth = 32;
  static constexpr int kJapaneseWrapWidth = 20;

  explicit MsgBox(const MsgBoxParams& params);
  ~MsgBox() override;
  void Update() override;

  std::unique_ptr<XFont> font;
  s32 selected = 0;
  s32 count = 1;
  MsgBoxOption* answers[2] = {nullptr, nullptr};

 private:
  void AddLines(const WideChar* text, int wrapWidth, float* penY);
};

// Breaks a text into lines of at most wrapWidth characters, breaking after spaces and between the wide
// characters of Japanese, and keeping the characters that may not begin or end a line with their
// neighbours. A line broken at a space keeps the space at its end.
std::vector<std::u16string> BreakLines(const WideChar* text, int wrapWidth);
bool IsLineBreakCharacter(WideChar c);
bool IsNoLineStartCharacter(WideChar c);
bool IsNoLineEndCharacter(WideChar c);

// The question over the game whether to leave (string 177, answers 124 and 123, the second preselected);
// the answer goes to the game's handler as its value, then the overlay leaves the stack.
class ConfirmExitOverlay : public Overlay {
 public:
  explicit ConfirmExitOverlay(const OverlayHandler& handler = OverlayHandler());
  void OnNotify(RenderElement* sender, int value) override;

  OverlayHandler handler;
  MsgBox* box = nullptr;
};
