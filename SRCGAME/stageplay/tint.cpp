/*
 * A tint travels through two stores: the task holds its colours as floats, and exec packs them
 * into the file-level words. colorClampApply then copies the packed upper colour to the applied
 * word, and the display draws from that word, so a new colour shows only after exec and apply have
 * run in that order. A release steps the upper colour up to white and the lower one down to zero
 * until exec kills the task. The overlay goes straight from the task to the display.
 */
#include "SRCGAME/stageplay/tint.h"

#include <algorithm>

#include "KAPPO/kpRender.h"
#include "KAPPO/kpStub.h"
#include "SRCGAME/framework/drawUtil.h"
#include "SRCGAME/framework/flow.h"

namespace {

constexpr u32 kNeutralUpper = 0xFFFFFFFFu;

TintState g_tint{0, 0, 0, kNeutralUpper};

TintTask* Tint(TaskRecord* task) { return reinterpret_cast<TintTask*>(task); }

TintTask* FindOrCreate() {
  TaskRecord* task = taskGet(kTaskIdTint);
  if (!task)
    task = taskCreate(taskGet(kTaskIdFlow), tintExec, tintDisplay, tintInit, tintDestroy, sizeof(TintTask), kTaskIdTint,
                      kTaskRunEventCamera);
  return task ? Tint(task) : nullptr;
}

// Truncates, so 0.5 gives 127. The mask wraps instead of clamping (1.01 would give 1), so callers
// keep values within 0 to 1.
u32 Channel(float value) { return static_cast<u32>(static_cast<s32>(value * 255.0f)) & 0xFFu; }

float Unit(u32 byte) { return static_cast<float>(byte & 0xFFu) * 0.003921569f; }

void Pack(const TintTask* t) {
  g_tint.upper = tintPack(t->upper);
  g_tint.lower = tintPack(t->lower);
  g_tint.on = 1;
}

float Up(float value, float step) { return std::min(value + step, 1.0f); }
float Down(float value, float step) { return std::max(value - step, 0.0f); }

}  // namespace

const TintState& tintState() { return g_tint; }

u32 tintPack(const TintColour& c) {
  return (Channel(c.a) << 24) | (Channel(c.r) << 16) | (Channel(c.g) << 8) | Channel(c.b);
}

TintColour tintUnpack(u32 argb) { return TintColour{Unit(argb >> 24), Unit(argb >> 16), Unit(argb >> 8), Unit(argb)}; }

void tintInit(TaskRecord* task) {
  TintTask* t = Tint(task);
  t->upper = TintColour{1.0f, 1.0f, 1.0f, 1.0f};
}

void tintSetColors(u32 upperArgb, u32 lowerArgb) {
  TintTask* t = FindOrCreate();
  if (!t) return;
  t->upper = tintUnpack(upperArgb);
  t->lower = tintUnpack(lowerArgb);
  // Also breaks off a return in progress, as state 3 is what runs the steps.
  t->state = 2;
}

void tintRelease(s32 frames) {
  TaskRecord* task = taskGet(kTaskIdTint);
  if (!task) return;
  TintTask* t = Tint(task);
  // No frames to return over would divide by zero: the return then takes one exec.
  const float n = static_cast<float>(frames > 0 ? frames : 1);
  // The upper colour's way to white and the lower one's way to zero, split over the frames: an
  // upper red of 0.4 over 30 frames rises by 0.02 an exec.
  t->upperStep =
      TintColour{(1.0f - t->upper.a) / n, (1.0f - t->upper.r) / n, (1.0f - t->upper.g) / n, (1.0f - t->upper.b) / n};
  t->lowerStep = TintColour{t->lower.a / n, t->lower.r / n, t->lower.g / n, t->lower.b / n};
  // Counted in alpha bytes, not 0 to 1: an alpha of 128 over 32 frames loses 4 an exec.
  if (t->flags & kTintOverlay) t->overlayStep = static_cast<float>(t->overlay >> 24) / n;
  t->state = 3;
}

void tintSetOverlay(u32 argb) {
  TintTask* t = FindOrCreate();
  if (!t) return;
  t->flags |= kTintOverlay;
  t->overlay = argb;
}

void colorClampApply() {
  if (!g_tint.on) return;
  g_tint.appliedUpper = g_tint.upper;
  kpSetColorClamp(g_tint.upper, g_tint.lower);
  kpColorClampMode(1);
}

void colorClampOff() { kpColorClampMode(0); }

void tintExec(TaskRecord* task) {
  TintTask* t = Tint(task);
  switch (t->state) {
    case 0: t->state = 1; break;
    case 1: g_tint.on = 0; break;
    case 2: Pack(t); break;
    case 3: {
      TintColour& u = t->upper;
      const TintColour& us = t->upperStep;
      u = TintColour{Up(u.a, us.a), Up(u.r, us.r), Up(u.g, us.g), Up(u.b, us.b)};
      TintColour& l = t->lower;
      const TintColour& ls = t->lowerStep;
      l = TintColour{Down(l.a, ls.a), Down(l.r, ls.r), Down(l.g, ls.g), Down(l.b, ls.b)};
      Pack(t);
      // Exact comparison works because Up and Down clamp to exactly 1 and 0.
      if (u.a == 1.0f && u.r == 1.0f && u.g == 1.0f && u.b == 1.0f && l.a == 0.0f && l.r == 0.0f && l.g == 0.0f &&
          l.b == 0.0f)
        t->state = 4;
      if (t->flags & kTintOverlay) {
        const float alpha = std::max(static_cast<float>(t->overlay >> 24) - t->overlayStep, 0.0f);
        // The fraction is dropped at each exec, so the fade can run slightly ahead: with a step of
        // 8.5, 255 becomes 246 and then 237.
        t->overlay = (t->overlay & 0x00FFFFFFu) | (static_cast<u32>(alpha) << 24);
      }
      break;
    }
    case 4:
      g_tint.on = 0;
      taskKill(task);
      break;
    default: break;
  }
}

// The packed words outlive the task, so they are made neutral here for the next one.
void tintDestroy(TaskRecord*) {
  g_tint.on = 0;
  g_tint.appliedUpper = kNeutralUpper;
  kpSetColorClamp(kNeutralUpper, 0u);
}

void tintDisplay(TaskRecord* task) {
  const TintTask* t = Tint(task);
  static const ScreenRect kScreen{0, 480, 0, 640};
  if (t->flags & kTintOverlay) {
    kpColorBlendingMode(1, 10);
    drawScreenRect(&kScreen, -0.5f, t->overlay);
    kpColorBlendingMode(1, 6);
  }
  kpColorBlendingMode(1, 10);
  kpColorBlendingMode(0, 10);
  // The inverse of the applied colour goes down first and the colour itself second, under
  // different blend modes: 0xFFFF8000 gives 0xFF007FFF here. Swapping the two would pair each with
  // the other's blending.
  drawScreenRect(&kScreen, -0.4f, (~g_tint.appliedUpper & 0x00FFFFFFu) | 0xFF000000u);
  kpColorBlendingMode(1, 9);
  kpColorBlendingMode(0, 11);
  drawScreenRect(&kScreen, -0.3f, g_tint.appliedUpper);
  // Puts back the blend modes for whatever is drawn next.
  kpColorBlendingMode(1, 6);
  kpColorBlendingMode(0, 8);
}
