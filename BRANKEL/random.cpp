#include "BRANKEL/random.h"

#include <atomic>

namespace {
// The C library's documented start: as if seeded with 1.
std::atomic<u32> g_state{1};
}  // namespace

extern "C" int rand(void) noexcept {
  u32 s = g_state.load(std::memory_order_relaxed) * 214013u + 2531011u;
  g_state.store(s, std::memory_order_relaxed);
  return static_cast<int>((s >> 16) & 0x7FFF);
}

extern "C" void srand(unsigned int seed) noexcept { g_state.store(seed, std::memory_order_relaxed); }
