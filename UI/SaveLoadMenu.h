// The list of the ten save slots of the store's cloud storage: in save mode the player picks the slot a
// new game goes into (a slot in use is asked about first), in load mode the slot to continue from. The
// chosen slot goes to the handler the dialog was made with; the dialog itself writes nothing.
#pragma once

#include "FRAMEWORK/overlay_bridge.h"
#include "HOST/base/types.h"
#include "UI/DlgBase.h"

class MsgBox;

class SaveLoadMenu : public DlgBase {
 public:
  enum : s32 { kOverwriteQuestion = 6, kSpaceWarning = 7 };
  // The handler's codes.
  enum Result : s32 { kNewGameInSlot = 0, kContinueFromSlot = 1 };
  static constexpr s32 kFirstRowY = 250;
  static constexpr s32 kRowStep = 40;
  // Blocks a new game needs in its slot.
  static constexpr s32 kGameBlocks = 300;
  // A slot description shows at most this many characters.
  static constexpr int kDescriptionLength = 32;

  // The first option byte of the params chooses save mode (1) or load mode (0).
  explicit SaveLoadMenu(const DlgBaseParams& params);
  ~SaveLoadMenu() override;

  void Update() override;
  void OnNotify(RenderElement* sender, int value) override;
  void init() override;
  void OnClosing() override;
  void BuildButtons() override;
  void OnSelect() override;

  s32 nextRowY = kFirstRowY;
  u8 saveMode = 0;
  MsgBox* box = nullptr;
  s32 chosenRow = 0;

 private:
  void Finish();
  void OpenBox(const WideChar* message, const WideChar* firstAnswer, const WideChar* secondAnswer, s32 initial);
};
