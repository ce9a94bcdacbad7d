// The pause menu over a paused stage: a right-hand column of entries with the button-hint bar. It resumes
// the game, shows the stage map, opens achievements, leaderboards and options, and asks before quitting the
// stage or the program. The game hears its results through its handler (3 resume, 4 quit the stage, 5 and
// 7 the map shown and closed).
#pragma once

#include <memory>

#include "FRAMEWORK/overlay_bridge.h"
#include "FRAMEWORK/render_element.h"
#include "HOST/base/types.h"
#include "UI/Overlay.h"

class XFont;
class MsgBox;

// One entry: its label in the pause menu's font, pulsing while highlighted.
class PauseMenuOption : public RenderElement {
 public:
  static constexpr float kMaxWidth = 400.0f;

  // The label's image is made at once from the font.
  PauseMenuOption(XFont* font, const WideChar* text, int row);
  void Update() override;

  u8 highlighted = 0;
  s32 row = 0;
  float squeeze = 1.0f;
  u8 enabled = 1;
};

class PauseMenu : public Overlay {
 public:
  enum OptionId : s32 {
    kResume = 0,
    kMap = 1,
    kAchievements = 2,
    kLeaderboards = 3,
    kOptions = 4,
    kQuitStage = 6,
    kQuitStageOther = 7,
    kQuitProgram = 8,
  };
  // The handler's codes.
  enum Code : s32 { kResumed = 3, kQuitTheStage = 4, kMapShown = 5, kMapClosed = 7 };
  static constexpr int kMaxOptions = 9;

  // Neither flag: the stage's full list; noMap leaves the map out; variant quits the stage with the other
  // label.
  PauseMenu(const OverlayHandler& handler, bool noMap, bool variant);
  ~PauseMenu() override;
  void Update() override;
  // Hears only its open confirmation box: answer 0 (the first, "yes") quits.
  void OnNotify(RenderElement* sender, int answer) override;

  OverlayHandler handler;
  s32 optionIds[kMaxOptions] = {};
  PauseMenuOption* options[kMaxOptions] = {};
  s32 optionCount = 0;
  s32 current = 0;
  MsgBox* confirmBox = nullptr;
  // Shared by the options and the map's title; the menu keeps it while it lives, so no map or later entry
  // meets it freed.
  std::unique_ptr<XFont> font;

 private:
  void RunOption(s32 id);
  void Resume();
  void Ask(s32 id);
};

// The stage map's overlay: the game draws the map under it from code 5 until code 7; the overlay shows the
// map's title and leaves with confirm or back.
class MissionMap : public Overlay {
 public:
  // The title is made with the font (borrowed; without one the pause menu's font is loaded for it).
  explicit MissionMap(const OverlayHandler& handler, XFont* font = nullptr);
  void Update() override;

  OverlayHandler handler;
};

// What OpenGameOverlay's pause-menu slot opens: a PauseMenu, hiding the overlay below.
void OpenPauseMenu(const OverlayHandler& handler, bool noMap, bool variant);
