// Writes the skaters' recorded input: a stream (its start record, then 4-byte input frames) and a list of
// scripted segments, placed in the console-memory image as the stage and demo files leave them once read.
#pragma once

#include <cstdint>
#include <vector>

#include "SRCGAME/characters/controller.h"

namespace kit {

// A frame: repeat count (bit 7: the last), buttons, angle byte, magnitude.
InputFrame Frame(uint8_t repeat, uint8_t buttons = 0, uint8_t angle = 0, uint8_t magnitude = 0);
// A frame from its word form (magnitude in the top byte, the repeat count in the lowest).
InputFrame FrameWord(uint32_t word);

std::vector<uint8_t> SkaterStream(const SkaterStartRecord& start, const std::vector<InputFrame>& frames);
// Copies the bytes to the nominal image address and answers where they are.
void* PlaceBytes(uint32_t nominal, const std::vector<uint8_t>& bytes);
// A stream placed at the nominal address.
void* PlaceStream(uint32_t nominal, const SkaterStartRecord& start, const std::vector<InputFrame>& frames);
// A segment list placed at the nominal address; each segment names its stream by image address.
SkaterSegment* PlaceSegments(uint32_t nominal, const std::vector<SkaterSegment>& segments);

}  // namespace kit
