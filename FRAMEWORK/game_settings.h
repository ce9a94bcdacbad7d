// The edition's five settings: two gameplay switches, right-stick inversion and the music/effects balance,
// kept as the 20-byte file "ZUBTOK___SET" in cloud slot 10.
#pragma once

#include "FRAMEWORK/backup_win32.h"
#include "HOST/base/types.h"

class GameSettings {
 public:
  static constexpr int kCount = 5;
  static constexpr u32 kFileSize = kCount * 4;
  static constexpr const char* kFileName = "ZUBTOK___SET";
  enum Index { kGameplay0 = 0, kInvertRightX = 1, kInvertRightY = 2, kGameplay3 = 3, kSoundBalance = 4 };

  GameSettings();
  ~GameSettings();
  GameSettings(const GameSettings&) = delete;
  GameSettings& operator=(const GameSettings&) = delete;

  void Reset();
  // The defaults, then slot 10's settings file (each value kept within its range).
  void Load();
  s32 Get(int index);
  void Set(int index, s32 value);
  // Writes the settings file when forced or when a setting changed; false when the cloud write failed
  // (the settings then stay changed, so the next save tries again).
  bool Save(bool force);
  bool IsDirty() const { return dirty != 0; }

  // The balance 0..100 as a row 0..16 of the sound's balance table.
  static int BalanceLevel(s32 balance);

 private:
  void ApplyLoaded();
  void ApplyBalance();

  s32 settings[kCount] = {};
  u8 dirty = 0;
  SlotImage ownImage = {};
  SlotImage* loadedImage = nullptr;
};

GameSettings* GetGameSettings();
// Deleted at process exit; tests use it to start over.
void DestroyGameSettings();
// The game code's view of a setting.
s32 GetGameSetting(int index);

// The sound layer hands over its balance routine (the settings sit below it); null until it does.
void SetVolumeLevelHook(void (*applyLevel)(int level));
