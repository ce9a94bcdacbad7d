// The title menus' tests: the store pages' fixture with the main menu's font, the pictures of the save
// list and the gallery, the menus' texts, save slots written into the store's cloud folder, a handler that
// records its calls, and the program's quit word.
#pragma once

#include <string>
#include <vector>

#include "FRAMEWORK/overlay_bridge.h"
#include "UI/DlgBase.h"
#include "store_pages_fixture.h"

namespace uitest {

struct HandlerCall {
  void* userData;
  s32 code, value;
  bool operator==(const HandlerCall& o) const { return userData == o.userData && code == o.code && value == o.value; }
};

class TitleMenusTest : public StorePageTest {
 protected:
  TitleMenusTest();
  void SetUp() override;
  void TearDown() override;

  // A handler whose calls land in calls.
  OverlayHandler Recorder(void* userData);
  static void Record(void* userData, s32 code, s32 value);

  enum class Slot { kUsed, kDamaged };
  // A system file in the slot's cloud folder; the slot table is read again.
  void WriteSlot(int slot, Slot kind);

  // Press, then a frame with nothing held, so that the next press is a new one; answers the press's sound.
  int PressAndLetGo(u16 buttons) {
    const int sound = Press(buttons);
    Step();
    return sound;
  }

  // Steps until the dialog is active (false after the limit).
  bool StepToActive(DlgBase* dialog, int limit = 60);
  // Steps until pred holds; the steps taken, or -1.
  template <typename Pred>
  int StepUntil(Pred pred, int limit = 120) {
    for (int n = 1; n <= limit; ++n) {
      Step();
      if (pred()) return n;
    }
    return -1;
  }

  static std::vector<HandlerCall> calls;
  volatile s32 quitWord = 0;
};

}  // namespace uitest
