// The program data of the hideout's menu screens: the jukebox's track list and the word-offset table of
// the records set, the block of the records screen's models. The records set's layout is this program's
// own (the game's block gives none), shared with the kit's writer of the block so that the two agree.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "HOST/base/types.h"

// ---- The jukebox: track n plays music track 137 + n. The texts are ours.

constexpr s32 kJukeboxTracks = 27;
extern const char* const jukeboxTitles[kJukeboxTracks];
extern const char* const jukeboxArtists[kJukeboxTracks];

// ---- The records set: a table of words at the block's start, each naming a record of the block (0 or -1
// for none). A model word names an ObjectNode tree, a motion word a ZbMotion.

// Where the records set lies in the console-memory image (console address 0x8CF00000).
constexpr u32 kRecordsSetAddress = 0x20F00000u;

namespace recordsslot {
constexpr s32 kOpeningCount = 4;  // the opening animation's models
constexpr s32 kLoopingCount = 4;  // the background's looping models
constexpr s32 kPages = 5;
constexpr s32 kTables = 20;
constexpr s32 kCharacters = 16;
// Pairs of words (model, motion), one pair per item.
constexpr u32 kOpening = 0x000;     // + 8i, i = 0 to 3
constexpr u32 kLooping = 0x020;     // + 8i, i = 0 to 3
constexpr u32 kTitle = 0x040;       // + 8p, p = 0 to 4: the district titles
constexpr u32 kSideList = 0x068;    // the side list's frame
constexpr u32 kSideEntry = 0x070;   // + 8n, n = 0 to 19: the entry of record table n in the side list
constexpr u32 kPageMarker = 0x110;  // + 8m, m = 0 (more above) and 1 (more below)
// Single words: the head model of character c.
constexpr u32 kHead = 0x120;  // + 4c, c = 0 to 15
// The table's size: one past the last slot.
constexpr u32 kTableBytes = 0x160;
}  // namespace recordsslot

// The record the slot at the offset names; null when the offset is outside the table or not a word's, or
// the word is 0, -1 or not a place of the image with at least minBytes there (on a word boundary).
const void* recordsSetSlot(u32 offset, u32 minBytes = 4);
template <class T>
const T* recordsSetData(u32 offset) {
  return static_cast<const T*>(recordsSetSlot(offset, sizeof(T)));
}

// One text of a menu screen's frame, as its display lays it out (font 0) before drawing it.
struct MenuText {
  s32 x, y;
  float depth;
  u32 colour;
  float scale;
  std::string text;
};
// Draws the texts in font 0, in their order.
void menuDrawTexts(const std::vector<MenuText>& texts);

// ---- The graffiti picker's text decoding: the texts of a stored graffiti file are (kind, value) pairs,
// kind 1 through the single-byte table, kinds 2 and 3 through the two double-byte tables. The three tables
// are ours: printable ASCII for kind 1 (anything else a space), and for kinds 2 and 3 the codes of two
// consecutive runs of the text system's double-byte page (0x8140 + value and 0x8240 + value; values past
// the run give its first code).
extern const std::array<u8, 256> pickerSingleByteChars;
extern const std::array<u16, 256> pickerDoubleByteCharsA;
extern const std::array<u16, 256> pickerDoubleByteCharsB;
