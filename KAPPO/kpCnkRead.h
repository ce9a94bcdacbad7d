// Unaligned little-endian reads of the fields of loaded chunk lists, for the Easy, Tiny and modifier
// drawers: lists in loaded data need not keep the alignment of their fields. Lists carry no length, so a
// walk of one in loaded data (in the console-memory image) stops at the image's end.
#pragma once

#include <cstdint>
#include <cstring>

#include "HOST/base/memory.h"
#include "HOST/base/types.h"

namespace cnkread {

// What a walk that reaches the end of a list's data reports: the list has no end chunk inside it.
constexpr const char* kUnterminated = "chunk list terminated inside its data";

// The end of the data a list starting at p may be read up to: the image's end for loaded data; null (no
// bound) for lists of the program's own outside the image.
inline const u8* End(const void* p) {
  return host::InImage(p) ? static_cast<const u8*>(p) + host::ImageBytesFrom(p) : nullptr;
}
// Lists in loaded data may lead into zeros or into one another: one draw (a model, or a whole tree with
// all its models) walks at most this many chunks of its lists and reports the rest as cut ("chunk walk
// within its limits"); real models take a few hundred.
constexpr u32 kMaxDrawChunks = 1u << 20;
// Opens the draw's allowance when none is open; a tree walk's scope holds for every model it draws.
class DrawScope {
 public:
  DrawScope();
  ~DrawScope();
  DrawScope(const DrawScope&) = delete;
  DrawScope& operator=(const DrawScope&) = delete;

 private:
  bool outer_;
};
// Takes one chunk of the open allowance; false once it is spent.
bool TakeChunk();

// True when n bytes from p lie before end (always without an end).
inline bool Fits(const u8* p, const u8* end, u64 n) {
  if (!end) return true;
  const uintptr_t a = reinterpret_cast<uintptr_t>(p), e = reinterpret_cast<uintptr_t>(end);
  return a <= e && e - a >= n;
}

inline s16 S16(const u8* p) {
  s16 v;
  std::memcpy(&v, p, 2);
  return v;
}
inline u16 U16(const u8* p) { return u16(S16(p)); }
inline float Float(const u8* p) {
  float v;
  std::memcpy(&v, p, 4);
  return v;
}
inline u32 U32(const u8* p) {
  u32 v;
  std::memcpy(&v, p, 4);
  return v;
}

}  // namespace cnkread
