// The options: the root dialog with its four entries (how to play, controls, settings, credits) and the
// settings dialog, which edits the edition's settings record with a volume slider and four switches and
// saves the record when it is left.
#pragma once

#include "FRAMEWORK/overlay_bridge.h"
#include "UI/DlgBase.h"

class DlgOptions : public DlgBase {
 public:
  // Button values of the entries.
  enum Entry : s32 { kHowToPlay = 0, kSettings = 1, kControls = 2, kCredits = 3 };
  static constexpr s32 kFirstRowY = 270;
  static constexpr s32 kRowStep = 100;

  // The first option byte: the dialog's own background picture, and the game suspended while it is open.
  explicit DlgOptions(const DlgBaseParams& params);
  ~DlgOptions() override;

  void Update() override;
  void init() override;
  void OnClosing() override;
  void BuildButtons() override;
  void OnSelect() override;

  // The params of a dialog opened over this one: this dialog's handler and picture, covering it.
  DlgBaseParams SubDialogParams();

  s32 nextButtonY = kFirstRowY;
  u8 background = 0;
};

class DlgOptionsSettings : public DlgBase {
 public:
  // Button values of the rows; the slider is the first.
  enum Row : s32 { kVolume = 0 };
  static constexpr s32 kVolumeStep = 2;
  static constexpr s32 kVolumeMaximum = 100;

  explicit DlgOptionsSettings(const DlgBaseParams& params);

  void Update() override;
  void init() override;
  void BuildButtons() override;
  void OnSelect() override;

  // The settings index a switch's button value (1 to 4) stands for, or -1.
  static int SwitchSetting(s32 value);

  s32 rowX = 640;
  s32 rowY = 0;
  BtnBase* slider = nullptr;
  RenderElement* wave = nullptr;
  float waveBaseScale = 1.0f;

 private:
  void UpdateWave();
};

// What OpenGameOverlay's options slot opens: a DlgOptions from the bridge's params, hiding the overlay below.
void OpenOptionsDialog(const DlgBaseParams& params);
