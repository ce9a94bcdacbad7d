#include "SRCGAME/stages/waitObject.h"

#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/framework/text.h"
#include "SRCGAME/stages/areaStream.h"
#include "SRCGAME/stages/areaTask.h"
#include "SRCGAME/stages/stageData.h"
#include "SRCGAME/stages/stageHooks.h"

namespace {

constexpr TaskId kTaskIdCutIn = 31;
// "ローディング中" in the font's two-byte codes.
constexpr char kLoadingText0[] = "\x83\x8D\x81\x5B\x83\x66\x83\x42\x83\x93\x83\x4F\x92\x86";
constexpr char kLoadingText[] = "Now Loading";

// There is one wait object (its id is fixed): what does not fit its record is kept here.
struct WaitStatics {
  void* const* first = nullptr;
  s32 left = 0;  // records still to be read
  s32 frame = 0;
} g_wait;

WaitObjectRecord* Wait(TaskRecord* task) { return reinterpret_cast<WaitObjectRecord*>(task); }

// The loaders take turns with two ids: the wait object watches whichever runs now.
bool LoaderRunning() { return taskGet(areaLoaderTaskId()) != nullptr; }

void* CurrentCutIn(WaitObjectRecord* w) {
  if (!w->cutIn || g_wait.left <= 0) return nullptr;
  if (!stageWalkOk(g_wait.first, w->cutIn, sizeof(*w->cutIn), "wait object cut-in list")) return nullptr;
  return *w->cutIn;
}

void WaitInit(TaskRecord* task, s32 list) {
  WaitObjectRecord* w = Wait(task);
  w->cutIn = reinterpret_cast<void* const*>(static_cast<uintptr_t>(static_cast<u32>(list)));
  w->state = w->cutIn ? 0 : 3;
  g_wait.first = w->cutIn;
  g_wait.frame = 0;
}

void WaitExec(TaskRecord* task) {
  WaitObjectRecord* w = Wait(task);
  switch (w->state) {
    case 0: w->state = LoaderRunning() ? 1 : 3; break;
    case 1:
      if (!LoaderRunning()) {
        w->state = 5;
      } else if (void* cutIn = CurrentCutIn(w)) {
        stageHooks().sessionCutInStart(task, cutIn);
        w->state = 2;
      } else {
        w->state = 3;
      }
      break;
    case 2:
      if (taskGet(kTaskIdCutIn)) break;
      ++w->cutIn;
      --g_wait.left;
      w->state = 1;
      break;
    case 3:
      if (!LoaderRunning()) {
        w->state = 5;
        break;
      }
      taskSystem.pauseRequest = 1;
      w->state = 4;
      break;
    case 4:
      if (LoaderRunning()) break;
      taskSystem.resumeRequest = 1;
      w->state = 5;
      break;
    case 5: taskKill(task); break;
    default: break;
  }
}

void WaitDisplay(TaskRecord* task) {
  WaitObjectRecord* w = Wait(task);
  if (w->state != 4) return;
  if ((++g_wait.frame & 31) == 0) return;
  const s32 width = gameLanguage == 0 ? 84 : 132;
  textDrawWhite(320 - width / 2, 240, -1.5f, waitObjectText(gameLanguage));
}

// Only a wait object that paused the game and has not resumed it yet may end the pause: a pause someone
// else asked for stays.
void WaitDestroy(TaskRecord* task) {
  if (Wait(task)->state == 4) taskSystem.resumeRequest = 1;
}

}  // namespace

const char* waitObjectText(s32 language) { return language == 0 ? kLoadingText0 : kLoadingText; }

TaskRecord* waitObjectCreate(TaskRecord* parent, void* const* cutIns, s32 maxRecords) {
  g_wait.left = maxRecords;
  TaskRecord* t =
      taskCreateArg(parent, WaitExec, WaitDisplay, WaitInit, WaitDestroy, kWaitObjectSize, kTaskIdWaitObject,
                    static_cast<s32>(reinterpret_cast<uintptr_t>(cutIns)), kWaitObjectFlags);
  return t;
}
