// The stage-play block's words that the intro card and pause screen, the target arrow with its notices
// and the message window read, written into a block file: a node at every model word, a motion head of
// the given frames at every motion word, a one-entry sprite set at each window word (colour 0xFF0000A0 +
// its index), and the tutorial block's card rows. Tests tell draws apart by the node addresses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/stageplay_block_writer.h"

namespace kit {

// The model and motion words of the program's card layouts and district maps, and of the map markers.
void PauseCardWords(StagePlayBlockFile& block, uint16_t motionFrames = 10);
// The arrow (0x048/0x04C) and the three notices' models and motions.
void NoticeWords(StagePlayBlockFile& block, uint16_t arrowFrames, uint16_t noticeFrames);
// The six sprite sets 0x230 to 0x244, each one entry of 16 x 16.
void MessageWindowSprites(StagePlayBlockFile& block);
constexpr uint32_t MessageSpriteColour(int n) { return 0xFF0000A0u + static_cast<uint32_t>(n); }
// Words 0x000 to 0x01C of the tutorial block: the card's three models and their motions.
void TutorialCardWords(StagePlayBlockFile& tutorial, uint16_t motionFrames = 10);
// The console address of the record the block's word names (as installed).
uint32_t BlockWord(uint32_t blockConsole, uint32_t offset);

}  // namespace kit
