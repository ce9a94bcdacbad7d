/*
 * Builds the title menus' test state on top of the store pages' set-up: the constructor fills the
 * text map before SetUp runs, and SetUp then adds the font and pictures. SetUp also points the
 * program's quit word at this object, and TearDown withdraws it. Handler calls land in one static
 * list, because the callback is a plain function without an object, so SetUp empties it.
 */
#include "title_menus_fixture.h"

#include "BRANKEL/dv_bup.h"
#include "FRAMEWORK/system.h"
#include "kit/save_slot.h"

namespace uitest {

std::vector<HandlerCall> TitleMenusTest::calls;

TitleMenusTest::TitleMenusTest() {
  const char16_t* labels[] = {u"New game", u"Continue", u"Practice", u"Achievements", u"Leaderboards",
                              u"Options",  u"Bonus",    u"Seven",    u"Quit"};
  for (unsigned id = 0; id < 9; ++id) strings[id] = labels[id];
  strings[5] = u"Options";
  strings[137] = u"Howto";
  strings[138] = u"Pad";
  strings[139] = u"Settings";
  strings[140] = u"Credits";
  strings[187] = u"Overwrite?";
  strings[197] = u"Movie";
  strings[202] = u"Need %d blocks";
  strings[207] = u"Damaged";
}

void TitleMenusTest::SetUp() {
  StorePageTest::SetUp();
  install.Write("CUSTOM/MAINMENU.FNT", ReadableFont());
  for (const char* name : {"BACKGROUND1.PNG", "TROPLOCK.PNG"}) WritePicture(name, 64, 36);
  WritePicture("video001.png", 160, 90);
  WritePicture("locked.png", 30, 40);
  WritePicture("kvzr_us.png", 200, 100);
  WritePicture("kvzr_jp.png", 100, 200);
  calls.clear();
  quitWord = 0;
  SetQuitRequestWord(&quitWord);
  buReadSlotTable();
}

void TitleMenusTest::TearDown() {
  StorePageTest::TearDown();
  // The word is a member of this fixture, so the program must let go of it before the object ends.
  SetQuitRequestWord(nullptr);
  buReadSlotTable();
}

OverlayHandler TitleMenusTest::Recorder(void* userData) {
  OverlayHandler h;
  h.callback = Record;
  h.userData = userData;
  return h;
}

void TitleMenusTest::Record(void* userData, s32 code, s32 value) { calls.push_back({userData, code, value}); }

void TitleMenusTest::WriteSlot(int slot, Slot kind) {
  // A damaged system file is not whole blocks.
  const std::vector<unsigned char> bytes =
      kind == Slot::kUsed ? kit::SaveFileImage(std::vector<unsigned char>(600, 7)) : std::vector<unsigned char>(100, 7);
  kit::WriteSlotFile(fx.folder(), slot, "ZUBTOK___SYS", bytes);
  buReadSlotTable();
}

bool TitleMenusTest::StepToActive(DlgBase* dialog, int limit) {
  // An active dialog takes no step; the check after the loop also counts one that turns active on
  // the last step.
  for (int i = 0; i < limit && dialog->state != DlgBase::kActive; ++i) Step();
  return dialog->state == DlgBase::kActive;
}

}  // namespace uitest
