#include "FRAMEWORK/game_settings.h"

#include <cstdlib>

#include "HOST/base/report.h"

namespace {

GameSettings* g_settings = nullptr;
void (*g_applyLevel)(int) = nullptr;
constexpr s32 kDefaults[GameSettings::kCount] = {1, 0, 0, 0, 50};

}  // namespace

GameSettings* GetGameSettings() {
  if (!g_settings) {
    g_settings = new GameSettings();
    static const bool registered = (std::atexit(DestroyGameSettings), true);
    (void)registered;
  }
  return g_settings;
}

void DestroyGameSettings() {
  GameSettings* s = g_settings;
  g_settings = nullptr;
  delete s;
}

s32 GetGameSetting(int index) { return GetGameSettings()->Get(index); }

void SetVolumeLevelHook(void (*applyLevel)(int)) { g_applyLevel = applyLevel; }

GameSettings::GameSettings() { Reset(); }

int GameSettings::BalanceLevel(s32 balance) {
  return static_cast<int>(static_cast<double>(balance) * 16 * 0.01);
}

void GameSettings::ApplyBalance() {
  if (g_applyLevel) g_applyLevel(BalanceLevel(settings[kSoundBalance]));
}

void GameSettings::Reset() {
  for (int i = 0; i < kCount; ++i) {
    if (settings[i] != kDefaults[i]) {
      settings[i] = kDefaults[i];
      dirty = 1;
    }
  }
  ApplyBalance();
  dirty = 0;
}

// Not yet built: reading "ZUBTOK___SET" from cloud slot 10 comes with the store's backup slots.
void GameSettings::Load() {
  Reset();
  ApplyLoaded();
  dirty = 0;
}

// Not yet built: applying a loaded slot image comes with the store's backup slots.
void GameSettings::ApplyLoaded() {}

s32 GameSettings::Get(int index) {
  ApplyLoaded();
  if (!ZT_CHECK(index >= 0 && index < kCount)) return 0;
  return settings[index];
}

void GameSettings::Set(int index, s32 value) {
  ApplyLoaded();
  if (!ZT_CHECK(index >= 0 && index < kCount)) return;
  if (settings[index] == value) return;
  dirty = 1;
  settings[index] = value;
  if (index == kSoundBalance) ApplyBalance();
}
