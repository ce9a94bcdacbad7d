#include "SRCGAME/stageplay/screenWipe.h"

#include <cmath>

#include "KAPPO/kpPrim.h"
#include "KAPPO/kpRender.h"

namespace {

constexpr s32 kVertices = kWipeGridSize * kWipeGridSize;
constexpr s32 kPathKeys = 31;
constexpr float kBrushRadiusSquared = 10000.0f;  // 100 units around the sweep point
constexpr float kWipeEnd = 31.0f;
constexpr s32 kStepsPerExec = 10;
constexpr float kClockStep = 0.1f;
constexpr s32 kAlphaRamp = 9;
constexpr u32 kOpaque = 0xFF000000u, kClear = 0x00000000u;

// The sweep path's keys, frames 0 to 30 (x, y; the path's z is not used).
constexpr float kPath[kPathKeys][2] = {
    {-66.78f, -169.88f}, {2.16f, -113.08f},   {102.27f, -44.91f},  {180.77f, -1.67f},   {250.99f, 28.63f},
    {269.36f, 26.54f},   {245.92f, -10.57f},  {187.03f, -83.52f},  {127.05f, -169.35f}, {77.23f, -254.56f},
    {31.92f, -355.08f},  {11.66f, -430.66f},  {21.43f, -446.73f},  {77.27f, -406.51f},  {141.54f, -351.86f},
    {272.14f, -245.12f}, {372.77f, -170.33f}, {488.62f, -95.57f},  {564.54f, -59.48f},  {610.0f, -54.36f},
    {603.83f, -89.78f},  {554.36f, -167.68f}, {497.57f, -247.07f}, {414.32f, -373.39f}, {357.46f, -464.32f},
    {326.09f, -519.35f}, {341.84f, -520.38f}, {391.93f, -487.14f}, {473.47f, -429.27f}, {567.28f, -366.05f},
    {669.36f, -301.01f},
};

struct Grid {
  WipeVertex v[kVertices];
  Grid() {
    for (s32 i = 0; i < kWipeGridSize; ++i)
      for (s32 j = 0; j < kWipeGridSize; ++j)
        v[i * kWipeGridSize + j] =
            WipeVertex{static_cast<float>(j) * 67.36842f - 200.0f, static_cast<float>(i) * 25.263159f, kClear};
  }
};

Grid g_grid;
// Not reset by a start: a later wipe starts where the last one left it.
float g_clock = 0.0f;

WipeTask* Wipe(TaskRecord* task) { return reinterpret_cast<WipeTask*>(task); }

void SetAll(u32 colour) {
  for (WipeVertex& v : g_grid.v) v.colour = colour;
}

// Ten brush steps along the path, then the alpha ramp of every vertex (up while covering, down while not).
void Sweep(u32 brush, s32 ramp) {
  for (s32 step = 0; step < kStepsPerExec; ++step) {
    float px, py;
    screenWipeSweepPoint(g_clock, &px, &py);
    // A row shares its y: one that lies 100 units or more above or below the point has no vertex in reach.
    for (s32 i = 0; i < kWipeGridSize; ++i) {
      WipeVertex* row = &g_grid.v[i * kWipeGridSize];
      const float dy = row[0].y - py;
      const float dy2 = dy * dy;
      if (dy2 >= kBrushRadiusSquared) continue;
      for (s32 j = 0; j < kWipeGridSize; ++j) {
        const float dx = row[j].x - px;
        if (dx * dx + dy2 < kBrushRadiusSquared) row[j].colour = brush;
      }
    }
    g_clock += kClockStep;
  }
  for (WipeVertex& v : g_grid.v) {
    s32 alpha = static_cast<s32>(v.colour >> 24) + ramp;
    alpha = alpha < 0 ? 0 : alpha > 255 ? 255 : alpha;
    v.colour = (v.colour & 0x00FFFFFFu) | (static_cast<u32>(alpha) << 24);
  }
}

}  // namespace

const WipeVertex* screenWipeGrid() { return g_grid.v; }
float screenWipeClock() { return g_clock; }

void screenWipeReset() {
  g_grid = Grid();
  g_clock = 0.0f;
}

void screenWipeSweepPoint(float clock, float* x, float* y) {
  // The last exec of a wipe runs from 30 to 31, past the last key: the point holds key 30 there.
  s32 key = clock > 0.0f ? static_cast<s32>(std::floor(clock)) : 0;
  float t = clock - static_cast<float>(key);
  if (key >= kPathKeys - 1) {
    key = kPathKeys - 1;
    t = 0.0f;
  }
  if (t < 0.0f) t = 0.0f;
  const float* a = kPath[key];
  const float* b = kPath[key + 1 < kPathKeys ? key + 1 : key];
  *x = a[0] + (b[0] - a[0]) * t;
  *y = -(a[1] + (b[1] - a[1]) * t);
}

TaskRecord* screenWipeCreate(TaskRecord* parent) {
  return taskCreate(parent, screenWipeExec, screenWipeDisplay, nullptr, nullptr, sizeof(WipeTask), kTaskIdScreenWipe,
                    kTaskRunPaused);
}

void screenWipeStart(TaskRecord* wipe, s32 direction) {
  if (!wipe) return;
  if (direction >= 0) {
    SetAll(kClear);
    Wipe(wipe)->state = 3;
  } else {
    SetAll(kOpaque);
    Wipe(wipe)->state = 2;
  }
}

void screenWipeExec(TaskRecord* task) {
  WipeTask* w = Wipe(task);
  if (w->state != 2 && w->state != 3) return;
  const bool covering = w->state == 3;
  if (g_clock >= kWipeEnd) {
    // The exec that ends the wipe still runs its steps, so the clock leaves it at 1.0.
    w->state = 0;
    g_clock = 0.0f;
  }
  Sweep(covering ? kOpaque : kClear, covering ? kAlphaRamp : -kAlphaRamp);
}

void screenWipeDisplay(TaskRecord*) {
  for (s32 i = 0; i + 1 < kWipeGridSize; ++i) {
    for (s32 j = 0; j + 1 < kWipeGridSize; ++j) {
      const WipeVertex* a = &g_grid.v[i * kWipeGridSize + j];
      const WipeVertex* b = a + kWipeGridSize;
      const Vertex2D cell[4] = {
          {a[0].x, a[0].y, 10.0f, a[0].colour},
          {b[0].x, b[0].y, 10.0f, b[0].colour},
          {a[1].x, a[1].y, 10.0f, a[1].colour},
          {b[1].x, b[1].y, 10.0f, b[1].colour},
      };
      kpSetStripTag(254);
      kpDrawPolygon2D(cell, 4, 1);
      kpSetStripTag(0);
    }
  }
}
