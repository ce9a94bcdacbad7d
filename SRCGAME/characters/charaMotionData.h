// The characters' motion data: the action table (which player plays an action, and how it blends in),
// the motion table (which motion of the character's list a row is, and how it ends), the foot tables of
// the locomotion motions and the two curves of the three-phase actions. The program and the kit's
// writers both read them from here; tests may change the tables and put them back with
// charaMotionDataRestore.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"

constexpr s32 kActionCount = 134;
constexpr s32 kMotionRowCount = 170;

// Bits of an action row's flags.
enum ActionFlags : u32 {
  kActionTurnThrough = 0x1,   // into action 15 the frame and the root turn carry on
  kActionHandOverRoot = 0x2,  // when left, the root's turn becomes the heading
  kActionSetLowEnter = 0x4,   // lowMotion set on entering
  kActionSetLowNext = 0x8,    // lowMotion set when the next action starts
  kActionClearLowEnter = 0x10,
  kActionClearLowNext = 0x20,
  kActionReverse = 0x40,  // speed and deceleration change sign on entering
  kActionSprayFraction = 0x100,
};

// Bits of a motion row's flags (the effect bits are read by the character's effects).
enum MotionFlags : u32 {
  kMotionRollLoop = 0x1,  // also the rail effect
  kMotionShortSwipe = 0x2,
  kMotionLimbStreaks = 0x8,
  kMotionSwipeA = 0x10,
  kMotionSwipeB = 0x20,
  kMotionDashRibbons = 0x40,
  kMotionCue0Loop = 0x80,  // also the spray cone
  kMotionStepFraction = 0x100,
};

// One half of an action row.
struct ActionRow {
  s32 player;  // 0..9
  float step;
  s32 motion;        // motion table row, -1 for the players that choose their own
  s32 secondMotion;  // player 6's follow-on motion row, -1 for none
  float blendRate;
  s32 curve;  // player 6: 0 linear, 1 ease-out, 2 ease-in
  float curveStep;
  u32 flags;
};
static_assert(sizeof(ActionRow) == 32 && offsetof(ActionRow, motion) == 8 && offsetof(ActionRow, blendRate) == 16 &&
              offsetof(ActionRow, flags) == 28);

// The second half is used while lowMotion is 1.
struct ActionTableRow {
  ActionRow half[2];
};
static_assert(sizeof(ActionTableRow) == 64);

struct MotionTableRow {
  s32 motion;     // index into the character's motion list
  s32 lowHealth;  // the motion below the low-health threshold, -1 for none
  s32 clamp;      // 1: stops at its end and reports it; 0: loops
  u32 flags;
};
static_assert(sizeof(MotionTableRow) == 16 && offsetof(MotionTableRow, flags) == 12);

// The motion rows with roles of their own.
enum MotionRowRole : s32 {
  kRowWalk0 = 0,
  kRowWalk1 = 1,
  kRowWalk2 = 2,
  kRowWalk3 = 3,
  kRowLeanLeftSlow = 4,
  kRowLeanLeftFast = 5,
  kRowLeanRightSlow = 6,
  kRowLeanRightFast = 7,
  kRowCrouch = 8,
  kRowRampDown = 13,
  kRowRampUp = 14,
  kRowPlayer2 = 17,
  kRowLowWalk = 58,
  kRowLowRamp = 61,
  kRowLowPlayer2 = 62,
  kRowRollStraight = 91,
  kRowRollPlayer9 = 92,
  kRowStanding = 112,
  kRowHeldDown = 159,
  kRowSprayPoseFirst = 160,
  kRowSprayPoseLast = 166,
};

constexpr s32 kFootTableCount = 5;
struct FootTable {
  s32 motionRow;  // the locomotion motion row the table belongs to
  s32 length;     // 28 or 32
  u8 push[32];    // 1 where a push sound belongs, one entry per whole frame
};

constexpr s32 kCurvePoints = 11;

extern ActionTableRow charaActionTable[kActionCount];
extern MotionTableRow charaMotionTable[kMotionRowCount];
extern FootTable charaFootTables[kFootTableCount];
// The x of each curve's control points (y and z are 0).
extern const float charaEaseOutCurve[kCurvePoints];
extern const float charaEaseInCurve[kCurvePoints];

// Puts the tables back as the program carries them.
void charaMotionDataRestore();
// The foot table of a motion row, null for none.
const FootTable* charaFootTable(s32 motionRow);
