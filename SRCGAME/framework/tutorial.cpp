// The tutorial hints, task 2563: walks the scene's step list of the current language, showing each step's
// text in the message window until the stage play reports the step done, and skips the steps the player
// has already satisfied.
#include "FRAMEWORK/leaderboard.h"
#include "HOST/base/memory.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/stagePlayServices.h"
#include "SRCGAME/framework/stageServices.h"

namespace {

constexpr TaskId kTaskIdTutorialParent = 26;
constexpr s32 kFramesShown = 90;
constexpr s32 kLanguages = 5;
constexpr s32 kTutorialAchievement = 1;

TutorialRecord* Record(TaskRecord* task) { return reinterpret_cast<TutorialRecord*>(task); }

// The step list of the current language; null when the scene has none (or its table does not lie where
// loaded data must).
TutorialStep* LanguageSteps() {
  auto* const* table = static_cast<TutorialStep* const*>(sceneRecordTutorialSteps());
  if (!table || gameLanguage < 0 || gameLanguage >= kLanguages) return nullptr;
  // All five pointers are checked before table[gameLanguage] is read, then the chosen list for its
  // full kTutorialSteps entries, so tutorialExec can index the steps without checks of its own.
  if (!host::PointerFromDataOk(sceneRecordCurrent(), table, sizeof(TutorialStep*) * kLanguages, 4)) return nullptr;
  TutorialStep* steps = table[gameLanguage];
  if (!host::PointerFromDataOk(table, steps, sizeof(TutorialStep) * kTutorialSteps, 4)) return nullptr;
  return steps;
}

// Clears steps 16 up to and including last, so a last of 18 clears 16, 17 and 18. Testing for more
// than 0 keeps an end mark of -1 intact.
void MarkDone(TutorialStep* steps, s32 last) {
  for (s32 i = 16; i <= last; ++i)
    if (steps[i].pending > 0) steps[i].pending = 0;
}

}  // namespace

// Answers the running task if there is one, so a second call does not restart the steps. No init
// callback is passed: tutorialExec needs the new record to begin with state 0 and null steps.
TaskRecord* tutorialStart() {
  if (TaskRecord* task = taskGet(kTaskIdTutorial)) return task;
  TaskRecord* parent = taskGet(kTaskIdTutorialParent);
  if (!parent) return nullptr;
  return taskCreate(parent, tutorialExec, nullptr, nullptr, nullptr, sizeof(TutorialRecord), kTaskIdTutorial, 0);
}

void tutorialTaskKill() {
  if (TaskRecord* task = taskGet(kTaskIdTutorial)) taskKill(task);
}

// Gives a step number only in state 3, when the step can be completed; during the pause or the
// display time the answer is -1.
s32 tutorialCurrentStep() {
  TaskRecord* task = taskGet(kTaskIdTutorial);
  if (!task) return -1;
  const TutorialRecord* tutorial = Record(task);
  return tutorial->state == 3 ? tutorial->step : -1;
}

// The flag is kept in any state: raised during state 2, it waits and is consumed by the first call
// in state 3.
void tutorialStepDone() {
  if (TaskRecord* task = taskGet(kTaskIdTutorial)) Record(task)->done = 1;
}

void tutorialExec(TaskRecord* task) {
  TutorialRecord* tutorial = Record(task);
  StageServices& st = stageServices();
  StagePlayServices& sp = stagePlayServices();
  TutorialStep* steps = tutorial->steps;
  if (steps) {
    if (st.pickupTouched()) MarkDone(steps, 16);
    if (st.graffitiClassSprayed(0)) MarkDone(steps, 17);
    if (st.graffitiClassSprayed(1)) MarkDone(steps, 18);
  }
  TaskRecord* window = taskGet(kTaskIdTutorialWindow);
  switch (tutorial->state) {
    case 0:
      steps = tutorial->steps = LanguageSteps();
      if (!steps) {
        tutorial->state = 5;
        break;
      }
      tutorial->step = tutorial->done = tutorial->frames = tutorial->shown = 0;
      // A pending of 1 means open, 0 done and -1 the end. The marks live in the step list itself,
      // not in the task's record, so each new run must write them again.
      for (s32 i = 0; i < kTutorialEndStep; ++i) steps[i].pending = 1;
      steps[kTutorialEndStep].pending = -1;
      tutorial->state = 4;
      break;
    case 1: {
      const TutorialStep& step = steps[tutorial->step];
      if (step.pending == -1) {
        UnlockAchievement(kTutorialAchievement);
        sp.messageWindowSetTextLang(window, -1, step.text, gameLanguage);
        tutorial->state = 5;
        break;
      }
      sp.messageWindowShowLang(window, -1, step.text, gameLanguage);
      // Counts the steps displayed, not the step index, so skipped steps leave no gap in the
      // numbers.
      sp.hudIconShow(tutorial->shown++);
      tutorial->frames = 0;
      tutorial->state = 2;
      break;
    }
    case 2:
      // The count is raised before the comparison, so the 91st call is the one that moves on.
      if (++tutorial->frames > kFramesShown) tutorial->state = 3;
      break;
    case 3:
      if (!tutorial->done) break;
      tutorial->done = 0;
      // Clearing the current step lets the loop below pass it, together with following steps that
      // MarkDone has cleared.
      steps[tutorial->step].pending = 0;
      while (tutorial->step < kTutorialEndStep && steps[tutorial->step].pending == 0) ++tutorial->step;
      tutorial->frames = 0;
      sp.messageWindowHide(window);
      tutorial->state = 4;
      break;
    case 4:
      if (++tutorial->frames > kFramesShown) tutorial->state = 1;
      break;
    // State 5 ends here, one call after it was set, both for a finished list and for a missing
    // one.
    default: taskKill(task); break;
  }
}
