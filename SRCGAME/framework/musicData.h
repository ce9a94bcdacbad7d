// The music player's data: the track table (how each of the 200 tracks is played and which stream files
// its parts are), the stream entry table, and the radio and DJ tables of the voice stream. The program and
// the kit's writers share this header; tests install kit-made tables in place of the built-in ones.
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/soundStream.h"

constexpr s32 kMusicTrackCount = 200;
constexpr s32 kSoundStreamEntryCount = 246;
constexpr s32 kRadioRowCount = 37;
constexpr s32 kDjRowCount = 184;
constexpr s32 kRadioPartition = 30;
constexpr s32 kDjPartition = 31;

// MusicPlayMode: how the player starts a track.
enum MusicPlayMode : s32 {
  kPlayQueued = 0,        // parts queued, the queue topped up while the track plays
  kPlayQueuedOnce = 1,    // every part queued at the start
  kPlayFile = 2,          // one file, looping
  kPlayAfsFile = 3,       // one AFS file
  kPlayFileOther = 4,     // one file, looping
  kPlayAfsFileOther = 5,  // one AFS file
};

// One part of a track: a stream entry and the part after it (null: the track ends; a list may loop).
struct MusicPartNode {
  s32 entry;  // row of the stream entry table
  const MusicPartNode* next;
};
static_assert(sizeof(MusicPartNode) == 8);

struct MusicTrackRow {
  const MusicPartNode* head;
  s32 playMode;
  s32 trackFlag;
};
static_assert(sizeof(MusicTrackRow) == 12);

// Ours: the sample music's stream file names (the game's names are content of its data). Every stream
// entry that a part names (0 to kSampleStreamNamed - 1) is "ZTM<entry>.ADX", which the stream library plays
// as "ZTM<entry>.OGG" from the music archive; the project's sample install holds those files.
constexpr s32 kSampleStreamNamed = 204;
inline constexpr char kSampleStreamNameFormat[] = "ZTM%03d.ADX";

// The tables in force and their row counts.
const MusicTrackRow* musicTrackTable();
s32 musicTrackTableCount();
const SoundStreamEntry* soundStreamEntryTable();
s32 soundStreamEntryTableCount();
const SoundStreamEntry* radioTable();
const SoundStreamEntry* djTable();

// The built-in play mode of a track (0..199).
s32 musicTrackPlayModeBuiltIn(s32 track);
// Installs other track and stream entry tables (kept by the caller while installed).
void musicTablesSet(const MusicTrackRow* tracks, s32 trackCount, const SoundStreamEntry* entries, s32 entryCount);
// Back to the built-in tables.
void musicTablesReset();
