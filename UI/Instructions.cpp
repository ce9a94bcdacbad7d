/*
 * Builds a scrollable page of texts and pictures from a marked-up file while the overlay is
 * constructed. The constructor picks the file, LayOut reads it character by character with a stack
 * of the outer blocks, and LayOutRun turns finished runs into children of the page. They share one
 * pen, penX and penY, which carries over from block to block; where penY ends also sets how far
 * Update lets the page scroll.
 */
#include "UI/Instructions.h"

#include <algorithm>
#include <vector>

#include "FRAMEWORK/image_files.h"
#include "FRAMEWORK/images.h"
#include "FRAMEWORK/system.h"
#include "FRAMEWORK/xfont.h"
#include "HOST/base/report.h"
#include "UI/MsgBox.h"
#include "UI/Widgets.h"

namespace {

constexpr u32 kHowToPlayTitleId = 137;
constexpr u32 kHelpTitleId = 233;
constexpr float kTitleY = 100.0f;
constexpr float kTitleTurnDivisor = 6.0f;
using ui::kScreenWidth;

struct Preset {
  u32 colour;
  const char* font;
  const char* japaneseFont;
};
constexpr Preset kPresets[Instructions::kPresetCount] = {
    {0xFFFFFFFFu, "REGULAR16.FNT", "REGULAR16_HOWTOPLAY.FNT"},
    {0xFFFFFF00u, "REGULAR20.FNT", "REGULAR20_HOWTOPLAY.FNT"},
    {0xFF00FFFFu, "REGULAR24.FNT", "REGULAR24.FNT"},
};

enum Attribute { kPreset = 0, kColour = 1, kXOffset = 2, kYOffset = 3, kWrap = 4 };

struct TextFiles {
  int language;
  const char* howToPlay;
  const char* help;
};
constexpr TextFiles kTextFiles[] = {
    {kLanguageEnglish, "instructions_EN.txt", "help_EN.txt"},  {kLanguageSpanish, "instructions_ES.txt", "help_ES.txt"},
    {kLanguageJapanese, "instructions_JP.txt", "help_JP.txt"}, {kLanguageFrench, "instructions_FR.txt", "help_FR.txt"},
    {kLanguageGerman, "instructions_DE.txt", "help_DE.txt"},
};

bool IsSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

s32 Saturate(long long v) { return static_cast<s32>(std::clamp<long long>(v, INT32_MIN, INT32_MAX)); }

// A decimal number from the text's start (0 when there is none), held within int32.
s32 Decimal(const std::u16string& s) {
  size_t i = 0;
  while (i < s.size() && IsSpace(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
  long long n = 0;
  // The cap at 2^32 keeps the product far from overflow however many digits follow, yet lies
  // beyond int32, so Saturate ends at its limit: "9999999999" gives 2147483647.
  for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) n = std::min(n * 10 + (s[i] - u'0'), 1LL << 32);
  return Saturate(negative ? -n : n);
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// A hexadecimal number from the text's start ("0x" allowed), held within 32 bits.
u32 Hexadecimal(const std::u16string& s) {
  size_t i = 0;
  while (i < s.size() && IsSpace(s[i])) ++i;
  // The prefix is skipped only when a hex digit follows it, so "0xFF" gives 255 and "0xg" gives 0
  // from its leading zero.
  if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X') && i + 2 < s.size() &&
      HexDigit(s[i + 2]) >= 0)
    i += 2;
  unsigned long long n = 0;
  for (; i < s.size() && HexDigit(s[i]) >= 0; ++i)
    n = std::min<unsigned long long>(n * 16 + HexDigit(s[i]), 0xFFFFFFFFull);
  return static_cast<u32>(n);
}

bool MovesPen(WideChar kind) { return kind == u'P' || kind == u'T'; }

}  // namespace

const char* Instructions::TextFileName(s32 k, int language, bool* japanese) {
  if (japanese) *japanese = false;
  for (const TextFiles& f : kTextFiles) {
    if (f.language != language) continue;
    if (japanese) *japanese = language == kLanguageJapanese;
    return k == kHelp ? f.help : f.howToPlay;
  }
  return nullptr;
}

const char* Instructions::FallbackFileName(s32 k) { return k == kHelp ? "help.txt" : "instructions.txt"; }

Instructions::Instructions(s32 k) : Overlay(true), kind(k == kHelp ? kHelp : kHowToPlay) {
  SetImage(LoadImageTexture("BACKGROUND1.PNG"));
  x = 0.0f;
  y = 0.0f;
  anchor = 0;
  page = new RenderElement;
  page->x = kPageX;
  AddChild(page);
  // Kept out of the children: Render draws it after the rest, and this object owns it until Update
  // hands it to the tree and clears the pointer.
  statusBar = new StatusBar(false, true);
  frame = MakePictureElement("BACKGROUND1_talsen.png");
  if (frame) {
    frame->x = 0.0f;
    frame->y = 0.0f;
    frame->anchor = 0;
    AddChild(frame);
  }
  title = new Title(MenuString(kind == kHelp ? kHelpTitleId : kHowToPlayTitleId), false, kTitleY, kTitleTurnDivisor);
  AddChild(title);

  CApplication* app = GetApplication();
  bool japanese = false;
  FILE* file = nullptr;
  if (const char* name = TextFileName(kind, MenuLanguage(), &japanese)) {
    const char* path = app->CustomPath(name);
    file = path ? app->FileOpen(path, false) : nullptr;
  }
  // Without a file for the language the neutral one is tried, and the layout goes back to the
  // default fonts and wrap width with it.
  if (!file) {
    japanese = false;
    const char* path = app->CustomPath(FallbackFileName(kind));
    file = path ? app->FileOpen(path, false) : nullptr;
  }
  japaneseLayout = japanese ? 1 : 0;
  if (!file) return;
  XFont* fonts[kPresetCount];
  for (int i = 0; i < kPresetCount; ++i) fonts[i] = new XFont(japanese ? kPresets[i].japaneseFont : kPresets[i].font);
  LayOut(file, fonts);
  // The fonts live only for the layout; nothing on the page may need them later.
  for (XFont* f : fonts) delete f;
  app->FileClose(file);
}

Instructions::~Instructions() { delete statusBar; }

void Instructions::LayOut(FILE* file, XFont* const fonts[kPresetCount]) {
  CApplication* app = GetApplication();
  std::u16string buffer;
  std::vector<Block> stack;
  Block open;
  bool isOpen = false;
  int attribute = 0;
  auto next = [&](WideChar* c) {
    u8 bytes[2];
    // Two bytes make one little-endian character; a lone last byte counts as the end of the file.
    if (app->FileRead(file, bytes, 2) != 2) return false;
    *c = static_cast<WideChar>(bytes[0] | bytes[1] << 8);
    return true;
  };
  WideChar c;
  // Runs are laid out only at "[" and "]", so text still waiting when the file ends is dropped.
  while (next(&c)) {
    if (c == u'[') {
      // The outer block's text so far goes out with the outer block's values, before the inner
      // kind replaces them.
      if (isOpen && !buffer.empty()) LayOutRun(buffer, open, fonts[0]);
      WideChar blockKind = 0;
      if (!next(&blockKind)) break;
      if (isOpen) {
        stack.push_back(open);
      } else {
        open = Block();
        isOpen = true;
      }
      open.kind = blockKind;
      buffer.clear();
      attribute = 0;
      if (MovesPen(blockKind)) {
        // penY starts at 150, so a first paragraph lands at 200; if it takes three lines penY ends
        // at 260 and the next paragraph starts at 310.
        penX = 0;
        penY += kBlockStep;
      }
    } else if (c == u'|') {
      // Outside every block a bar only empties the buffer.
      if (isOpen && !buffer.empty()) {
        switch (attribute) {
          case kPreset: {
            s32 n = Decimal(buffer);
            // Any number outside 0 to 2 means preset 0. A preset sets the colour too, so a block's
            // own colour has to come after it, as the attribute order ensures.
            if (n < 0 || n >= kPresetCount) n = 0;
            open.colour = kPresets[n].colour;
            open.font = fonts[n];
            break;
          }
          case kColour: open.colour = Hexadecimal(buffer); break;
          // Added to the value copied from the outer block: 20 outside and 10 inside shift the
          // inner text by 30.
          case kXOffset: open.xOffset = Saturate(static_cast<long long>(open.xOffset) + Decimal(buffer)); break;
          case kYOffset: open.yOffset = Saturate(static_cast<long long>(open.yOffset) + Decimal(buffer)); break;
          case kWrap: open.wrapWidth = Decimal(buffer); break;
          default: break;
        }
      }
      // Empty values count too: in "[L|FFFF0000|text]" the first bar skips the preset and the
      // second ends the colour.
      if (isOpen) ++attribute;
      buffer.clear();
    } else if (c == u']') {
      if (isOpen) {
        if (!buffer.empty()) LayOutRun(buffer, open, fonts[0]);
        if (MovesPen(open.kind)) penX = 0;
        if (stack.empty()) {
          isOpen = false;
        } else {
          // Brings back the outer block's colour, font and offsets; the pen is not part of a block
          // and stays where the inner one left it.
          open = stack.back();
          stack.pop_back();
        }
      }
      buffer.clear();
    } else {
      buffer.push_back(c);
    }
  }
}

void Instructions::LayOutRun(std::u16string run, const Block& block, XFont* defaultFont) {
  size_t begin = 0, end = run.size();
  while (begin < end && run[begin] <= 0x20) ++begin;
  while (end > begin && run[end - 1] <= 0x20) --end;
  if (begin == end) return;
  run = run.substr(begin, end - begin);
  // A width of 200 is held to 159; 0 or less means the default, 80 or 32.
  const s32 wrap = block.wrapWidth > 0 ? std::min(block.wrapWidth, kMaxWrapWidth)
                                       : (japaneseLayout ? kJapaneseWrapWidth : kWrapWidth);
  // A block that never received a preset draws in the first preset's font, in its own colour.
  XFont* font = block.font ? block.font : defaultFont;
  const float px = static_cast<float>(static_cast<long long>(penX) + block.xOffset);
  auto rowY = [&] { return static_cast<float>(static_cast<long long>(penY) + block.yOffset); };

  switch (block.kind) {
    case u'I': {
      if (!ZT_CHECK_TEXT(run.size() < CApplication::kPathSize, "picture name within the path buffer")) return;
      std::string name;
      for (char16_t ch : run) name.push_back(static_cast<char>(ch & 0xFF));
      RenderElement* e = MakePictureElement(name.c_str());
      if (!e) return;
      e->x = px;
      e->y = rowY();
      e->anchor = 0;
      e->aspectCorrected = 1;
      page->AddChild(e);
      penX = Saturate(static_cast<long long>(penX) + static_cast<long long>(e->width));
      return;
    }
    case u'L':
    case u'P': {
      const std::vector<std::u16string> lines = BreakLines(run.c_str(), wrap);
      RenderElement* last = nullptr;
      for (size_t i = 0; i < lines.size(); ++i) {
        RenderElement* e = MakeTextElement(font, lines[i].c_str());
        e->colour = block.colour;
        e->x = px;
        e->y = rowY();
        e->anchor = 0;
        page->AddChild(e);
        last = e;
        // No step after the last line, so the next run can go on beside it.
        if (i + 1 < lines.size()) penY += kLineStep;
      }
      if (block.kind == u'L' && last)
        penX = Saturate(static_cast<long long>(penX) + static_cast<long long>(last->width));
      return;
    }
    case u'T': {
      RenderElement* e = MakeTextElement(font, run.c_str());
      e->colour = block.colour;
      // Halfway between the page's left edge and the right of the screen, counted from the page;
      // the block's x offset is not used.
      e->x = (kScreenWidth - page->x) / 2.0f;
      e->y = rowY();
      e->anchor = 3;
      page->AddChild(e);
      return;
    }
    default: return;
  }
}

void Instructions::Update() {
  Overlay::Update();
  if (MenuPressed(InputDevices::kBack)) {
    MenuPlayBack();
    // The bar joins the children and the pointer is cleared, so Render does not draw it a second
    // time and the destructor leaves it to the tree.
    if (statusBar) {
      AddChild(statusBar);
      statusBar = nullptr;
    }
    PopOverlay();
    return;
  }
  const float s = static_cast<float>(kScrollSpeed * GetFrameClock()->delta);
  if (InputDevices::IsDown(kMenuAnyPad, InputDevices::kPadUp)) page->y += s;
  if (InputDevices::IsDown(kMenuAnyPad, InputDevices::kPadDown)) page->y -= s;
  page->y -= InputDevices::GetAxis(kMenuAnyPad, InputDevices::kLeftVertical) * s / 128.0f;
  page->y = std::min(page->y, 0.0f);
  // With penY at 1000 the page moves between 0 and -480.
  page->y = std::max(page->y, kPageBottom - static_cast<float>(penY));
}

void Instructions::Render(const float* parentMatrix, float parentAlpha) {
  Overlay::Render(parentMatrix, parentAlpha);
  if (!statusBar || !statusBar->visible) return;
  float m[16];
  BuildTransform(m);
  if (parentMatrix) MultiplyMatrix44(m, parentMatrix, m);
  statusBar->Render(m, alpha * parentAlpha);
}
