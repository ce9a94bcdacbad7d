/*
 * Drives both bars from one phase value. A slide call finds or creates the task, stores a speed
 * and selects a sliding state; letterboxExec then moves the phase each frame, turns it into
 * heights through a sine and settles in the in or out state, and letterboxDisplay draws whatever
 * heights it finds. Slides change the heights but not depth or colour, so those can be set at any
 * moment, even before the bars are first shown.
 */
#include "SRCGAME/stageplay/letterbox.h"

#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpPrim.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpStub.h"
#include "SRCGAME/framework/flow.h"

namespace {

LetterboxTask* Box() {
  TaskRecord* task = letterboxCreate();
  return task ? reinterpret_cast<LetterboxTask*>(task) : nullptr;
}

// The phase is left where it is, so a slide begun during another one carries on from the present
// height: bars caught at phase 0x2000 go back out from there instead of jumping to fully in first.
void Start(float seconds, s32 state) {
  if (LetterboxTask* box = Box()) {
    box->speed = letterboxSpeed(seconds);
    box->state = state;
  }
}

void SetHeights(LetterboxTask* box, float factor) {
  box->top.height = factor * box->top.fullHeight;
  box->bottom.height = factor * box->bottom.fullHeight;
}

void DrawBar(const LetterboxBar& bar, float y0, float y1) {
  // Turns the 2D depth into the vertex z as a negative reciprocal: depth -2 gives 0.5 and depth -1
  // gives 1. The depth must therefore not be 0.
  const float z = -1.0f / bar.depth;
  const Vertex2D quad[4] = {
      {0.0f, y0, z, bar.colour},
      {0.0f, y1, z, bar.colour},
      {640.0f, y0, z, bar.colour},
      {640.0f, y1, z, bar.colour},
  };
  kpDrawPolygon2DStretch(quad, 4, 1);
}

}  // namespace

s32 letterboxSpeed(float seconds) {
  // A slide of no time (or none given) would divide by zero and turn an infinity into an integer; one
  // shorter than a frame would overflow it. Both end in one exec, as a slide over one frame does.
  if (!(seconds > 0.0f)) return kLetterboxFullTurn;
  // Ninety degrees spread over the seconds at 30 frames each, in units of 65536 to a turn. Half a
  // second gives 6 degrees, cut to 1092 units; 15 steps reach 16380, just short of 0x4000, so the
  // slide ends on the 16th exec.
  const float speed = 90.0f / seconds * 0.033333335f * 65536.0f * 0.0027777778f;
  return speed < static_cast<float>(kLetterboxFullTurn) ? static_cast<s32>(speed) : kLetterboxFullTurn;
}

TaskRecord* letterboxCreate() {
  if (TaskRecord* task = taskGet(kTaskIdLetterbox)) return task;
  return taskCreate(taskGet(kTaskIdFlow), letterboxExec, letterboxDisplay, letterboxInit, nullptr,
                    sizeof(LetterboxTask), kTaskIdLetterbox, kTaskRunPaused | kTaskRunFrozen | kTaskRunEventCamera);
}

void letterboxInit(TaskRecord* task) {
  LetterboxTask* box = reinterpret_cast<LetterboxTask*>(task);
  box->top = LetterboxBar{0.0f, 70.0f, -2.0f, 0xFF000000u};
  box->bottom = LetterboxBar{0.0f, 90.0f, -2.0f, 0xFF000000u};
}

void letterboxIn(float seconds) { Start(seconds, 2); }
void letterboxSlideIn(TaskRecord*, float seconds) { letterboxIn(seconds); }
void letterboxOut(float seconds) { Start(seconds, 4); }
void letterboxSlideOut(TaskRecord*, float seconds) { letterboxOut(seconds); }

void letterboxSetDepth(float value, s32 which) {
  LetterboxTask* box = Box();
  if (!box) return;
  if (which == 0 || which == 2) box->top.depth = value;
  if (which == 1 || which == 2) box->bottom.depth = value;
}

void letterboxSetBothDepths(TaskRecord*, float value) { letterboxSetDepth(value, 2); }

void letterboxSetColorOf(u32 argb, s32 which) {
  LetterboxTask* box = Box();
  if (!box) return;
  if (which == 0 || which == 2) box->top.colour = argb;
  if (which == 1 || which == 2) box->bottom.colour = argb;
}

void letterboxGetColor(LetterboxBar* buffer, s32 bar) {
  LetterboxTask* box = Box();
  // Copies heights and depth along with the colour. Without a task the buffer stays as the caller
  // left it.
  if (box && buffer) *buffer = bar == 0 ? box->top : box->bottom;
}

void letterboxSetColor(const LetterboxBar* set, s32 bar) {
  LetterboxTask* box = Box();
  if (box && set) (bar == 0 ? box->top : box->bottom) = *set;
}

void letterboxExec(TaskRecord* task) {
  LetterboxTask* box = reinterpret_cast<LetterboxTask*>(task);
  switch (box->state) {
    case 0: box->state = 1; break;
    case 2:
      box->phase += box->speed;
      SetHeights(box, kpSin(box->phase));
      // Past a quarter turn the sine would fall again, so phase and heights are set to their exact
      // end values in the same exec and the overshoot is not drawn.
      if (box->phase >= kLetterboxFullTurn) {
        box->phase = kLetterboxFullTurn;
        SetHeights(box, 1.0f);
        box->state = 3;
      }
      break;
    case 4:
      box->phase -= box->speed;
      SetHeights(box, kpSin(box->phase));
      // A phase below zero would give negative heights; the end values replace them before the
      // display runs.
      if (box->phase <= 0) {
        box->phase = 0;
        SetHeights(box, 0.0f);
        box->state = 1;
      }
      break;
    default: break;
  }
}

void letterboxDisplay(TaskRecord* task) {
  const LetterboxTask* box = reinterpret_cast<LetterboxTask*>(task);
  if (box->state == 1) return;
  kpSet3DControl(0);
  kpColorClampMode(0);
  // A bar's colour may be translucent: it blends by its alpha whatever drew before it.
  kpColorBlendingMode(0, 8);
  kpColorBlendingMode(1, 6);
  DrawBar(box->top, 0.0f, box->top.height);
  // The bottom bar grows upward from the screen edge: at phase 0x2000 its 90 lines are about 63.6
  // high, so it starts near y 416.4.
  DrawBar(box->bottom, 480.0f - box->bottom.height, 480.0f);
  kpColorClampMode(1);
}
