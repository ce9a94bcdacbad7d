// The install's entries of the message window (the framework's) and of the notice panel (the stages').
#include <gtest/gtest.h>

#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/enemies/enemyHooks.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/stageplay/install.h"
#include "SRCGAME/stageplay/messageWindow.h"
#include "SRCGAME/stageplay/noticePanel.h"
#include "SRCGAME/stages/stageHooks.h"
#include "pause_wraps.h"
#include "stageplay_fixture.h"

// With the linker's symbol wrapping, the __real_ name reaches the real function, while the plain
// name goes to the test's wrapper.
extern "C" TaskRecord* __real__Z23messageWindowTaskCreateP10TaskRecord(TaskRecord* parent);

namespace {

class MessageInstall : public sptest::StagePlayTest {
 protected:
  // The recorder is cleared and switched on before the install, and the language is 1 to match the
  // calls below that pass 1 as their last argument.
  void SetUp() override {
    StagePlayTest::SetUp();
    pausetest::recorded() = pausetest::Recorded{};
    pausetest::recorded().active = true;
    gameLanguage = 1;
    InstallStagePlay();
  }
  // The hook tables are global and would carry the installed entries into later tests, so they are
  // emptied before the base fixture is torn down.
  void TearDown() override {
    pausetest::recorded() = pausetest::Recorded{};
    charaHooksReset();
    enemyHooksReset();
    stageHooksReset();
    StagePlayTest::TearDown();
  }
};

TEST_F(MessageInstall, TheWindowsEntriesActOnTaskEightySix) {
  StagePlayServices& sp = stagePlayServices();
  ASSERT_TRUE(sp.messageWindowHide.filled());
  ASSERT_TRUE(sp.messageWindowSetTextLang.filled());
  ASSERT_TRUE(sp.messageWindowShowLang.filled());
  auto* w = reinterpret_cast<MessageWindowTask*>(__real__Z23messageWindowTaskCreateP10TaskRecord(MakeFlowTask()));
  ASSERT_NE(w, nullptr);
  sp.messageWindowSetTextLang(&w->task, 9, "RADIO", 1);
  EXPECT_STREQ(w->text, "RADIO");
  EXPECT_EQ(w->voice, 9);
  // The show entry differs from the set entry by raising the repeat flag, which the hide entry has
  // to clear again.
  sp.messageWindowShowLang(&w->task, -1, "HINT", 1);
  EXPECT_EQ(w->voice, -1);
  EXPECT_EQ(w->flags & kMessageWindowRepeat, kMessageWindowRepeat);
  sp.messageWindowHide(&w->task);
  EXPECT_EQ(w->state, 0);
  EXPECT_EQ(w->flags & kMessageWindowRepeat, 0);
}

TEST_F(MessageInstall, TheNoticeEntriesAnswerTheTaskOrZero) {
  StageHooks& stages = stageHooks();
  ASSERT_TRUE(stages.noticePanelCreate.filled());
  ASSERT_TRUE(stages.noticePanelShowValues.filled());
  EXPECT_EQ(stages.noticePanelShowValues(0, 1.0f, 2.0f, 3.0f), 0);  // no runner: no panel
  TaskRecord* root = MakeFlowTask();
  TaskRecord* panel = stages.noticePanelCreate(root);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->id, kTaskIdNoticePanel);
  // The entry answers an s32, so the pointer is narrowed in the same way before comparing; on a
  // 64-bit host only the low half is checked.
  EXPECT_EQ(stages.noticePanelShowValues(1, 1.0f, 2.0f, 3.0f), static_cast<s32>(reinterpret_cast<uintptr_t>(panel)));
  // Notice 6 is refused with 0 and leaves the panel's notice at 1.
  EXPECT_EQ(stages.noticePanelShowValues(6, 1.0f, 2.0f, 3.0f), 0);
  EXPECT_EQ(noticePanelGetNotice(), 1);
}

}  // namespace
