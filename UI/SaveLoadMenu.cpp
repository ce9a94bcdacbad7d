/*
 * Lists the save slots as buttons and turns the chosen one into a handler call, after a question
 * box where one is needed. The state field steers it: the list reads input only while kActive, and
 * an open box holds the state at kOverwriteQuestion or kSpaceWarning until its answer reaches
 * OnNotify. Finish is the common end, either returning to the list after the space warning or
 * reporting the slot and clearing every overlay. The game is suspended from init until the dialog
 * closes or is deleted.
 */
#include "UI/SaveLoadMenu.h"

#include <string>

#include "BRANKEL/dvSystem.h"
#include "BRANKEL/dv_bup.h"
#include "FRAMEWORK/image_files.h"
#include "FRAMEWORK/system.h"
#include "FRAMEWORK/xfont.h"
#include "UI/MenuText.h"
#include "UI/MsgBox.h"
#include "UI/Widgets.h"

namespace {

constexpr u32 kSaveTitleId = 0;
constexpr u32 kLoadTitleId = 1;
constexpr u32 kDamagedSlotId = 207;
constexpr u32 kOverwriteQuestionId = 187;
constexpr u32 kOverwriteAnswerId = 124;  // the slot is given up
constexpr u32 kKeepAnswerId = 123;
constexpr u32 kNoRoomId = 202;
constexpr u32 kNoRoomAnswerId = 19;
constexpr size_t kMessageLength = 255;
// Index of the second answer, preselected so that a plain confirm keeps the used slot.
constexpr s32 kKeepAnswer = 1;

constexpr float kTitleY = 100.0f;
constexpr float kTitleTurnDivisor = 6.0f;
constexpr s32 kRowX = 640;
constexpr u32 kRowTextColour = 0xFFFFFF00u;
const WideChar kEmptySlotText[] = u"---";

// The slot's 8-bit description as the row shows it.
std::u16string SlotDescription(s32 slot) {
  // Each byte becomes one character of the same value. The step through unsigned char matters:
  // byte 0xE9 gives U+00E9, where a signed char would give 0xFFE9. A null description gives an
  // empty text.
  std::u16string text;
  const char* desc = buExGetSlotDesc(slot);
  for (int i = 0; desc && i < SaveLoadMenu::kDescriptionLength && desc[i]; ++i)
    text.push_back(static_cast<WideChar>(static_cast<unsigned char>(desc[i])));
  return text;
}

}  // namespace

SaveLoadMenu::SaveLoadMenu(const DlgBaseParams& p) : DlgBase(p), saveMode(p.flag0 ? 1 : 0) {}

SaveLoadMenu::~SaveLoadMenu() { SetGameSuspended(false); }

void SaveLoadMenu::init() {
  DlgBase::init();
  SetGameSuspended(true);
  AddChild(new StatusBar(true, true));
  // The rows take this font in BuildButtons, so it has to be set before that call.
  SetFont(new XFont("PAUSEMENU.FNT"));
  SetPicture(LoadImageTexture("BACKGROUND1.PNG"));
  AddChild(new Title(MenuString(saveMode ? kSaveTitleId : kLoadTitleId), false, kTitleY, kTitleTurnDivisor));
  BuildButtons();
}

void SaveLoadMenu::BuildButtons() {
  const s32 slots = buGetSaveSlotCount();
  for (s32 s = 0; s < slots; ++s) {
    std::u16string text;
    if (buExGetSlotUsed(s))
      text = SlotDescription(s);
    else
      text = buExGetSlotCorrupt(s) ? MenuString(kDamagedSlotId) : kEmptySlotText;
    // p.text points into a string that dies at the end of this pass, so the button must be built
    // within it. Rows start at 250 and step by 40, which puts slot 2 at 330.
    BtnParams p;
    p.value = s;
    p.x = kRowX;
    p.y = nextRowY;
    p.text = text.c_str();
    p.font = font;
    p.textColour = kRowTextColour;
    p.pulse = 1;
    AddButton(new BtnBase(p));
    nextRowY += kRowStep;
  }
  if (!IsTouchMode())
    if (BtnBase* b = CurrentButton()) b->SetHighlight(true);
}

void SaveLoadMenu::Update() {
  if (state == kActive) {
    MoveWithUpDown();
    if (MenuPressed(InputDevices::kBack)) {
      StartClose();
      MenuPlayBack();
    } else if (MenuPressed(InputDevices::kConfirm) || MenuPressed(InputDevices::kStart)) {
      OnSelect();
    }
  }
  DlgBase::Update();
}

void SaveLoadMenu::OpenBox(const WideChar* message, const WideChar* firstAnswer, const WideChar* secondAnswer,
                           s32 initial) {
  MsgBoxParams p;
  p.message = message;
  p.firstAnswer = firstAnswer;
  p.firstPicture = 0;
  p.secondAnswer = secondAnswer;
  p.secondPicture = 1;
  p.initialAnswer = initial;
  box = new MsgBox(p);
  AddChild(box);
}

// A used slot is asked about in save mode and taken at once in load mode. A free slot is taken in
// save mode if kGameBlocks fit, otherwise the warning opens; in load mode it only gives the sound.
// A damaged slot that is not reported as used counts as free.
void SaveLoadMenu::OnSelect() {
  if (state != kActive) return;
  BtnBase* b = CurrentButton();
  if (!b) return;
  // Kept for Finish, which may run only after a box has been answered.
  chosenRow = current;
  const s32 slot = b->GetValue();
  if (buExGetSlotUsed(slot)) {
    if (saveMode) {
      state = kOverwriteQuestion;
      OpenBox(MenuString(kOverwriteQuestionId), MenuString(kOverwriteAnswerId), MenuString(kKeepAnswerId), kKeepAnswer);
    } else {
      Finish();
    }
  } else if (saveMode) {
    if (buIsSlotReady(kGameBlocks)) {
      Finish();
    } else {
      state = kSpaceWarning;
      const std::u16string message = FormatMenuText(MenuString(kNoRoomId), kMessageLength, {kGameBlocks});
      OpenBox(message.c_str(), MenuString(kNoRoomAnswerId), nullptr, 0);
    }
  }
  MenuPlayConfirm();
}

void SaveLoadMenu::OnNotify(RenderElement* sender, int value) {
  if (!box || sender != box) {
    DlgBase::OnNotify(sender, value);
    return;
  }
  // Cleared before Finish, which would otherwise close the box that is just reporting. The
  // warning's single answer is also 0, and Finish then only goes back to the list.
  box = nullptr;
  if (value == 0)
    Finish();
  else
    state = kActive;
}

void SaveLoadMenu::Finish() {
  if (state == kSpaceWarning) {
    state = kActive;
    if (box) box->Close();
    box = nullptr;
    return;
  }
  if (chosenRow < 0 || static_cast<size_t>(chosenRow) >= buttons.size()) return;
  const s32 slot = buttons[static_cast<size_t>(chosenRow)]->GetValue();
  // The handler gets the slot while the menus are still on the stack. ClearOverlays then closes
  // this dialog and every menu below it.
  CallOverlayHandler(handler, saveMode ? kNewGameInSlot : kContinueFromSlot, slot);
  ClearOverlays();
}

void SaveLoadMenu::OnClosing() {
  box = nullptr;
  DlgBase::OnClosing();
  SetGameSuspended(false);
}
