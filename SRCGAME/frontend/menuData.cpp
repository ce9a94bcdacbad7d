/*
 * Supplies the menus with their fixed data and small helpers: the jukebox's names, access to the
 * records table, text drawing and the character tables of the picker. The three character tables
 * are filled by one template, each from its own rule for turning a value of 0 to 255 into a
 * character code.
 */
#include "SRCGAME/frontend/menuData.h"

#include "HOST/base/memory.h"
#include "SRCGAME/framework/text.h"
#include "SRCGAME/frontend/hideoutData.h"

// Every title and artist below is ours: the game's own track list is not part of the project.
const char* const jukeboxTitles[kJukeboxTracks] = {
    "Concrete Tide",  "Spray Line", "Night Shift Rail", "Paper Planes",     "Low Orbit",    "Corner Store",
    "Rooftop Static", "Blue Hour",  "Tin Can Drums",    "Undertow",         "Neon Alley",   "Running Late",
    "Cable Car",      "Half Pipe",  "Sodium Lights",    "Backstreet Radio", "Wet Paint",    "Overpass",
    "Signal Lost",    "Last Train", "Gravel and Gold",  "Crosswalk",        "Skyline Loop", "Slow Burn",
    "Marker Pen",     "Downhill",   "Home Stretch",
};
// Paired with the titles by index: track 1 is "Spray Line" by "Mono Echo". Inserting or moving a
// title needs the same change here.
const char* const jukeboxArtists[kJukeboxTracks] = {
    "The Rail Kids", "Mono Echo",     "Vandal Hearts", "Sora Lane",    "Cold Coffee", "The Rail Kids",
    "Static Youth",  "Kite Club",     "Drum Alley",    "Sora Lane",    "Mono Echo",   "Late Bloomers",
    "Kite Club",     "Vandal Hearts", "Night Bus",     "Static Youth", "Drum Alley",  "Cold Coffee",
    "Night Bus",     "Late Bloomers", "The Rail Kids", "Mono Echo",    "Kite Club",   "Sora Lane",
    "Vandal Hearts", "Static Youth",  "Night Bus",
};

const void* recordsSetSlot(u32 offset, u32 minBytes) {
  return frontEndTableSlot(ImagePtr<const u8>(kRecordsSetAddress), recordsslot::kTableBytes, offset, minBytes);
}

void menuDrawTexts(const std::vector<MenuText>& texts) {
  // The font is chosen once for the whole list; the texts are then drawn in list order, each with
  // one scale for both directions.
  textSetFont(0);
  for (const MenuText& t : texts) textDraw(t.x, t.y, t.depth, t.text.c_str(), t.colour, t.scale, t.scale);
}

namespace {

// In the first double-byte table 0xBC gives 0x81FC, the last code of the run, while 0xBD and above
// fall back to 0x8140. The second table does the same from 0x8240.
constexpr s32 kDoubleByteRun = 0xBD;  // values 0x00..0xBC stay in the page's run of codes

// Calls f once for each index, so f must return a usable code for all 256 values.
template <class T, class F>
constexpr std::array<T, 256> MakeTable(F f) {
  std::array<T, 256> t{};
  for (s32 v = 0; v < 256; ++v) t[size_t(v)] = f(v);
  return t;
}

}  // namespace

// Ours (see the header).
const std::array<u8, 256> pickerSingleByteChars =
    MakeTable<u8>([](s32 v) { return u8(v >= 0x20 && v < 0x7F ? v : ' '); });
const std::array<u16, 256> pickerDoubleByteCharsA =
    MakeTable<u16>([](s32 v) { return u16(0x8140 + (v < kDoubleByteRun ? v : 0)); });
const std::array<u16, 256> pickerDoubleByteCharsB =
    MakeTable<u16>([](s32 v) { return u16(0x8240 + (v < kDoubleByteRun ? v : 0)); });
