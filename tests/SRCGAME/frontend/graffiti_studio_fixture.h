// The graffiti studio's tool screens over a kit tools block: the hideout controller, the tools host with a
// canvas of a chosen size (the lettering and painting screens removed, so that only the screen under test
// runs), over a save slot of the local store and a new-game save record.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "BRANKEL/dv_bup.h"
#include "FRAMEWORK/game_settings.h"
#include "HOST/base/memory.h"
#include "SRCGAME/framework/graffitiTextures.h"
#include "SRCGAME/framework/loader.h"
#include "SRCGAME/framework/padState.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/frontend/backupFile.h"
#include "SRCGAME/frontend/graffitiEditor.h"
#include "SRCGAME/frontend/graffitiTools.h"
#include "SRCGAME/frontend/graffitiToolsBlock.h"
#include "SRCGAME/frontend/hideout.h"
#include "SRCGAME/frontend/install.h"
#include "SRCGAME/frontend/nameEntry.h"
#include "SRCGAME/frontend/saveCatalogue.h"
#include "SRCGAME/frontend/saveRecord.h"
#include "frontend_fixture.h"
#include "kit/save_record_writer.h"
#include "kit/save_slot.h"
#include "kit/store_fixture.h"
#include "kit/tools_block_writer.h"

namespace fetest {

class GraffitiStudioTest : public SaveSlotTest {
 protected:
  static constexpr s32 kSlot = 2;

  void SetUp() override {
    SaveSlotTest::SetUp();
    WriteToolsBlock(block_);
    block_.Install();
    hideout_ = taskCreate(
        nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(HideoutMenuRecord), kTaskIdHideoutMenu, 0);
    hideoutMenu()->nextScreen = -1;
    Fade().frames = 1;
  }
  // The texts and sets the tool screens read; a test may add to the block before SetUp installs it.
  virtual void WriteToolsBlock(kit::ToolsBlock& b) {
    std::vector<std::string> texts(72);
    texts[0] = "TITLE";
    texts[1] = "COMMENT";
    for (s32 n = 44; n < 72; ++n) texts[size_t(n)] = "TEXT " + std::to_string(n);
    texts[66] = "NUMBER %d OF";
    b.Texts(toolsblock::kTexts, texts);
    b.Sprites(toolsblock::kPanel, {{0, 0, 64, 32, 0xFF102030u}});
  }
  // The host running with a canvas of the size; the lettering and painting screens are gone again.
  GraffitiToolsRecord* Host(s32 size) {
    graffitiToolsCreate(hideout_);
    Frames(4);
    GraffitiToolsRecord* h = graffitiTools();
    EXPECT_EQ(h->state, 2);
    Press(0x80);  // the size item
    Press(0x4);
    h->sizeCursor = size;
    Press(0x4);
    EXPECT_NE(h->canvas, nullptr);
    for (TaskId id : {kTaskIdNameEntry, kTaskIdGraffitiEditor})
      if (TaskRecord* t = taskGet(id)) taskKill(t);
    Frame();
    return h;
  }
  void Press(u32 bits) {
    padState.pressed = bits;
    Frame();
  }
  // The texels of canvas slot n (in the console-memory image).
  u16* Canvas(s32 n) { return reinterpret_cast<u16*>(ImagePtr<u8>(0x20A00000u + u32(n) * 0x40000u)); }
  u8* Image(s32 size) { return ImagePtr<u8>(kGraffitiImageAddress[size]); }
  void Put(const std::string& name, const std::vector<unsigned char>& bytes) {
    kit::WriteSlotFile(fx_.folder(), kSlot, name, bytes);
  }
  void SelectSlot() { ASSERT_NE(buSlotSelect(kSlot), nullptr); }

  kit::ToolsBlock block_;
  TaskRecord* hideout_ = nullptr;
};

}  // namespace fetest
