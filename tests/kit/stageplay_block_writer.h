// Writes the stage-play data block as the stage data's file holds it: the word table at the block's start,
// then the records its words name, each word the console address the record is read to. The same form
// serves the tutorial data block, a table of words at its own console address.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "SRCGAME/stageplay/stagePlayData.h"

namespace kit {

// One entry of a sprite set: its size and offset, and one colour for all four corners (tests tell glyphs
// apart by it).
struct SpriteRect {
  float width, height;
  uint32_t colour = 0xFFFFFFFFu;
  float x = 0.0f, y = 0.0f;
};

class StagePlayBlockFile {
 public:
  explicit StagePlayBlockFile(uint32_t console = kStagePlayDataConsole,
                              uint32_t tableBytes = stageplayslot::kTableBytes);
  // Places the record after the table and points the word at the offset to it; answers its console address.
  uint32_t Set(uint32_t offset, const std::vector<uint8_t>& record);
  // Writes a raw word (an absent or damaged entry).
  void SetWord(uint32_t offset, uint32_t word);
  // A sprite set (32 bytes, its entries' word a console address) of the entries, at scale 1.
  uint32_t Sprites(uint32_t offset, const std::vector<SpriteRect>& entries);
  // A table of text words, each naming its zero-ended text.
  uint32_t Texts(uint32_t offset, const std::vector<std::string>& texts);
  // An object node (52 bytes) without a model, scale 1; a motion head {type 0, frames, no tracks}.
  uint32_t Node(uint32_t offset);
  uint32_t Motion(uint32_t offset, uint16_t frames);
  // The digit fonts of the HUD: glyphs 0 to 9 of each row width x height, colour 0xFF000000 | (row << 8)
  // | glyph; row 2's separator glyph 10, the symbols 20 and 21 (width symbolWidth).
  void DigitFonts(float width, float height, float symbolWidth);
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  // The console address the next record placed will lie at (for records that point into themselves).
  uint32_t NextAddress() const { return console_ + ((static_cast<uint32_t>(bytes_.size()) + 3u) & ~3u); }
  // Copies the block to its console place in the image.
  void Install() const;

 private:
  uint32_t Append(const std::vector<uint8_t>& record);
  uint32_t console_;
  std::vector<uint8_t> bytes_;
};

// The glyph colour DigitFonts gives.
constexpr uint32_t DigitColour(int row, int glyph) {
  return 0xFF000000u | (static_cast<uint32_t>(row) << 8) | static_cast<uint32_t>(glyph);
}

}  // namespace kit
