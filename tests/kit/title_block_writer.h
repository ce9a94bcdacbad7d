// The title data block as the flow's title load leaves it in the console-memory image (console address
// 0x8CF00000): the four logo models and their motions, then the view record whose near and far planes the
// logo is drawn with. The words hold console addresses, as the file has them.
#pragma once

#include <array>
#include <cstdint>

struct ObjectNode;
struct ZbMotion;
struct ViewRecord;

namespace kit {

struct TitleBlockSpec {
  std::array<bool, 4> models = {true, true, true, true};
  std::array<uint16_t, 4> frames = {260, 100, 37, 61};  // a motion's frame count; 0: no motion
  bool view = true;
  float near = -2.5f;
  float far = -4200.0f;
};

struct TitleBlock {
  std::array<ObjectNode*, 4> models = {};
  std::array<ZbMotion*, 4> motions = {};
  ViewRecord* view = nullptr;
};

// Writes the block at its place (over whatever lay there); the records follow its words.
TitleBlock WriteTitleBlock(const TitleBlockSpec& spec = {});
// Overwrites one word of the block (byte offset) as it stands.
void SetTitleBlockWord(uint32_t offset, uint32_t value);

}  // namespace kit
