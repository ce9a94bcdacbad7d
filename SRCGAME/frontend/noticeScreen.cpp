/*
 * Plays a short story notice as a chain of states. NoticeInit picks the notice from the save's
 * cleared flags and marks it shown. NoticeExec then fades in, waits, fades out and asks the
 * hideout for another screen, while NoticeDisplay draws the line. The fade is a child task held in
 * fadeTask, and its end drives two of the state changes.
 */
#include "SRCGAME/frontend/noticeScreen.h"

#include "SRCGAME/framework/text.h"
#include "SRCGAME/frontend/hideout.h"
#include "SRCGAME/frontend/hideoutData.h"
#include "SRCGAME/frontend/saveRecord.h"
#include "SRCGAME/stageplay/screenFade.h"

namespace {

constexpr u32 kFadeBlack = 0xFF000000u;
constexpr float kFadeSpeed = 0.04f;
constexpr s32 kLastShownFrame = 91;
constexpr s32 kScreenRoom = 1;

NoticeScreenRecord* Notice(TaskRecord* t) { return reinterpret_cast<NoticeScreenRecord*>(t); }

// A null fade task counts as ended, so the states move on instead of waiting.
bool FadeEnded(const NoticeScreenRecord* n) { return n->fadeTask == nullptr || screenFadeTaskState(n->fadeTask) == 0; }

void StartFade(NoticeScreenRecord* n, float speed) {
  n->fadeTask = screenFadeCreate(&n->task);
  screenFadeSet(n->fadeTask, kFadeBlack, speed);
}

void NoticeInit(TaskRecord* task) {
  NoticeScreenRecord* n = Notice(task);
  n->state = 0;
  n->counter = 0;
  n->fadeTask = nullptr;
  const SaveRecord& save = saveRecord();
  s32 notice;
  // Tested before cleared[3], because a save may have both set: notice 3 then wins and takes
  // string 71.
  if (save.cleared[27] == 1)
    notice = 3;
  else if (save.cleared[3] == 1)
    notice = 2;
  else
    notice = 1;
  n->text = hideoutString(68 + notice);
  hideoutNoticeShown[notice - 1] = 1;
}

void NoticeExec(TaskRecord* task) {
  NoticeScreenRecord* n = Notice(task);
  switch (n->state) {
    case 0:
      StartFade(n, -kFadeSpeed);
      n->state = 1;
      break;
    case 1:
      if (!FadeEnded(n)) break;
      taskKill(n->fadeTask);
      n->fadeTask = nullptr;
      n->state = 2;
      break;
    case 2:
      // Compared before the counter grows from 0, so the fade out starts on the 92nd run of this
      // state.
      if (n->counter == kLastShownFrame) {
        StartFade(n, kFadeSpeed);
        n->state = 3;
      }
      ++n->counter;
      break;
    case 3:
      if (FadeEnded(n)) n->state = 4;
      break;
    case 4: hideoutSetNext(kScreenRoom); break;
    default: break;
  }
}

void NoticeDisplay(TaskRecord* task) { menuDrawTexts(noticeScreenTexts(Notice(task))); }

}  // namespace

TaskRecord* noticeScreenCreate(TaskRecord* parent) {
  return taskCreate(parent, NoticeExec, NoticeDisplay, NoticeInit, nullptr, sizeof(NoticeScreenRecord),
                    kTaskIdNoticeScreen, 0);
}

NoticeScreenRecord* noticeScreen() { return Notice(taskGet(kTaskIdNoticeScreen)); }

std::vector<MenuText> noticeScreenTexts(const NoticeScreenRecord* n) {
  if (n->text == nullptr) return {};
  textSetFont(0);
  return {{320 - textWidth(n->text) / 2, 228, -0.15f, 0xFFFFFFFFu, 1.0f, n->text}};
}
