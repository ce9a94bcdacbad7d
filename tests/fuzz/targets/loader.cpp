// The loader task over load scripts of the built-in load lists: the archives the lists name are written
// with the input's files, and the loader's step machine reads each file to its place in the image, then
// post-processes it by its entry's type (blocks relocated, texture groups of the program's data or of the
// loaded blocks made into textures on the recording device), frame by frame until the task is gone.
// Input: see common/load_script.h.
#include "SRCGAME/framework/loader.h"

#include <chrono>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

#include "BRANKEL/adxf.h"
#include "HOST/base/memory.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/framework/task.h"
#include "common/fuzz_input.h"
#include "common/fuzz_support.h"
#include "common/load_script.h"
#include "kit/afs_writer.h"

namespace {

constexpr int kFrameLimit = 120;
constexpr size_t kFileLimit = 256 * 1024;

void Frame() {
  taskExecFrame();
  // A read started in the frame finishes by its end, as a read of a few sectors does.
  const LoadFileSlot* slot = loaderFileSlot();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (slot->handle && ADXF_GetStatus(slot->handle) == ADXF_STAT_READING && slot->handle->overlapped.Pending() &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
  ADXF_PollReads();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::Install& install = fuzz::Install::Get();
  fuzz::MapImage();
  fuzz::UseRecordingVideo();
  static std::vector<TextureSlot>* slots = [] {
    fuzz::OnceForTheRun once;
    return new std::vector<TextureSlot>(500);
  }();

  fuzz::FuzzInput in(data, size);
  const int pairCount = 1 + in.Byte() % 3;
  std::vector<std::pair<u8, u8>> pairs;
  for (int i = 0; i < pairCount; ++i) {
    const u8 kind = in.Byte();
    pairs.push_back({kind, in.Byte()});
  }
  const fuzz::LoadScriptFiles made = fuzz::MakeLoadScript(pairs);
  if (made.script.size() < 2) return 0;

  // The archives: every file the lists name from the input (at least one byte: an empty file is retried
  // for ever, as a disc read is), every other file of the archive a few zero bytes.
  std::map<s32, std::vector<fuzz::Bytes>> archives;
  for (const auto& [row, file] : made.files) {
    fuzz::Bytes bytes = in.Part();
    if (bytes.size() > kFileLimit) bytes.resize(kFileLimit);
    if (bytes.empty()) bytes.assign(32, 0);
    std::vector<fuzz::Bytes>& files = archives[row];
    if (files.size() <= static_cast<size_t>(file)) files.resize(static_cast<size_t>(file) + 1, fuzz::Bytes(32, 0));
    files[static_cast<size_t>(file)] = bytes;
  }
  const ArchiveTableRow* table = archiveTable(1);
  for (const auto& [row, files] : archives)
    install.Write(std::string("DATA/") + table[row].file, kit::BuildAfs(files).bytes);

  std::memset(ImagePtr(host::kNominalImageBase), 0, host::kImageSize);
  std::fill(slots->begin(), slots->end(), TextureSlot{});
  kpInitTexture(slots->data(), static_cast<s32>(slots->size()));
  fuzz::FreshTasks();
  ADXF_InitPartitions();
  loadListsReset();
  gameLanguage = 1;
  drawEnabled = 1;
  archivesRegister();
  for (s32 i = 0; i < kTextureGroupSlots; ++i) textureGroupTableA()[i] = {};
  for (s32 i = 0; i < kTextureGroupSlots; ++i) textureGroupTableB()[i] = {};

  taskCreateArg(nullptr, loaderExec, loaderDisplayNone, loaderInit, loaderDestroy, sizeof(LoaderTaskRecord),
                kTaskIdLoader, static_cast<s32>(reinterpret_cast<uintptr_t>(made.script.data())), 0);
  for (int frame = 0; frame < kFrameLimit && taskGet(kTaskIdLoader); ++frame) Frame();

  // Whatever is left goes (the loader gives back its file slot and joins its texture thread), then the
  // resident groups are released by kind as the flow does, and the textures give back their slots.
  taskDestroyAll();
  textureGroupRelease(4);
  textureMemGroupRelease(9);
  blockPoolFree();
  loaderFileSlot()->inUse = 0;
  loaderFileSlot()->handle = nullptr;
  kpReleaseTextureAll();
  kpInitTexture(nullptr, 0);
  ADXF_InitPartitions();
  loadListsReset();
  return 0;
}
