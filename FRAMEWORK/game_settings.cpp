/*
 * Holds the settings in memory behind an object made on first use, and moves them to and from a
 * cloud slot as little-endian 32-bit values. Load goes back to the defaults and lays the stored
 * file over them through ApplyLoaded, which Get and Set also call first so that a waiting image is
 * taken in before values are used. Changes mark the object dirty for Save, and a changed balance
 * is passed to the hook as a level.
 */
#include "FRAMEWORK/game_settings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "HOST/base/report.h"

namespace {

GameSettings* g_settings = nullptr;
void (*g_applyLevel)(int) = nullptr;
constexpr s32 kDefaults[GameSettings::kCount] = {1, 0, 0, 0, 50};
constexpr s32 kMaximum[GameSettings::kCount] = {1, 1, 1, 1, 100};
constexpr int kTopBalanceLevel = 16;

// The top byte is widened to u32 before the shift so that its high bit never lands in the sign bit
// of an int; the bytes FF FF FF FF give -1.
s32 ReadLe32(const u8* p) { return static_cast<s32>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<u32>(p[3]) << 24); }

void WriteLe32(u8* p, s32 v) {
  const u32 u = static_cast<u32>(v);
  p[0] = static_cast<u8>(u);
  p[1] = static_cast<u8>(u >> 8);
  p[2] = static_cast<u8>(u >> 16);
  p[3] = static_cast<u8>(u >> 24);
}

}  // namespace

GameSettings* GetGameSettings() {
  if (!g_settings) {
    g_settings = new GameSettings();
    // Registered once, even when the object is destroyed and made again; the handler deletes
    // whichever object exists at exit.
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

GameSettings::~GameSettings() {
  Backup_ClearImage(&ownImage);
  if (loadedImage) Backup_FreeSlot(loadedImage);
}

// The fraction is cut off: 50 gives 8, 99 gives 15 (from 15.84) and 100 gives 16.
int GameSettings::BalanceLevel(s32 balance) { return static_cast<int>(static_cast<double>(balance) * 16 * 0.01); }

void GameSettings::ApplyBalance() {
  // A level past the table's last row would pick a row that is not there.
  const int level = std::clamp(BalanceLevel(settings[kSoundBalance]), 0, kTopBalanceLevel);
  if (g_applyLevel) g_applyLevel(level);
}

void GameSettings::Reset() {
  for (int i = 0; i < kCount; ++i) {
    if (settings[i] != kDefaults[i]) {
      settings[i] = kDefaults[i];
      dirty = 1;
    }
  }
  ApplyBalance();
  // The defaults count as unchanged, so an unforced Save right after this writes nothing.
  dirty = 0;
}

void GameSettings::Load() {
  Reset();
  if (loadedImage) Backup_FreeSlot(loadedImage);
  loadedImage = Backup_LoadSlot(kSettingsSlot);
  ApplyLoaded();
  dirty = 0;
}

void GameSettings::ApplyLoaded() {
  if (!loadedImage) return;
  const s32 balance = settings[kSoundBalance];
  for (int f = 0; f < loadedImage->count && f < kSlotImageFiles; ++f) {
    const SlotImageEntry& entry = loadedImage->entries[f];
    if (entry.deleted || std::strcmp(entry.name, kFileName) != 0 || entry.size > kFileSize || !entry.data) continue;
    // Only whole values: a cut-off last value would mix old and new bytes.
    const int covered = static_cast<int>(entry.size / 4);
    for (int i = 0; i < covered; ++i) {
      const s32 v = ReadLe32(entry.data + 4 * i);
      ZT_CHECK_TEXT(v >= 0 && v <= kMaximum[i], "loaded setting within its range");
      settings[i] = std::clamp(v, 0, kMaximum[i]);
    }
  }
  Backup_FreeSlot(loadedImage);
  loadedImage = nullptr;
  if (settings[kSoundBalance] != balance) ApplyBalance();
}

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

bool GameSettings::Save(bool force) {
  if (!force && !dirty) return true;
  SlotImageEntry& entry = ownImage.entries[0];
  if (!entry.data) entry.data = new u8[kFileSize];
  ownImage.count = 1;
  std::memcpy(entry.name, kFileName, std::strlen(kFileName) + 1);
  entry.size = kFileSize;
  entry.modified = 1;
  entry.deleted = 0;
  for (int i = 0; i < kCount; ++i) WriteLe32(entry.data + 4 * i, settings[i]);
  if (!Backup_SaveSlot(kSettingsSlot, &ownImage)) return false;
  dirty = 0;
  return true;
}
