/*
 * Runs one shared colour overlay. A start sets colour, speed and level, exec moves the level until
 * it passes an end, and display draws it as a full-screen quad. Starting, polling or filling the
 * global fade creates its task on demand. The holding flag outlasts the fading state, so a
 * finished fade-out still counts as covered.
 */
#include "SRCGAME/stageplay/screenFade.h"

#include "KAPPO/kpPrim.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpStub.h"
#include "SRCGAME/framework/flow.h"

namespace {

FadeTask* Fade(TaskRecord* task) { return reinterpret_cast<FadeTask*>(task); }

TaskRecord* GlobalFade() { return screenFadeCreate(taskGet(kTaskIdFlow)); }

}  // namespace

TaskRecord* screenFadeCreate(TaskRecord* parent) {
  if (TaskRecord* fade = taskGet(kTaskIdScreenFade)) return fade;
  return taskCreate(parent, screenFadeExec, screenFadeDisplay, screenFadeInit, screenFadeDestroy, kScreenFadeTaskSize,
                    kTaskIdScreenFade, kTaskRunEventCamera);
}

TaskRecord* screenFadeTask(TaskRecord* parent) { return screenFadeCreate(parent); }

void screenFadeInit(TaskRecord* task) { Fade(task)->colour = 0xFF000000u; }

void screenFadeSet(TaskRecord* fade, u32 argb, float speed) {
  // The creation call may answer null; a fade without task has nothing to start.
  if (!fade) return;
  FadeTask* f = Fade(fade);
  f->colour = argb;
  f->speed = speed;
  f->state = 1;
  if (speed >= 0.0f) {
    f->level = 0.0f;
    f->holding = 1;
  } else {
    // Holding keeps its value here; exec clears it once the level drops below 0.
    f->level = 1.0f;
  }
}

void screenFadeStart(u32 argb, float speed) { screenFadeSet(GlobalFade(), argb, speed); }

s32 screenFadeState() { return screenFadeTaskState(GlobalFade()); }

s32 screenFadeTaskState(TaskRecord* fade) { return fade ? Fade(fade)->state : 0; }

void screenFadeFull() {
  if (TaskRecord* fade = GlobalFade()) {
    // The state is untouched, so a fade still running goes on from level 1 at the next exec.
    Fade(fade)->level = 1.0f;
    Fade(fade)->holding = 1;
  }
}

void screenFadeClear() {
  // Looked up without creating it: with no fade task there is nothing to uncover.
  if (TaskRecord* fade = taskGet(kTaskIdScreenFade)) {
    Fade(fade)->level = 0.0f;
    Fade(fade)->holding = 0;
  }
}

void screenFadeKill() { taskKill(taskGet(kTaskIdScreenFade)); }

void screenFadeExec(TaskRecord* task) {
  FadeTask* f = Fade(task);
  if (f->state != 1) return;
  f->level += f->speed;
  // The end must be passed, not just reached: at speed 0.25 the level is 1.0 after four execs, and
  // the state drops to 0 on the fifth.
  if (f->level > 1.0f) {
    // Covered: the colour stays over the picture until a fade-in or a clear.
    f->level = 1.0f;
    f->state = 0;
  } else if (f->level < 0.0f) {
    f->level = 0.0f;
    f->state = 0;
    f->holding = 0;
  }
}

void screenFadeDisplay(TaskRecord* task) {
  const FadeTask* f = Fade(task);
  // The product is truncated: level 0.5 gives 127, and a level under 1/255 draws nothing.
  const u32 alpha = static_cast<u32>(static_cast<s32>(f->level * 255.0f)) & 0xFFu;
  if (alpha == 0) return;
  kpSet3DControl(0);
  const u32 colour = (f->colour & 0x00FFFFFFu) | (alpha << 24);
  const Vertex2D quad[4] = {
      {0.0f, 0.0f, 10.0f, colour},
      {0.0f, 480.0f, 10.0f, colour},
      {640.0f, 0.0f, 10.0f, colour},
      {640.0f, 480.0f, 10.0f, colour},
  };
  // The level is the quad's alpha: it blends by it even when nothing drew before it in the frame (the
  // library starts with blending that ignores alpha).
  kpColorBlendingMode(0, 8);
  kpColorBlendingMode(1, 6);
  // The results of both setters are kept and handed back after the draw.
  const s32 modifierIgnore = kpSetModifierIgnore(1);
  const s32 depthWriteOff = kpSetDepthWriteDisable(1);
  kpSetStripTag(254);
  kpDrawPolygon2DStretch(quad, 4, 1);
  kpSetStripTag(0);
  kpSetModifierIgnore(static_cast<u32>(modifierIgnore));
  kpSetDepthWriteDisable(static_cast<u32>(depthWriteOff));
}

void screenFadeDestroy(TaskRecord*) { kpFadeDisable(); }
