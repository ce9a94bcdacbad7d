// The console library's ADXF interface over AFS archives: archive files assigned to numbered
// partitions, files opened by number, whole 2048-byte sectors read asynchronously into the
// console-memory image, and, once a read is collected, the console addresses in the loaded block turned
// into image addresses (from the archive's ".OFS" offsets companion, or by a scan chosen per archive).
#pragma once

#include "HOST/base/types.h"
#include "HOST/files/async_read.h"

constexpr int ADXF_PART_MAX = 256;
constexpr int ADXF_FILE_MAX = 1024;
constexpr int ADXF_HANDLE_MAX = 16;
constexpr u32 ADXF_SECTOR_SIZE = 2048;

// Handle states.
enum : s32 { ADXF_STAT_FREE = 0, ADXF_STAT_OPEN = 1, ADXF_STAT_READING = 2, ADXF_STAT_READEND = 3 };
// A mode byte of 255 in ADXF_ReadAsync keeps the relocation mode chosen at open.
constexpr u8 ADXF_MODE_KEEP = 255;

struct AfsTableEntry {
  u32 offset;
  u32 size;
};
static_assert(sizeof(AfsTableEntry) == 8, "AFS table row");

struct AfsPartition {
  s32 numfiles = 0;  // 0 until the table has been read
  char name[256] = {};
  AfsTableEntry table[ADXF_FILE_MAX] = {};
  u32* relocations = nullptr;  // companion offsets with a zero word appended, or null
  u32 archiveSize = 0;         // bytes of the archive file when the table was read
};

struct AfsReadHandle {
  s32 ptid = -1;  // -1 = free
  s32 flid = 0;
  u32 position = 0;
  s32 requested = 0;
  s32 sectorsRead = 0;
  u8* buffer = nullptr;
  u8* postBuffer = nullptr;
  s32 status = ADXF_STAT_FREE;
  u8 mode = 0;
  u32 fileOffset = 0;
  host::AsyncFile file;
  host::AsyncRequest overlapped;
};

using ADXF = AfsReadHandle*;

void ADXF_InitPartitions();
s32 ADXF_SetPartitionFile(s32 ptid, const char* name);
s32 ADXF_GetPartitionStatus();
ADXF ADXF_OpenFile(s32 ptid, s32 flid);
s32 ADXF_GetFileSectors(ADXF handle);
s32 ADXF_GetFileSize(ADXF handle);
// destination: a console address (0x8C...) or an image address; it must hold n * 2048 bytes in the image
// or in the extra destination block.
s32 ADXF_ReadAsync(ADXF handle, s32 n, void* destination, u8 mode);
// One block outside the console-memory image that reads may also fill (bytes 0 or a null base: none).
void adxfExtraDestinationSet(void* base, u32 bytes);
// 1 when [p, p + bytes) lies inside the extra destination block.
s32 adxfExtraDestinationHolds(const void* p, u64 bytes);
// The bytes of the extra destination block from p to its end (0 when p lies outside it).
u32 adxfExtraDestinationBytesFrom(const void* p);
s32 ADXF_GetStatus(ADXF handle);
s32 ADXF_GetNumReadSectors(ADXF handle);
void ADXF_PollReads();
// Waits for or cancels a read in flight before the handle is freed.
void ADXF_CloseFile(ADXF handle);
// name receives the archive file name (up to 255 characters and its terminator: 256 bytes).
s32 ADXF_GetFnameRange(s32 ptid, s32 flid, char* name, u32* offset, u32* size);
void* ADXF_SetUserPointer(void* pointer);

// Turns the console addresses of a loaded block (buffer: an image address, length bytes) into image
// addresses by the partition's companion list or by scan mode 1, 2 or 3.
void PostProcessBuffer(s32 ptid, u8 mode, u8* buffer, u32 length, u32 fileOffset);
// The relocation mode ADXF_OpenFile gives a file of that archive.
u8 AdxfModeFor(const char* archiveName, s32 flid);
