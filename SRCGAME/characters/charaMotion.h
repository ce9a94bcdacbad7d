// The character's motion playback and drawing: the motion step of every frame (the action's motion
// player, the blend from the previous action, the overlays, the drawn angles, the matrix and the model
// set), the work motions, the display callback and the deferred draw entry that replays a frozen frame.
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/characters/charaMotionData.h"

struct CharaRecord;
struct TaskRecord;
struct DisplayEntry;
struct ObjectNode;
struct TextureList;
struct ZbMotion;
struct ZbPose;

constexpr s32 kCharaDrawEntrySize = 100;

// The eight one-frame work motions of the record.
enum CharaWorkMotion : s32 {
  kWorkCurrent = 0,  // what the motion player made this frame
  kWorkFrom = 1,     // the last output pose before the action changed
  kWorkOutput = 2,   // what is drawn
  kWorkLayer0 = 3,
  kWorkLayerCount = 5,
  kWorkMotionCount = 8,
};

// What the deferred entry keeps behind the task system's header.
struct CharaDrawEntry {
  u8 header[76];
  TextureList* texList;
  ObjectNode* model;
  ZbPose* pose;  // a copy of the output pose, freed by the release; null draws the model unposed
  ObjectNode* extraModel;
  TextureList* spotTexList;
  ObjectNode* spotModel;
};
static_assert(sizeof(CharaDrawEntry) == kCharaDrawEntrySize);

void charaMotionStep(CharaRecord* chara);
void charaCreateMotionWorks(CharaRecord* chara);
void charaFreeMotionWorks(CharaRecord* chara);

// The motion of a motion table row (its low-health motion below the threshold); null for a row outside
// the table or a motion number beyond the character's list (which ends at its first null entry).
const ZbMotion* charaGetMotion(const CharaRecord* chara, s32 row);
// Its frame count, 0 without the motion.
s32 charaMotionFrames(const CharaRecord* chara, s32 row);
s32 charaMotionClamp(s32 row);
u32 charaMotionFlags(s32 row);
// The half of the action's row that lowMotion selects. An action outside the table, or a row naming a
// motion row outside the motion table, is reported and answered with the standing row.
const ActionRow* charaActionRow(const CharaRecord* chara, s32 action);
s32 charaActionSprayFraction(const CharaRecord* chara);
// The spray pose row 160..166 by where the tapped spot's point lies from the character.
s32 charaSprayPose(const CharaRecord* chara);

// The walk and dash layer weights of the locomotion players at a speed: for each layer the two base rows
// and the weight of the second, and the two lean rows on each side with the weight of the second.
struct LocomotionBlend {
  s32 baseA, baseB;
  float base;
  s32 leftA, leftB, rightA, rightB;
  float leanMix;
};
LocomotionBlend charaWalkBlend(float speed);
LocomotionBlend charaDashBlend(float speed);

// The colour offset (alpha, red, green, blue) the whole model is drawn with this frame.
void charaColorOffset(const CharaRecord* chara, float argb[4]);
// How the model is drawn at a view depth: 0 not at all, 1 the low-detail model, 2 the full model; the
// alpha offset of the low-detail model's fade.
s32 charaDetail(const CharaRecord* chara, float depth, float* alpha);

void charaDisp(TaskRecord* task);
void charaDrawEntryInit(TaskRecord* task, DisplayEntry* entry);
void charaDrawEntry(DisplayEntry* entry);
void charaDrawEntryRelease(DisplayEntry* entry);
// Draws n as digits of texture 515 under the current matrix.
void charaDrawSprayCount(s32 n, u32 colour);
// The texture cell (u0, v0, u1, v1) of a digit, of the ones row or the tens row.
void charaSprayCountCell(s32 digit, s32 tens, float uv[4]);
// The own spot's countdown digit at a progress, held to 0..9.
s32 charaSpotCountdown(s32 progress);
