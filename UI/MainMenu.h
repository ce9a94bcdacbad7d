// The title menu the game opens over its title: a centred column of texts that fades in, lets the player
// pick one, fades out and opens the chosen screen (new game or continue in a save slot, achievements,
// leaderboards, options, bonus gallery), tells the game (practice) or ends the program. It fades in again
// whenever the screen opened from it closes. Also the placeholder for an option without an action.
#pragma once

#include "FRAMEWORK/overlay_bridge.h"
#include "FRAMEWORK/render_element.h"
#include "HOST/base/types.h"
#include "UI/Overlay.h"

class XFont;

// One entry of the menu: its label text in the menu's font, bright and yellow while highlighted.
class MainMenuOption : public RenderElement {
 public:
  static constexpr double kBlendTime = 0.3;
  static constexpr double kDimmed = 0.65;

  // The label's image is made at once: the font may go afterwards.
  MainMenuOption(XFont* font, const WideChar* label, int index);
  void Update() override;
  void SetHighlight(bool on);

  u8 highlighted = 0;
  u8 transition = 0;
  u8 enabled = 1;  // a disabled option is skipped by the cursor and cannot be chosen
};

class MainMenu : public Overlay {
 public:
  enum State : s32 { kFadingIn = 0, kActive = 1, kFadingOut = 3 };
  // What the end of the fade-out does.
  enum Pending : s32 { kRunOption = 0, kHideAfterFade = -1, kCloseAfterFade = -2 };
  // The option ids; each is labelled with the string of its id.
  enum OptionId : s32 {
    kNewGame = 0,
    kContinue = 1,
    kPractice = 2,
    kAchievements = 3,
    kLeaderboards = 4,
    kOptions = 5,
    kBonus = 6,
    kQuit = 8,
  };
  static constexpr int kMaxOptions = 11;
  static constexpr double kFadeSeconds = 0.5;

  // The first highlighted option is the caller's anySlotUsed word when user data is given.
  explicit MainMenu(const OverlayHandler& handler);
  void Update() override;
  void Close() override;
  void Show() override;
  void Hide() override;

  MainMenuOption* options[kMaxOptions] = {};
  s32 optionIds[kMaxOptions] = {};
  s32 optionCount = 0;
  s32 current = 0;
  s32 pendingAction = kRunOption;
  s32 state = kFadingIn;
  OverlayHandler handler;

 private:
  void UpdateActive();
  void RunOption(s32 id);
};

// "NOT IMPLEMENTED" over everything until confirm or start of the first pad.
class NotImplementedOverlay : public Overlay {
 public:
  NotImplementedOverlay();
  void Update() override;
};

// What OpenGameOverlay's main-menu slot opens: a MainMenu, hiding the overlay below.
void OpenMainMenu(const OverlayHandler& handler);
