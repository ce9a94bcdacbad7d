/*
 * Plays recorded runs one after another and, in the ending variant, accompanies them with captions
 * and graffiti pictures. Both exec functions end in NextRecord, which waits until no run task
 * exists, has demoListNext pick a record and creates the next run, whose init fetches that record
 * through demoPlayRecord. The ending variant first loads three pictures one at a time and only
 * then steps its captions and starts runs. Loading is polled: the image task kills itself once its
 * loader is gone, and the ending takes the textures after that.
 */
#include "SRCGAME/stageplay/demoPlay.h"

#include <cstdint>
#include <cstring>

#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/framework/graffitiTextures.h"
#include "SRCGAME/framework/preload.h"
#include "SRCGAME/stageplay/GAMECLEAR.h"
#include "SRCGAME/stageplay/captionPanel.h"
#include "SRCGAME/stageplay/letterbox.h"
#include "SRCGAME/stageplay/screenFade.h"
#include "SRCGAME/stageplay/stagePlayData.h"

namespace {

constexpr float kOneFrame = 1.0f / 30.0f;
constexpr s32 kLoadedImageForm = 0x8;
constexpr s32 kAllGraffitiSets = 0x7;
// Indexed by the class slot, which is also the number of the set's bit in graffitiTexturesLoad.
constexpr s32 kImageClasses[3] = {4, 5, 6};

DemoPlayTask* Play(TaskRecord* task) { return reinterpret_cast<DemoPlayTask*>(task); }
GraffitiImageTask* Image(TaskRecord* task) { return reinterpret_cast<GraffitiImageTask*>(task); }

// Task arguments are signed 32-bit words. Going through u32 first keeps an address of 0x80000000
// or above from being sign-extended on a 64-bit host.
s32* ArgumentRecord(s32 argument) { return reinterpret_cast<s32*>(static_cast<uintptr_t>(static_cast<u32>(argument))); }

// Keeps the low 32 bits only, so the record has to lie below 4 GiB for ArgumentRecord to give the
// same pointer back.
s32 ArgumentWord(const s32* record) { return static_cast<s32>(reinterpret_cast<uintptr_t>(record)); }

// The end of the list: the run word of the selection cleared, the runner gone, drawing back on.
void EndList(DemoPlayTask* p) {
  if (p->runArgument) p->runArgument[kSelectRunWord] = 0;
  taskKill(&p->task);
  // The ending's destroy function leaves drawEnabled alone, so this line is what covers that
  // variant.
  drawEnabled = 1;
}

// The next-record step of both variants.
void NextRecord(DemoPlayTask* p, bool ending) {
  // Called every frame; while a run is alive there is nothing to do.
  if (taskGet(kTaskIdRun)) return;
  const DemoRecord* r = demoListNext(p->record, ending);
  if (!r) {
    EndList(p);
    return;
  }
  // The run's init reads the current record through demoPlayRecord, so the record moves on only after it.
  p->record = r;
  taskCreateArg(&p->task, sessionExec, nullptr, sessionInitDemo, nullptr, kSessionTaskSize, kTaskIdRun,
                ArgumentWord(p->runArgument), kTaskRunPaused);
  // Counts from r, not from the old position, so skipped records stay behind. If record 1 is
  // skipped after run 0, r is record 2 and the pointer ends at 3. From here on demoPlayRecord
  // answers the record after the running one.
  p->record = r + 1;
}

// The current caption item, copied (the block may place it off a word); false at the end of the list. A
// list that runs past the image ends there, reported once.
bool CurrentItem(DemoPlayTask* p, CaptionItem* out) {
  if (!p->item) return false;
  if (!ZT_CHECK_TEXT(host::InImage(p->item, sizeof *out), "the caption list ends inside the console-memory image")) {
    p->item = nullptr;
    return false;
  }
  std::memcpy(out, p->item, sizeof *out);
  return true;
}

void NextItem(DemoPlayTask* p) { p->item = p->item + 1; }

bool ImageTaskRunning() { return taskGet(kTaskIdGraffitiImageLoad) != nullptr; }

// The counter starts at 1 because the init loads design 0 itself. State 0 uses design 1, and the
// caption refills then take 2, 3, 4 and so on.
void StartNextDesign(DemoPlayTask* p, s32 classSlot) { graffitiImageStart(&p->task, classSlot, p->design++); }

}  // namespace

const DemoRecord* demoListNext(const DemoRecord* record, bool ending) {
  for (const DemoRecord* r = record;; ++r) {
    if (!ZT_CHECK_TEXT(host::InImage(r, sizeof *r), "the demo list ends inside the console-memory image"))
      return nullptr;
    // Only the first stream decides about a record. The marker values are compared before the
    // image check because they are not addresses.
    const uintptr_t first = reinterpret_cast<uintptr_t>(r->streams[0]);
    if (first == kDemoListEnd) return nullptr;
    if (ending && first == kDemoRecordSkipped) continue;
    // The skaters would take any other word as a stream.
    if (ZT_CHECK_TEXT(host::InImage(r->streams[0]), "a demo record's first stream lies in the console-memory image"))
      return r;
  }
}

void demoPlayInit(TaskRecord* task, s32 argument) {
  DemoPlayTask* p = Play(task);
  p->runArgument = ArgumentRecord(argument);
  p->record = ImagePtr<const DemoRecord>(kDemoRecordsAddress);
}

void demoPlayExec(TaskRecord* task) { NextRecord(Play(task), false); }

void demoPlayDestroy(TaskRecord*) { drawEnabled = 1; }

void endingPlayInit(TaskRecord* task, s32 argument) {
  DemoPlayTask* p = Play(task);
  p->state = 0;
  p->runArgument = ArgumentRecord(argument);
  p->record = ImagePtr<const DemoRecord>(kDemoRecordsAddress);
  p->frames = 0;
  p->slot = 0;
  p->slotCount[0] = p->slotCount[1] = 0;
  p->design = 1;
  p->step = 0;
  p->item = stagePlayData<CaptionItem>(stageplayslot::kEndingCaptions);
  graffitiImageStart(task, 0, 0);
  // The first record is never played.
  p->record = p->record + 1;
}

void endingPlayExec(TaskRecord* task) {
  DemoPlayTask* p = Play(task);
  switch (p->state) {
    case 0:
      // Each loading state waits for the image task to go before it takes the picture, and only
      // then starts the next load.
      if (ImageTaskRunning()) break;
      graffitiTexturesLoad(0x1 | kLoadedImageForm);
      StartNextDesign(p, 1);
      p->state = 1;
      break;
    case 1:
      if (ImageTaskRunning()) break;
      graffitiTexturesLoad(0x2 | kLoadedImageForm);
      // This design is passed directly, so p->design stays at 2 for the first refill.
      graffitiImageStart(task, 2, kEndingThirdDesign);
      p->state = 2;
      break;
    case 2:
      if (ImageTaskRunning()) break;
      graffitiTexturesLoad(0x4 | kLoadedImageForm);
      p->state = 3;
      break;
    default:
      endingCaptionStep(p);
      NextRecord(p, true);
      break;
  }
  // Counted in every state, loading included. The equality test makes the fade start once, at 9150
  // frames, which is 305 seconds at 30 frames a second.
  if (++p->frames == kEndingFadeFrame) screenFadeStart(kEndingFadeColour, kEndingFadeSpeed);
}

void endingCaptionStep(DemoPlayTask* p) {
  switch (p->step) {
    case 0: {
      CaptionItem item;
      if (!CurrentItem(p, &item)) return;
      if (item.type == kCaptionItemWait) {
        // A wait shares step 1 with the captions, so it also counts towards the two per picture.
        p->step = 1;
        NextItem(p);
      } else if (item.type == kCaptionItemSlot) {
        // The slot indexes the two slot counts and, as a texture bit, the three graffiti sets.
        if (ZT_CHECK_TEXT(item.frame == 0 || item.frame == 1, "a caption's slot is 0 or 1")) p->slot = item.frame;
        NextItem(p);
      } else if (item.type >= 0 && item.type <= kCaptionItemLastSide) {
        // A caption whose frame has already passed is shown at once rather than dropped.
        if (p->frames < item.frame) return;
        captionPanelStart(item.type, item.value, p->slot, p->slotCount[p->slot]);
        p->step = 1;
        NextItem(p);
      }
      // The end (-1) and any other type: nothing more is shown.
      break;
    }
    case 1:
      if (captionPanelSide() != kCaptionPanelIdle) return;
      // The first finished caption makes the count 1 and returns to the list. The second makes it
      // 2, so the slot's picture is used up and the next design is loaded in its place.
      if (++p->slotCount[p->slot] < kCaptionsPerPicture) {
        p->step = 0;
      } else {
        StartNextDesign(p, p->slot);
        p->step = 2;
      }
      break;
    default:
      if (ImageTaskRunning()) return;
      graffitiTexturesLoad((1 << p->slot) | kLoadedImageForm);
      p->slotCount[p->slot] = 0;
      // The other slot already holds a picture, so the captions go on there while the refreshed
      // one waits for its turn.
      p->slot = 1 - p->slot;
      p->step = 0;
      break;
  }
}

void endingPlayDestroy(TaskRecord*) {
  graffitiTexturesRelease(kAllGraffitiSets);
  letterboxOut(kOneFrame);
}

TaskRecord* graffitiImageStart(TaskRecord* parent, s32 classSlot, s32 design) {
  // Class slot 2 with design 19 packs to 0x20013, which the init splits into 2 and 19 again. The
  // design has 16 bits.
  return taskCreateArg(parent, graffitiImageExec, nullptr, graffitiImageInit, nullptr, sizeof(GraffitiImageTask),
                       kTaskIdGraffitiImageLoad, (classSlot << 16) | (design & 0xFFFF), 0);
}

void graffitiImageInit(TaskRecord* task, s32 argument) {
  GraffitiImageTask* g = Image(task);
  g->state = 0;
  g->classSlot = argument >> 16;
  g->design = argument & 0xFFFF;
}

void graffitiImageExec(TaskRecord* task) {
  GraffitiImageTask* g = Image(task);
  if (g->state == 0) {
    // Killing the task here lets whoever polls for it go on instead of waiting for a load that
    // cannot start.
    if (!ZT_CHECK_TEXT(g->classSlot >= 0 && g->classSlot < 3, "a graffiti image's class slot is 0..2")) {
      taskKill(task);
      return;
    }
    g->loader = graffitiImageLoadStart(kImageClasses[g->classSlot], g->design);
    g->state = 1;
    return;
  }
  if (!taskGet(g->loader)) taskKill(task);
}

DemoRecord* demoPlayRecord() {
  TaskRecord* task = taskGet(kTaskIdDemoPlay);
  // The exec function is compared before the cast, because only tasks run by these two have the
  // DemoPlayTask layout.
  if (!task || (task->exec != demoPlayExec && task->exec != endingPlayExec)) return nullptr;
  const DemoRecord* r = Play(task)->record;
  return host::InImage(r, sizeof *r) ? const_cast<DemoRecord*>(r) : nullptr;
}
