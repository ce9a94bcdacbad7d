// Unaligned little-endian reads of the fields of loaded chunk lists, for the Easy, Tiny and modifier
// drawers: lists in loaded data need not keep the alignment of their fields.
#pragma once

#include <cstring>

#include "HOST/base/types.h"

namespace cnkread {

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
