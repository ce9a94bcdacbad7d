// The save and load task 543: a load reads the slot's system file into the save record and the player's
// own graffiti designs into their images; a save writes the system file or the graffiti file the export
// handed over, then commits the slot to storage.
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"

constexpr TaskId kTaskIdBackupTask = 543;

struct BackupTaskRecord {
  TaskRecord task;
  s32 state;
  // The drive: 0 when port is 0, else 1 when unit is 0, else -1.
  s32 port;
  s32 unit;
  s32 sizeCounter;  // the load's graffiti size 0..2
  s32 loadFlag;     // 1 for a load
  s32 systemRead;   // the load read the whole system file
  s32 failed;       // the save's write or commit failed
  u8* written;      // the save's written file, freed once the drive is idle
};

// Creates task 543 under the parent (a load when the flag is nonzero), then brings the garage music after
// the title's and stops pad vibration. A task 543 that exists already is answered as it is.
TaskRecord* backupTaskStart(TaskRecord* parent, s32 load);
// False while task 543 reads or writes: load states 2, 4, 8 and 12, save states 2 and 4.
s32 backupTaskIdle();
s32 backupTaskDrive(const BackupTaskRecord* task);

void backupLoadInit(TaskRecord* task);
void backupLoadExec(TaskRecord* task);
void backupLoadDestroy(TaskRecord* task);
void backupSaveInit(TaskRecord* task);
void backupSaveExec(TaskRecord* task);
void backupSaveDestroy(TaskRecord* task);
