// The character's effect tasks: everything a skater shows besides its own body. The standing tasks are
// made at init as children of the character (ids 295 to 441 shared by every character); some of them
// make short event tasks under task 26, and the contact code makes the hit effects there.
#pragma once

#include "HOST/base/types.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/framework/task.h"

struct CharaRecord;
struct ObjectNode;
struct ZbMotion;

constexpr TaskId kCharaEffectIdFirst = 295;
constexpr TaskId kCharaEffectIdLast = 441;

// The display-history entry an effect records each visible frame: its model, motion and frame (an entry
// with a fade or a texture list has one word more).
struct CharaEffectEntry {
  DisplayEntry header;
  ObjectNode* model;
  ZbMotion* motion;
  float frame;
};
struct CharaEffectFadeEntry : CharaEffectEntry {
  float fade;  // 1 unfaded; the constant material's alpha is fade - 1
};
struct CharaEffectListEntry : CharaEffectEntry {
  TextureList* list;
};
static_assert(sizeof(CharaEffectEntry) == 88 && sizeof(CharaEffectFadeEntry) == 92 &&
              sizeof(CharaEffectListEntry) == 92);

// Effect n of the common data block: its model and its motion (null when the block has none).
ObjectNode* charaEffectModel(s32 n);
ZbMotion* charaEffectMotion(s32 n);
// The side bits of a rail kind 0..14 (2 side 0, 1 side 1), 0 for any other kind.
s32 charaRailSideBits(s32 railKind);
// The side bits of the rail the character grinds: its grind variant through the grind value table of the
// current half of its action table (the second while lowMotion is set); 0 without the table.
s32 charaRailSides(const CharaRecord* chara);

// The standing effect tasks, in their order; the player-only ones are skipped for a computer-driven
// character (flag 0x10), the overhead marks also in the attract demo. Ids running out drop the rest.
void charaCreateSubTasks(CharaRecord* chara, TextureList* texList);
// The hit effects under task 26 (none without it or without a free id): the flash (A, which also starts
// the character's hit flash), the screen-facing impact (B), the flip-book (C) and the 90-frame driver of
// four bursts (D). The second argument is the caller's (a body part); the character itself is followed.
void hitEffectCreateA(CharaRecord* chara, s32 bodyPart);
void hitEffectCreateB(CharaRecord* chara, s32 bodyPart);
void hitEffectCreateC(CharaRecord* chara, s32 bodyPart);
void hitEffectCreateD(CharaRecord* chara, s32 bodyPart);
void hitEffectBurst(CharaRecord* chara);

// The task callbacks, for those who find the tasks by them.
void charaDashRibbonsExec(TaskRecord* task);
void charaSpeedTrailsExec(TaskRecord* task);
void charaFloorReflectionExec(TaskRecord* task);
void charaMarkerPuffsExec(TaskRecord* task);
void charaSkateMarksExec(TaskRecord* task);
void charaKeptMarksExec(TaskRecord* task);
void charaSprayConeExec(TaskRecord* task);
void charaRailEffectExec(TaskRecord* task);
void charaOverheadMarksExec(TaskRecord* task);
void charaLimbStreaksExec(TaskRecord* task);
void charaLimbSwipeExec(TaskRecord* task);
void charaKickPuffsExec(TaskRecord* task);
void charaInertExec(TaskRecord* task);
void charaMarkerPuffExec(TaskRecord* task);
void charaKickPuffExec(TaskRecord* task);
void charaSwipePuffExec(TaskRecord* task);
void charaSwipeFadeExec(TaskRecord* task);
void hitEffectAExec(TaskRecord* task);
void hitEffectBExec(TaskRecord* task);
void hitEffectCExec(TaskRecord* task);
void hitEffectDExec(TaskRecord* task);
void hitEffectBurstExec(TaskRecord* task);
