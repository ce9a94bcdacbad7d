/*
 * Runs the game flow as one task whose record holds the current state function, the selection and
 * three mode words. Each exec calls the stored state function, which picks its successor through
 * flowdetail::Next. Outside code looks the record up by task id and leaves a wish in
 * requestedMode; EnterMode turns it into the current mode and clears it. The mission bit lives
 * outside the record, so it does not depend on the task existing.
 */
#include "SRCGAME/framework/flow.h"

#include <cstdlib>

#include "BRANKEL/dvSystem.h"
#include "FRAMEWORK/video.h"
#include "KAPPO/kpRender.h"
#include "SRCGAME/framework/flowStates.h"

namespace {

constexpr u32 kOpaqueBlack = 0xFF000000;

u32 g_missionBit = 0;

// The presence bytes only feed the platform's presence call, which does nothing here: ours are the chapter
// state 1 and the mission number.
constexpr MissionRow Row(s32 mission, u32 bit) { return {1, static_cast<u8>(mission), {0, 0}, bit}; }

// Each listed mission owns a different single bit. Entries left out are 0, so those missions have
// a row but no bit.
constexpr u32 kMissionBits[kFlowChapters][kFlowMissions] = {
    {0x1, 0x2, 0x4, 0x8},
    {0x10, 0x20, 0x40, 0x80, 0, 0, 0, 0x10000, 0x20000, 0x40000},
    {0x100, 0x200, 0x400, 0x800, 0x1000, 0, 0, 0x80000, 0x100000, 0x200000},
    {0x2000},
    {0x4000, 0x400000, 0x800000, 0x1000000},
    {0x8000, 0x2000000, 0x4000000, 0x8000000},
    {},
};

constexpr auto BuildMissionTable() {
  struct Table {
    MissionRow rows[kFlowChapters * kFlowMissions];
  } t{};
  // Chapter 1, mission 7 lands in row 1 x 12 + 7 = 19 with bit 0x10000.
  for (s32 c = 0; c < kFlowChapters; ++c)
    for (s32 m = 0; m < kFlowMissions; ++m) t.rows[c * kFlowMissions + m] = Row(m, kMissionBits[c][m]);
  return t;
}
constexpr auto kMissionTable = BuildMissionTable();

bool LoadingScreenShownHook() { return loadingScreenWord != 0; }

}  // namespace

const MissionRow* flowMissionRow(s32 chapter, s32 mission) {
  if (chapter < 0 || chapter >= kFlowChapters || mission < 0 || mission >= kFlowMissions) return nullptr;
  return &kMissionTable.rows[chapter * kFlowMissions + mission];
}

FlowTaskRecord* flowRecord() { return reinterpret_cast<FlowTaskRecord*>(taskGet(kTaskIdFlow)); }

void flowExec(TaskRecord* task) {
  FlowTaskRecord* flow = reinterpret_cast<FlowTaskRecord*>(task);
  // A state set during this call first runs at the next exec, so one state function runs per exec.
  if (flow->state) flow->state(task);
}

void flowInit(TaskRecord* task) {
  FlowTaskRecord* flow = reinterpret_cast<FlowTaskRecord*>(task);
  flow->state = flowBootStart;
  flow->exitCode = -1;
  // Character 0, chapter 0, mission 1; the fourth selection word is not touched.
  flowdetail::SetSelection(task, 0, 0, 1);
  flow->attractIndex = 4;
  flow->hideoutFlag = 0;
  flow->requestedMode = flow->currentMode = flow->previousMode = -1;
  // Only the request is set: current and previous mode stay -1 until a mode is entered.
  flow->requestedMode = kModeBoot;
  kpSetBackColor(kOpaqueBlack);
  std::srand(static_cast<unsigned>(dvTimerGetCount()));
  GetVideoHooks().loadingScreenShown = LoadingScreenShownHook;
}

s32 flowRequestMode(GameMode mode) {
  FlowTaskRecord* flow = flowRecord();
  // The unsigned cast turns a negative mode into a huge number, so -1 is refused along with 17 and
  // above.
  if (!flow || static_cast<u32>(mode) > kModeLast) return 0;
  flow->requestedMode = mode;
  if (mode == kModeTitle) NopGameModeChange();
  return 1;
}

s32 flowSetMode(GameMode mode) {
  FlowTaskRecord* flow = flowRecord();
  if (!flow || static_cast<u32>(mode) > kModeLast) return 0;
  // Overwrites the previous mode as well, so the history is lost, and leaves a pending request
  // standing. flowSetModeKeepHistory is the variant that shifts the history and drops the request.
  flow->currentMode = flow->previousMode = mode;
  return 1;
}

s32 flowSetModeKeepHistory(GameMode mode) {
  FlowTaskRecord* flow = flowRecord();
  if (!flow) return 0;
  flowdetail::EnterMode(&flow->task, mode);
  flowSetHideoutFlag(flow, mode);
  return 1;
}

GameMode flowGetRequestedMode() {
  FlowTaskRecord* flow = flowRecord();
  // Without the task the answer is 0, which is also kModeTitle; flowRecord tells the two cases
  // apart.
  return flow ? flow->requestedMode : 0;
}

GameMode flowGetMode() {
  FlowTaskRecord* flow = flowRecord();
  return flow ? flow->currentMode : 0;
}

GameMode flowGetPrevMode() {
  FlowTaskRecord* flow = flowRecord();
  return flow ? flow->previousMode : 0;
}

s32 flowClearModes() {
  FlowTaskRecord* flow = flowRecord();
  if (!flow) return 0;
  // -1 means no mode, since 0 is a real one.
  flow->requestedMode = flow->currentMode = flow->previousMode = -1;
  return 1;
}

s32 flowSetExitCode(s32 code) {
  FlowTaskRecord* flow = flowRecord();
  if (!flow) return 0;
  flow->exitCode = code;
  return 1;
}

s32 flowGetExitCode() {
  FlowTaskRecord* flow = flowRecord();
  return flow ? flow->exitCode : -1;
}

void flowSetHideoutFlag(FlowTaskRecord* flow, GameMode mode) {
  if (!flow) return;
  switch (mode) {
    case kModeAttract: flow->hideoutFlag = 0; break;
    case kModeSelect:
    case kModeHideout:
    case kModeLoad:
    case kModeSave: flow->hideoutFlag = 1; break;
    default: break;
  }
}

void flowMissionPresence(TaskRecord* task) {
  FlowTaskRecord* flow = flowdetail::Flow(task);
  const s32 chapter = flow->selection[kSelectChapter];
  const s32 mission = flow->selection[kSelectMission];
  // A selection outside the table has no row: no presence and no mission bit.
  const MissionRow* row = flowMissionRow(chapter, mission);
  if (!row) {
    // Cleared so that flowCurrentMissionBit does not go on answering the bit of an earlier
    // mission.
    g_missionBit = 0;
    return;
  }
  NopPresenceUpdate(row->presenceState, chapter, row->presenceValue);
  g_missionBit = row->missionBit;
}

s32 flowAlwaysOne() { return 1; }

u32 flowCurrentMissionBit() { return g_missionBit; }

namespace flowdetail {

FlowTaskRecord* Flow(TaskRecord* task) { return reinterpret_cast<FlowTaskRecord*>(task); }

void Next(TaskRecord* task, FlowStateFn state) { Flow(task)->state = state; }

void EnterMode(TaskRecord* task, GameMode mode) {
  FlowTaskRecord* flow = Flow(task);
  // Must come before currentMode is overwritten. Entering 5 from 4 leaves previous 4, current 5
  // and requested -1, so the same request is not served twice.
  flow->previousMode = flow->currentMode;
  flow->currentMode = mode;
  flow->requestedMode = -1;
}

void Load(TaskRecord* task, const LoadScriptPair* script) {
  // A null script, as the script lookups answer for a bad index, starts no loader.
  if (!script) return;
  // The loader task gets the script's address, not a copy, so the script has to stay in place
  // while it loads.
  taskCreateArg(task, loaderExec, loaderDisplayNone, loaderInit, loaderDestroy, sizeof(LoaderTaskRecord), kTaskIdLoader,
                static_cast<s32>(reinterpret_cast<uintptr_t>(script)), 0);
}

bool Exists(TaskId id) { return taskGet(id) != nullptr; }

void ReleaseGroups() {
  textureGroupRelease(4);
  textureMemGroupRelease(1);
}

void SetSelection(TaskRecord* task, s32 character, s32 chapter, s32 mission) {
  FlowTaskRecord* flow = Flow(task);
  flow->selection[kSelectCharacter] = character;
  flow->selection[kSelectChapter] = chapter;
  flow->selection[kSelectMission] = mission;
}

void SetMissionBit(u32 bit) { g_missionBit = bit; }

}  // namespace flowdetail
