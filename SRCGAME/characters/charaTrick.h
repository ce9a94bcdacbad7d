// Tricks, combos and the wall ride: the scoring of tricks into the running combo, the points, trick and
// combo banners that show them (tasks under the world root 26), and the ride along a wall.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"

struct CharaRecord;

// The trick types: what scored the trick, which sets its multiplier and its name table.
enum CharaTrickType : s32 {
  kTrickGrindFar = 0,  // a grind tick on the far side
  kTrickGrind = 1,     // a grind tick
  kTrickAir = 2,       // a jump's air trick
  kTrickAirBig = 3,    // a jump's air trick of the third picker
  kTrick180 = 4,       // a flick-back jump
  kTrickTurn = 5,      // the quick turn
  kTrickWallRide = 6,  // a wall ride tick
};
constexpr s32 kTrickTypes = 7;

constexpr TaskId kTrickBannerFirst = 280;
constexpr TaskId kTrickBannerLast = 283;
constexpr TaskId kTrickPointsFirst = 284;
constexpr TaskId kTrickPointsLast = 294;

// The points of one trick by the combo count before it, the combo's bonus by its count at the end.
s32 charaTrickPoints(s32 comboCount);
s32 charaComboBonus(s32 comboCount);
s32 charaTrickMultiplier(const CharaRecord* chara, s32 type);
// The trick's name in the language's table (0..5), null when the value lies outside the type's table.
const char* charaTrickName(s32 language, s32 type, s32 value);

// The points of a trick sliding in, paid into the session score when the task ends.
struct TrickPointsRecord {
  TaskRecord task;
  s32 state;  // 0 sliding in, 1 shown
  s32 points;
  s32 multiplier;
  float x, y, z;
  s32 frameCounter;
};
static_assert(sizeof(TrickPointsRecord) == 136);

// The name of the trick last scored; a repeat of the same trick refreshes it.
struct TrickBannerRecord {
  TaskRecord task;
  s32 state;
  s32 value;
  s32 type;
  const char* text;  // null when the value had no name
  float x, y, z;
  s32 frameCounter;
  s32 life;
};
static_assert(sizeof(TrickBannerRecord) == 144);

// The combo's count followed by " TRICKS!".
struct ComboBannerRecord {
  TaskRecord task;
  s32 state;
  char text[100];
  float x, y, z;
  s32 frameCounter;
};
static_assert(sizeof(ComboBannerRecord) == 228 && offsetof(ComboBannerRecord, x) == 212);

// The slide-in's x at the frame counter t (12 down to 0).
float charaTrickSlideX(s32 t);

// Scores one trick of the type with the table value into the combo.
void charaTrickScore(CharaRecord* chara, s32 value, s32 type);
// The grind trick of the variant from the grind table of the action-table half, by the rail's side.
void charaTrickGrind(CharaRecord* chara, s32 variant);
// The air trick entries index (A), index + 2 of type 2 (B) and of type 3 (C).
void charaTrickAirA(CharaRecord* chara, s32 index);
void charaTrickAirB(CharaRecord* chara, s32 index);
void charaTrickAirC(CharaRecord* chara, s32 index);
void charaTrickWallRide(CharaRecord* chara);
void charaTrick180(CharaRecord* chara);
void charaTrickTurn(CharaRecord* chara);
// Ends the running combo, paying its bonus.
void charaComboEnd(CharaRecord* chara);
// Drops the running combo without its bonus.
void charaComboReset(CharaRecord* chara);
// Kills the trick banners 280..283.
void charaTrickBannersKill(CharaRecord* chara);

// The task callbacks of the three kinds (init argument: the points, value and type, or the count).
void trickPointsInit(TaskRecord* task, s32 argument);
void trickPointsExec(TaskRecord* task);
void trickPointsDisp(TaskRecord* task);
void trickPointsDestroy(TaskRecord* task);
void trickBannerInit(TaskRecord* task, s32 argument);
void trickBannerExec(TaskRecord* task);
void trickBannerDisp(TaskRecord* task);
void comboBannerInit(TaskRecord* task, s32 argument);
void comboBannerExec(TaskRecord* task);
void comboBannerDisp(TaskRecord* task);

// Enters the wall ride on the wall object the classification found.
void charaEnterWallRide(CharaRecord* chara);
// The wall ride's mode function (mode 4) and its class handlers.
void charaModeWallRide(CharaRecord* chara);
void wallRideClassEdge(CharaRecord* chara);   // 0
void wallRideClassOff(CharaRecord* chara);    // 1..7
void wallRideClassLand(CharaRecord* chara);   // 8..17
void wallRideClassWall(CharaRecord* chara);   // 18
void wallRideClassGrind(CharaRecord* chara);  // 19
