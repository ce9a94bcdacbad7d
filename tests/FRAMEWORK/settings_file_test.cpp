/*
 * Checks how the five game settings are loaded, clamped, saved and passed on to the sound. Each
 * test starts from a newly made settings object and a started store, with a hook that collects the
 * volume levels the settings send out. Files are written straight into slot 10 and read back
 * through Load, or written by Save and compared byte for byte. The dirty flag links the two
 * directions: Set raises it, a successful Save or a Load leaves it clear, and an unforced Save
 * writes only while it is up.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "FRAMEWORK/game_settings.h"
#include "HOST/files/files.h"
#include "kit/reports.h"
#include "kit/save_slot.h"
#include "kit/store_fixture.h"
#include "kit/temp_dir.h"

namespace {

std::vector<int> g_levels;

class SettingsFile : public testing::Test {
 protected:
  void SetUp() override {
    DestroyGameSettings();
    g_levels.clear();
    SetVolumeLevelHook([](int level) { g_levels.push_back(level); });
    fx.Start();
  }
  void TearDown() override {
    SetVolumeLevelHook(nullptr);
    DestroyGameSettings();
  }
  // Reads the settings by index 0 to 4, the same order in which the files hold them.
  std::array<s32, 5> Values() {
    std::array<s32, 5> v;
    for (int i = 0; i < 5; ++i) v[i] = GetGameSetting(i);
    return v;
  }
  std::string SettingsPath() { return kit::SlotFilePath(fx.folder(), 10, "ZUBTOK___SET"); }

  kit::StoreFixture fx;
};

TEST_F(SettingsFile, WithoutASettingsFileTheDefaultsStayAndTheBalanceIsLevel8) {
  GetGameSettings()->Load();
  EXPECT_EQ(Values(), (std::array<s32, 5>{1, 0, 0, 0, 50}));
  ASSERT_FALSE(g_levels.empty());
  EXPECT_EQ(g_levels.back(), 8);
  EXPECT_FALSE(GetGameSettings()->IsDirty());
}

TEST_F(SettingsFile, TheBalanceLevelFollowsTheSetting) {
  const struct {
    s32 balance;
    // The level is balance * 16 / 100 with the fraction dropped: 49 gives 7.84 and so 7, 7 gives
    // 1.12 and so 1. A balance of 250 is cut to 100 first, hence 16.
    int level;
  } cases[] = {{100, 16}, {7, 1}, {0, 0}, {49, 7}, {250, 16}};
  for (const auto& c : cases) {
    GetGameSettings()->Set(GameSettings::kSoundBalance, c.balance);
    ASSERT_FALSE(g_levels.empty());
    EXPECT_EQ(g_levels.back(), c.level) << c.balance;
  }
}

TEST_F(SettingsFile, LoadedFilesSetTheValuesTheyCoverWithinTheirRanges) {
  const struct {
    std::vector<unsigned char> file;
    std::array<s32, 5> expected;
  } cases[] = {
      {kit::SettingsFile({0, 1, 1, 1, 30}), {0, 1, 1, 1, 30}},
      {kit::SettingsFile({0, 1, 1}), {0, 1, 1, 0, 50}},            // 12 bytes: settings 0-2
      {kit::SettingsFile({5, -1, 2, 1, 250}), {1, 0, 1, 1, 100}},  // clamped
      {kit::SettingsFile({0, 0, 0, 0, -7}), {0, 0, 0, 0, 0}},      // clamped
      {kit::SettingsFile({0, 1, 1, 1, 30, 9}), {1, 0, 0, 0, 50}},  // longer: ignored
      {{0, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 1, 0, 0, 50}},             // 9 bytes: two whole values
  };
  // The settings object is kept between cases, so each Load has to go back to the defaults first.
  // The 12-byte file shows it: settings 3 and 4 return to 0 and 50 after the first case set them
  // to 1 and 30.
  for (const auto& c : cases) {
    kit::WriteSlotFile(fx.folder(), 10, "ZUBTOK___SET", c.file);
    GetGameSettings()->Load();
    EXPECT_EQ(Values(), c.expected) << c.file.size();
    EXPECT_FALSE(GetGameSettings()->IsDirty());
  }
}

TEST_F(SettingsFile, ALoadedBalanceReachesTheSound) {
  kit::WriteSlotFile(fx.folder(), 10, "ZUBTOK___SET", kit::SettingsFile({1, 0, 0, 0, 100}));
  GetGameSettings()->Load();
  ASSERT_FALSE(g_levels.empty());
  EXPECT_EQ(g_levels.back(), 16);
}

TEST_F(SettingsFile, SavingWritesOnlyWhenForcedOrChangedAndSurvivesARestart) {
  GetGameSettings()->Load();
  // With nothing changed, an unforced save succeeds without creating a file.
  EXPECT_TRUE(GetGameSettings()->Save(false));
  EXPECT_FALSE(host::FileExists(SettingsPath()));
  EXPECT_TRUE(GetGameSettings()->Save(true));
  EXPECT_EQ(kit::ReadFile(SettingsPath()), kit::SettingsFile({1, 0, 0, 0, 50}));
  GetGameSettings()->Set(GameSettings::kInvertRightY, 1);
  GetGameSettings()->Set(GameSettings::kSoundBalance, 70);
  EXPECT_TRUE(GetGameSettings()->IsDirty());
  EXPECT_TRUE(GetGameSettings()->Save(false));
  EXPECT_FALSE(GetGameSettings()->IsDirty());
  fx.Restart();
  // Dropping the object as well as restarting the store means the values below can only have come
  // from the file.
  DestroyGameSettings();
  GetGameSettings()->Load();
  EXPECT_EQ(Values(), (std::array<s32, 5>{1, 0, 1, 0, 70}));
}

TEST_F(SettingsFile, AFailedWriteIsReportedAndTriedAgain) {
  GetGameSettings()->Load();
  GetGameSettings()->Set(GameSettings::kGameplay3, 1);
  fx.store().failingCloud = {"write"};
  EXPECT_FALSE(GetGameSettings()->Save(false));
  // The flag stays up after a failed write, which is why the next unforced save tries again.
  EXPECT_TRUE(GetGameSettings()->IsDirty());
  fx.store().failingCloud.clear();
  EXPECT_TRUE(GetGameSettings()->Save(false));
  EXPECT_EQ(kit::ReadFile(SettingsPath()), kit::SettingsFile({1, 0, 0, 1, 50}));
}

TEST_F(SettingsFile, AStoreThatIsNotRunningLeavesTheDefaults) {
  kit::WriteSlotFile(fx.folder(), 10, "ZUBTOK___SET", kit::SettingsFile({0, 1, 1, 1, 30}));
  // The file is written while the store still runs, so the defaults below come from the store
  // being down and not from a missing file.
  fx.store().failInit = true;
  fx.Start();
  GetGameSettings()->Load();
  EXPECT_EQ(Values(), (std::array<s32, 5>{1, 0, 0, 0, 50}));
  // Save(false) has nothing to write until a setting changes, and would not reach the store.
  GetGameSettings()->Set(GameSettings::kGameplay0, 0);
  EXPECT_FALSE(GetGameSettings()->Save(false));
}

TEST_F(SettingsFile, IndicesOutsideTheRecordAreRefused) {
  EXPECT_EQ(GetGameSetting(5), 0);
  EXPECT_EQ(GetGameSetting(-1), 0);
  // The write is refused with a reported assertion and does not mark the settings as changed. The
  // reads above simply return 0.
  GetGameSettings()->Set(9, 1);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("index >= 0 && index < kCount"));
  EXPECT_FALSE(GetGameSettings()->IsDirty());
}

}  // namespace
