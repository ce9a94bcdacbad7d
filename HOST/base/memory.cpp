/*
 * Claims and releases private, zero-filled memory at an exact host address through mmap and
 * munmap, counting any other placement as a failure.
 */
#include "HOST/base/memory.h"

#include <sys/mman.h>

#include <cerrno>
#include <cstring>

#ifndef MAP_FIXED_NOREPLACE
#define MAP_FIXED_NOREPLACE 0x100000
#endif

namespace host {

bool MapFixed(uint32_t addr, uint32_t size, std::string* error) {
  void* want = reinterpret_cast<void*>(static_cast<uintptr_t>(addr));
  // With the no-replace flag, a kernel that knows it fails on an overlap, whereas plain MAP_FIXED
  // would silently discard whatever was mapped there.
  void* got = mmap(want, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
  if (got == MAP_FAILED) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  if (got != want) {
    // An old kernel that ignores the flag placed it elsewhere: give it back.
    munmap(got, size);
    if (error) *error = "the address range is already in use";
    return false;
  }
  return true;
}

bool UnmapFixed(uint32_t addr, uint32_t size) {
  return munmap(reinterpret_cast<void*>(static_cast<uintptr_t>(addr)), size) == 0;
}

}  // namespace host
