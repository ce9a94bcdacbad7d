/*
 * Supplies the small pieces that menus and the game put on screen: titles, timed popups, the
 * button-hint bar, a waiting sign, a pointer button and a scrolling warning. Most make their text
 * image in the constructor with a font that lives only that long, then animate by setting their
 * scale afresh in Update. The game's status bar and screen button are also held in two global
 * pointers. Close leaves deletion to the tree, so those pointers are cleared on closing and again
 * by the destructors.
 */
#include "UI/Widgets.h"

#include <cmath>
#include <memory>

#include "FRAMEWORK/image_files.h"
#include "FRAMEWORK/images.h"
#include "FRAMEWORK/video.h"
#include "FRAMEWORK/xfont.h"

namespace {

using ui::kPi;
using ui::kTwoPi;

constexpr u32 kTitleColour = 0xFFFF4040u;
constexpr float kRightTitleX = 950.0f;
constexpr int kLeftTitleStart = 200;
constexpr float kRightTitleWidth = 400.0f;
constexpr float kLeftTitleWidth = 600.0f;

constexpr float kPopupSeconds = 3.0f;
constexpr u32 kYellow = 0xFFFFFF00u;

constexpr u32 kConfirmHintId = 174;
constexpr u32 kBackHintId = 175;
constexpr u32 kWaitTextId = 186;
constexpr float kHintWidth = 200.0f;
constexpr u32 kBarColour = 0x80000000u;
constexpr u32 kDarkYellow = 0xFF606000u;

constexpr float kBannerStep = 5.0f;

StatusBar* g_gameStatusBar = nullptr;
MyButton* g_screenButton = nullptr;

// The font is gone when this returns; only the finished image is handed on.
ImageTexture* MakeTitleImage(const WideChar* text) {
  XFont font("TITLE.FNT");
  return MakeMenuTextImage(&font, text);
}

int ImageWidth(const ImageTexture* image) { return image ? static_cast<int>(image->width) : 0; }
int ImageHeight(const ImageTexture* image) { return image ? static_cast<int>(image->height) : 0; }

// One hint of the bar: the button picture left of its text, the pair centred around centreX.
void AddHint(RenderElement* bar, XFont* font, u32 textId, const char* picture, float centreX) {
  RenderElement* text = MakeTextElement(font, MenuString(textId));
  const int w = ImageWidth(text->Image());
  if (w > kHintWidth) text->scaleX = kHintWidth / static_cast<float>(w);
  // Positions are offsets from the bar. With a text 100 wide and centreX -320, the picture's x is
  // -386 and the text's x is -354. If the picture does not load, the text keeps its place and
  // stands alone.
  if (RenderElement* button = MakePictureElement(picture)) {
    button->x = centreX - static_cast<float>(w / 2) - 16.0f;
    button->anchor = 1;
    button->aspectCorrected = 1;
    bar->AddChild(button);
  }
  text->x = centreX - static_cast<float>(w / 2) + 16.0f;
  text->y = 3.0f;
  text->anchor = 1;
  bar->AddChild(text);
}

const char* BackButtonPicture() {
  switch (MenuLanguage()) {
    case kLanguageSpanish: return "back_ES.png";
    case kLanguageFrench: return "back_FR.png";
    case kLanguageGerman: return "back_DE.png";
    // English, and also Japanese, which has no picture of its own here.
    default: return "back_EN.png";
  }
}

}  // namespace

Title::Title(const WideChar* text, bool rightAligned, float givenY, float turnDivisor)
    : Title(MakeTitleImage(text), rightAligned, givenY, turnDivisor) {}

Title::Title(ImageTexture* textImage, bool rightAligned, float givenY, float turnDivisor) {
  SetImage(textImage);
  const int w = ImageWidth(textImage);
  const int h = ImageHeight(textImage);
  anchor = 4;
  colour = kTitleColour;
  // Half the image size is added because the anchor is the centre: a left title 100 wide and 40
  // high with givenY 100 gets x 250 and y 120. A right title has a fixed centre instead.
  x = rightAligned ? kRightTitleX : static_cast<float>(w / 2 + kLeftTitleStart);
  y = givenY + static_cast<float>(h / 2);
  // A divisor of 0 would turn the title edge-on; it stays flat instead.
  const float turn = turnDivisor != 0.0f ? static_cast<float>(kPi / turnDivisor) : 0.0f;
  // Left and right titles tilt in opposite directions; a divisor of 6 gives 30 degrees.
  rotationY = rightAligned ? -turn : turn;
  const float limit = rightAligned ? kRightTitleWidth : kLeftTitleWidth;
  if (static_cast<float>(w) > limit) squeeze = limit / static_cast<float>(w);
}

void Title::Update() {
  RenderElement::Update();
  // Restarting from 1 keeps the squeeze from building up: 0.75 would already be 0.5625 on the
  // second frame. It is multiplied in last, on top of the pop-in.
  scaleX = 1.0f;
  scaleY = 1.0f;
  PopInScale(false);
  scaleX *= squeeze;
}

Popup::Popup(const WideChar* text, float seconds) : lifeTime(seconds) {
  XFont font("PAUSEMENU.FNT");
  SetImage(MakeMenuTextImage(&font, text));
  x = 640.0f;
  y = 360.0f;
  anchor = 4;
  colour = kYellow;
}

void Popup::Update() {
  RenderElement::Update();
  scaleX = 1.0f;
  scaleY = 1.0f;
  PopInScale(false);
  if (timer > lifeTime) Close();
}

// The popup goes straight to the video object and not onto the overlay stack, so the top menu
// stays on top, and the popup closes itself when its time is up.
void ShowPopup(const WideChar* text) { GetVideo()->AddOverlay(new Popup(text, kPopupSeconds)); }

StatusBar::StatusBar(bool confirmHint, bool backHint) {
  x = 640.0f;
  y = 660.0f;
  width = ui::kScreenWidth;
  height = 30.0f;
  anchor = 4;
  colour = kBarColour;
  XFont font("PAUSEMENU.FNT");
  if (confirmHint) AddHint(this, &font, kConfirmHintId, "button_a.png", -320.0f);
  if (backHint) AddHint(this, &font, kBackHintId, "button_b.png", 320.0f);
}

StatusBar::~StatusBar() {
  // A replaced bar may be deleted after its successor is registered, so the pointer is cleared
  // only if it still names this bar.
  if (g_gameStatusBar == this) g_gameStatusBar = nullptr;
}

void StatusBar::Update() {
  RenderElement::Update();
  for (RenderElement* c : children) c->Update();
}

WaitIndicator::WaitIndicator() {
  SetImage(LoadImageTexture("msgopt1.png"));
  x = 640.0f;
  y = 360.0f;
  anchor = 4;
  XFont font("REGULAR24.FNT");
  RenderElement* text = MakeTextElement(&font, MenuString(kWaitTextId));
  text->anchor = 4;
  text->colour = kDarkYellow;
  if (MenuLanguage() == kLanguageJapanese) {
    text->scaleX = 0.5f;
    text->scaleY = 0.5f;
  }
  AddChild(text);
}

void WaitIndicator::Update() {
  RenderElement::Update();
  // Sine and cosine are a quarter turn apart, so width and height swell in turn: 1.0 by 1.2 at
  // time 0, then 1.2 by 1.0 at 0.25.
  const double a = kTwoPi * timer;
  scaleX = static_cast<float>(1.0 + 0.2 * std::sin(a));
  scaleY = static_cast<float>(1.0 + 0.2 * std::cos(a));
}

MyButton::MyButton(const char* pictureName, const WideChar* text, float px, float py, float areaWidth,
                   float areaHeight) {
  x = px;
  y = py;
  anchor = 4;
  colour = kYellow;
  // The picture is tried first, then the text. With neither image the button is an invisible area
  // of the given size; areaWidth and areaHeight are used only then.
  ImageTexture* image = pictureName ? LoadImageTexture(pictureName) : nullptr;
  if (!image && text) {
    XFont font("PAUSEMENU.FNT");
    image = MakeMenuTextImage(&font, text);
  }
  if (image) {
    SetImage(image);
  } else {
    width = areaWidth;
    height = areaHeight;
    colour = 0;
  }
}

MyButton::~MyButton() {
  if (g_screenButton == this) g_screenButton = nullptr;
}

void MyButton::Update() {
  RenderElement::Update();
  float s = baseScale;
  if (pressed) s = static_cast<float>(1.25 * baseScale + 0.05 * std::sin(kTwoPi * timer));
  scaleX = s;
  scaleY = s;
}

// Measures with baseScale and not the pulsing scale, so the hit area stays still while pressed.
// The right and lower edges are outside: a 40 wide button at x 100 covers 80 up to but not
// including 120, and one of zero size contains no point.
bool MyButton::Contains(float px, float py) const {
  const float w = width * baseScale, h = height * baseScale;
  return px >= x - w / 2 && px < x + w / 2 && py >= y - h / 2 && py < y + h / 2;
}

void MyButton::OnPointerDown(RenderElement*, int, float px, float py) {
  if (!Contains(px, py)) return;
  pressed = 1;
  // Restarts the sine, so the pressed pulse begins at exactly 1.25 times the base scale.
  timer = 0.0;
}

// A click needs both the press and the release inside the button. Releasing elsewhere cancels it.
void MyButton::OnPointerUp(RenderElement*, int, float px, float py) {
  if (!pressed) return;
  pressed = 0;
  if (Contains(px, py)) clicked = 1;
}

// Reading a click uses it up, and several clicks between two reads count as one.
bool MyButton::TakeClick() {
  if (!clicked) return false;
  clicked = 0;
  return true;
}

MyButton* MakeScreenBackButton(float px, float py) { return new MyButton(BackButtonPicture(), nullptr, px, py, 0, 0); }

// The previous button is closed unless it is the same one, and null simply removes it. A button
// that already has a parent stays where it is in the tree.
void SetScreenButton(MyButton* button) {
  if (g_screenButton && g_screenButton != button) g_screenButton->Close();
  g_screenButton = button;
  if (button && !button->Parent()) GetVideo()->AddOverlay(button);
}

MyButton* ScreenButton() { return g_screenButton; }

WarningBanner::WarningBanner(const WideChar* text) : Overlay(true) {
  XFont font("REGULAR20.FNT");
  SetImage(MakeMenuTextImage(&font, text));
  x = 640.0f;
  y = 650.0f;
  anchor = 1;
}

void WarningBanner::Update() {
  RenderElement::Update();
  // The step is per frame, not per second, so the speed follows the frame rate: at 60 frames a
  // second the banner moves 300 units a second.
  x -= kBannerStep;
  // PopOverlay removes whatever is on top, so done makes sure it is called once; a second call
  // would take another menu off. The banner has to be the top overlay at this point.
  if (!done && x < -width) {
    done = 1;
    PopOverlay();
  }
}

void CreateGameStatusBar(s32 confirmHint, s32 backHint) {
  if (g_gameStatusBar) g_gameStatusBar->Close();
  g_gameStatusBar = new StatusBar(confirmHint != 0, backHint != 0);
  GetVideo()->AddOverlay(g_gameStatusBar);
}

// Takes the screen button down together with the bar.
void DestroyGameStatusBar() {
  if (g_gameStatusBar) {
    g_gameStatusBar->Close();
    g_gameStatusBar = nullptr;
  }
  if (g_screenButton) {
    g_screenButton->Close();
    g_screenButton = nullptr;
  }
}

s32 TakeGameScreenButtonClick() { return g_screenButton && g_screenButton->TakeClick() ? 1 : 0; }

StatusBar* GameStatusBar() { return g_gameStatusBar; }
