/*
 * Breaks messages into lines, shows them in a box with one or two answers and reports the choice.
 * The MsgBox constructor makes the lines and answers its children; each answer looks up the box's
 * selected index every frame to see whether it should pulse. On confirm the box notifies its
 * parent, stores the answer in MsgBoxChoice and closes. ConfirmExitOverlay is such a parent: it
 * passes the answer to its handler and pops itself.
 */
#include "UI/MsgBox.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "FRAMEWORK/image_files.h"
#include "FRAMEWORK/images.h"
#include "FRAMEWORK/xfont.h"

// The latest answer, or -1 while none has been given. Building a new MsgBox resets it, so read it
// before another box is made.
s32 MsgBoxChoice = -1;

namespace {

using ui::kTwoPi;
constexpr u32 kTextColour = 0xFF606000u;
constexpr u32 kAnswerColour = 0xFFFFFF00u;
constexpr float kFirstLineY = -100.0f;
constexpr float kLineStep = 50.0f;
constexpr float kAnswerY = 150.0f;
constexpr int kJapaneseWideSpacing = -6;
constexpr double kInputDelay = 1.0;

constexpr u32 kExitQuestionId = 177;
constexpr u32 kExitFirstAnswerId = 124;
constexpr u32 kExitSecondAnswerId = 123;

// Characters that may not begin a line; a break found before one of them moves past it.
constexpr WideChar kNoLineStart[] = {
    0x30FD, 0x30FE, 0x30FC, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30C3, 0x30E3, 0x30E5, 0x30E7, 0x30EE, 0x30F5,
    0x30F6, 0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083, 0x3085, 0x3087, 0x308E, 0x3095, 0x3096, 0x31F0,
    0x31F1, 0x31F2, 0x31F3, 0x31F4, 0x31F5, 0x31F6, 0x31F7, 0x31F8, 0x31F9, 0x31FA, 0x31FB, 0x31FC, 0x31FD, 0x31FE,
    0x31FF, 0x3005, 0x303B, 0x0029, 0x005D, 0xFF5D, 0x3015, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x3019, 0x3017,
    0x301F, 0x2019, 0x201D, 0xFF60, 0x00BB, 0x2010, 0x30A0, 0x2013, 0x301C, 0x0020, 0x003F, 0x0021, 0x203C, 0x2047,
    0x2048, 0x2049, 0x30FB, 0x3001, 0x003A, 0x003B, 0x002C, 0x3002, 0x002E, 0xFF1F,
};
static_assert(std::size(kNoLineStart) == 80, "the no-start list holds 80 characters");

// Characters that may not end a line; the character after one of them joins its line.
constexpr WideChar kNoLineEnd[] = {
    0x0028, 0x005B, 0xFF5B, 0x3014, 0x3008, 0x300A, 0x300C, 0x300E,
    0x3010, 0x3018, 0x3016, 0x301D, 0x2018, 0x201C, 0xFF5F, 0x00AB,
};
static_assert(std::size(kNoLineEnd) == 16, "the no-end list holds 16 characters");

// The array size is deduced, so the whole list is searched and needs no terminator.
template <size_t N>
bool InList(const WideChar (&list)[N], WideChar c) {
  return std::find(std::begin(list), std::end(list), c) != std::end(list);
}

}  // namespace

// Up to U+3000 only the plain space allows a break, which keeps Latin words whole; above it nearly
// every character does, so kana and ideographs can be split between any two, subject to the two
// lists.
bool IsLineBreakCharacter(WideChar c) {
  if (c == u' ') return true;
  if (c <= 0x3000) return false;
  // Fullwidth Latin letters belong to words.
  if ((c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A)) return false;
  return true;
}

bool IsNoLineStartCharacter(WideChar c) { return InList(kNoLineStart, c); }

bool IsNoLineEndCharacter(WideChar c) { return InList(kNoLineEnd, c); }

// Looks back from the full width for a break character, then corrects the position with the two
// lists. With width 4, "ab cd ef" becomes "ab ", "cd " and "ef": the space found may not begin a
// line, so it stays at the end of its own. Each correction can add one character, so a line may
// hold up to wrapWidth + 2. Null or empty text, or a width of zero or less, gives no lines.
std::vector<std::u16string> BreakLines(const WideChar* text, int wrapWidth) {
  std::vector<std::u16string> lines;
  if (!text || wrapWidth <= 0) return lines;
  const size_t n = std::char_traits<char16_t>::length(text);
  const size_t w = static_cast<size_t>(wrapWidth);
  size_t s = 0;
  while (s < n) {
    size_t e = s + w;
    if (e >= n) {
      lines.emplace_back(text + s, n - s);
      break;
    }
    while (e > s && !IsLineBreakCharacter(text[e])) --e;
    if (IsNoLineStartCharacter(text[e])) ++e;
    // Only a character of this line can be its last one: with e still at the line start there is none.
    if (e > s && IsNoLineEndCharacter(text[e - 1])) ++e;
    // Without any break the line is cut at the full width, so "abcdef" at width 4 gives "abcd" and
    // "ef". This also makes sure that s advances and the loop ends.
    if (e <= s) e = s + w;
    // The two corrections together can step one past the end of the text.
    e = std::min(e, n);
    lines.emplace_back(text + s, e - s);
    s = e;
  }
  return lines;
}

MsgBoxOption::MsgBoxOption(const WideChar* text, s32 v, s32 picture, XFont* font) : value(v) {
  char name[32];
  // Picture numbers count from 0 but the file names from 1, so picture 0 loads msgopt1.png.
  std::snprintf(name, sizeof name, "msgopt%ld.png", static_cast<long>(picture) + 1);
  SetImage(LoadImageTexture(name));
  RenderElement* label = MakeTextElement(font, text);
  label->anchor = 4;
  label->colour = kTextColour;
  AddChild(label);
}

void MsgBoxOption::Update() {
  RenderElement::Update();
  // Set back every frame, so an answer that loses the selection in mid-pulse returns to its normal
  // size.
  scaleX = 1.0f;
  scaleY = 1.0f;
  const auto* box = dynamic_cast<const MsgBox*>(parent);
  if (!box || box->selected != value) return;
  const double a = kTwoPi * timer;
  scaleX = static_cast<float>(1.0 + 0.2 * std::sin(a));
  scaleY = static_cast<float>(1.0 + 0.2 * std::cos(a));
}

MsgBox::MsgBox(const MsgBoxParams& params) {
  const bool japanese = MenuLanguage() == kLanguageJapanese;
  font = std::make_unique<XFont>(japanese ? "REGULAR20.FNT" : "REGULAR24.FNT");
  SetImage(LoadImageTexture("msgboxbg.png"));
  x = 640.0f;
  y = 360.0f;
  anchor = 4;

  float penY = kFirstLineY;
  font->SetWideSpacing(japanese ? kJapaneseWideSpacing : 0);
  const int wrap = japanese ? kJapaneseWrapWidth : kWrapWidth;
  AddLines(params.message, wrap, &penY);
  AddLines(params.secondMessage, wrap, &penY);
  // The tighter Japanese spacing is meant for the message lines only; the answers made below use
  // the same font.
  font->SetWideSpacing(0);

  MsgBoxChoice = -1;
  // A null second answer makes a box with a single answer, and an initial answer outside the range
  // then falls back to 0.
  count = params.secondAnswer ? 2 : 1;
  selected = params.initialAnswer >= 0 && params.initialAnswer < count ? params.initialAnswer : 0;

  const int panelWidth = Image() ? static_cast<int>(Image()->width) : 0;
  // Spreads the answers evenly around the panel's centre. On a panel 600 wide, two answers get a
  // column of 200 and stand at x -100 and 100; a single one stands at 0.
  const int column = panelWidth / (count + 1);
  const WideChar* texts[2] = {params.firstAnswer, params.secondAnswer};
  const s32 pictures[2] = {params.firstPicture, params.secondPicture};
  for (int i = 0; i < count; ++i) {
    auto* option = new MsgBoxOption(texts[i], i, pictures[i], font.get());
    option->x = static_cast<float>((i - count / 2.0 + 0.5) * column);
    option->y = kAnswerY;
    option->anchor = 4;
    option->colour = kAnswerColour;
    answers[i] = option;
    AddChild(option);
  }
}

MsgBox::~MsgBox() = default;

// Advances penY by one step per line, so the second message continues right below the first; a
// null text adds nothing and leaves penY alone.
void MsgBox::AddLines(const WideChar* text, int wrapWidth, float* penY) {
  for (const std::u16string& line : BreakLines(text, wrapWidth)) {
    RenderElement* e = MakeTextElement(font.get(), line.c_str());
    e->x = 0.0f;
    e->y = *penY;
    e->anchor = 4;
    e->colour = kTextColour;
    AddChild(e);
    *penY += kLineStep;
  }
}

void MsgBox::Update() {
  RenderElement::Update();
  // Nothing is read during the first second, so a press meant for what was there before cannot answer.
  if (timer <= kInputDelay) {
    PopInScale(false);
    return;
  }
  scaleX = 1.0f;
  scaleY = 1.0f;
  const bool left = MenuDirectionPressed(kMenuLeft);
  const bool right = MenuDirectionPressed(kMenuRight);
  // The selection stops at either end instead of wrapping round, and the cursor sound plays only
  // when it moved.
  if (left && selected > 0) {
    --selected;
    MenuPlayCursor();
  }
  if (right && selected < count - 1) {
    ++selected;
    MenuPlayCursor();
  }
  if (MenuPressed(InputDevices::kConfirm) || MenuPressed(InputDevices::kStart)) {
    const s32 answer = selected;
    // The parent is told before MsgBoxChoice is set, so an OnNotify handler must use the value it
    // is passed, not the global.
    if (parent) parent->OnNotify(this, answer);
    MsgBoxChoice = answer;
    Close();
    MenuPlayConfirm();
  }
}

ConfirmExitOverlay::ConfirmExitOverlay(const OverlayHandler& h) : Overlay(true), handler(h) {
  MsgBoxParams params;
  params.message = MenuString(kExitQuestionId);
  params.firstAnswer = MenuString(kExitFirstAnswerId);
  params.firstPicture = 0;
  params.secondAnswer = MenuString(kExitSecondAnswerId);
  params.secondPicture = 1;
  // The cursor starts on the second answer, so choosing the first takes a deliberate move.
  params.initialAnswer = 1;
  box = new MsgBox(params);
  AddChild(box);
}

void ConfirmExitOverlay::OnNotify(RenderElement*, int value) {
  if (handler.callback) {
    // The handler is copied and cleared before the call, so a further notice, even one raised
    // inside the callback, cannot report an answer twice.
    const OverlayHandler h = handler;
    handler = OverlayHandler();
    CallOverlayHandler(h, 0, value);
  }
  // MsgBox::Update closes the box right after this notice, so the pointer must not be kept.
  box = nullptr;
  PopOverlay();
}
