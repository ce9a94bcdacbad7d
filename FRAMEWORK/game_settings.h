// The edition's five settings: two gameplay switches, right-stick inversion and the music/effects balance.
#pragma once

#include "HOST/base/types.h"

class GameSettings {
 public:
  static constexpr int kCount = 5;
  enum Index { kGameplay0 = 0, kInvertRightX = 1, kInvertRightY = 2, kGameplay3 = 3, kSoundBalance = 4 };

  GameSettings();
  void Reset();
  void Load();
  s32 Get(int index);
  void Set(int index, s32 value);
  bool IsDirty() const { return dirty != 0; }

  // The balance 0..100 as a row 0..16 of the sound's balance table.
  static int BalanceLevel(s32 balance);

 private:
  void ApplyLoaded();
  void ApplyBalance();

  s32 settings[kCount] = {};
  u8 dirty = 0;
};

GameSettings* GetGameSettings();
// Deleted at process exit; tests use it to start over.
void DestroyGameSettings();
// The game code's view of a setting.
s32 GetGameSetting(int index);

// The sound layer hands over its balance routine (the settings sit below it); null until it does.
void SetVolumeLevelHook(void (*applyLevel)(int level));
