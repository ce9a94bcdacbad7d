// Music tables for tests: the built-in play modes and list shapes of every track, with each part naming a
// stream entry of its own called "T<track>P<part>.ADX", and the small Ogg files those names play.
#pragma once

#include <string>
#include <vector>

#include "SRCGAME/framework/musicData.h"

namespace kit {

class AudioRig;

class MusicTables {
 public:
  MusicTables();
  ~MusicTables();
  MusicTables(const MusicTables&) = delete;
  MusicTables& operator=(const MusicTables&) = delete;

  // Makes these the player's tables (until destruction).
  void Install();
  // The entry row of a track's part (-1 when the track has no such part).
  s32 EntryOf(s32 track, s32 part) const;
  // The name given to a track's part ("T7P0.ADX").
  static std::string PartName(s32 track, s32 part);
  // Renames a track's part (a longer name than the stream layer takes, an empty one, ...).
  void SetName(s32 track, s32 part, const std::string& name);
  // Writes an Ogg file (a short sine) for a track's part into the rig's music folder.
  void WriteOgg(AudioRig& rig, s32 track, s32 part, int frames = 4800) const;

  MusicTrackRow tracks[kMusicTrackCount];
  SoundStreamEntry entries[kSoundStreamEntryCount];

 private:
  std::vector<MusicPartNode> nodes_;
  std::vector<std::vector<s32>> partEntries_;
};

}  // namespace kit
