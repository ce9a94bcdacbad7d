/*
 * Starts the platform's backup layer and keeps a status record per drive up to date from its
 * callbacks. backupInit clears the table and hands the layer a work buffer together with Start,
 * which registers both callbacks. Saving does not consult the table: backupSaveFile reads the
 * clock and passes straight on to buSlotImageSave.
 */
#include "SRCGAME/frontend/backup.h"

#include <cstdlib>
#include <cstring>

#include "BRANKEL/dv_bup.h"

BackupDriveStatus backupDriveStatus[kBackupDriveCount];
DvDateTime backupTime;

namespace {

void* g_work = nullptr;

constexpr s32 kStatusConnect = 1;
constexpr s32 kStatusRemoved = 2;

void StatusCallback(s32 drive, s32 status, s32 value, s32) {
  if (drive < 0 || drive >= kBackupDriveCount) return;
  BackupDriveStatus& d = backupDriveStatus[drive];
  if (status == kStatusConnect) {
    if (value == 0) {
      d.connected = 1;
      // buGetDriveInfo answers 0 on success, so the result is turned round to give 1 for valid
      // info.
      d.infoValid = buGetDriveInfo(drive, d.info) == 0 ? 1 : 0;
      d.lastStatus = 0;
    }
  } else if (status == kStatusRemoved) {
    d.connected = 0;
    d.infoValid = 0;
    d.result = 0;
    d.extra = 0;
    std::memset(d.info, 0, sizeof d.info);
  } else {
    d.lastStatus = static_cast<u32>(value);
    buGetDriveInfo(drive, d.info);
  }
  // Each status event drops the operation CompleteCallback recorded; result and extra survive it
  // unless the drive was removed.
  d.operation = 0;
}

void CompleteCallback(s32 drive, s32 operation, s32 result, s32 extra) {
  if (drive < 0 || drive >= kBackupDriveCount) return;
  BackupDriveStatus& d = backupDriveStatus[drive];
  d.result = static_cast<u32>(result);
  d.extra = static_cast<u32>(extra);
  d.operation = static_cast<u32>(operation);
}

void Start() {
  buSetStatusCallback(StatusCallback);
  buSetCompleteCallback(CompleteCallback);
}

}  // namespace

void backupInit() {
  if (!g_work) g_work = std::calloc(1, kBackupWorkBytes);
  std::memset(backupDriveStatus, 0, sizeof backupDriveStatus);
  buSystemInit(15, 255, g_work, Start);
}

void backupFreeWork() {
  std::free(g_work);
  g_work = nullptr;
}

void* backupWorkBuffer() { return g_work; }

s32 backupSaveFile(s32 drive, const char* name, const void* buffer, u32 blocks) {
  dvGetDateTime(&backupTime);
  return buSlotImageSave(drive, name, buffer, blocks);
}
