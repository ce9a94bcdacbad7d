/*
 * Checks the settings object's defaults, its change flag and its sound level hook, which turns a
 * balance of 0 to 100 into a level of 0 to 16. The object is a global made on first use, so each
 * test destroys it before and after.
 */
#include <gtest/gtest.h>

#include "FRAMEWORK/game_settings.h"
#include "kit/reports.h"

namespace {

int g_level = -1;

TEST(GameSettingsCore, DefaultsAndBalanceLevels) {
  SetVolumeLevelHook([](int level) { g_level = level; });
  DestroyGameSettings();
  GameSettings* s = GetGameSettings();
  const s32 defaults[] = {1, 0, 0, 0, 50};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(s->Get(i), defaults[i]) << i;
  EXPECT_EQ(g_level, 8);
  EXPECT_FALSE(s->IsDirty());

  struct Case {
    s32 balance;
    int level;
  };
  // The level is balance x 16 / 100, rounded down: 7 gives 1.12 and so 1, 6 gives 0.96 and so 0,
  // 99 gives 15.84 and so 15.
  const Case cases[] = {{100, 16}, {7, 1}, {6, 0}, {0, 0}, {57, 9}, {99, 15}};
  for (const Case& c : cases) {
    s->Set(GameSettings::kSoundBalance, c.balance);
    EXPECT_EQ(g_level, c.level) << c.balance;
  }
  EXPECT_TRUE(s->IsDirty());
  s->Reset();
  EXPECT_EQ(s->Get(4), 50);
  EXPECT_FALSE(s->IsDirty());

  g_level = -1;
  s->Set(1, 1);
  EXPECT_EQ(g_level, -1);  // only the balance applies a level
  EXPECT_EQ(GetGameSetting(1), 1);
  DestroyGameSettings();
  SetVolumeLevelHook(nullptr);
}

TEST(GameSettingsCore, SameValueDoesNotDirtyAndBadIndexIsRefused) {
  DestroyGameSettings();
  GameSettings* s = GetGameSettings();
  s->Set(0, 1);
  EXPECT_FALSE(s->IsDirty());
  s->Set(5, 3);
  EXPECT_FALSE(s->IsDirty());
  EXPECT_EQ(s->Get(-1), 0);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("index >= 0 && index < kCount"));
  DestroyGameSettings();
}

}  // namespace
