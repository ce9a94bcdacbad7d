/*
 * Runs a page that waits for a fade, builds its grid of icons, takes input and fades away again.
 * Update drives the states: it waits for the notice that OnNotify records, builds, spends one
 * update in kBuilt and only then reads the menu keys. Keys and pointer share one selection; the
 * keys redraw the two texts in the same update, while the pointer handlers only mark them dirty
 * for the next active update. Going back leaves the remaining states to StepLeaving.
 */
#include "UI/Achievements.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "FRAMEWORK/image_files.h"
#include "FRAMEWORK/leaderboard.h"
#include "FRAMEWORK/system.h"
#include "FRAMEWORK/xfont.h"
#include "UI/MenuText.h"
#include "UI/Widgets.h"

namespace {

using ui::kTwoPi;
constexpr u32 kCyan = 0xFF00FFFFu;
constexpr u32 kYellow = 0xFFFFFF00u;

constexpr u32 kTitleId = 3;
constexpr u32 kFirstNameId = 31;
constexpr u32 kFirstDescriptionId = 61;
constexpr u32 kCountLineId = 91;
constexpr size_t kCountLineLength = 64;

RenderElement* MakeLine(float x, float y, u32 colour) {
  auto* e = new RenderElement;
  e->x = x;
  e->y = y;
  e->colour = colour;
  e->anchor = 0;
  return e;
}

}  // namespace

AchievementIcon::AchievementIcon(int achievement, int c) : cell(c) {
  char name[32];
  // Pictures are numbered from 1 while achievements count from 0, so achievement 0 loads
  // TROP001.PNG.
  if (IsAchievementUnlocked(achievement))
    std::snprintf(name, sizeof name, "TROP%03d.PNG", achievement + 1);
  else
    std::snprintf(name, sizeof name, "TROPLOCK.PNG");
  SetImage(LoadImageTexture(name));
  // Row and column come from the cell: cell 13 is column 3 of row 1, which puts its centre at 480,
  // 400.
  x = static_cast<float>(180 + 100 * (c % Achievements::kColumns));
  y = static_cast<float>(300 + 100 * (c / Achievements::kColumns));
  anchor = 4;
}

void AchievementIcon::Update() {
  scaleX = 1.0f;
  scaleY = 1.0f;
  PopInScale(true);
  scaleX *= kBaseScale;
  scaleY *= kBaseScale;
  // After the first second the selected icon pulses once a second, width and height a quarter turn
  // apart: at 1.25 s scaleX is 0.36 while scaleY is back at 0.3.
  if (timer > 1.0) {
    const auto* page = dynamic_cast<const Achievements*>(parent);
    if (page && page->selected == cell) {
      const double a = kTwoPi * timer;
      scaleX = static_cast<float>((1.0 + 0.2 * std::sin(a)) * kBaseScale);
      scaleY = static_cast<float>((1.0 + 0.2 * std::cos(a)) * kBaseScale);
    } else {
      scaleX = kBaseScale;
      scaleY = kBaseScale;
    }
  }
  RenderElement::Update();
}

Achievements::Achievements() { StartFade(false); }

Achievements::~Achievements() = default;

void Achievements::OnNotify(RenderElement*, int) { fadeFinished = 1; }

// Forgets the pointers to the children just deleted, so the null checks in ShowTexts and
// SelectUnder skip them.
void Achievements::Empty() {
  DeleteChildren();
  for (AchievementIcon*& icon : cellIcon) icon = nullptr;
  nameText = nullptr;
  descriptionText = nullptr;
}

void Achievements::Build() {
  Empty();
  SetGameSuspended(true);
  SetImage(LoadImageTexture("BACKGROUND1.PNG"));
  AddChild(new Title(MenuString(kTitleId), false, 100.0f, 6.0f));

  int unlocked = 0;
  cellCount = 0;
  for (int n = 0; n < kCells; ++n) {
    auto* icon = new AchievementIcon(n, cellCount);
    AddChild(icon);
    cellIcon[cellCount] = icon;
    cellAchievement[cellCount] = n;
    if (IsAchievementUnlocked(n)) ++unlocked;
    ++cellCount;
  }
  state = kBuilt;
  AddChild(new StatusBar(false, true));

  // The font has to exist before the texts are drawn, and ShowTexts below needs both lines and the
  // filled cell table.
  font = std::make_unique<XFont>("PAUSEMENU.FNT");
  nameText = MakeLine(150.0f, 170.0f, kCyan);
  AddChild(nameText);
  descriptionText = MakeLine(150.0f, 210.0f, kYellow);
  descriptionText->scaleX = 0.7f;
  descriptionText->scaleY = 0.7f;
  AddChild(descriptionText);
  RenderElement* count = MakeLine(150.0f, 600.0f, kCyan);
  const std::u16string line = FormatMenuText(MenuString(kCountLineId), kCountLineLength, {unlocked, cellCount});
  count->SetImage(MakeMenuTextImage(font.get(), line.c_str()));
  AddChild(count);
  ShowTexts();

  // The time spent loading must not run the pop-ins.
  paused = 1;
  // The opening notice is used up here, so it cannot count for a later fade.
  fadeFinished = 0;
}

void Achievements::ShowTexts() {
  textsDirty = 0;
  if (selected < 0 || selected >= cellCount || !nameText || !descriptionText) return;
  // The string ids run in parallel blocks: achievement 4 has its name at 35 and its description at
  // 65.
  const u32 n = static_cast<u32>(cellAchievement[selected]);
  nameText->SetImage(MakeMenuTextImage(font.get(), MenuString(n + kFirstNameId)));
  descriptionText->SetImage(MakeMenuTextImage(font.get(), MenuString(n + kFirstDescriptionId)));
}

void Achievements::UpdateActive() {
  if (MenuPressed(InputDevices::kBack)) {
    state = kClosing;
    StartFade(false);
    MenuPlayBack();
  }
  // The same frame's direction still moves the selection, back or not.
  const s32 before = selected;
  // Up and down keep the column and stop at the edge rows; left and right run on across rows, so
  // right from cell 9 gives 10. Each test sees the result of the one before, so up and left in one
  // frame move diagonally.
  if (MenuDirectionPressed(kMenuUp) && selected >= kColumns) {
    selected -= kColumns;
    MenuPlayCursor();
  }
  if (MenuDirectionPressed(kMenuDown) && selected < cellCount - kColumns) {
    selected += kColumns;
    MenuPlayCursor();
  }
  if (MenuDirectionPressed(kMenuLeft) && selected > 0) {
    --selected;
    MenuPlayCursor();
  }
  if (MenuDirectionPressed(kMenuRight) && selected < cellCount - 1) {
    ++selected;
    MenuPlayCursor();
  }
  if (selected != before || textsDirty) ShowTexts();
}

void Achievements::Update() {
  switch (state) {
    case kOpening:
      if (fadeFinished) Build();
      break;
    case kBuilt: state = kActive; break;
    case kActive: UpdateActive(); break;
    case kClosing:
    case kRevealing: StepLeaving(); break;
    default: break;
  }
  RenderElement::Update();
}

void Achievements::SelectUnder(float px, float py) {
  if (state != kActive) return;
  for (int c = 0; c < cellCount; ++c) {
    const AchievementIcon* icon = cellIcon[c];
    if (!icon) continue;
    // The icon's resting size: a pointer should not miss an icon that is popping in or pulsing.
    const float w = icon->width * AchievementIcon::kBaseScale, h = icon->height * AchievementIcon::kBaseScale;
    if (px < icon->x - w / 2 || px >= icon->x + w / 2 || py < icon->y - h / 2 || py >= icon->y + h / 2) continue;
    if (selected != c) {
      selected = c;
      textsDirty = 1;
      MenuPlayCursor();
    }
    return;
  }
}

void Achievements::OnPointerDown(RenderElement*, int pointer, float px, float py) {
  // The first pointer down owns the selection until it is let go; further pointers are ignored
  // meanwhile.
  if (trackedPointer != -1) return;
  trackedPointer = pointer;
  SelectUnder(px, py);
}

void Achievements::OnPointerMove(RenderElement*, int pointer, float px, float py) {
  if (pointer == trackedPointer) SelectUnder(px, py);
}

void Achievements::OnPointerUp(RenderElement*, int pointer, float px, float py) {
  if (pointer != trackedPointer) return;
  SelectUnder(px, py);
  trackedPointer = -1;
}
