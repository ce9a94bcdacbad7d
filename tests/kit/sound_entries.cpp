/*
 * Keeps replacement sound rows in maps and registers them as the active tables; setting a kind or
 * value again replaces its rows and registers the new ones.
 */
#include "kit/sound_entries.h"

namespace kit {

// The reset runs while the rows still exist, since members are destroyed after this body.
SoundEntryRows::~SoundEntryRows() { soundEntryTablesReset(); }

void SoundEntryRows::SetKind(s32 kind, std::vector<SoundEntry> rows) {
  std::vector<SoundEntry>& kept = kinds_[kind] = std::move(rows);
  soundEntryTableSet(kind, kept.data(), static_cast<s32>(kept.size()));
}

void SoundEntryRows::SetValue(s32 value, std::vector<SoundEntry> rows) {
  std::vector<SoundEntry>& kept = values_[value] = std::move(rows);
  soundValueTableSet(value, kept.data(), static_cast<s32>(kept.size()));
}

}  // namespace kit
