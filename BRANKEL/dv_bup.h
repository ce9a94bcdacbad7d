// The console's backup-memory calls (memory-card drives, files in 512-byte blocks) served from the cloud
// save slots: one selected slot image that the game saves into, loads from and commits.
#pragma once

#include <cstddef>

#include "FRAMEWORK/backup_win32.h"
#include "HOST/base/types.h"

// Results.
constexpr s32 kBuOk = 0;
constexpr s32 kBuErrSave = -248;    // no selected image, or 16 files held already
constexpr s32 kBuErrLoad = -249;    // no selected image, or no such file
constexpr s32 kBuErrNoFile = -251;  // no selected image, or no such file (blocks, names)
constexpr s32 kBuErrDrive = -255;   // a drive other than 0
constexpr s32 kBuErrCommit = -1;    // a cloud write or delete failed (the marks stay for the next commit)

using BuStatusCallback = void (*)(s32 drive, s32 status, s32 value, s32 extra);
using BuCompleteCallback = void (*)(s32 drive, s32 operation, s32 result, s32 extra);

// The block count of buGetFileBlocks lies in the record's second word.
struct BuFileBlocksInfo {
  u32 reserved;
  u32 blocks;
};

// The file descriptor buMakeFileImage reads: only the icon count, the data pointer and the data size.
struct BuFileDescriptor {
  char shortComment[18];
  char longComment[34];
  u8 zero0[16];
  const u16* iconPalette;
  const u8* iconBitmap;
  u16 iconCount;
  u16 iconSpeed;
  u32 eyecatch;
  u16 zero1;
  u16 zero2;
  const void* data;
  u32 dataSize;
};
static_assert(sizeof(BuFileDescriptor) == 96, "backup file descriptor");
static_assert(offsetof(BuFileDescriptor, iconCount) == 76, "backup file descriptor");
static_assert(offsetof(BuFileDescriptor, data) == 88, "backup file descriptor");
static_assert(offsetof(BuFileDescriptor, dataSize) == 92, "backup file descriptor");

s32 buSystemInit(u32 driveMask, u32 unitMask, void* work, void (*start)());
void buSetStatusCallback(BuStatusCallback callback);
void buSetCompleteCallback(BuCompleteCallback callback);

// Frees the selected image and loads slot n's files as the new one.
SlotImage* buSlotSelect(s32 slot);
void buReadSlotTable();
s32 buAnySlotUsed();
u8 buExGetSlotUsed(s32 slot);
u8 buExGetSlotCorrupt(s32 slot);
const char* buExGetSlotDesc(s32 slot);
s32 buGetSaveSlotCount();
s32 buIsSlotReady(s32 blocks);
s32 buIsBusy();
s32 buGetDriveStatus(s32 drive);
s32 buIsDriveReady(s32 drive);
s32 buGetDriveInfo(s32 drive, void* info);
s32 buGetFreeBlocks(s32 drive, s32 unused);

s32 buSlotImageSave(s32 drive, const char* name, const void* data, u32 blocks);
s32 buSlotImageWrite(s32 drive, const char* name, const void* data, u32 blocks);
s32 buSlotImageLoad(s32 drive, const char* name, void* buffer, u32 blocks);
s32 buGetFileBlocks(s32 drive, const char* name, BuFileBlocksInfo* info);
// Marks every file of the selected image deleted; their number.
s32 buSlotImageClear();
// Names of the files that are not deleted; the buffer takes 18 bytes.
s32 buSlotImageFirstName(s32 drive, char* buffer);
s32 buSlotImageNextName(s32 drive, char* buffer);
s32 buSlotImageCommit();
s32 buCalcFileBlocks(u32 dataBlocks, s32 unused, u32 extraBytes);
s32 buMakeFileImage(void* image, const BuFileDescriptor* info);
// Not supported on this platform.
s32 buDeleteFile(s32 drive, const char* name);

// The selected image and slot (null and -1 before the first buSlotSelect).
SlotImage* buSelectedImage();
s32 buSelectedSlot();
