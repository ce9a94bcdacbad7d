// The console-memory image: 16 MB at one fixed host address, and the helper that names fixed places in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#ifndef ZUBTOK_IMAGE_BASE
#define ZUBTOK_IMAGE_BASE 0x20000000u
#endif

namespace host {

// 0x20000000 normally; 0x40000000 in the sanitizer build, whose shadow memory occupies 0x20000000.
constexpr uint32_t kImageBase = ZUBTOK_IMAGE_BASE;
constexpr uint32_t kImageSize = 16u * 1024u * 1024u;
// The address the game's code and data are written against.
constexpr uint32_t kNominalImageBase = 0x20000000u;

// Maps size bytes of zeroed read-write memory at exactly addr, never over an existing mapping.
// Returns false and fills error when the place is taken or the map fails.
bool MapFixed(uint32_t addr, uint32_t size, std::string* error);
bool UnmapFixed(uint32_t addr, uint32_t size);

// Bytes from p to the end of the image; 0 when p lies outside it (at its end included).
inline uint32_t ImageBytesFrom(const void* p) {
  const uintptr_t a = reinterpret_cast<uintptr_t>(p);
  return a >= kImageBase && a - kImageBase < kImageSize ? static_cast<uint32_t>(kImageBase + kImageSize - a) : 0;
}
inline bool InImage(const void* p) { return ImageBytesFrom(p) != 0; }
// True when all of [p, p + bytes) lies inside the image.
inline bool InImage(const void* p, uint64_t bytes) { return InImage(p) && bytes <= ImageBytesFrom(p); }

// Loaded data lies in the image, and every pointer read from it must point into the image again (after
// relocation), at a record's alignment: one that does not is refused where it is first followed. A pointer
// read from a record outside the image belongs to the program and is taken as it is. True for null, and
// when target, with bytes after it, is allowed for a pointer read from record.
inline bool PointerFromDataOk(const void* record, const void* target, uint64_t bytes = 1, uintptr_t alignment = 1) {
  return target == nullptr || !InImage(record) ||
         (InImage(target, bytes) && reinterpret_cast<uintptr_t>(target) % alignment == 0);
}

}  // namespace host

// A fixed image address as written in the game (0x20F00000, 0x208E0000, ...) at the image's real base.
constexpr uint32_t ImageAddress(uint32_t nominal) {
  return nominal - host::kNominalImageBase + host::kImageBase;
}
template <typename T = uint8_t>
inline T* ImagePtr(uint32_t nominal) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(ImageAddress(nominal)));
}
