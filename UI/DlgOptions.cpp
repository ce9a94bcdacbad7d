/*
 * Runs two menus built from the same kind of row: the root list, whose button values choose what
 * to open, and the settings list. Both react to the pad only while active and then hand the update
 * on to DlgBase. A changed setting goes into the shared settings record at once, and the wave is
 * drawn from that record; leaving with back is what saves it. Each init sets the font before it
 * calls BuildButtons, because the rows take it from there.
 */
#include "UI/DlgOptions.h"

#include <algorithm>
#include <iterator>

#include "FRAMEWORK/game_settings.h"
#include "FRAMEWORK/image_files.h"
#include "FRAMEWORK/system.h"
#include "FRAMEWORK/xfont.h"
#include "UI/DlgOptionsSub.h"
#include "UI/Instructions.h"
#include "UI/Widgets.h"

namespace {

constexpr u32 kOptionsTitleId = 5;
constexpr u32 kSettingsTitleId = 139;
constexpr float kTitleY = 100.0f;
constexpr float kTitleTurnDivisor = 6.0f;
constexpr s32 kRowX = 640;
constexpr u32 kRowTextColour = 0xFFFFFF00u;

struct OptionsEntry {
  s32 value;
  u32 label;
};
// Screen order, which differs from the values: controls has value 2 but stands above settings with
// 1. OnSelect therefore goes by the value and not by the row's position.
constexpr OptionsEntry kEntries[] = {
    {DlgOptions::kHowToPlay, 137},
    {DlgOptions::kControls, 138},
    {DlgOptions::kSettings, 139},
    {DlgOptions::kCredits, 140},
};

constexpr s32 kSliderY = 250;
constexpr s32 kSliderStep = 150;
constexpr s32 kSwitchStep = 50;
constexpr u32 kVolumeLabelId = 167;
constexpr s32 kStateTextOffset = 250;
constexpr u32 kOffTextId = 123;
constexpr u32 kOnTextId = 124;
const WideChar kJapaneseOff[] = u"オフ";
const WideChar kJapaneseOn[] = u"オン";
constexpr float kWaveX = -95.0f;
constexpr float kWaveY = -2.0f;

// The switch rows in screen order: button value, label, the setting it flips.
struct SwitchRow {
  s32 value;
  u32 label;
  int setting;
};
// The values start at 1 because 0 belongs to the slider.
constexpr SwitchRow kSwitchRows[] = {
    {1, 168, GameSettings::kGameplay0},
    {2, 176, GameSettings::kGameplay3},
    {3, 169, GameSettings::kInvertRightX},
    {4, 170, GameSettings::kInvertRightY},
};

BtnParams RowParams(s32 value, s32 rowY, const WideChar* text, XFont* font) {
  BtnParams p;
  p.value = value;
  p.x = kRowX;
  p.y = rowY;
  p.text = text;
  p.textPlacement = BtnBase::kTextCentred;
  p.font = font;
  p.colour = 0;
  p.textColour = kRowTextColour;
  p.pulse = 1;
  p.imageScale = 1.0f;
  p.stretch = 0;
  return p;
}

}  // namespace

DlgOptions::DlgOptions(const DlgBaseParams& p) : DlgBase(p), background(p.flag0) {}

DlgOptions::~DlgOptions() {
  // Code 0 tells the handler that the options are gone, whichever way the dialog came to its end.
  CallOverlayHandler(handler, 0, 0);
  SetGameSuspended(false);
}

void DlgOptions::init() {
  DlgBase::init();
  if (background) SetGameSuspended(true);
  AddChild(new StatusBar(true, true));
  SetFont(new XFont("TITLE.FNT"));
  if (background) SetPicture(LoadImageTexture("BACKGROUND1.PNG"));
  AddChild(new Title(MenuString(kOptionsTitleId), false, kTitleY, kTitleTurnDivisor));
  BuildButtons();
}

void DlgOptions::BuildButtons() {
  for (const OptionsEntry& e : kEntries) {
    AddButton(new BtnBase(RowParams(e.value, nextButtonY, MenuString(e.label), font)));
    // The four rows land at 270, 370, 470 and 570.
    nextButtonY += kRowStep;
  }
  if (BtnBase* b = CurrentButton()) b->SetHighlight(true);
}

DlgBaseParams DlgOptions::SubDialogParams() {
  DlgBaseParams p;
  p.x = 0.0f;
  p.y = 0.0f;
  p.fadeTime = 0.5f;
  p.handler = handler;
  p.image = image;
  p.font = nullptr;
  p.covered = this;
  return p;
}

void DlgOptions::OnSelect() {
  BtnBase* b = CurrentButton();
  if (!b) return;
  switch (b->GetValue()) {
    // Pushing with true hides the options below; the other three pass false and name this dialog
    // as covered instead.
    case kHowToPlay: PushOverlay(new Instructions(Instructions::kHowToPlay), true); break;
    case kControls: PushOverlay(new DlgOptionsControls(SubDialogParams()), false); break;
    case kSettings: PushOverlay(new DlgOptionsSettings(SubDialogParams()), false); break;
    case kCredits: PushOverlay(new DlgOptionsCredits(SubDialogParams()), false); break;
    default: break;
  }
  MenuPlayConfirm();
}

void DlgOptions::OnClosing() {
  DlgBase::OnClosing();
  SetGameSuspended(false);
}

void DlgOptions::Update() {
  if (state == kActive) {
    MoveWithUpDown();
    if (MenuPressed(InputDevices::kBack)) {
      StartClose();
      MenuPlayBack();
    } else if (MenuPressed(InputDevices::kConfirm)) {
      OnSelect();
    }
  }
  DlgBase::Update();
}

DlgOptionsSettings::DlgOptionsSettings(const DlgBaseParams& p) : DlgBase(p) {}

// The slider's value 0 is in no row and gives -1, which makes OnSelect stop before it stores
// anything.
int DlgOptionsSettings::SwitchSetting(s32 value) {
  for (const SwitchRow& r : kSwitchRows)
    if (r.value == value) return r.setting;
  return -1;
}

void DlgOptionsSettings::init() {
  DlgBase::init();
  SetFont(new XFont("PAUSEMENU.FNT"));
  AddChild(new StatusBar(true, true));
  AddChild(new Title(MenuString(kSettingsTitleId), false, kTitleY, kTitleTurnDivisor));
  BuildButtons();
}

// The slider stands at 250 and the switches follow at 400, 450, 500 and 550. It is added before
// them, as the first row.
void DlgOptionsSettings::BuildButtons() {
  rowX = kRowX;
  rowY = kSliderY;
  BtnParams sp = RowParams(kVolume, rowY, MenuString(kVolumeLabelId), font);
  sp.imageName = "volume_bg.png";
  sp.textPlacement = BtnBase::kTextBelow;
  slider = new BtnBase(sp);
  AddButton(slider);
  rowY += kSliderStep;

  const bool japanese = MenuLanguage() == kLanguageJapanese;
  GameSettings* settings = GetGameSettings();
  for (const SwitchRow& r : kSwitchRows) {
    SwitchParams p;
    static_cast<BtnParams&>(p) = RowParams(r.value, rowY, MenuString(r.label), font);
    p.offText = japanese ? kJapaneseOff : MenuString(kOffTextId);
    p.onText = japanese ? kJapaneseOn : MenuString(kOnTextId);
    p.initialState = settings->Get(r.setting);
    p.textOffsetX = kStateTextOffset;
    AddButton(new BtnSwitch(p));
    rowY += kSwitchStep;
  }
  if (BtnBase* b = CurrentButton()) b->SetHighlight(true);

  if (ImageTexture* img = LoadImageTexture("volume_wave.png")) {
    wave = new RenderElement;
    wave->SetImage(img);
    wave->x = kWaveX;
    wave->y = kWaveY;
    wave->anchor = 1;
    // As a child of the slider the wave is placed relative to it. Without the picture wave stays
    // null, UpdateWave does nothing and the slider still changes the volume.
    slider->AddChild(wave);
    // Shown at the current volume from the first frame on.
    UpdateWave();
  }
}

// The width runs from half to full: volume 0 gives 0.5, 50 gives 0.75 and 100 gives 1.0 times the
// base scale. Dividing by 100.0 rather than 100 keeps the fraction.
void DlgOptionsSettings::UpdateWave() {
  if (!wave) return;
  const s32 volume = GetGameSettings()->Get(GameSettings::kSoundBalance);
  wave->scaleX = static_cast<float>(waveBaseScale * 0.5 * (1.0 + volume / 100.0));
}

void DlgOptionsSettings::OnSelect() {
  BtnBase* b = CurrentButton();
  if (!b) return;
  // Activate comes first, so the state stored below is the one after the press.
  b->Activate();
  const int setting = SwitchSetting(b->GetValue());
  if (setting < 0) return;
  GetGameSettings()->Set(setting, b->GetState() == 1 ? 1 : 0);
  MenuPlayConfirm();
}

void DlgOptionsSettings::Update() {
  if (state == kActive) {
    MoveWithUpDown();
    BtnBase* b = CurrentButton();
    if (b && b == slider && b->IsHighlighted()) {
      GameSettings* settings = GetGameSettings();
      const s32 volume = settings->Get(GameSettings::kSoundBalance);
      const s16 axis = InputDevices::GetAxis(kMenuAnyPad, InputDevices::kLeftHorizontal);
      // Holding a direction moves the volume by 2 in each update, so the whole range takes 50
      // updates; right wins when both are held. 99 + 2 is cut to 100, and 1 - 2 to 0.
      s32 next = volume;
      // Steps stop inside the range: an odd volume from the settings file must not pass 100 or 0.
      if (InputDevices::IsDown(kMenuAnyPad, InputDevices::kPadRight) || axis > 0) {
        if (volume < kVolumeMaximum) next = std::min(volume + kVolumeStep, kVolumeMaximum);
      } else if (InputDevices::IsDown(kMenuAnyPad, InputDevices::kPadLeft) || axis < 0) {
        if (volume > 0) next = std::max(volume - kVolumeStep, 0);
      }
      // A slider held at its end stores nothing.
      if (next != volume) settings->Set(GameSettings::kSoundBalance, next);
    }
    UpdateWave();
    if (MenuPressed(InputDevices::kBack)) {
      // Saving waits until the dialog is left, so a held slider does not cause a save in every
      // update.
      GetGameSettings()->Save(false);
      StartClose();
      MenuPlayBack();
    } else if (MenuPressed(InputDevices::kConfirm)) {
      OnSelect();
    }
  }
  DlgBase::Update();
}

void OpenOptionsDialog(const DlgBaseParams& params) { PushOverlay(new DlgOptions(params), true); }
