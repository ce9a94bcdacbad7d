/*
 * Copies the shape of the built-in music tables, keeping each track's part count, looping and play
 * mode, and gives every part a stream entry and a name of its own. The constructor fills the
 * nodes, entries and tracks; Install then hands those same arrays to the player, so the object has
 * to outlive their use, and the destructor calls the reset.
 */
#include "kit/music_tables.h"

#include <algorithm>
#include <cstring>

#include "kit/audio_rig.h"
#include "kit/ogg_writer.h"

namespace kit {

MusicTables::MusicTables() : partEntries_(kMusicTrackCount) {
  const MusicTrackRow* builtIn = musicTrackTable();
  // Count the parts first so that the node array never moves once linked.
  std::vector<s32> counts(kMusicTrackCount, 0);
  s32 total = 0;
  for (s32 t = 0; t < kMusicTrackCount; ++t) {
    const MusicPartNode* n = builtIn[t].head;
    while (n) {
      ++counts[t];
      n = n->next;
      // A looping list never reaches null, so coming back to the head ends the count.
      if (n == builtIn[t].head) break;
    }
    total += counts[t];
  }
  nodes_.resize(static_cast<size_t>(total));
  for (SoundStreamEntry& e : entries) e = SoundStreamEntry{-1, -1, {}};
  s32 node = 0;
  // Entries run straight on through the tracks: if track 0 has 2 parts, track 1's part 0 gets
  // entry 2.
  s32 entry = 0;
  for (s32 t = 0; t < kMusicTrackCount; ++t) {
    const MusicPartNode* head = builtIn[t].head;
    const MusicPartNode* last = head;
    while (last && last->next && last->next != head) last = last->next;
    const bool loops = last && last->next == head;
    MusicPartNode* first = &nodes_[static_cast<size_t>(node)];
    for (s32 p = 0; p < counts[t]; ++p) {
      MusicPartNode& n = nodes_[static_cast<size_t>(node++)];
      n.entry = entry;
      // The last part links back to the first only where the built-in list loops.
      n.next = p + 1 < counts[t] ? &n + 1 : (loops ? first : nullptr);
      partEntries_[static_cast<size_t>(t)].push_back(entry);
      // The entry was cleared above, so copying at most size - 1 characters leaves a terminating
      // zero.
      std::strncpy(entries[entry].name, PartName(t, p).c_str(), sizeof(entries[entry].name) - 1);
      ++entry;
    }
    tracks[t] = MusicTrackRow{counts[t] ? first : nullptr, builtIn[t].playMode, builtIn[t].trackFlag};
  }
}

MusicTables::~MusicTables() { musicTablesReset(); }

void MusicTables::Install() { musicTablesSet(tracks, kMusicTrackCount, entries, kSoundStreamEntryCount); }

s32 MusicTables::EntryOf(s32 track, s32 part) const {
  if (track < 0 || track >= kMusicTrackCount) return -1;
  const auto& list = partEntries_[static_cast<size_t>(track)];
  return part >= 0 && part < static_cast<s32>(list.size()) ? list[static_cast<size_t>(part)] : -1;
}

std::string MusicTables::PartName(s32 track, s32 part) {
  return "T" + std::to_string(track) + "P" + std::to_string(part) + ".ADX";
}

void MusicTables::SetName(s32 track, s32 part, const std::string& name) {
  const s32 e = EntryOf(track, part);
  if (e < 0) return;
  std::memset(entries[e].name, 0, sizeof(entries[e].name));
  // A longer name is cut, and one that fills the field leaves no terminating zero.
  std::memcpy(entries[e].name, name.data(), std::min(name.size(), sizeof(entries[e].name)));
}

void MusicTables::WriteOgg(AudioRig& rig, s32 track, s32 part, int frames) const {
  std::string name = PartName(track, part);
  name.replace(name.size() - 4, 4, ".OGG");
  rig.WriteMusic(name, EncodeOgg(SinePcm(frames, 2, 48000, 440.0), 2, 48000));
}

}  // namespace kit
