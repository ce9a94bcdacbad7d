// The edition's full-screen dialogs and their buttons. Every dialog lives the same life: the screen fades
// to black, the content appears at full black, the player works its buttons, the screen fades to black
// again, the content goes and the black fades away over whatever lies beneath. A dialog opened over another
// one covers it until it is gone. Also the dialogs of this family that nothing opens (the Japanese picture
// pages, the pointer relay, the yes/no question and the pointer-only game-over choice).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "FRAMEWORK/overlay_bridge.h"
#include "FRAMEWORK/render_element.h"
#include "HOST/base/types.h"
#include "UI/Overlay.h"

class XFont;
struct ImageTexture;
class BtnBase;

constexpr u32 kDialogFadeColour = 0xFF000000u;

class DlgBase : public Overlay {
 public:
  // The life of a dialog; subclasses number their own states above kRevealing.
  enum State : s32 {
    kOpening = 0,
    kBuilt = 1,
    kActive = 2,
    kCovered = 3,
    kClosing = 4,
    kRevealing = 5,
  };

  explicit DlgBase(const DlgBaseParams& params);
  ~DlgBase() override;

  void Update() override;
  // Any child's notice ends the fade that is running.
  void OnNotify(RenderElement* sender, int value) override;

  // Runs at full black after the opening fade; every override calls it first.
  virtual void init();
  // Runs at full black after the closing fade: the content goes and the reveal starts.
  virtual void OnClosing();
  virtual void StartClose();
  // Appends each button to the list and as a child, and highlights the current one.
  virtual void BuildButtons() = 0;
  // Acts on the current button.
  virtual void OnSelect() = 0;

  // The dialog's own font (replacing one it owns; the params font is never freed).
  void SetFont(XFont* newFont);
  // The dialog's own picture (replacing one it owns; the params image is never freed).
  void SetPicture(ImageTexture* picture);
  void AddButton(BtnBase* button);
  // Moves the current button, taking the highlight from the old one to the new one.
  void SelectButton(s32 index);
  BtnBase* CurrentButton() const;
  // Up and down through the buttons with wrap-around and the cursor sound; true when the current moved.
  bool MoveWithUpDown();

  XFont* font = nullptr;
  XFont* paramsFont = nullptr;
  ImageTexture* paramsImage = nullptr;
  std::vector<BtnBase*> buttons;
  s32 current = 0;
  s32 state = kOpening;
  u8 fadeFinished = 0;
  float fadeTime = 0.5f;
  OverlayHandler handler;
  DlgBase* covered = nullptr;
  // The dialog opened over this one: the covered dialog clears its link when it goes first, so a cover
  // deleted in the same pass does not write into a dialog already gone.
  DlgBase* cover = nullptr;
  DlgBaseParams params;
};

struct BtnParams {
  s32 value = 0;
  s32 x = 0, y = 0;
  // 0: taken from the picture, else from the text.
  s32 width = 0, height = 0;
  const char* imageName = nullptr;
  const WideChar* text = nullptr;
  // 0 centred on the button, 1 above it, 2 below it.
  s32 textPlacement = 0;
  XFont* font = nullptr;  // borrowed
  u32 colour = 0;         // the button's own quad
  u32 textColour = 0xFFFFFF00u;
  u8 pulse = 1;
  float imageScale = 1.0f;
  u8 stretch = 0;  // 0 keeps the picture's aspect
};

// A picture and a text, centred on its position, dimmed unless highlighted; the highlight blends in and out
// over 0.3 s and a highlighted button pulses.
class BtnBase : public RenderElement {
 public:
  enum TextPlacement : s32 { kTextCentred = 0, kTextAbove = 1, kTextBelow = 2 };
  static constexpr double kBlendTime = 0.3;

  explicit BtnBase(const BtnParams& params);
  void Update() override;

  virtual s32 GetValue() const;
  virtual void SetHighlight(bool on);
  virtual void Activate();
  virtual void SetPosition(s32 px, s32 py);
  virtual s32 GetState() const;
  virtual bool IsHighlighted() const;

  s32 value = 0;
  u8 highlighted = 0;
  u8 transition = 0;
  u8 pulse = 1;
  RenderElement* picture = nullptr;
  RenderElement* label = nullptr;
};

struct SwitchParams : BtnParams {
  const WideChar* offText = nullptr;  // none: an empty text
  const WideChar* onText = nullptr;   // none: the switch cannot be turned on
  s32 initialState = 0;
  s32 textOffsetX = 0;
};

// A button with an off and an on text beside its label.
class BtnSwitch : public BtnBase {
 public:
  explicit BtnSwitch(const SwitchParams& params);
  void Activate() override;
  s32 GetState() const override;

  s32 state = 0;
  RenderElement* stateText[2] = {nullptr, nullptr};
};

// Twenty-one full-screen instruction pictures, turned with left and right.
class DlgJapInstructions : public DlgBase {
 public:
  static constexpr int kPageCount = 21;

  explicit DlgJapInstructions(const DlgBaseParams& params);
  void Update() override;
  void init() override;
  void BuildButtons() override {}
  void OnSelect() override {}
  void OnClosing() override;

  // The page's file name (1 to 21) for the screen's shape.
  static void PageName(int page, bool wideScreen, char* out, size_t size);
  void ShowPage(int page);

  int page = 1;
  RenderElement* pageElement = nullptr;
};

// A dialog without content that hands pointer events to its handler: codes 9 (down), 10 (move) and 11
// (up) with the position packed by PackPointer, and 3 and 4 when the pointer is let go over the left or
// the right arrow.
class DlgTouchNotify : public DlgBase {
 public:
  enum Code : s32 { kLeftArrow = 3, kRightArrow = 4, kPointerDown = 9, kPointerMove = 10, kPointerUp = 11 };

  explicit DlgTouchNotify(const DlgBaseParams& params);
  void Update() override;
  void init() override;
  void BuildButtons() override;
  void OnSelect() override {}
  void OnPointerDown(RenderElement* element, int pointer, float px, float py) override;
  void OnPointerMove(RenderElement* element, int pointer, float px, float py) override;
  void OnPointerUp(RenderElement* element, int pointer, float px, float py) override;

  // Whole layout units, x in the low 16 bits and y in the high 16 bits (each as a signed 16-bit number).
  static s32 PackPointer(float px, float py);
};

// A question with a title on two grey panels and the answers Yes (value 0) and No (value 1); the answer
// chosen becomes the overlay's result.
class DlgYesNo : public DlgBase {
 public:
  DlgYesNo(const DlgBaseParams& params, const WideChar* title, const WideChar* message);
  void Update() override;
  void init() override;
  void BuildButtons() override;
  void OnSelect() override;

  std::u16string titleText;
  std::u16string messageText;
};

// Two invisible areas over the game-over picture, for the pointer only: the left one tells the handler
// 0, the right one 4, after the overlay stack was cleared.
class GameOverMenu : public DlgBase {
 public:
  explicit GameOverMenu(const DlgBaseParams& params);
  void init() override;
  void BuildButtons() override;
  void OnSelect() override;
  void OnPointerUp(RenderElement* element, int pointer, float px, float py) override;

  u8 chosen = 0;
};

// Whether a layout point lies on the button's area (its size and scale around its position).
bool ButtonContains(const BtnBase& button, float px, float py);
