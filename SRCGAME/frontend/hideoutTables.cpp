#include "SRCGAME/frontend/hideoutTables.h"

// Every row of both tables is ours: the game's files give neither.

// Our presentation views: a little in front of character 0's place, looking back at it, 60 degrees wide.
const CharaPresentView charaPresentViews[15] = {
    {{0, 12, 40}, {0, -0.2f, -1}, 0x2AAA, -1.0f, -2000.0f}, {{0, 12, 40}, {0, -0.2f, -1}, 0x2AAA, -1.0f, -2000.0f},
    {{0, 12, 40}, {0, -0.2f, -1}, 0x2AAA, -1.0f, -2000.0f}, {{0, 12, 40}, {0, -0.2f, -1}, 0x2AAA, -1.0f, -2000.0f},
    {{0, 12, 40}, {0, -0.2f, -1}, 0x2AAA, -1.0f, -2000.0f}, {{0, 12, 40}, {0, -0.2f, -1}, 0x2AAA, -1.0f, -2000.0f},
    {{0, 12, 40}, {0, -0.2f, -1}, 0x2AAA, -1.0f, -2000.0f}, {{0, 12, 40}, {0, -0.2f, -1}, 0x2AAA, -1.0f, -2000.0f},
    {{0, 12, 40}, {0, -0.2f, -1}, 0x2AAA, -1.0f, -2000.0f}, {{0, 12, 40}, {0, -0.2f, -1}, 0x2AAA, -1.0f, -2000.0f},
    {{0, 12, 40}, {0, -0.2f, -1}, 0x2AAA, -1.0f, -2000.0f}, {{0, 12, 40}, {0, -0.2f, -1}, 0x2AAA, -1.0f, -2000.0f},
    {{0, 12, 40}, {0, -0.2f, -1}, 0x2AAA, -1.0f, -2000.0f}, {{0, 12, 40}, {0, -0.2f, -1}, 0x2AAA, -1.0f, -2000.0f},
    {{0, 14, 44}, {0, -0.2f, -1}, 0x2AAA, -1.0f, -2000.0f},
};

namespace {
// Our marker kinds: a model slot and the motion slot after it.
constexpr MapMarkerResource Kind(u32 k) { return {0x140 + 8 * k, 0x144 + 8 * k}; }
constexpr MapMarkerResource kStory[4] = {Kind(0), Kind(1), Kind(2), Kind(3)};  // by chapter
constexpr MapMarkerResource kSeven = Kind(4), kEight = Kind(5), kNine = Kind(6);
constexpr MapMarkerResource kLast = Kind(7);     // the second map's story missions
constexpr MapMarkerResource kSwitchA = Kind(8);  // first map: to the second map
constexpr MapMarkerResource kSwitchB = Kind(9);  // second map: back to the first
}  // namespace

const MapMarkerResource mapMarkerResourcesFirst[kMapMarkersFirst] = {
    kStory[0], kStory[0], kStory[0], kStory[0], kStory[1], kStory[1], kStory[1], kStory[1],
    kStory[2], kStory[2], kStory[2], kStory[2], kStory[2], kStory[3], kSeven,    kEight,
    kNine,     kSeven,    kEight,    kNine,     kSeven,    kEight,    kNine,     kSwitchA,
};
// Slots 0x190 to 0x198 stay free.
const MapMarkerResource mapMarkerResourcesSecond[kMapMarkersSecond] = {
    kLast, kLast, kSeven, kEight, kNine, kSeven, kEight, kNine, kSwitchB,
};
