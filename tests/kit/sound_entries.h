// Sound-entry rows for tests: kit-made rows installed in place of a kind's or a value's built-in table
// until destruction.
#pragma once

#include <map>
#include <vector>

#include "SRCGAME/framework/soundEntryData.h"

namespace kit {

// The row shapes the tests use.
constexpr SoundEntry SoundRow(s32 channelKind, s32 group, float maxDistance, s32 repeatCount, s32 endMode = 0) {
  return SoundEntry{channelKind, group, maxDistance, 0.5f, 0.05f, repeatCount, endMode};
}

class SoundEntryRows {
 public:
  SoundEntryRows() = default;
  ~SoundEntryRows();
  SoundEntryRows(const SoundEntryRows&) = delete;
  SoundEntryRows& operator=(const SoundEntryRows&) = delete;

  // Makes these rows the kind's (or the value's) table.
  void SetKind(s32 kind, std::vector<SoundEntry> rows);
  void SetValue(s32 value, std::vector<SoundEntry> rows);

 private:
  std::map<s32, std::vector<SoundEntry>> kinds_;
  std::map<s32, std::vector<SoundEntry>> values_;
};

}  // namespace kit
