/*
 * Plays the ending as a task with two nested state machines. The outer state goes through music, a
 * first event, the ending run, a second event and a request for the save mode, after which the
 * task kills itself. The inner sub-state splits the events and the run into steps that start a
 * load or a task, return, and on later frames check by task id whether it is still there. Both
 * helpers report true only when their last step is done, and that moves the outer state on.
 */
#include "SRCGAME/framework/ending.h"

#include "KAPPO/kpRender.h"
#include "SRCGAME/framework/flowStates.h"
#include "SRCGAME/framework/musicRequest.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/stagePlayServices.h"
#include "SRCGAME/framework/stageServices.h"
#include "SRCGAME/framework/trail.h"

namespace {

constexpr s32 kEnd = kLoadKindEnd;
constexpr TaskId kTaskIdEventRunner = 2237;
constexpr u32 kOpaqueBlack = 0xFF000000;
constexpr s32 kFirstEvent = 25;
constexpr s32 kSecondEvent = 26;

constexpr LoadScriptPair kEndingStageScript[] = {{14, 0}, {kEnd, 0}};
constexpr LoadScriptPair kEndingSceneScript[] = {{17, 37}, {kEnd, 0}};
constexpr LoadScriptPair kEndingCommonScript[] = {{19, 5}, {kEnd, 0}};

EndingTaskRecord* Ending(TaskRecord* task) { return reinterpret_cast<EndingTaskRecord*>(task); }
bool Exists(TaskId id) { return taskGet(id) != nullptr; }
bool LoaderRunning() { return Exists(kTaskIdLoader); }

// While the stages' entry is empty there is no area loader to wait for.
bool AreaLoaderRunning() {
  // The id is fetched before the filled test, but an unfilled entry's result is never used for the
  // lookup.
  StageServices& st = stageServices();
  const s32 id = st.areaLoaderTaskId();
  return st.areaLoaderTaskId.filled() && Exists(id);
}

// One event: loaded, played by the event runner, then its textures and trails released. The second event
// first waits for no loader.
bool PlayEvent(TaskRecord* task, s32 event, bool waitFirst) {
  // Returns true only in the frame that finds the event runner gone, after the clean-up; until
  // then the caller must keep calling with the same event.
  EndingTaskRecord* e = Ending(task);
  StagePlayServices& sp = stagePlayServices();
  switch (e->subState) {
    case 0:
      if (waitFirst && LoaderRunning()) return false;
      sp.eventDemoLoad(event);
      e->subState = 1;
      return false;
    case 1:
      // Playback must not begin while the loader task is still bringing in the event's data.
      if (LoaderRunning()) return false;
      sp.eventDemoStart(task);
      e->subState = 2;
      return false;
    default:
      // The textures and trails are released only after the runner has gone, so they stay in place
      // for as long as it plays.
      if (Exists(kTaskIdEventRunner)) return false;
      textureGroupRelease(4);
      trailResetAll();
      return true;
  }
}

void StartEndingPlay(TaskRecord* task, FlowTaskRecord* flow) {
  StagePlayServices& sp = stagePlayServices();
  if (!sp.endingPlayExec.filled()) {
    // Nothing to play: the ending goes on as if the run had ended.
    sp.endingPlayExec.Empty(nullptr);
    // No play task is created on this path, so EndingRun does not get one from here to wait for in
    // its last step.
    return;
  }
  const s32 selection = flow ? static_cast<s32>(reinterpret_cast<uintptr_t>(flow->selection)) : 0;
  taskCreateArg(task, sp.endingPlayExec, nullptr, sp.endingPlayInit, sp.endingPlayDestroy, kEndingPlayTaskSize,
                kTaskIdEndingPlay, selection, 0);
}

// The ending run: the ending's stage, scene, mission set, area and character loaded one after another
// behind the loading screen, then the ending play (task 27).
bool EndingRun(TaskRecord* task) {
  // Each step first waits for the load started by the one before, so the loads never overlap. A
  // missing flow record does not stop the run; only the parts that need it are left out.
  EndingTaskRecord* e = Ending(task);
  FlowTaskRecord* flow = flowRecord();
  StageServices& st = stageServices();
  switch (e->subState) {
    case 0:
      if (flow) {
        // The selection is fixed to chapter 0, mission 1 before anything is loaded. The character
        // is left as it was and decides the load in sub-state 4.
        flow->selection[kSelectChapter] = 0;
        flow->selection[kSelectMission] = 1;
        flow->attractIndex = 0;
      }
      flowdetail::Load(task, kEndingStageScript);
      stagePlayServices().screenFadeClear();
      loadingScreenStart();
      e->subState = 1;
      return false;
    case 1:
      if (LoaderRunning()) return false;
      flowdetail::Load(task, kEndingSceneScript);
      e->subState = 2;
      return false;
    case 2:
      if (LoaderRunning()) return false;
      // The mission set is read from the scene record only now, once the scene script's load has
      // finished.
      flowdetail::Load(task, flowMissionSetScript(sceneRecordMissionSet()));
      e->subState = 3;
      return false;
    case 3: {
      if (LoaderRunning()) return false;
      const s32 slot = st.areaSlotQuery(0, sceneRecordAreaIndex());
      st.areaSlotsInit(0);
      st.areaSlotRequest(task, slot);
      e->subState = 4;
      return false;
    }
    case 4:
      // The area comes in through its own loader task, so this step waits for that one and not for
      // the common loader.
      if (AreaLoaderRunning()) return false;
      if (flow) flowdetail::Load(task, flowCharacterScript(flow->selection[kSelectCharacter]));
      e->subState = 5;
      return false;
    case 5:
      if (LoaderRunning()) return false;
      flowdetail::Load(task, kEndingCommonScript);
      e->subState = 6;
      return false;
    case 6:
      if (LoaderRunning()) return false;
      // The loading screen has been up since sub-state 0 and goes only when the last load is
      // complete, just before the play starts.
      loadingScreenKill();
      StartEndingPlay(task, flow);
      e->subState = 7;
      return false;
    default:
      // Everything loaded for the run is kept until the play task has ended; the clean-up then
      // happens once, because returning true makes the caller change state.
      if (Exists(kTaskIdEndingPlay)) return false;
      kpSetBackColor(kOpaqueBlack);
      flowdetail::ReleaseGroups();
      trailResetAll();
      st.areaSlotReleaseAll();
      taskHistoryClear();
      return true;
  }
}

}  // namespace

TaskRecord* endingStart(TaskRecord* parent) {
  return taskCreate(parent, endingExec, nullptr, endingInit, nullptr, sizeof(EndingTaskRecord), kTaskIdEnding, 0);
}

void endingSetState(TaskRecord* task, s32 state) {
  if (!task) return;
  // The sub-state has to be cleared with every change of state because the events and the run
  // share it. The run ends with sub-state 7; left at that, the second event would enter its final
  // step at once and finish without being loaded or played.
  Ending(task)->state = state;
  Ending(task)->subState = 0;
}

void endingInit(TaskRecord* task) { endingSetState(task, 0); }

void endingExec(TaskRecord* task) {
  switch (Ending(task)->state) {
    case 0:
      musicPlayEnding();
      endingSetState(task, 1);
      break;
    case 1:
      // The first event does not wait for a loader before its own load, unlike the second.
      if (PlayEvent(task, kFirstEvent, false)) endingSetState(task, 2);
      break;
    case 2:
      if (EndingRun(task)) endingSetState(task, 3);
      break;
    case 3:
      if (PlayEvent(task, kSecondEvent, true)) endingSetState(task, 4);
      break;
    case 4:
      // The request is made once, since the state moves on in the same call; the next exec then
      // kills the task.
      flowRequestMode(kModeSave);
      endingSetState(task, 5);
      break;
    default: taskKill(task); break;
  }
}
