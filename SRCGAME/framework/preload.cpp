/*
 * Runs the preloads as tasks that hand short scripts of {kind, file} pairs to the loader, and wait
 * for it without blocking. An exec function that finds the loader task present simply returns and
 * tests again on its next call. The mission, stage data and graffiti tasks keep their place in a
 * state word, while the player task needs none. What to load comes from the flow record's
 * selection, except for graffiti, whose class and design travel packed in the task argument.
 */
#include "SRCGAME/framework/preload.h"

#include "HOST/base/report.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/framework/flowStates.h"
#include "SRCGAME/framework/graffitiTextures.h"
#include "SRCGAME/framework/sceneRecord.h"

namespace {

// Closes every script here. Row 3 of part one is a pair shorter, so its end pair stands before the
// zero-filled last element.
constexpr s32 kEnd = kLoadKindEnd;
constexpr TaskId kTaskIdHideoutMenu = 546;

// Stage data set scripts by the chapter word: part one, then (after the hideout menu closed) part two.
constexpr LoadScriptPair kStageDataPartOne[6][4] = {
    {{14, 7}, {31, 61}, {31, 67}, {kEnd, 0}},  {{14, 9}, {31, 60}, {31, 65}, {kEnd, 0}},
    {{14, 11}, {31, 59}, {31, 64}, {kEnd, 0}}, {{14, 13}, {31, 66}, {kEnd, 0}},
    {{14, 15}, {31, 73}, {31, 75}, {kEnd, 0}}, {{14, 17}, {31, 74}, {31, 76}, {kEnd, 0}},
};
constexpr LoadScriptPair kStageDataPartTwo[6][2] = {
    {{14, 8}, {kEnd, 0}},  {{14, 10}, {kEnd, 0}}, {{14, 12}, {kEnd, 0}},
    {{14, 14}, {kEnd, 0}}, {{14, 16}, {kEnd, 0}}, {{14, 18}, {kEnd, 0}},
};

PreloadTaskRecord* Preload(TaskRecord* task) { return reinterpret_cast<PreloadTaskRecord*>(task); }
bool LoaderRunning() { return taskGet(kTaskIdLoader) != nullptr; }

// A chapter word outside 1..5 is made 0 in the flow record first.
s32 StageDataChapter(FlowTaskRecord* flow) {
  s32& chapter = flow->selection[kSelectChapter];
  // Keeps the index inside the six rows of both tables: a chapter of 6 or -1 selects row 0, which
  // is file 7 of kind 14 in part one and file 8 in part two.
  if (chapter < 1 || chapter > 5) chapter = 0;
  return chapter;
}

void StartUnderFlow(TaskId id, TaskCallback exec) {
  TaskRecord* flow = taskGet(kTaskIdFlow);
  // A second start while the task exists changes nothing, so the running task keeps its state.
  if (!flow || taskGet(id)) return;
  taskCreate(flow, exec, nullptr, preloadInit, nullptr, sizeof(PreloadTaskRecord), id, 0);
}

}  // namespace

void preloadInit(TaskRecord* task) {
  Preload(task)->state = 0;
  Preload(task)->flow = flowRecord();
}

void missionPreloadExec(TaskRecord* task) {
  PreloadTaskRecord* p = Preload(task);
  FlowTaskRecord* flow = p->flow;
  switch (p->state) {
    case 0: p->state = 1; break;
    case 1:
      // Waits out a load begun elsewhere before this task queues its own.
      if (!LoaderRunning()) p->state = 2;
      break;
    case 2:
      // The selection is read here, not at the start, so a change made while the task was still
      // waiting counts.
      flowdetail::Load(task, flowSceneListScript(flow->selection[kSelectChapter], flow->selection[kSelectMission]));
      p->state = 3;
      break;
    case 3:
      if (!LoaderRunning()) p->state = 4;
      break;
    case 4: {
      const s32 set = sceneRecordMissionSet();
      // Both outcomes are written, so a mode of 1 left by an earlier set is undone: set 7 gives 1,
      // set 8 gives 0.
      calcAngleSetMode(set == 6 || set == 7 || set == 25 ? 1 : 0);
      flowdetail::Load(task, flowMissionSetScript(set));
      p->state = 5;
      break;
    }
    case 5:
      if (!LoaderRunning()) p->state = 6;
      break;
    default: taskKill(task); break;
  }
}

void stageDataPreloadExec(TaskRecord* task) {
  PreloadTaskRecord* p = Preload(task);
  switch (p->state) {
    case 0: p->state = 1; break;
    case 1:
      if (!LoaderRunning()) p->state = 2;
      break;
    case 2:
      flowdetail::Load(task, kStageDataPartOne[StageDataChapter(p->flow)]);
      p->state = 3;
      break;
    case 3:
      if (!LoaderRunning()) p->state = 4;
      break;
    case 4:
      // Part two is held back while the menu task exists, even when part one has long been loaded.
      if (!taskGet(kTaskIdHideoutMenu)) p->state = 5;
      break;
    case 5:
      // The chapter is read again rather than kept from part one, so this row follows the
      // selection as it stands now.
      flowdetail::Load(task, kStageDataPartTwo[StageDataChapter(p->flow)]);
      p->state = 6;
      break;
    case 6:
      if (!LoaderRunning()) p->state = 7;
      break;
    default: taskKill(task); break;
  }
}

void missionPreloadStart() { StartUnderFlow(kTaskIdMissionPreload, missionPreloadExec); }
void missionPreloadCancel() { taskKill(taskGet(kTaskIdMissionPreload)); }
void stageDataPreloadStart() { StartUnderFlow(kTaskIdStageDataPreload, stageDataPreloadExec); }
void stageDataPreloadCancel() { taskKill(taskGet(kTaskIdStageDataPreload)); }

void playerPreloadStart() {
  // No init callback is needed, because the exec function keeps nothing between calls.
  taskCreate(nullptr, playerPreloadExec, nullptr, nullptr, nullptr, sizeof(PlayerPreloadRecord), kTaskIdPlayerPreload,
             0);
}

void playerPreloadExec(TaskRecord* task) {
  if (LoaderRunning()) return;
  FlowTaskRecord* flow = flowRecord();
  // Without a flow record the character is -1, which fails the check below: nothing is loaded, but
  // the task still ends.
  const s32 c = flow ? flow->selection[kSelectCharacter] : -1;
  if (ZT_CHECK_TEXT(c >= 0 && c <= 12, "player preload of character 0..12")) {
    // Characters 0..9 are files 0..9 of kind 8, and 10..12 are files 0..2 of kind 7; character 11
    // gives {7, 1}.
    const LoadScriptPair script[] = {{c < 10 ? 8 : 7, c < 10 ? c : c - 10}, {kEnd, 0}};
    // The task deletes itself now: the loader runs at the top level, not under it.
    flowdetail::Load(nullptr, script);
  }
  taskKill(task);
}

s32 graffitiImageFile(s32 sizeClass, s32 design) {
  if (sizeClass < 0 || sizeClass >= kGraffitiClasses) return -1;
  const s32 first = kGraffitiClassFirstFile[sizeClass];
  // Class 3 starts at 111 and has 5 designs: design 4 gives 115, while design 5 falls back to 111
  // instead of reaching 116, the first file of class 4.
  return design >= 0 && design < kGraffitiClassDesigns[sizeClass] ? first + design : first;
}

TaskId graffitiImageLoadStart(s32 sizeClass, s32 design) {
  // Both are checked before packing: the class indexes the table of first files, and a design outside the
  // class (negative ones included) would spill into the packed class; it counts as the class's first.
  if (!ZT_CHECK_TEXT(sizeClass >= 0 && sizeClass < kGraffitiClasses, "graffiti class 0..6"))
    return kTaskIdGraffitiImage;
  if (design < 0 || design >= kGraffitiClassDesigns[sizeClass]) design = 0;
  if (TaskRecord* flow = taskGet(kTaskIdFlow))
    taskCreateArg(flow, graffitiImageTaskExec, nullptr, graffitiImageTaskInit, nullptr, sizeof(GraffitiImageRecord),
                  kTaskIdGraffitiImage, sizeClass * 65536 + design, 0);
  // Runs whether or not a task was created; class 2 passes the bit 4.
  if (sizeClass < kGraffitiSets) graffitiTexturesInvalidate(1 << sizeClass);
  return kTaskIdGraffitiImage;
}

void graffitiImageTaskInit(TaskRecord* task, s32 argument) {
  GraffitiImageRecord* g = reinterpret_cast<GraffitiImageRecord*>(task);
  g->state = 0;
  // Undoes the packing of the start function: class 4 with design 3 arrives as 262147 and splits
  // into 4 and 3.
  g->sizeClass = argument >> 16;
  g->design = argument & 0xFFFF;
}

void graffitiImageTaskExec(TaskRecord* task) {
  GraffitiImageRecord* g = reinterpret_cast<GraffitiImageRecord*>(task);
  switch (g->state) {
    case 0:
      if (LoaderRunning()) break;
      g->state = 1;
      [[fallthrough]];
    case 1: {
      const s32 file = graffitiImageFile(g->sizeClass, g->design);
      // A file of -1 skips the load, yet the state still moves on, so the task cannot stay here.
      if (file >= 0) {
        const LoadScriptPair script[] = {{27, file}, {kEnd, 0}};
        flowdetail::Load(task, script);
      }
      g->state = 2;
      break;
    }
    default:
      // The task outlives its load, so a caller waiting for it to vanish also waits for the
      // picture.
      if (!LoaderRunning()) taskKill(task);
      break;
  }
}
