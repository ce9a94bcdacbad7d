// The music player's tables.
//
// Given: the play mode of every track, the shape of every part list (tracks 0 and 136 end after 4 and 2
// parts, the one-file tracks hold one part that ends, every other list loops on itself), the radio rows
// {30, n} and the DJ rows {31, n}.
//
// Ours: which stream entry each part names (the parts take the entries in track order: track 0 entries 0
// to 3, tracks 1 to 135 entries 4 to 138, track 136 entries 139 and 140, tracks 137 to 199 entries 141 to
// 203; entries 204 to 245 are named by no part) and the stream entries' file names: the sample music's
// names (kSampleStreamNameFormat) for the entries the parts name, none for the others. An install without
// those files plays no music: a stream that does not open stays silent.
#include "SRCGAME/framework/musicData.h"

#include <cstdio>

namespace {

static_assert(kSampleStreamNamed <= kSoundStreamEntryCount);

constexpr s32 kTitleParts = 4;
constexpr s32 kTrack136Parts = 2;
constexpr s32 kNodeCount = kMusicTrackCount - 2 + kTitleParts + kTrack136Parts;

struct BuiltIn {
  MusicPartNode nodes[kNodeCount];
  MusicTrackRow tracks[kMusicTrackCount];
  SoundStreamEntry entries[kSoundStreamEntryCount];
  SoundStreamEntry radio[kRadioRowCount];
  SoundStreamEntry dj[kDjRowCount];

  BuiltIn() {
    s32 node = 0;
    s32 entry = 0;
    for (s32 t = 0; t < kMusicTrackCount; ++t) {
      const s32 mode = musicTrackPlayModeBuiltIn(t);
      const s32 parts = t == 0 ? kTitleParts : t == 136 ? kTrack136Parts : 1;
      const bool ends = parts > 1 || mode != kPlayQueued;
      MusicPartNode* first = &nodes[node];
      for (s32 p = 0; p < parts; ++p) {
        MusicPartNode& n = nodes[node++];
        n.entry = entry++;
        n.next = p + 1 < parts ? &n + 1 : (ends ? nullptr : first);
      }
      tracks[t] = MusicTrackRow{first, mode, 0};
    }
    for (SoundStreamEntry& e : entries) e = SoundStreamEntry{-1, -1, {}};
    for (s32 n = 0; n < kSampleStreamNamed; ++n)
      std::snprintf(entries[n].name, sizeof entries[n].name, kSampleStreamNameFormat, static_cast<int>(n));
    for (s32 n = 0; n < kRadioRowCount; ++n) radio[n] = SoundStreamEntry{kRadioPartition, n, {}};
    for (s32 n = 0; n < kDjRowCount; ++n) dj[n] = SoundStreamEntry{kDjPartition, n, {}};
  }
};

const BuiltIn& Data() {
  static const BuiltIn data;
  return data;
}

const MusicTrackRow* g_tracks = nullptr;
s32 g_trackCount = 0;
const SoundStreamEntry* g_entries = nullptr;
s32 g_entryCount = 0;

}  // namespace

s32 musicTrackPlayModeBuiltIn(s32 track) {
  switch (track) {
    case 1:
    case 2:
    case 3:
    case 31:
    case 75:
    case 76:
    case 119:
    case 138:
    case 141:
    case 143:
    case 154: return kPlayFile;
    case 4:
    case 74:
    case 176: return kPlayFileOther;
    default: return kPlayQueued;
  }
}

const MusicTrackRow* musicTrackTable() { return g_tracks ? g_tracks : Data().tracks; }
s32 musicTrackTableCount() { return g_tracks ? g_trackCount : kMusicTrackCount; }
const SoundStreamEntry* soundStreamEntryTable() { return g_entries ? g_entries : Data().entries; }
s32 soundStreamEntryTableCount() { return g_entries ? g_entryCount : kSoundStreamEntryCount; }
const SoundStreamEntry* radioTable() { return Data().radio; }
const SoundStreamEntry* djTable() { return Data().dj; }

void musicTablesSet(const MusicTrackRow* tracks, s32 trackCount, const SoundStreamEntry* entries, s32 entryCount) {
  g_tracks = tracks;
  g_trackCount = tracks ? trackCount : 0;
  g_entries = entries;
  g_entryCount = entries ? entryCount : 0;
}

void musicTablesReset() { musicTablesSet(nullptr, 0, nullptr, 0); }
