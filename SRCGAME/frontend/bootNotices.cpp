/*
 * Shows the start-up notices through two layers of tasks: a runner that creates one notice task at
 * a time and waits for it to vanish, and the notice tasks, which check the drives, fade their
 * picture in, hold it and fade out. A notice that is not needed goes straight to its last state
 * and is removed undrawn. The layers share noticeSaveCheck, by which a closed memory-card notice
 * makes the runner pass over the save-file notice.
 */
#include "SRCGAME/frontend/bootNotices.h"

#include "SRCGAME/framework/frontEndServices.h"
#include "SRCGAME/framework/padState.h"
#include "SRCGAME/framework/stagePlayServices.h"
#include "SRCGAME/frontend/bootPictures.h"
#include "SRCGAME/frontend/intro.h"

// The flow creates task 16 with the size its entry carries.
static_assert(sizeof(NoticeRunnerRecord) == kBootNoticeTaskSize);

s32 noticeSaveCheck = 1;
TaskRecord* noticeFadeTask[3] = {nullptr, nullptr, nullptr};
BootNoticeBackup bootNoticeBackup = {buGetDriveInfo, buGetFileBlocks, buGetFreeBlocks};

namespace {

constexpr u32 kConfirmHeld = 0x4;
constexpr s32 kHoldFrames = 150;
constexpr float kFadeSpeed = 0.04f;
constexpr u32 kFadeBlack = 0xFF000000;
constexpr u32 kFadeWhite = 0xFFFFFFFF;
constexpr s32 kSystemFileMinBlocks = 4;
const char kSystemFileName[] = "ZUBTOK___SYS";
// Picture of the notice texture list for tasks 17, 18 and 19.
constexpr s32 kNoticePicture[3] = {0, 2, 1};

// Maps the ids 17, 18 and 19 to 0, 1 and 2, the index into both noticeFadeTask and kNoticePicture;
// other ids are out of range.
s32 Slot(const TaskRecord* task) { return task->id - kTaskIdNoticeGeneral; }

bool DriveAnswers(s32 drive) {
  u8 info[64] = {};
  return bootNoticeBackup.driveInfo(drive, info) == 0;
}
bool SystemFileOn(s32 drive) {
  BuFileBlocksInfo info{0, 0};
  return bootNoticeBackup.fileBlocks(drive, kSystemFileName, &info) == 0;
}

// State 1: 2 when the notice is needed, else 7.
s32 Check(const TaskRecord* task) {
  switch (task->id) {
    case kTaskIdNoticeMemoryCard:
      if (DriveAnswers(0) || DriveAnswers(1)) return 7;
      return 2;
    case kTaskIdNoticeSaveFile:
      // No notice if either drive has the file or at least 4 free blocks; a negative answer counts
      // as too little room.
      if (SystemFileOn(0) || SystemFileOn(1)) return 7;
      if (bootNoticeBackup.freeBlocks(0, 0) >= kSystemFileMinBlocks) return 7;
      if (bootNoticeBackup.freeBlocks(1, 0) < kSystemFileMinBlocks) return 2;
      return 7;
    // The general notice lands here too, so it ends without being shown.
    default: return 7;
  }
}

void Fade(TaskRecord* task, u32 argb, float speed) {
  StagePlayServices& sp = stagePlayServices();
  TaskRecord*& fade = noticeFadeTask[Slot(task)];
  fade = sp.screenFadeCreate(task);
  sp.screenFadeSet(fade, argb, speed);
}
bool FadeDone(TaskRecord* task) {
  StagePlayServices& sp = stagePlayServices();
  TaskRecord*& fade = noticeFadeTask[Slot(task)];
  fade = sp.screenFadeCreate(task);
  return sp.screenFadeTaskState(fade) == 0;
}

void CreateNotice(TaskRecord* runner, TaskId id) {
  taskCreate(runner, bootNoticeTaskExec, bootNoticeTaskDisplay, bootNoticeTaskInit, nullptr, sizeof(BootNoticeRecord),
             id, 0);
}

}  // namespace

void bootNoticeExec(TaskRecord* task) {
  NoticeRunnerRecord* runner = reinterpret_cast<NoticeRunnerRecord*>(task);
  switch (runner->state) {
    case 1:
      CreateNotice(task, kTaskIdNoticeGeneral);
      runner->state = 2;
      break;
    case 2:
      if (!taskGet(kTaskIdNoticeGeneral)) runner->state = 3;
      break;
    case 4:
      CreateNotice(task, kTaskIdNoticeMemoryCard);
      runner->state = 5;
      break;
    case 5:
      // The value 9 steps over the creation of the save-file notice in state 7.
      if (!taskGet(kTaskIdNoticeMemoryCard)) runner->state = noticeSaveCheck == 0 ? 9 : 6;
      break;
    case 7:
      CreateNotice(task, kTaskIdNoticeSaveFile);
      runner->state = 8;
      break;
    case 8:
      if (!taskGet(kTaskIdNoticeSaveFile)) runner->state = 9;
      break;
    // One-run pauses between the notices; 9 leads to 10, where the runner is killed.
    case 0:
    case 3:
    case 6:
    case 9: ++runner->state; break;
    default: taskKill(task); break;
  }
}

void bootNoticeTaskInit(TaskRecord* task) {
  BootNoticeRecord* notice = reinterpret_cast<BootNoticeRecord*>(task);
  notice->state = 0;
  notice->counter = 0;
}

void bootNoticeTaskExec(TaskRecord* task) {
  BootNoticeRecord* notice = reinterpret_cast<BootNoticeRecord*>(task);
  switch (notice->state) {
    case 0: notice->state = 1; break;
    case 1: notice->state = Check(task); break;
    case 2:
      // Waits undrawn until the intro task is gone.
      if (taskGet(kTaskIdIntro)) break;
      Fade(task, kFadeBlack, -kFadeSpeed);
      notice->state = 3;
      break;
    case 3:
      if (FadeDone(task)) notice->state = 4;
      break;
    case 4:
      // The counter is raised after the test, so without a button the notice ends on the 152nd run
      // of this state, when it holds 151.
      if ((padState.held & kConfirmHeld) || notice->counter > kHoldFrames) {
        notice->state = 5;
        if (task->id == kTaskIdNoticeMemoryCard) noticeSaveCheck = 0;
      }
      ++notice->counter;
      break;
    case 5:
      Fade(task, kFadeWhite, kFadeSpeed);
      notice->state = 6;
      break;
    case 6:
      if (FadeDone(task)) notice->state = 7;
      break;
    default: taskKill(task); break;
  }
}

void bootNoticeTaskDisplay(TaskRecord* task) {
  const s32 state = reinterpret_cast<BootNoticeRecord*>(task)->state;
  // Drawn during both fades and the hold, but not while state 2 waits for the intro.
  if (state >= 3 && state <= 6) bootPictureDraw(noticeTextureList, kNoticePicture[Slot(task)]);
}
