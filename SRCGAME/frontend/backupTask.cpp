/*
 * Runs saving and loading of a slot as a task whose state number moves on over the runs, waiting
 * while the drive is busy. A load reads the system file into the shared image buffer, decodes it
 * into the save record or resets that record, then handles the three graffiti sizes in turn,
 * through the image loader task or from the player's own file. A save writes the current backup
 * file, commits the slot and keeps the written buffer until the drive is idle. Both destroy
 * functions release the graffiti buffers, and the load's also finishes the record.
 */
#include "SRCGAME/frontend/backupTask.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "BRANKEL/dv_bup.h"
#include "FRAMEWORK/game_settings.h"
#include "FRAMEWORK/leaderboard.h"
#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/graffitiTextures.h"
#include "SRCGAME/framework/kernelUtil.h"
#include "SRCGAME/framework/musicRequest.h"
#include "SRCGAME/framework/preload.h"
#include "SRCGAME/framework/rootTask.h"
#include "SRCGAME/framework/saveHooks.h"
#include "SRCGAME/framework/soundChannel.h"
#include "SRCGAME/frontend/backupFile.h"
#include "SRCGAME/frontend/hideout.h"
#include "SRCGAME/frontend/lcd.h"
#include "SRCGAME/frontend/saveRecord.h"

namespace {

constexpr TaskId kTaskIdGraffitiImageLoader = 13;
constexpr s32 kAchievementAllGraffitiFiles = 5;
constexpr s32 kAchievementLoaded = 16;
constexpr s32 kSettingMasterVolume = 4;
// The built-in design's graffiti class and texture set of each size.
constexpr s32 kDesignClass[3] = {2, 1, 0};
// One bit per size, equal to 1 shifted by the size's design class: size 0 has class 2 and flag 4.
constexpr s32 kTextureFlags[3] = {4, 2, 1};
// Met when the percentage of stage set 0, 1 or 2 reaches 100.
constexpr s32 kPercentCharacter[3] = {11, 10, 12};

// Filled by backupLoadInit before the record is replaced, and put back into it by
// backupLoadDestroy.
u8 g_soundOutputSnapshot;

BackupTaskRecord* Record(TaskRecord* task) { return reinterpret_cast<BackupTaskRecord*>(task); }

// A failure of the slot's files, with the slot it concerns.
void Report(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Report(const char* format, ...) {
  char text[160];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  DebugAssert(text, __FILE__, "backupTask", __LINE__);
}

bool DriveBusy(BackupTaskRecord* t) { return buGetDriveStatus(backupTaskDrive(t)) != 0; }

// The system file into the image buffer, whole: a missing file, one too short or a failed read leaves it
// unread, and the load then starts a new game.
bool ReadSystemFile(s32 drive) {
  // Cleared first, so that nothing of a file read earlier stays behind in it. Four blocks of 512
  // bytes are 2048, enough for the 640 + 1016 = 1656 bytes of the file.
  std::memset(backupFileImage, 0, kSystemFileBlocks * kBackupBlockBytes);
  BuFileBlocksInfo info{};
  if (buGetFileBlocks(drive, kSystemFileName, &info) != kBuOk) {
    Report("no system file in save slot %d", buSelectedSlot());
    return false;
  }
  if (info.blocks < kSystemFileBlocks) {
    Report("system file of save slot %d is %u blocks, not %d", buSelectedSlot(), info.blocks, kSystemFileBlocks);
    return false;
  }
  if (buSlotImageLoad(drive, kSystemFileName, backupFileImage, kSystemFileBlocks) != kBuOk) {
    Report("system file of save slot %d could not be read", buSelectedSlot());
    return false;
  }
  return true;
}

void AcceptRecord(BackupTaskRecord* t) {
  // Decoded into a local copy, so a refused record never half overwrites the live one.
  SaveRecord loaded;
  if (t->systemRead && saveDataDecode(backupFileImage + kFileImageDataOffset, &loaded)) {
    savedDataEditBegin();
    saveRecord() = loaded;
    savedDataEditEnd();
  } else {
    // An unread file was already reported by ReadSystemFile, so only a refused one is reported
    // here.
    if (t->systemRead) Report("system file of save slot %d refused: not a version 1 record", buSelectedSlot());
    saveDataReset();
  }
}

void SetNoticeFlags(const SaveRecord& r) {
  if (r.cleared[1]) hideoutNoticeShown[0] = 1;
  if (r.cleared[3] && r.characterStates[3] == 1) hideoutNoticeShown[1] = 1;
  if (r.cleared[4] || r.cleared[8] || r.cleared[12]) hideoutNoticeShown[2] = 1;
}

// The player's own design of size n from its graffiti file: title and comment, each after its length, the
// pixel length, then the pixels. Nothing is copied unless all of it lies in the bytes read.
void LoadOwnDesign(s32 n) {
  const char* name = graffitiFileNames[n];
  BuFileBlocksInfo info{};
  if (buGetFileBlocks(0, name, &info) != kBuOk) {
    Report("no graffiti file %s in save slot %d", name, buSelectedSlot());
    return;
  }
  u32 blocks = info.blocks;
  // The image buffer holds 802 blocks; a longer file is cut to that, and graffitiFilePixels then
  // decides whether the pixels are complete.
  if (blocks > static_cast<u32>(kFileImageBlocks)) {
    Report("graffiti file %s of save slot %d is %u blocks, read as 802", name, buSelectedSlot(), blocks);
    blocks = kFileImageBlocks;
  }
  const u64 bytes = static_cast<u64>(blocks) * kBackupBlockBytes;
  std::memset(backupFileImage, 0, bytes);
  // The size test keeps the subtraction below from wrapping: a file of 1 block has 512 bytes and
  // ends before the data at 640, while 2 blocks leave 1024 - 640 = 384 bytes of data.
  if (bytes <= static_cast<u64>(kFileImageDataOffset) || buSlotImageLoad(0, name, backupFileImage, blocks) != kBuOk) {
    Report("graffiti file %s of save slot %d could not be read", name, buSelectedSlot());
    return;
  }
  const u8* pixels = graffitiFilePixels(backupFileImage + kFileImageDataOffset, bytes - kFileImageDataOffset, n);
  if (!pixels) {
    Report("graffiti file %s of save slot %d is cut short", name, buSelectedSlot());
    return;
  }
  std::memcpy(ImagePtr(kGraffitiImageAddress[n]), pixels, kGraffitiImagePixels[n] * 2);
}

// Handles one size per run. A value from 1 to own - 1 names a built-in design, and state 9 moves
// the counter on once the loader is gone; own reads the player's file at once; 0 or a value above
// own leaves the size as it is.
void LoadDesignStep(BackupTaskRecord* t) {
  const s32 n = t->sizeCounter;
  if (n > 2) {
    t->state = 5;
    return;
  }
  const u8 v = saveRecord().designs[n];
  const u8 own = kSaveDesignOwn[n];
  if (v > 0 && v < own) {
    graffitiImageLoadStart(kDesignClass[n], v);
    t->state = 9;
    return;
  }
  if (v == own) LoadOwnDesign(n);
  ++t->sizeCounter;
}

}  // namespace

s32 backupTaskDrive(const BackupTaskRecord* t) {
  if (t->port == 0) return 0;
  return t->unit == 0 ? 1 : -1;
}

TaskRecord* backupTaskStart(TaskRecord* parent, s32 load) {
  if (TaskRecord* running = taskGet(kTaskIdBackupTask)) {
    // One save or load at a time: they share the image buffer.
    ZT_CHECK_TEXT(false, "one save or load task at a time");
    return running;
  }
  TaskRecord* task = load ? taskCreate(parent, backupLoadExec, nullptr, backupLoadInit, backupLoadDestroy,
                                       sizeof(BackupTaskRecord), kTaskIdBackupTask, 0)
                          : taskCreate(parent, backupSaveExec, nullptr, backupSaveInit, backupSaveDestroy,
                                       sizeof(BackupTaskRecord), kTaskIdBackupTask, 0);
  musicGarageAfterTitle();
  vibrationStop();
  return task;
}

s32 backupTaskIdle() {
  TaskRecord* task = taskGet(kTaskIdBackupTask);
  if (!task) return 1;
  const BackupTaskRecord* t = Record(task);
  // State 9, the wait for the image loader, counts as idle for a load, and so do 0 and 5.
  const s32 s = t->state;
  const bool busy = t->loadFlag ? (s == 2 || s == 4 || s == 8 || s == 12) : (s == 2 || s == 4);
  return busy ? 0 : 1;
}

// ---- Load.

void backupLoadInit(TaskRecord* task) {
  BackupTaskRecord* t = Record(task);
  t->state = 0;
  t->port = 0;
  t->unit = 1;
  t->loadFlag = 1;
  g_soundOutputSnapshot = saveRecord().soundOutput;
  // The default destination; state 4 asks for the event demo instead when character 1 is not met.
  flowRequestMode(kModeHideout);
}

void backupLoadExec(TaskRecord* task) {
  BackupTaskRecord* t = Record(task);
  switch (t->state) {
    case 0: t->state = 12; break;
    case 12: t->state = 2; break;
    case 2:
      if (DriveBusy(t)) break;
      t->systemRead = ReadSystemFile(backupTaskDrive(t)) ? 1 : 0;
      lcdShowImage(4);
      t->state = 4;
      break;
    case 4: {
      // Polled again after the read, so the image is decoded only once the drive is idle.
      if (DriveBusy(t)) break;
      AcceptRecord(t);
      const SaveRecord& r = saveRecord();
      if (r.characterStates[1] != 1) {
        flowSetMode(kModeAttract);
        flowRequestMode(kModeEventDemo);
      }
      SetNoticeFlags(r);
      t->sizeCounter = 0;
      lcdShowImage(4);
      t->state = 8;
      break;
    }
    case 8: LoadDesignStep(t); break;
    case 9: {
      if (taskGet(kTaskIdGraffitiImageLoader)) break;
      // sizeCounter still names the size whose loader has ended, because LoadDesignStep left it
      // alone. The mask 7 is 4 | 2 | 1, the flags of all three sizes, while the release and the
      // load touch just this size's flag.
      const s32 f = kTextureFlags[std::clamp(t->sizeCounter, 0, 2)];
      graffitiTexturesInvalidate(7);
      graffitiTexturesRelease(f);
      graffitiTexturesLoad(f);
      ++t->sizeCounter;
      t->state = 8;
      break;
    }
    case 5:
      UnlockAchievement(kAchievementLoaded);
      lcdShowImage(0);
      taskKill(task);
      break;
    default: break;
  }
}

void backupLoadDestroy(TaskRecord*) {
  SaveRecord& r = saveRecord();
  savedDataEditBegin();
  // The sound output in force before the load stays.
  r.soundOutput = g_soundOutputSnapshot;
  for (s32 p = 0; p < 3; ++p)
    if (r.percentages[p] >= kSavePercentMax) r.characterStates[kPercentCharacter[p]] = 1;
  savedDataEditEnd();
  backupReleaseGraffitiFiles();
  // Scales the setting to sixteenths and drops the fraction: 55 gives 8.8, so level 8.
  soundApplyVolumeLevel(static_cast<s32>(GetGameSetting(kSettingMasterVolume) * 16 * 0.01));
}

// ---- Save.

void backupSaveInit(TaskRecord* task) {
  BackupTaskRecord* t = Record(task);
  t->state = 0;
  // Port 2 and unit 2 make backupTaskDrive answer -1, the drive number that the write, the file
  // lookups and the status poll of a save receive.
  t->port = 2;
  t->unit = 2;
}

void backupSaveExec(TaskRecord* task) {
  BackupTaskRecord* t = Record(task);
  switch (t->state) {
    case 0: t->state = 2; break;
    case 2: {
      lcdShowImage(3);
      t->state = 4;
      const s32 drive = backupTaskDrive(t);
      const s32 file = backupCurrentFile();
      // Starts as a failure, so the save counts as failed unless the write reports success.
      s32 result = kBuErrSave;
      const char* name = kSystemFileName;
      if (file >= 0 && file < kGraffitiFileCount) {
        name = graffitiFileNames[file];
        t->written = backupWriteFile(drive, backupGraffitiFiles[file], &result);
        // The achievement needs all three graffiti files to be found in the slot, not just the one
        // written now.
        BuFileBlocksInfo info{};
        const bool all = std::all_of(std::begin(graffitiFileNames), std::end(graffitiFileNames),
                                     [&](const char* n) { return buGetFileBlocks(drive, n, &info) == kBuOk; });
        if (all) UnlockAchievement(kAchievementAllGraffitiFiles);
      } else {
        t->written = backupWriteFile(drive, backupSystemFile, &result);
      }
      const s32 commit = buSlotImageCommit();
      // A failed write is not shown as a finished save; the slot's stored files stay as they were, and the
      // marks the backup layer keeps make the next commit try again.
      if (result != kBuOk || commit != kBuOk) {
        t->failed = 1;
        Report("saving %s into save slot %d failed (%d, commit %d)", name, buSelectedSlot(), result, commit);
      }
      break;
    }
    case 4:
      if (DriveBusy(t)) break;
      // The write may still use the buffer until the drive is idle. Nulling the pointer afterwards
      // keeps backupSaveDestroy from freeing it twice.
      memFreeIfSet(t->written);
      t->written = nullptr;
      lcdShowImage(t->failed ? 0 : 1);
      t->state = 5;
      break;
    case 5:
      // After the ending the task is not killed here: it stays in state 5 and asks for the reset
      // on each run.
      if (flowGetPrevMode() == kModeEnding)
        flowRequestReset();
      else
        taskKill(task);
      break;
    default: break;
  }
}

void backupSaveDestroy(TaskRecord* task) {
  BackupTaskRecord* t = Record(task);
  memFreeIfSet(t->written);
  t->written = nullptr;
  backupReleaseGraffitiFiles();
}
