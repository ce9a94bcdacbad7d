// The hideout's notice, screen 10 (task 2561): one line of text on a black screen for about three
// seconds when the hideout opens and a story notice is due. Showing it marks that notice as shown.
#pragma once

#include <cstddef>
#include <vector>

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/frontend/menuData.h"

constexpr TaskId kTaskIdNoticeScreen = 2561;

struct NoticeScreenRecord {
  TaskRecord task;
  s32 state;    // 0 fade in, 1 waiting for it, 2 shown, 3 fading out, 4 done
  s32 counter;  // frames shown
  TaskRecord* fadeTask;
  const char* text;  // the hideout string of the notice, null when the block lacks it
};
static_assert(sizeof(NoticeScreenRecord) == 124 && offsetof(NoticeScreenRecord, text) == 120);

// Task 2561 under the parent.
TaskRecord* noticeScreenCreate(TaskRecord* parent);
NoticeScreenRecord* noticeScreen();
// The notice's line, centred.
std::vector<MenuText> noticeScreenTexts(const NoticeScreenRecord* n);
