// The byte generator that scrambles the directory of an ".ARC" archive, shared by the program and the
// archive packer: the Park-Miller multiplicative generator (multiplier 48271 over the prime 2^31 - 1),
// stepped with Schrage's method so that 32-bit signed arithmetic never overflows. A directory byte is
// combined by exclusive or with the top 8 bits of the next 31-bit state.
#pragma once

#include <cstdint>

namespace arc_scramble {

constexpr int32_t kMultiplier = 48271;
constexpr int32_t kModulus = 2147483647;  // 2^31 - 1, prime
constexpr int32_t kQuotient = kModulus / kMultiplier;   // 44488
constexpr int32_t kRemainder = kModulus % kMultiplier;  // 3399
constexpr int kByteShift = 23;                          // 31-bit state -> its top 8 bits

// One step; the state stays between 1 and kModulus - 1 when it starts there.
constexpr int32_t Step(int32_t state) {
  int32_t next = kMultiplier * (state % kQuotient) - kRemainder * (state / kQuotient);
  if (next <= 0) next += kModulus;
  return next;
}

constexpr uint8_t ByteOf(int32_t state) { return static_cast<uint8_t>((state >> kByteShift) & 0xFF); }

// Scrambles (or unscrambles: the operation is its own inverse) a directory of entryCount rows in place.
inline void ScrambleDirectory(uint8_t* bytes, uint32_t size, uint16_t entryCount) {
  int32_t state = entryCount;
  for (uint32_t i = 0; i < size; ++i) {
    state = Step(state);
    bytes[i] ^= ByteOf(state);
  }
}

static_assert(Step(1) == kMultiplier, "first step of the generator");
static_assert(kQuotient == 44488 && kRemainder == 3399, "Schrage constants");

}  // namespace arc_scramble
