/*
 * Runs the title menu as a state machine that fades in, takes input and fades out. Confirm only
 * starts the fade-out; at its end pendingAction decides whether the highlighted option runs or the
 * menu hides or closes. Hide and Close start the same fade when called from another state, but act
 * at once during a fade-out. The state stays kFadingOut while an option runs, so a Hide or Close
 * caused by the opened screen needs no second fade. Show starts the cycle again.
 */
#include "UI/MainMenu.h"

#include <iterator>

#include "FRAMEWORK/input_devices.h"
#include "FRAMEWORK/system.h"
#include "FRAMEWORK/xfont.h"
#include "SRCGAME/stageplay/title.h"
#include "UI/Achievements.h"
#include "UI/DlgBonus.h"
#include "UI/DlgOptions.h"
#include "UI/Leaderboards.h"
#include "UI/SaveLoadMenu.h"

namespace {

constexpr const char* kMenuFont = "MAINMENU.FNT";
constexpr float kMenuX = 0.0f;
constexpr float kMenuY = 320.0f;
constexpr float kOptionX = 640.0f;
constexpr float kOptionStep = 40.0f;
// The top byte is left zero in both colours because Update puts the option's alpha there.
constexpr u32 kEnabledColour = 0x00FFFF00u;
constexpr u32 kDisabledColour = 0x00A0A0A0u;

// The list in screen order; every id has an action.
constexpr s32 kOptionTable[] = {
    MainMenu::kNewGame,      MainMenu::kContinue, MainMenu::kPractice, MainMenu::kAchievements,
    MainMenu::kLeaderboards, MainMenu::kOptions,  MainMenu::kBonus,    MainMenu::kQuit,
};
// The constructor fills options and optionIds without a bounds check, so this is what keeps a
// longer table from overrunning them.
static_assert(std::size(kOptionTable) <= MainMenu::kMaxOptions);

// The handler's code for practice.
constexpr s32 kPracticeCode = 2;

constexpr const WideChar kNotImplementedText[] = u"NOT IMPLEMENTED";
constexpr float kNotImplementedScale = 2.0f;
constexpr u32 kNotImplementedColour = 0xFFFFFF00u;
constexpr int kFirstPad = 0;

}  // namespace

MainMenuOption::MainMenuOption(XFont* font, const WideChar* label, int index) {
  SetImage(MakeMenuTextImage(font, label));
  x = kOptionX;
  y = kOptionStep * static_cast<float>(index);
  anchor = 4;
}

// UpdateActive calls this every frame for the current option. The early return keeps the timer
// running; without it the blend would restart each frame and never finish.
void MainMenuOption::SetHighlight(bool on) {
  const u8 want = on ? 1 : 0;
  if (want == highlighted) return;
  transition = 1;
  highlighted = want;
  timer = 0.0;
}

void MainMenuOption::Update() {
  RenderElement::Update();
  const double t = timer;
  // A highlight blends from 0.65 to 1.0 in 0.3 seconds, and losing it runs the other way. At t =
  // 0.15 a newly highlighted option has 0.65 + 0.15 * 0.35 / 0.3 = 0.825, which gives alpha byte
  // 210.
  double a = highlighted ? 1.0 : kDimmed;
  if (transition) {
    if (t < kBlendTime)
      a = highlighted ? kDimmed + t * (1.0 - kDimmed) / kBlendTime : 1.0 - t * (1.0 - kDimmed) / kBlendTime;
    else
      transition = 0;
  }
  alpha = static_cast<float>(a);
  colour = static_cast<u32>(a * 255.0) << 24 | (enabled ? kEnabledColour : kDisabledColour);
}

MainMenu::MainMenu(const OverlayHandler& h) : Overlay(false), handler(h) {
  x = kMenuX;
  y = kMenuY;
  // The labels are made while the font is here; it goes when the menu is built, so no later menu can
  // find it freed under its own options.
  XFont font(kMenuFont);
  // An id picks the label, while the position in the table picks the row. The two differ for
  // kQuit, whose id 8 stands in row 7 at y 280, so optionIds is needed to get from the cursor back
  // to the id.
  for (s32 id : kOptionTable) {
    auto* option = new MainMenuOption(&font, MenuString(static_cast<u32>(id)), optionCount);
    options[optionCount] = option;
    optionIds[optionCount] = id;
    ++optionCount;
    AddChild(option);
  }
  // The cast is unchecked, so user data given here must point to a TitleMenuTask. Its word is used
  // as a row, for example 1 for kContinue; a value outside the list falls back to row 0.
  if (handler.userData) {
    const s32 first = static_cast<const TitleMenuTask*>(handler.userData)->anySlotUsed;
    current = first >= 0 && first < optionCount ? first : 0;
  }
  options[current]->SetHighlight(true);
}

void MainMenu::Show() {
  Overlay::Show();
  alpha = 0.0f;
  state = kFadingIn;
  pendingAction = kRunOption;
  // The fade-in starts over each time the menu comes back.
  timer = 0.0;
}

void MainMenu::Hide() {
  if (state == kFadingOut) {
    Overlay::Hide();
    return;
  }
  state = kFadingOut;
  timer = 0.0;
  pendingAction = kHideAfterFade;
}

// Once a fade-out is running, a Close does not wait for its end and goes to the base class,
// whatever action is pending.
void MainMenu::Close() {
  if (state == kFadingOut) {
    Overlay::Close();
    return;
  }
  state = kFadingOut;
  timer = 0.0;
  pendingAction = kCloseAfterFade;
}

void MainMenu::Update() {
  Overlay::Update();
  const double t = timer;
  switch (state) {
    case kFadingIn:
      // The factor 2 belongs to kFadeSeconds: 2.0 * 0.5 reaches full alpha just as the state
      // changes. Change both together, here and in the fade-out.
      alpha = static_cast<float>(2.0 * t);
      if (t > kFadeSeconds) {
        alpha = 1.0f;
        state = kActive;
      }
      break;
    case kActive: UpdateActive(); break;
    case kFadingOut: {
      alpha = static_cast<float>(1.0 - 2.0 * t);
      if (t <= kFadeSeconds) break;
      const s32 action = pendingAction;
      // Reset before acting, because UpdateActive starts a fade-out without setting pendingAction
      // and relies on finding kRunOption there.
      pendingAction = kRunOption;
      if (action == kCloseAfterFade)
        alive = 0;
      else if (action == kHideAfterFade)
        visible = 0;
      else
        RunOption(optionIds[current]);
      break;
    }
    default: break;
  }
}

void MainMenu::UpdateActive() {
  // The cursor moves before confirm is read, so a move and a confirm in the same frame choose the
  // newly reached option.
  const s32 old = current;
  MenuMoveVertical(options, optionCount, current);
  if ((MenuPressed(InputDevices::kConfirm) || MenuPressed(InputDevices::kStart)) && options[current]->enabled) {
    timer = 0.0;
    state = kFadingOut;
    MenuPlayConfirm();
  }
  if (current != old) options[old]->SetHighlight(false);
  options[current]->SetHighlight(true);
}

void MainMenu::RunOption(s32 id) {
  switch (id) {
    case kNewGame:
    case kContinue: {
      DlgBaseParams p;
      // The slot menu gets a copy of the menu's handler; flag0 is what tells a new game (1) from
      // continue (0).
      p.handler = handler;
      p.flag0 = id == kNewGame ? 1 : 0;
      PushOverlay(new SaveLoadMenu(p), true);
      break;
    }
    case kPractice:
      CallOverlayHandler(handler, kPracticeCode, 0);
      PopOverlay();
      break;
    case kAchievements: PushOverlay(new Achievements, true); break;
    case kLeaderboards: PushOverlay(new Leaderboards, true); break;
    case kOptions: {
      DlgBaseParams p;
      p.flag0 = 1;
      p.flag1 = 0;
      PushOverlay(new DlgOptions(p), true);
      break;
    }
    case kBonus: PushOverlay(new DlgBonus(DlgBaseParams()), true); break;
    case kQuit: RequestQuit(); break;
    default: PushOverlay(new NotImplementedOverlay, true); break;
  }
}

NotImplementedOverlay::NotImplementedOverlay() : Overlay(true) {
  XFont font(kMenuFont);
  RenderElement* text = MakeTextElement(&font, kNotImplementedText);
  text->x = ui::kScreenCentreX;
  text->y = ui::kScreenCentreY;
  text->anchor = 4;
  text->scaleX = kNotImplementedScale;
  text->scaleY = kNotImplementedScale;
  text->colour = kNotImplementedColour;
  AddChild(text);
}

void NotImplementedOverlay::Update() {
  Overlay::Update();
  if (InputDevices::WasPressed(kFirstPad, InputDevices::kConfirm) ||
      InputDevices::WasPressed(kFirstPad, InputDevices::kStart))
    PopOverlay();
}

void OpenMainMenu(const OverlayHandler& handler) { PushOverlay(new MainMenu(handler), true); }
