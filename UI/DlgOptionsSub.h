// Two dialogs opened over the options: the pad layout picture in the player's language, and the credits,
// read from a text file line by line while they scroll up, which close themselves once the last line has
// left the screen.
#pragma once

#include <cstdio>

#include "UI/DlgBase.h"

class StatusBar;

class DlgOptionsControls : public DlgBase {
 public:
  explicit DlgOptionsControls(const DlgBaseParams& params);
  void Update() override;
  void init() override;
  void BuildButtons() override {}
  void OnSelect() override {}

  // The pad layout picture of a language number, or null for a number without one.
  static const char* PictureName(int language);

  RenderElement* picture = nullptr;
};

class DlgOptionsCredits : public DlgBase {
 public:
  static constexpr int kLineSlots = 35;
  static constexpr int kStyleCount = 3;
  static constexpr int kMaxLineLength = 255;
  static constexpr float kLineSpacing = 45.0f;
  static constexpr float kNewLineX = 640.0f;
  static constexpr float kNewLineY = 765.0f;
  static constexpr float kGoneY = -45.0f;
  static constexpr float kSpeed = 100.0f;
  static constexpr float kFastSpeed = 1000.0f;

  explicit DlgOptionsCredits(const DlgBaseParams& params);
  // Releases whatever a close by the dialog's own path did not (the dialog can go with cleared overlays).
  ~DlgOptionsCredits() override;

  void Update() override;
  void Render(const float* parentMatrix, float parentAlpha) override;
  void init() override;
  void StartClose() override;
  void BuildButtons() override {}
  void OnSelect() override {}

  // Splits one line of the file: its style (0 to 2) and the text shown. Lines longer than three characters
  // start with a "[n]" tag that is never shown.
  static int ParseLine(const WideChar* line, const WideChar** text);
  void ReadNextLine();
  int LinesOnScreen() const;

  RenderElement* lines[kLineSlots] = {};
  XFont* styleFonts[kStyleCount] = {};
  u32 styleColours[kStyleCount] = {};
  float scrolled = 0.0f;
  FILE* file = nullptr;
  StatusBar* statusBar = nullptr;
  RenderElement* frame = nullptr;

 private:
  void ReleaseFile();
};
