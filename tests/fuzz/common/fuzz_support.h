// What the fuzz targets share: one install folder per process (the current folder, with its user-data
// folder), the console-memory image, a recording video object for the readers that make textures or queue
// strips, and the placing of data flush with the end of the image, so that any read past loaded data
// faults at once. Everything here is set up once and reused by every input of a run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "HOST/base/types.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZT_FUZZ_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZT_FUZZ_LSAN 1
#endif
#endif
#ifdef ZT_FUZZ_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace fuzz {

// What a target sets up once for the whole run (the install, the video object, the libraries' own caches)
// is made inside one of these: it is kept for the run on purpose, and libFuzzer's leak check, which looks
// after every input, must only see what the input itself left behind.
class OnceForTheRun {
 public:
#ifdef ZT_FUZZ_LSAN
  OnceForTheRun() { __lsan_disable(); }
  ~OnceForTheRun() { __lsan_enable(); }
#else
  OnceForTheRun() {}
  ~OnceForTheRun() {}
#endif
  OnceForTheRun(const OnceForTheRun&) = delete;
  OnceForTheRun& operator=(const OnceForTheRun&) = delete;
};

using Bytes = std::vector<uint8_t>;

// The process's install folder (made, entered and given an application object on the first call), with
// the reporting sinks silenced. Every target calls it first.
class Install {
 public:
  static Install& Get();
  const std::string& path() const { return path_; }
  // The user-data folder ($XDG_DATA_HOME/zubtok).
  const std::string& userData() const { return userData_; }
  // Writes bytes as the file at relative (folders made on the way), replacing what was there.
  std::string Write(const std::string& relative, const Bytes& bytes) const;
  void Remove(const std::string& relative) const;

 private:
  Install();
  std::string path_;
  std::string userData_;
};

// Maps the console-memory image (once).
void MapImage();
// A fresh block pool and task system (the task hooks cleared) and an emptied matrix stack, for each input.
void FreshTasks();

// Copies bytes into the image so that they end as close to the image's end as their first byte's
// alignment allows (loaded blocks start aligned), and answers the first byte there. What an earlier call
// placed is cleared first; nothing else of the image is touched.
u8* PlaceAtImageEnd(const Bytes& bytes, size_t alignment = 1);
// Places a block at its fixed place of the image as its load leaves it: what the previous call placed there
// (at least minClear bytes) is cleared, at most `most` bytes of data are copied, and every word is taken as a
// console address and turned into the image address (TranslateConsoleAddress). Answers the bytes copied.
size_t PlaceLoadedBlock(u8* at, const uint8_t* data, size_t size, size_t minClear, size_t most);
// The console address (0x8C...) of an image pointer.
u32 ConsoleAddressOf(const void* imagePointer);

// Brings up the video object over the recording device (once) and forgets what it recorded so far; the
// readers that create textures or queue strips call it for every input.
void UseRecordingVideo();

}  // namespace fuzz
