// The hideout's titled menus (the extras and the store features): a background, a tilted title on the
// right, the entries as tilted coloured texts ending at one right edge, and the button-hint bar. Also the
// score overlay that stands over the game's records screen until the game says the records are over.
#pragma once

#include <memory>
#include <vector>

#include "FRAMEWORK/overlay_bridge.h"
#include "FRAMEWORK/render_element.h"
#include "HOST/base/types.h"
#include "UI/Overlay.h"

class XFont;

// One entry: its label in "TITLE.FNT", its right edge at x 800, turned 30 degrees about the vertical axis.
class GenericMenuOption : public RenderElement {
 public:
  static constexpr float kRightEdge = 800.0f;
  static constexpr float kTurn = 0.5235988f;
  static constexpr float kWidthLimit = 550.0f;
  static constexpr float kEndWidthLimit = 400.0f;

  GenericMenuOption(int index, XFont* font, const WideChar* text);
  void Update() override;

  s32 index;
  // 0 until the first update fits the label to its width limit.
  float squeeze = 0.0f;
};

class GenericMenu : public Overlay {
 public:
  enum OptionId : s32 {
    kLeaderboards = 0,
    kAchievements = 1,
    kOptions = 2,
    kRecords = 3,
    kBonus = 4,
    kReset = 7,
  };

  // Without a handler (null) the menu reports to nobody.
  GenericMenu(const WideChar* title, s32 optionCount, const s32* optionIds, const OverlayHandler* handler);
  void Update() override;

  s32 optionCount = 0;
  s32 selected = 0;
  std::vector<s32> optionIds;
  // Forgotten once the menu has reported its closing.
  std::unique_ptr<OverlayHandler> handler;
  std::vector<GenericMenuOption*> options;
  u8 closed = 0;

 private:
  // Reports code 0 to the handler (once), then leaves the stack (once).
  void CloseMenu();
  // True when the action pushed a screen or closed the menu.
  bool RunOption(s32 id);
};

// Over the game's records screen: the back-button hint; the game draws the records beneath from code 8 and
// sets its closing word when the player leaves them.
class ScoreOverlay : public Overlay {
 public:
  static constexpr float kHintY = 611.0f;
  static constexpr float kWideHintX = 820.0f;

  // Without a handler there are no records to stand over: the overlay leaves on its first update.
  explicit ScoreOverlay(const OverlayHandler* handler);
  void Update() override;

  u8 hasHandler = 0;
};

// What OpenGameOverlay's generic-menu slot opens: a GenericMenu hiding the overlay below; a handler
// without a callback counts as none.
void OpenGenericMenu(const OverlayHandler& handler, const WideChar* title, const s32* optionIds, int count);
