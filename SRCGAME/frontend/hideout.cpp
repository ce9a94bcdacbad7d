/*
 * Runs the hideout's controller, which swaps one child screen for another. A screen stores its
 * wish through hideoutSetNext; the controller's exec notices that the wished and current numbers
 * differ, kills the old screen's task, and starts the new one once that task can no longer be
 * found. The numbers kept in the record, above all the return screen, carry a visit's history from
 * screen to screen, and hideoutLastScreen carries it to the next visit. The stick calls read the
 * copy taken once at the top of each exec.
 */
#include "SRCGAME/frontend/hideout.h"

#include <set>
#include <string>

#include "BRANKEL/dvSystem.h"
#include "HOST/base/report.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/musicRequest.h"
#include "SRCGAME/framework/padState.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/frontend/charaSelect.h"
#include "SRCGAME/frontend/departure.h"
#include "SRCGAME/frontend/extrasMenu.h"
#include "SRCGAME/frontend/graffitiTools.h"
#include "SRCGAME/frontend/hideoutRoom.h"
#include "SRCGAME/frontend/missionMap.h"
#include "SRCGAME/frontend/musicScreen.h"
#include "SRCGAME/frontend/noticeScreen.h"
#include "SRCGAME/frontend/saveRecord.h"
#include "SRCGAME/frontend/storeMenu.h"

s32 hideoutLastScreen = 2;
s32 hideoutNoticeShown[3];

namespace {

constexpr s32 kExitCodeStudio = 547;
constexpr float kStickPushed = 63.5f;

// Indexed by screen number. Screens 2 and 3 share 540, and 4 and 9 share 537, so a task id alone
// does not tell which screen is running.
constexpr TaskId kScreenTasks[12] = {0, 539, 540, 540, 537, 554, 547, 555, 541, 537, 2561, 2564};

HideoutMenuRecord* Menu(TaskRecord* task) { return reinterpret_cast<HideoutMenuRecord*>(task); }

// The return screen screen 5 records: 3 or 9 while character 3 waits (by the clear count), else 5.
s32 DepartureReturn() {
  // With character 3 waiting, either answer leads the room's start position back to the map,
  // position 2.
  const SaveRecord& r = saveRecord();
  if (r.characterStates[3] == 2) return r.clearCount != 0 ? 3 : 9;
  return 5;
}

// The first screen of a visit that does not open the studio.
s32 StartScreen() {
  // A visit that ended in the studio goes straight to the room, ahead of any notice.
  if (hideoutLastScreen == 6) return 1;
  const SaveRecord& r = saveRecord();
  // Each notice needs its flag still at 0 and its own save situation; the flags are only read
  // here, so showing the notice has to set them.
  if (!hideoutNoticeShown[0] && r.cleared[1] != 1) return 10;
  if (!hideoutNoticeShown[1] && r.cleared[3] == 1 && r.characterStates[3] != 1) return 10;
  if (!hideoutNoticeShown[2] && r.cleared[27] == 1 && r.cleared[4] != 1 && r.cleared[8] != 1 && r.cleared[12] != 1)
    return 10;
  return 1;
}

// Creates the screen's task under the controller. Most screens also record themselves as the
// return screen; the room (1) and the character select (4) do not, so the room still opens at the
// place visited before them.
void StartScreen(HideoutMenuRecord* menu, s32 screen) {
  TaskRecord* self = &menu->task;
  switch (screen) {
    case 1: hideoutRoomCreate(self); break;
    case 2:
      // Screen 2 means whichever map applies; the second map records 3, as a direct request for
      // screen 3 does.
      if (menu->mapB == 1) {
        menu->returnScreen = 3;
        missionMapBCreate(self);
      } else {
        menu->returnScreen = 2;
        missionMapCreate(self);
      }
      break;
    case 3:
      menu->returnScreen = 3;
      missionMapBCreate(self);
      break;
    case 4: charaSelectCreate(self, menu->selectMode); break;
    case 5:
      menu->returnScreen = DepartureReturn();
      departureCreate(self);
      break;
    case 6:
      menu->returnScreen = 6;
      graffitiToolsCreate(self);
      break;
    case 7:
      menu->returnScreen = 7;
      storeMenuCreate(self);
      break;
    case 8:
      menu->returnScreen = 8;
      extrasMenuCreate(self);
      break;
    case 9:
      menu->returnScreen = 9;
      charaChoiceCreate(self);
      break;
    case 10:
      menu->returnScreen = 10;
      noticeScreenCreate(self);
      break;
    case 11:
      menu->returnScreen = 11;
      musicScreenCreate(self);
      break;
    case kHideoutScreenLeave:
      // The return screen is saved before the kill, while the record is certainly still there.
      hideoutLastScreen = menu->returnScreen;
      taskKill(self);
      break;
    default: break;  // nothing starts; the controller waits for another request
  }
}

}  // namespace

TaskId hideoutScreenTask(s32 screen) { return screen >= 1 && screen <= 11 ? kScreenTasks[screen] : 0; }

HideoutMenuRecord* hideoutMenu() { return Menu(taskGet(kTaskIdHideoutMenu)); }

TaskRecord* hideoutMenuCreate(TaskRecord* parent) {
  return taskCreate(parent, hideoutMenuExec, nullptr, hideoutMenuInit, nullptr, sizeof(HideoutMenuRecord),
                    kTaskIdHideoutMenu, 0);
}

void hideoutMenuInit(TaskRecord* task) {
  HideoutMenuRecord* menu = Menu(task);
  menu->currentScreen = 0;
  // Differs from currentScreen's 0, so the first exec does not stop at the no-change test.
  menu->nextScreen = -1;
  menu->mapOutcome = 0;
  menu->voiceHandle = 0;
  menu->stickX = menu->stickY = menu->previousStickX = menu->previousStickY = 0;
  musicPlayGarage();
  const SaveRecord& r = saveRecord();
  // The room's story layout asks for the same three things and also for a clear count of 0, so
  // after a clear the second map can apply without that layout.
  menu->mapB = r.cleared[3] == 1 && r.characterStates[3] == 1 && r.cleared[27] != 1 ? 1 : 0;
  menu->waiting = 0;
  for (s32 c = 0; c < kSaveRecordCharacters; ++c)
    if (r.characterStates[c] == 2) menu->waiting = 1;
  NopScreenChange();
}

// Performs at most one step of a screen change per call: either the kill of the old screen or the
// start of the new one.
void hideoutMenuExec(TaskRecord* task) {
  HideoutMenuRecord* menu = Menu(task);
  // The old values must be saved before the new ones are read, or the edge test would never see a
  // crossing.
  menu->previousStickX = menu->stickX;
  menu->previousStickY = menu->stickY;
  menu->stickX = padState.stickX;
  menu->stickY = padState.stickY;
  if (menu->nextScreen == menu->currentScreen) return;
  if (const TaskId id = hideoutScreenTask(menu->currentScreen)) {
    // The start waits for a later exec. With shared ids, as in a change from screen 2 to 3, the
    // old and new tasks would otherwise exist under one id.
    if (TaskRecord* old = taskGet(id)) {
      taskKill(old);
      return;
    }
  }
  // Reached only when screen 5's task is gone, so the waiting mark lasts through the whole
  // departure screen.
  if (menu->currentScreen == 5) menu->waiting = 0;
  if (menu->currentScreen == 0) {
    const FlowTaskRecord* flow = flowRecord();
    // The room leaves the hideout with this exit code when the studio is chosen; the next visit
    // finds it and opens screen 6 directly.
    if (flow != nullptr && flow->exitCode == kExitCodeStudio) {
      menu->nextScreen = 6;
    } else {
      // Set before the room starts, because the room picks its first camera position from it.
      menu->returnScreen = hideoutLastScreen;
      menu->nextScreen = StartScreen();
    }
  }
  StartScreen(menu, menu->nextScreen);
  menu->currentScreen = menu->nextScreen;
}

s32 hideoutSetNext(s32 screen) {
  HideoutMenuRecord* menu = hideoutMenu();
  if (menu == nullptr) return 0;
  // A second request before the controller's next exec replaces the first.
  menu->nextScreen = screen;
  return 1;
}

s32 hideoutStickFlags(s32 mask) {
  const HideoutMenuRecord* m = hideoutMenu();
  if (m == nullptr) return 0;
  const float x = static_cast<float>(m->stickX), px = static_cast<float>(m->previousStickX);
  const float y = static_cast<float>(m->stickY), py = static_cast<float>(m->previousStickY);
  s32 bits = 0;
  // Needs the previous value inside the edge and the new one on or past it: 0 to 64 answers 0x80,
  // 64 to 70 does not.
  if (px < kStickPushed && x >= kStickPushed) bits |= 0x80;
  if (px > -kStickPushed && x <= -kStickPushed) bits |= 0x40;
  if (py < kStickPushed && y >= kStickPushed) bits |= 0x20;
  if (py > -kStickPushed && y <= -kStickPushed) bits |= 0x10;
  return bits & mask;
}

s32 hideoutStickHeld(s32 mask) {
  const HideoutMenuRecord* m = hideoutMenu();
  if (m == nullptr) return 0;
  const float x = static_cast<float>(m->stickX), y = static_cast<float>(m->stickY);
  // Opposite directions exclude each other, but a diagonal such as x = 70, y = -70 gives 0x80 and
  // 0x10 together.
  s32 bits = 0;
  if (x >= kStickPushed) bits |= 0x80;
  if (x <= -kStickPushed) bits |= 0x40;
  if (y >= kStickPushed) bits |= 0x20;
  if (y <= -kStickPushed) bits |= 0x10;
  return bits & mask;
}

s32 hideoutPlayVoice(s32 group, s32 number) {
  HideoutMenuRecord* menu = hideoutMenu();
  if (menu == nullptr) return 0;
  // The handle is kept as the record's word; the task behind it is never read again.
  SoundEffectTaskRecord* voice = soundPlayEffect(9, nullptr, 0, group, number, -1);
  menu->voiceHandle = static_cast<s32>(reinterpret_cast<intptr_t>(voice));
  return 1;
}

// ---- Stand-ins for screens not built yet.

namespace {

struct StandInRecord {
  TaskRecord task;
  s32 nextScreen;
  s32 asked;
};

void StandInExec(TaskRecord* task) {
  StandInRecord* s = reinterpret_cast<StandInRecord*>(task);
  // The request is made once, so it cannot overwrite a later request while this task waits to be
  // killed.
  if (s->asked) return;
  s->asked = 1;
  hideoutSetNext(s->nextScreen);
}

}  // namespace

TaskRecord* hideoutStandInCreate(TaskRecord* parent, TaskId id, const char* name, s32 nextScreen) {
  static std::set<std::string> reported;
  // The insert succeeds only for a name not seen before, which limits the report to once per name
  // for the whole run.
  if (reported.insert(name).second) LogUnimplemented(name);
  TaskRecord* task = taskCreate(parent, StandInExec, nullptr, nullptr, nullptr, sizeof(StandInRecord), id, 0);
  if (task != nullptr) reinterpret_cast<StandInRecord*>(task)->nextScreen = nextScreen;
  return task;
}
