/*
 * Holds the process-wide state that fuzz inputs share and the helpers that put input bytes into
 * the image. Function-local statics do the costly set-up on first use, inside OnceForTheRun. What
 * changes between inputs is cleared at the start of the next call rather than after use, so placed
 * data stays valid until the same helper places again.
 */
#include "common/fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

#include "BRANKEL/dvSystem.h"
#include "FRAMEWORK/system.h"
#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "HOST/d3d9/recording.h"
#include "HOST/window/process.h"
#include "KAPPO/kpMatrix.h"
#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/task.h"
#include "kit/video_harness.h"

namespace fuzz {
namespace {

std::string MakeFolder() {
  // mkdtemp replaces the X's in this string in place, so the string is then the folder's name.
  std::string tmpl = (std::filesystem::temp_directory_path() / "zubtok-fuzz-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) {
    std::perror("zubtok fuzz: mkdtemp");
    std::abort();
  }
  return tmpl;
}

void RemoveFolder(const std::string& path) {
  // The error code form does not throw, which matters because this runs from an exit handler.
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

size_t g_placed = 0;  // bytes at the image's end that the last PlaceAtImageEnd wrote

}  // namespace

Install& Install::Get() {
  static Install* install = [] {
    OnceForTheRun once;
    return new Install();
  }();
  return *install;
}

Install::Install() : path_(MakeFolder()) {
  // Nothing is reported while fuzzing: refusals are expected, and only faults matter.
  host::SetReportSink({});
  host::SetDebugTextHandler([](const std::string&) {});
  userData_ = path_ + "/userdata/zubtok";
  std::filesystem::create_directories(userData_);
  setenv("XDG_DATA_HOME", (path_ + "/userdata").c_str(), 1);
  // The last argument 0 keeps a driver already chosen in the environment; the 1 used for the other
  // variables replaces it.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("LC_ALL", "en_US.UTF-8", 1);
  // The folders are taken from the current folder once; the run's own current folder is then given back,
  // so that libFuzzer's relative corpus paths keep working.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(path_);
  GetApplication()->SetupDirectories();
  std::filesystem::current_path(before);
  // The exit handler is a plain function pointer and cannot capture path_. The static copy is
  // built before atexit is called, so it is destroyed only after the handler has run.
  static const std::string removeAtExit = path_;
  std::atexit([] { RemoveFolder(removeAtExit); });
}

std::string Install::Write(const std::string& relative, const Bytes& bytes) const {
  const std::filesystem::path p = std::filesystem::path(path_) / relative;
  std::filesystem::create_directories(p.parent_path());
  FILE* f = std::fopen(p.c_str(), "wb");
  if (!f) {
    std::perror(p.c_str());
    std::abort();
  }
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return p.string();
}

void Install::Remove(const std::string& relative) const {
  std::error_code ec;
  std::filesystem::remove(std::filesystem::path(path_) / relative, ec);
}

void MapImage() {
  static const bool mapped = [] {
    OnceForTheRun once;
    return dvMapMemory();
  }();
  if (!mapped) {
    std::fprintf(stderr, "zubtok fuzz: the console-memory image could not be mapped\n");
    std::abort();
  }
}

void FreshTasks() {
  blockPoolInit();
  taskHooks() = TaskHooks{};
  taskInit();
  kpResetMatrixStack();
}

u8* PlaceAtImageEnd(const Bytes& bytes, size_t alignment) {
  MapImage();
  u8* end = reinterpret_cast<u8*>(static_cast<uintptr_t>(host::kImageBase + host::kImageSize));
  // Clears the previous block first, as a shorter new one would leave its older bytes in front.
  // Pointers from the earlier call now name reused memory.
  std::memset(end - g_placed, 0, g_placed);
  const size_t n = bytes.size() < host::kImageSize / 2 ? bytes.size() : host::kImageSize / 2;
  // Rounding down moves the start away from the end. With an image size divisible by 4, 10 bytes
  // at alignment 4 start 12 before the end, and the last 2 bytes stay zero.
  const size_t start = (host::kImageSize - n) / alignment * alignment;
  u8* at = end - (host::kImageSize - start);
  if (n) std::memcpy(at, bytes.data(), n);
  g_placed = host::kImageSize - start;
  return at;
}

size_t PlaceLoadedBlock(u8* at, const uint8_t* data, size_t size, size_t minClear, size_t most) {
  static std::map<const u8*, size_t> placed;
  size_t& last = placed[at];
  // The size is remembered per address. After a 100-byte block with minClear 64, 100 bytes are
  // cleared; on the first call it is minClear.
  std::memset(at, 0, std::max(last, minClear));
  size = std::min(size, most);
  std::memcpy(at, data, size);
  last = size;
  // Only whole words are translated: of 6 bytes, the last 2 stay as copied.
  for (size_t i = 0; i + 4 <= size; i += 4) {
    u32 w;
    std::memcpy(&w, at + i, 4);
    w = TranslateConsoleAddress(w);
    std::memcpy(at + i, &w, 4);
  }
  return size;
}

u32 ConsoleAddressOf(const void* imagePointer) {
  // Keeps the distance from the image's base: base + 0x10 gives 0x8C000010.
  return 0x8C000000u + (static_cast<u32>(reinterpret_cast<uintptr_t>(imagePointer)) - host::kImageBase);
}

void UseRecordingVideo() {
  static kit::RecordingVideo* video = [] {
    Install::Get();
    OnceForTheRun once;
    auto* v = new kit::RecordingVideo();
    if (v->Init() != kit::RecordingVideo::kNoExit) {
      std::fprintf(stderr, "zubtok fuzz: the recording video object did not start\n");
      std::abort();
    }
    return v;
  }();
  // Runs on the first call too, so records made during start-up are dropped as well.
  video->device()->ClearRecords();
}

}  // namespace fuzz
