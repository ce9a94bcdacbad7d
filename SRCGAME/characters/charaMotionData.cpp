// The characters' motion tables. Given: the layout, the roles of actions 0, 1, 4 to 11, 15, 64, 67, 70, 75,
// 78, 95 to 97 and 112 (player, motion rows, blend), the motion rows those name and the curves. Ours: every
// other value (steps, blend rates of the other rows, the rows of the other actions, each of which plays its
// own motion row, the motion flags and the foot tables).
#include "SRCGAME/characters/charaMotionData.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr float kBlend = 1.0f / 6.0f;

constexpr ActionRow Row(s32 player, s32 motion, float blend = kBlend, u32 flags = 0, s32 second = -1, s32 curve = 0,
                        float curveStep = 0.0f, float step = 1.0f) {
  return ActionRow{player, step, motion, second, blend, curve, curveStep, flags};
}

struct Tables {
  ActionTableRow actions[kActionCount];
  MotionTableRow motions[kMotionRowCount];
  FootTable feet[kFootTableCount];
};

Tables Build() {
  Tables t{};
  // Ours: an action plays the motion row of its own number (wrapped into the table), blending in by 1/6.
  for (s32 a = 0; a < kActionCount; ++a) {
    const ActionRow r = Row(0, a % kMotionRowCount);
    t.actions[a].half[0] = t.actions[a].half[1] = r;
  }
  auto set = [&](s32 a, ActionRow normal, ActionRow low) { t.actions[a].half[0] = normal, t.actions[a].half[1] = low; };
  auto both = [&](s32 a, ActionRow r) { set(a, r, r); };
  both(0, Row(0, kRowStanding));
  both(1, Row(0, kRowStanding, 1.0f));
  both(4, Row(1, -1));
  both(5, Row(2, -1));
  both(6, Row(3, -1));
  both(7, Row(4, -1));
  both(8, Row(5, -1));
  both(9, Row(8, -1));
  both(10, Row(9, -1));
  both(11, Row(6, 9, kBlend, 0, 59, 1, 0.1f));
  set(15, Row(6, 15, 2.0f / 3.0f, kActionSetLowNext | kActionHandOverRoot, 16, 2, 0.125f),
      Row(6, 15, 2.0f / 3.0f, kActionClearLowNext | kActionHandOverRoot, 16, 2, 0.125f));
  for (s32 a : {64, 67, 70, 75, 78}) both(a, Row(6, a, 1.0f, 0, a + 1, 0, 0.2f));
  for (s32 a : {95, 96, 97}) both(a, Row(6, a, kBlend, 0, -1));
  both(112, Row(7, 139));

  for (s32 m = 0; m < kMotionRowCount; ++m) t.motions[m] = MotionTableRow{m, -1, 0, 0};
  // Ours: the one-off motions stop at their end; the rolling rows keep the rolling loop alive.
  for (s32 m : {9, 15, 16, 59, 64, 65, 67, 68, 70, 71, 75, 76, 78, 79, 95, 96, 97, 139}) t.motions[m].clamp = 1;
  for (s32 m = kRowSprayPoseFirst; m <= kRowSprayPoseLast; ++m) t.motions[m].clamp = 1;
  for (s32 m : {kRowRampDown, kRowRampUp, kRowPlayer2, kRowLowRamp, kRowLowPlayer2})
    t.motions[m].flags = kMotionRollLoop;
  t.motions[139].flags = kMotionStepFraction;

  // Ours: a push every half stride of the walking rows and the two rolling rows.
  const s32 rows[kFootTableCount] = {kRowWalk1, kRowWalk2, kRowWalk3, kRowRollStraight, kRowRollPlayer9};
  const s32 lengths[kFootTableCount] = {28, 32, 32, 28, 28};
  for (s32 i = 0; i < kFootTableCount; ++i) {
    t.feet[i].motionRow = rows[i];
    t.feet[i].length = lengths[i];
    t.feet[i].push[0] = 1;
    t.feet[i].push[lengths[i] / 2] = 1;
  }
  return t;
}

const Tables& Original() {
  static const Tables tables = Build();
  return tables;
}

}  // namespace

ActionTableRow charaActionTable[kActionCount];
MotionTableRow charaMotionTable[kMotionRowCount];
FootTable charaFootTables[kFootTableCount];

const float charaEaseOutCurve[kCurvePoints] = {0.0f,   0.184f, 0.35f,  0.5f,  0.629f, 0.741f,
                                               0.833f, 0.905f, 0.958f, 0.99f, 1.0f};
const float charaEaseInCurve[kCurvePoints] = {0.0f,   0.01f, 0.027f, 0.064f, 0.121f, 0.199f,
                                              0.301f, 0.43f, 0.588f, 0.777f, 1.0f};

void charaMotionDataRestore() {
  const Tables& t = Original();
  std::memcpy(charaActionTable, t.actions, sizeof charaActionTable);
  std::memcpy(charaMotionTable, t.motions, sizeof charaMotionTable);
  std::memcpy(charaFootTables, t.feet, sizeof charaFootTables);
}

namespace {
// The tables hold their program values from start-up on.
const bool kFilled = (charaMotionDataRestore(), true);
}  // namespace

const FootTable* charaFootTable(s32 motionRow) {
  for (const FootTable& f : charaFootTables)
    if (f.motionRow == motionRow) return &f;
  return nullptr;
}
