/*
 * Shows a still picture of the controls, and credits that scroll past from a text file. The
 * credits hold only a limited set of lines: Update moves them up, empties the slots of those that
 * have left and asks ReadNextLine for another about every 45 units, then closes when no line
 * remains. The frame and the status bar are kept apart from the children so that Render can draw
 * them over the lines, which is why StartClose and the destructor have to deal with them
 * separately.
 */
#include "UI/DlgOptionsSub.h"

#include <algorithm>

#include "FRAMEWORK/image_files.h"
#include "FRAMEWORK/system.h"
#include "FRAMEWORK/xfont.h"
#include "UI/Widgets.h"

namespace {

constexpr u32 kControlsTitleId = 138;
constexpr float kTitleY = 100.0f;
constexpr float kTitleTurnDivisor = 6.0f;

struct CreditStyle {
  const char* font;
  u32 colour;
  float scale;
};
constexpr CreditStyle kStyles[DlgOptionsCredits::kStyleCount] = {
    {"Font28.fnt", 0xFF00FFFFu, 2.0f},
    {"PAUSEMENU.FNT", 0xFFFFFF00u, 1.0f},
    {"REGULAR24_CREDITS.FNT", 0xFFFFFFFFu, 1.0f},
};

constexpr int kTagLength = 3;

bool IsScanSpace(WideChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// What "[%d]" reads from the start of a text: false when there is no '[' or no number after it. The number
// is held at the bounds of an int32 rather than overflowing.
bool ScanTag(const WideChar* s, long long* number) {
  if (*s != u'[') return false;
  ++s;
  while (IsScanSpace(*s)) ++s;
  bool negative = false;
  if (*s == u'+' || *s == u'-') negative = *s++ == u'-';
  if (*s < u'0' || *s > u'9') return false;
  long long n = 0;
  // The limit is applied at each digit, so the value before it is at most 2147483648 * 10 + 9,
  // which fits a long long however many digits follow.
  for (; *s >= u'0' && *s <= u'9'; ++s) n = std::min(n * 10 + (*s - u'0'), 1LL << 31);
  *number = negative ? -n : n;
  return true;
}

}  // namespace

DlgOptionsControls::DlgOptionsControls(const DlgBaseParams& p) : DlgBase(p) {}

const char* DlgOptionsControls::PictureName(int language) {
  switch (language) {
    case 0:
    case 3: return "controls_EN.png";
    case 1: return "controls_ES.png";
    case 2: return "controls_JP.png";
    case 4: return "controls_FR.png";
    case 5: return "controls_DE.png";
    // init then adds no picture, and the dialog can still be left with back.
    default: return nullptr;
  }
}

void DlgOptionsControls::init() {
  DlgBase::init();
  AddChild(new StatusBar(false, true));
  AddChild(new Title(MenuString(kControlsTitleId), false, kTitleY, kTitleTurnDivisor));
  const char* name = PictureName(MenuLanguage());
  if (RenderElement* e = name ? MakePictureElement(name) : nullptr) {
    e->x = 640.0f;
    e->y = 360.0f;
    e->anchor = 4;
    e->aspectCorrected = 1;
    AddChild(e);
    picture = e;
  }
}

void DlgOptionsControls::Update() {
  if (state == kActive && MenuPressed(InputDevices::kBack)) {
    StartClose();
    MenuPlayBack();
  }
  DlgBase::Update();
}

DlgOptionsCredits::DlgOptionsCredits(const DlgBaseParams& p) : DlgBase(p) {
  for (int i = 0; i < kStyleCount; ++i) styleColours[i] = kStyles[i].colour;
  frame = MakePictureElement("BACKGROUND1_talsen.png");
  if (frame) {
    frame->x = 0.0f;
    frame->y = 0.0f;
    frame->anchor = 0;
  }
}

DlgOptionsCredits::~DlgOptionsCredits() {
  delete statusBar;
  statusBar = nullptr;
  delete frame;
  frame = nullptr;
  ReleaseFile();
}

// Drops the style fonts along with the file. A null file makes ReadNextLine return before it
// reaches a font, so no line is made with a deleted one. Everything is nulled because StartClose
// and the destructor may both come here.
void DlgOptionsCredits::ReleaseFile() {
  if (file) GetApplication()->FileClose(file);
  file = nullptr;
  for (XFont*& f : styleFonts) {
    delete f;
    f = nullptr;
  }
}

void DlgOptionsCredits::init() {
  DlgBase::init();
  statusBar = new StatusBar(false, true);
  for (int i = 0; i < kStyleCount; ++i) styleFonts[i] = new XFont(kStyles[i].font);
  CApplication* app = GetApplication();
  const char* path = app->CustomPath(MenuLanguage() == kLanguageJapanese ? "credits_JP.txt" : "credits.txt");
  file = path ? app->FileOpen(path, false) : nullptr;
  if (!file) {
    StartClose();
    return;
  }
  u8 mark[2] = {};
  const bool isMark = app->FileRead(file, mark, 2) == 2 &&
                      ((mark[0] == 0xFF && mark[1] == 0xFE) || (mark[0] == 0xFE && mark[1] == 0xFF));
  // Without a byte order mark the two bytes already belong to the text, so reading starts over.
  if (!isMark) app->FileSeek(file, 0, SEEK_SET);
  // The first line has to exist before the first active update, which closes the credits when it
  // counts none.
  ReadNextLine();
}

// "[1]Name" gives style 1 and "Name". The first three characters go from any longer line, tag or
// not, so "Names" shows "es" in style 0. A lone "[1]" is too short to be split and is shown whole.
int DlgOptionsCredits::ParseLine(const WideChar* line, const WideChar** text) {
  *text = line;
  int length = 0;
  while (line[length]) ++length;
  if (length <= kTagLength) return 0;
  *text = line + kTagLength;
  long long style = 0;
  if (!ScanTag(line, &style)) return 0;
  // Only three styles exist; another number is the first.
  return style >= 0 && style < kStyleCount ? static_cast<int>(style) : 0;
}

void DlgOptionsCredits::ReadNextLine() {
  if (!file) return;
  int slot = 0;
  while (slot < kLineSlots && lines[slot]) ++slot;
  // With every slot taken scrolled keeps its value, so the next scrolling update tries again.
  if (slot == kLineSlots) return;
  // Whatever went beyond 45 is dropped: with steps of 20 the next line comes after 60, so lines
  // stand at least 45 apart.
  scrolled = 0.0f;
  WideChar buffer[kMaxLineLength + 1] = {};
  if (ReadWideLine(buffer, kMaxLineLength, file)) {
    // Only the range the credit fonts hold is shown: the line ends at its first character outside it.
    for (WideChar* c = buffer; *c; ++c) {
      if (*c < 0x20 || *c > 0xFF) {
        *c = 0;
        break;
      }
    }
    const WideChar* text = nullptr;
    const int style = ParseLine(buffer, &text);
    RenderElement* e = MakeTextElement(styleFonts[style], text);
    e->colour = styleColours[style];
    e->x = kNewLineX;
    e->y = kNewLineY;
    e->anchor = 4;
    e->scaleX = e->scaleY = kStyles[style].scale;
    AddChild(e);
    lines[slot] = e;
  }
  // Closing the file here lets the remaining lines scroll out while later calls return at once.
  if (GetApplication()->FileEof(file)) {
    GetApplication()->FileClose(file);
    file = nullptr;
  }
}

int DlgOptionsCredits::LinesOnScreen() const {
  int n = 0;
  for (const RenderElement* e : lines) n += e ? 1 : 0;
  return n;
}

void DlgOptionsCredits::Update() {
  if (state == kActive) {
    if (MenuPressed(InputDevices::kBack)) {
      StartClose();
      MenuPlayBack();
    } else {
      const float speed = InputDevices::IsDown(kMenuAnyPad, InputDevices::kConfirm) ? kFastSpeed : kSpeed;
      const float d = static_cast<float>(speed * GetFrameClock()->delta);
      int left = 0;
      for (RenderElement*& e : lines) {
        if (!e) continue;
        e->y -= d;
        if (e->y < kGoneY) {
          e->Close();
          // The empty slot can take a new line, and the closed element is not touched again from
          // here.
          e = nullptr;
        } else {
          ++left;
        }
      }
      scrolled += d;
      if (scrolled >= kLineSpacing) ReadNextLine();
      if (left == 0) StartClose();
    }
  }
  DlgBase::Update();
}

void DlgOptionsCredits::Render(const float* parentMatrix, float parentAlpha) {
  DlgBase::Render(parentMatrix, parentAlpha);
  // The frame and the status bar lie over the scrolling lines, in the dialog's own place.
  float m[16];
  BuildTransform(m);
  if (parentMatrix) MultiplyMatrix44(m, parentMatrix, m);
  const float a = alpha * parentAlpha;
  if (frame && frame->visible) frame->Render(m, a);
  if (statusBar && statusBar->visible) statusBar->Render(m, a);
}

void DlgOptionsCredits::StartClose() {
  if (statusBar) {
    // The status bar becomes a child and so stays with the closing dialog, while the frame goes at
    // once. Its pointer is cleared so that Render does not draw it a second time and the
    // destructor does not delete it.
    AddChild(statusBar);
    statusBar = nullptr;
  }
  delete frame;
  frame = nullptr;
  DlgBase::StartClose();
  ReleaseFile();
}
