/*
 * Runs the health bar as a small state machine and draws it as two slanted strips, a dark one for
 * the maximum and a coloured one for the shown health. healthGaugeInit takes the starting values
 * from the player's task, healthGaugeExec moves shownHealth towards health, and healthGaugeDraw
 * only reads the result. The player's record is looked up afresh at each use, so no pointer to it
 * is held between frames.
 */
#include "SRCGAME/stageplay/healthGauge.h"

#include <cmath>

#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpPrim.h"
#include "KAPPO/kpScreen.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaParams.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/stageplay/digits.h"
#include "SRCGAME/stageplay/stagePlayData.h"

HealthGaugeGeometry healthGaugeGeometry = {
    {{34.0f, 36.0f}, {20.0f, 50.0f}, {34.0f, 36.0f}, {20.0f, 50.0f}}, -0.89f, -0.88f};

namespace {

constexpr s32 kSceneFlagNoGauge = 0x2;
constexpr float kResultBackDepth = -0.19f;
constexpr float kResultFillDepth = -0.18f;
constexpr float kWideShift = 100.0f;
constexpr float kSpriteDepth = -0.9f;
constexpr float kScoreOffsetX = 200.0f;
constexpr float kScoreOffsetY = 65.0f;
constexpr float kScoreDepth = -0.89f;
constexpr s32 kPulseStep = 1820;
constexpr u32 kBackColour = 0xFF25273Bu;
constexpr u32 kLowColour = 0xFFFF0000u;
constexpr u32 kFillColour = 0xFFFFAA00u;

HealthGaugeTask* Gauge(TaskRecord* task) { return reinterpret_cast<HealthGaugeTask*>(task); }
const CharaRecord* Player() { return reinterpret_cast<const CharaRecord*>(taskGet(kTaskIdPlayer)); }

// Without a player task the last known health is answered, so the bar holds its length instead of
// dropping to 0.
s32 PlayerHealth(const HealthGaugeTask* g) {
  const CharaRecord* p = Player();
  return p ? p->health : g->health;
}

bool Low(s32 health) {
  const CharaRecord* p = Player();
  return p != nullptr && p->params != nullptr && health < p->params->lowHealth;
}

void DrawBar(const HealthGaugeTask* g, s32 length, float depth, u32 colour) {
  // 150 points are 240 units, so a length of 100 is 160 units wide.
  const float w = static_cast<float>(length) / 150.0f * 240.0f;
  float points[8];
  for (s32 i = 0; i < 4; ++i) {
    points[2 * i] = healthGaugeGeometry.corners[i][0] + (i >= 2 ? w : 0.0f) + g->x;
    points[2 * i + 1] = healthGaugeGeometry.corners[i][1] + g->y;
  }
  const u32 colours[4] = {colour, colour, colour, colour};
  const AttrPolygon polygon{points, colours, nullptr};
  kpDrawPolygon2DStrip(&polygon, 4, depth, kAttrFilled);
}

// The absolute sine gives 0..255, so adding it to a colour byte that is 0 never carries into the
// next byte.
u32 Pulse(s32 pulse) { return static_cast<u32>(std::fabs(kpSin(pulse)) * 255.0f); }

}  // namespace

TaskRecord* healthGaugeCreate(TaskRecord* parent, s32 mode) {
  if (taskGet(kTaskIdHealthGauge)) return nullptr;
  TaskRecord* task = taskCreate(parent, healthGaugeExec, healthGaugeDraw, healthGaugeInit, nullptr,
                                sizeof(HealthGaugeTask), kTaskIdHealthGauge, 0);
  // The mode is stored only after taskCreate returns, so what depends on it is left to the first
  // exec.
  if (task) Gauge(task)->mode = mode;
  return task;
}

void healthGaugeInit(TaskRecord* task) {
  HealthGaugeTask* g = Gauge(task);
  g->state = 0;
  if (const CharaRecord* p = Player()) {
    g->maxHealth = g->health = g->previousHealth = g->shownHealth = p->healthMax;
  }
  g->low = g->rising = g->pulse = 0;
  g->x = g->y = 0.0f;
  if (kpIsWideScreen()) g->x = -kWideShift / kpScreenState().wideFactor;
  g->hasSprites = hudSpriteSet(stageplayslot::kHealthSprites, &g->sprites) ? 1 : 0;
  if (g->hasSprites) spriteSetPos(&g->sprites, g->x, 0.0f, kSpriteDepth);
}

void healthGaugeExec(TaskRecord* task) {
  HealthGaugeTask* g = Gauge(task);
  switch (g->state) {
    case 0:
      if (g->mode == 1) {
        healthGaugeGeometry.backDepth = kResultBackDepth;
        healthGaugeGeometry.fillDepth = kResultFillDepth;
        g->shownHealth = g->health = PlayerHealth(g);
      } else {
        g->scoreDisplay = scoreDisplayCreate(task);
        if (g->scoreDisplay) {
          scoreDisplaySetPosition(g->scoreDisplay, g->x + kScoreOffsetX, g->y + kScoreOffsetY);
          scoreDisplaySetDepth(g->scoreDisplay, kScoreDepth);
        }
      }
      g->state = 1;
      break;
    case 1:
      g->previousHealth = g->health;
      g->health = PlayerHealth(g);
      if (g->health != g->shownHealth) g->state = 2;
      break;
    case 2:
      // From 100 to 97 the shown value goes 99, 98, 97 in three execs, and a fourth finds no
      // difference and returns to state 1; health is not read again until then.
      if (std::abs(g->shownHealth - g->health) < 1) {
        g->rising = 0;
        g->shownHealth = g->health;
        g->state = 1;
      } else if (g->health < g->shownHealth) {
        g->shownHealth -= 1;
      } else {
        g->shownHealth += 1;
        g->rising = 1;
      }
      break;
    default: break;
  }
  // Judged by health and not by shownHealth, so the warning colour comes before the bar has
  // finished shrinking.
  g->low = Low(g->health) ? 1 : 0;
  // 1820 of 65536 makes a turn in about 36 execs, and the absolute sine gives two pulses a turn.
  if (g->low || g->rising) g->pulse = (g->pulse + kPulseStep) & 0xFFFF;
}

void healthGaugeDraw(TaskRecord* task) {
  if ((sceneRecordFlags() & kSceneFlagNoGauge) != 0) return;
  const HealthGaugeTask* g = Gauge(task);
  if (g->mode != 1 && g->hasSprites) spriteSetDraw(hudTextureList(), &g->sprites);
  DrawBar(g, g->maxHealth, healthGaugeGeometry.backDepth, kBackColour);
  u32 fill = kFillColour;
  // Low wins over rising. Its pulse fills the green byte, from red up to yellow 0xFFFFFF00; the
  // rising pulse fills the blue byte, up to 0xFFFFAAFF.
  if (g->low)
    fill = kLowColour + (Pulse(g->pulse) << 8);
  else if (g->rising)
    fill = kFillColour + Pulse(g->pulse);
  DrawBar(g, g->shownHealth, healthGaugeGeometry.fillDepth, fill);
}
