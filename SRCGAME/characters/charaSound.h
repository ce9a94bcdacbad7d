// The character's sounds and voices: small sound tasks (children of the character, ids 442 to 472 shared
// by every character) that start one sound at one of the character's two sound points and keep it
// there, the starters the mode code calls, and the few sounds played directly without a task.
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"

struct CharaRecord;
struct SoundEffectTaskRecord;

constexpr TaskId kCharaSoundIdFirst = 442;
constexpr TaskId kCharaSoundIdLast = 472;
constexpr s32 kCharaSoundFixedBank = 16;
constexpr s32 kCharaSoundGroundCount = 64;  // ground object ids with a ground sound entry

// The sound task: its header and the handle of the sound it started (null when none started).
struct CharaSoundTask {
  TaskRecord task;
  SoundEffectTaskRecord* handle;
};
static_assert(sizeof(CharaSoundTask) == 112);

// The kinds of sound task: where the sound starts, where it follows, and whether the task ends by itself
// once the sound has finished (the held kinds wait for their owner to kill them).
enum CharaSoundKind : s32 {
  kCharaSoundBody = 0,
  kCharaSoundVoice = 1,
  kCharaSoundHeldA = 2,
  kCharaSoundHeldB = 3,
  kCharaSoundFixed = 4,
};

// A cue: (bank << 16) + number.
constexpr s32 charaSoundCue(s32 bank, s32 number) { return (bank << 16) + number; }
// The ground sound (an effect number) of a ground object id, -1 for none (also for ids outside 0..63).
s32 charaGroundSound(s32 groundObjectId);
// Makes a sound task of the kind for the cue (the number alone for the fixed kind) under the character;
// null in the attract demo, when no id is free or the task cannot be made. The task may hold no sound.
TaskRecord* charaSoundTaskCreate(CharaRecord* chara, s32 kind, s32 cue);

// The effect-bank sound n at the body (none for a bank-5 character when n > 8), and voice n.
void charaPlayEffect(CharaRecord* chara, s32 n);
void charaPlayVoiceCue(CharaRecord* chara, s32 n);

// The hurt voice.
void charaPlayVoice(CharaRecord* chara);
// Sound 13 of the spraying (also the tutorial's step sound).
void charaSoundSpray(CharaRecord* chara);
// The rolling loop sound task and the cue-0 loop sound task; null when no sound started. The caller kills
// the task when the loop should end.
TaskRecord* charaLoopRoll(CharaRecord* chara);
TaskRecord* charaLoopCue0(CharaRecord* chara);
// The push sound of a foot touching the ground.
void charaEffectRoll(CharaRecord* chara);
// The voice picks: the bump and knock voices (5 or 6; the first answers the random value it drew), the
// piece voice and the stroke voice of a jump.
s32 charaVoicePick56(CharaRecord* chara);
void charaVoicePick56b(CharaRecord* chara);
void charaVoicePick01(CharaRecord* chara);
void charaVoicePick789(CharaRecord* chara);
// The effect sounds: a near object met softly (53) or hard (54), the brake (cue 12), the crash (cue 7)
// and the landing.
void charaEffectNear53(CharaRecord* chara);
void charaEffectNear54(CharaRecord* chara);
void charaEffectCue12(CharaRecord* chara);
void charaEffectCue7(CharaRecord* chara);
void charaEffectGroundHit(CharaRecord* chara);
// The effect-bank cues 3 (a throw) and 4 (a hit), the pickup sound (cue 11), the hit voice (cue 12), the
// touch sound (effect 15) and the fixed sound 40 of the return from a pit.
void charaEffectCue3(CharaRecord* chara);
void charaEffectCue4(CharaRecord* chara);
void charaEffectCue11(CharaRecord* chara);
void charaVoiceCue12(CharaRecord* chara);
void charaSoundTouch(CharaRecord* chara);
void charaFixedSound40(CharaRecord* chara);
// The spraying's sounds: the press without cans, the spray voice (cue 0), a layer's sound by the layers
// done before it (0..7; later counts take the last), the finish and the failed layer.
void charaSoundNoCan(CharaRecord* chara);
void charaVoiceCue0(CharaRecord* chara);
void charaSoundLayer(CharaRecord* chara, s32 n);
void charaSoundFinish(CharaRecord* chara);
void charaSoundFail(CharaRecord* chara);
// The grind's and the wall ride's start effects (9 and 18), the grind's voice every 30 calls (its call
// counter is the voice frame counter, which the grind entry clears), the wait mode's voice (cue 10) and
// the burst's voice (cue 15).
void charaEffectCue9(CharaRecord* chara);
void charaEffectCue18(CharaRecord* chara);
void charaVoiceEvery30(CharaRecord* chara);
void charaVoiceCue10(CharaRecord* chara);
void charaVoiceCue15(CharaRecord* chara);
