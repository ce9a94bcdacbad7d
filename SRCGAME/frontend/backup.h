// The glue between the game and the platform's backup layer: its start-up with a work buffer and the
// drive-status callbacks, and the save call that stamps the time first.
#pragma once

#include "BRANKEL/dvSystem.h"
#include "HOST/base/types.h"

constexpr s32 kBackupDriveCount = 8;
constexpr s32 kBackupWorkBytes = 64 * 1024;

struct BackupDriveStatus {
  u16 connected;
  u16 infoValid;
  u32 lastStatus;
  u32 result;
  u32 extra;
  u32 operation;
  u8 info[56];
};
static_assert(sizeof(BackupDriveStatus) == 76);

// Kept up to date by the callbacks; nothing reads it.
extern BackupDriveStatus backupDriveStatus[kBackupDriveCount];
// The time of the last save (nothing reads it on this platform).
extern DvDateTime backupTime;

// Allocates the work buffer when there is none, clears the status table and starts the backup layer.
void backupInit();
// Frees the work buffer (the catalogue's end).
void backupFreeWork();
void* backupWorkBuffer();
s32 backupSaveFile(s32 drive, const char* name, const void* buffer, u32 blocks);
