// AFS archives with their ".OFS" offsets companions: the table read, files opened and read whole into the
// console-memory image by the asynchronous reads, and each loaded block relocated by the archive's mode
// (the companion's list, or the scans of modes 1, 2 and 3); and the whole archive, placed flush with the
// image's end as one loaded block, relocated by the mode the input names.
// Input: the archive-name byte (it picks the relocation modes ADXF_OpenFile gives), the mode byte of the
// reads, the companion part (absent when empty), then the archive.
#include <string>
#include <thread>

#include "BRANKEL/adxf.h"
#include "HOST/base/memory.h"
#include "common/fuzz_input.h"
#include "common/fuzz_support.h"

namespace {

constexpr u32 kDestination = 0x20100000u;  // where the loader reads files to
constexpr s32 kMaxSectors = 256;           // 512 KB of the image

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::Install& install = fuzz::Install::Get();
  fuzz::MapImage();
  fuzz::FuzzInput in(data, size);
  static const char* const kNames[] = {"FUZZ.AFS", "STAGELAST.AFS", "E_LOAD.AFS", "DEMO32.AFS"};
  const std::string name = kNames[in.Byte() % 4];
  const u8 mode = in.Byte() % 5;  // 4: keep the mode chosen at open
  const fuzz::Bytes companion = in.Part();
  const fuzz::Bytes archive = in.Rest();
  const std::string ofs = name.substr(0, name.size() - 3) + "OFS";
  install.Write("DATA/" + name, archive);
  if (companion.empty())
    install.Remove("DATA/" + ofs);
  else
    install.Write("DATA/" + ofs, companion);

  ADXF_InitPartitions();
  ADXF_SetPartitionFile(0, name.c_str());
  char fname[256];
  u32 offset = 0, fileSize = 0;
  ADXF_GetFnameRange(0, 0, fname, &offset, &fileSize);  // reads the table and the companion
  u8* destination = ImagePtr(kDestination);
  for (s32 flid = 0; flid < 4; ++flid) {
    ADXF handle = ADXF_OpenFile(0, flid);
    if (!handle) continue;
    s32 sectors = ADXF_GetFileSectors(handle);
    if (sectors > kMaxSectors) sectors = kMaxSectors;
    ADXF_GetFileSize(handle);
    if (ADXF_ReadAsync(handle, sectors, destination, mode == 4 ? ADXF_MODE_KEEP : mode) > 0) {
      for (int i = 0; i < 100000 && ADXF_GetStatus(handle) == ADXF_STAT_READING; ++i) {
        ADXF_PollReads();
        if (ADXF_GetStatus(handle) == ADXF_STAT_READING) std::this_thread::yield();
      }
    }
    ADXF_CloseFile(handle);
  }
  u8* block = fuzz::PlaceAtImageEnd(archive, 4);
  PostProcessBuffer(0, mode == 4 ? 1 : mode, block, static_cast<u32>(archive.size()), 0);
  ADXF_InitPartitions();
  std::memset(destination, 0, size_t(kMaxSectors) * ADXF_SECTOR_SIZE);
  return 0;
}
