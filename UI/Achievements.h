// The achievements page: the store's 30 achievements as a grid of icons (unlocked ones with their own
// picture, locked ones with a padlock), the name and description of the selected one and how many are
// unlocked. Menus push it; it keeps the game suspended while it is up and pops itself when the player goes
// back. It only reads the store's achievement state.
#pragma once

#include <memory>

#include "FRAMEWORK/render_element.h"
#include "HOST/base/types.h"
#include "UI/StorePage.h"

class XFont;

// One cell of the grid: the achievement's picture, popping in, the selected one pulsing.
class AchievementIcon : public RenderElement {
 public:
  static constexpr float kBaseScale = 0.3f;

  AchievementIcon(int achievement, int cell);
  void Update() override;

  s32 cell;
};

class Achievements : public StorePage {
 public:
  static constexpr int kCells = 30;
  static constexpr int kColumns = 10;
  enum State : s32 { kOpening = 0, kBuilt = 1, kActive = 2, kClosing = kClosingState, kRevealing = kRevealingState };

  Achievements();
  ~Achievements() override;
  void Update() override;
  void OnNotify(RenderElement* sender, int value) override;
  void OnPointerUp(RenderElement* element, int pointer, float px, float py) override;
  void OnPointerDown(RenderElement* element, int pointer, float px, float py) override;
  void OnPointerMove(RenderElement* element, int pointer, float px, float py) override;

  s32 cellAchievement[kCells] = {};
  AchievementIcon* cellIcon[kCells] = {};
  s32 cellCount = 0;
  s32 selected = 0;
  u8 textsDirty = 0;
  std::unique_ptr<XFont> font;
  RenderElement* nameText = nullptr;
  RenderElement* descriptionText = nullptr;
  s32 trackedPointer = -1;

 private:
  void Build();
  void UpdateActive();
  void ShowTexts();
  void Empty() override;
  void SelectUnder(float px, float py);
};
