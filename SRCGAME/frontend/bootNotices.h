// The start-up notices: task 16 runs up to three full-screen notices one after the other (task 17 a
// general notice, task 18 no memory card in either drive, task 19 no system save file and no room for one);
// each decides in its first frames whether it is needed.
#pragma once

#include "BRANKEL/dv_bup.h"
#include "SRCGAME/framework/task.h"

constexpr TaskId kTaskIdNoticeRunner = 16;
constexpr TaskId kTaskIdNoticeGeneral = 17;
constexpr TaskId kTaskIdNoticeMemoryCard = 18;
constexpr TaskId kTaskIdNoticeSaveFile = 19;

struct NoticeRunnerRecord {
  TaskRecord task;
  s32 state;  // 0..10
};
static_assert(sizeof(NoticeRunnerRecord) == 112);

struct BootNoticeRecord {
  TaskRecord task;
  s32 state;    // 0..7
  s32 counter;  // frames shown in state 4
};
static_assert(sizeof(BootNoticeRecord) == 116);

// 1 at program start; cleared when the memory-card notice is dismissed (the save-file notice is skipped).
extern s32 noticeSaveCheck;
extern TaskRecord* noticeFadeTask[3];

// The three backup calls of the checks (tests answer them).
struct BootNoticeBackup {
  s32 (*driveInfo)(s32 drive, void* info);
  s32 (*fileBlocks)(s32 drive, const char* name, BuFileBlocksInfo* info);
  s32 (*freeBlocks)(s32 drive, s32 unused);
};
extern BootNoticeBackup bootNoticeBackup;

void bootNoticeExec(TaskRecord* task);
void bootNoticeTaskInit(TaskRecord* task);
void bootNoticeTaskExec(TaskRecord* task);
void bootNoticeTaskDisplay(TaskRecord* task);
