// The install call's HUD entries: each reaches the digits, score, designs and icon it names.
#include <gtest/gtest.h>

#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/enemies/enemyHooks.h"
#include "SRCGAME/stageplay/digits.h"
#include "SRCGAME/stageplay/hudCounters.h"
#include "SRCGAME/stageplay/install.h"
#include "SRCGAME/stageplay/timeHud.h"
#include "SRCGAME/stages/stageHooks.h"
#include "hud_fixture.h"
#include "kit/stageplay_block_writer.h"

namespace {

class HudInstall : public hudtest::HudTest {
 protected:
  // The install call fills hook tables that outlive the test, so they are emptied before the base
  // fixture is taken down.
  void TearDown() override {
    charaHooksReset();
    enemyHooksReset();
    stageHooksReset();
    HudTest::TearDown();
  }
};

TEST_F(HudInstall, TheHudEntriesReachTheirBuilds) {
  InstallStagePlay();
  CharaHooks& c = charaHooks();
  StageHooks& st = stageHooks();
  c.sessionScoreAdd(120);
  c.sessionScoreAdd(30);
  EXPECT_EQ(st.sessionScoreGet(), 150);

  s32 height = 0;
  s32 width = 0;
  // Four digits, each 24 wide, at half scale make 4 x 24 x 0.5 = 48, and the height is 32 x 0.5 =
  // 16. The total is also the return value, which is why the next call can pass null for both
  // outputs.
  EXPECT_EQ(c.digitsMeasure(4321, 0.5f, 0, &width, &height), 48);
  EXPECT_EQ(width, 48);
  EXPECT_EQ(height, 16);
  EXPECT_EQ(c.digitsMeasure(7, 1.0f, 2, nullptr, nullptr), 24);

  // The queue is emptied first so that the count covers these four calls alone: two glyphs for 12,
  // one each for 3 and 4, and a digit with its symbol for 5.
  kpQueueReset();
  c.digitsDrawLeft(10, 20, -0.5f, 12, 1.0f, 0);
  c.digitsDrawRight(100, 20, -0.5f, 3, 1.0f, 0);
  c.digitsDrawCentred(200, 20, -0.5f, 4, 1.0f, 0);
  c.digitsDrawWithSymbol(300, 20, -0.5f, 5, 1.0f, 0, 0);
  EXPECT_EQ(Glyphs().size(), 6u);

  EXPECT_EQ(c.hudTextureList(), nullptr) << "the kit block has no list";
  kit::StagePlayBlockFile block;
  // Set returns the list's console address, so the expected pointer needs the move to the host's
  // image base before the comparison.
  const u32 list = block.Set(stageplayslot::kHudTextureList, std::vector<u8>(8, 0));
  block.Install();
  EXPECT_EQ(reinterpret_cast<uintptr_t>(c.hudTextureList()),
            reinterpret_cast<uintptr_t>(ImagePtr<void>(list - 0x8C000000u + host::kNominalImageBase)));

  // The hook is given the slot, not the design: slot 1 holds design 2, and marking it used sets
  // 0x80 in spot 39 of the save.
  Save().designs[1] = 2;
  c.markGraffitiUsed(1);
  EXPECT_EQ(Save().spots[39], 0x80);
  st.graffitiSpotReport(9);
  EXPECT_EQ(graffitiSpotChangeCount, 1);

  EXPECT_EQ(stagePlayServices().hudIconShow(1), nullptr) << "no stage runner";
  MakeRunner();
  TaskRecord* icon = stagePlayServices().hudIconShow(1);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->id, kTaskIdTutorialIcon);
}

}  // namespace
