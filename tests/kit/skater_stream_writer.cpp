/*
 * Packs recorded input into bytes and copies it into the console-memory image. PlaceStream joins
 * the start record and frames through SkaterStream, then hands them to PlaceBytes. Nothing here
 * checks the target range, so the caller must choose addresses with enough free room.
 */
#include "kit/skater_stream_writer.h"

#include <cstring>

#include "HOST/base/memory.h"

namespace kit {

InputFrame Frame(uint8_t repeat, uint8_t buttons, uint8_t angle, uint8_t magnitude) {
  // The angle byte is reread as signed, so 0xC0 becomes -64.
  return InputFrame{repeat, buttons, static_cast<s8>(angle), magnitude};
}

InputFrame FrameWord(uint32_t word) { return inputFrameFromWord(word); }

std::vector<uint8_t> SkaterStream(const SkaterStartRecord& start, const std::vector<InputFrame>& frames) {
  std::vector<uint8_t> out(sizeof start + frames.size() * sizeof(InputFrame));
  std::memcpy(out.data(), &start, sizeof start);
  if (!frames.empty()) std::memcpy(out.data() + sizeof start, frames.data(), frames.size() * sizeof(InputFrame));
  return out;
}

void* PlaceBytes(uint32_t nominal, const std::vector<uint8_t>& bytes) {
  uint8_t* p = ImagePtr(nominal);
  // An empty vector may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
  return p;
}

void* PlaceStream(uint32_t nominal, const SkaterStartRecord& start, const std::vector<InputFrame>& frames) {
  return PlaceBytes(nominal, SkaterStream(start, frames));
}

SkaterSegment* PlaceSegments(uint32_t nominal, const std::vector<SkaterSegment>& segments) {
  SkaterSegment* p = ImagePtr<SkaterSegment>(nominal);
  std::memcpy(static_cast<void*>(p), segments.data(), segments.size() * sizeof(SkaterSegment));
  return p;
}

}  // namespace kit
