// The enemies' sounds: playing a sound by its packed id (a kind's bank, a stage bank or the common bank),
// the kinds' event sounds, and the loop-sound task 668 that plays each sound category once at its nearest
// reporting emitter and the squads' footstep loop at a loudness that follows how many enemies move.
#pragma once

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/framework/task.h"

struct SoundEffectTaskRecord;

// A sound id >= 0 is (owner << 16) | cue: owner an enemy kind 0..22 (the bank of its data slot) or 23, 24
// (the stage's two enemy banks); a negative id is 0xFFFF0000 | cue of the common bank; -1 is no sound.
constexpr s32 enemySoundId(s32 owner, s32 cue) { return static_cast<s32>((static_cast<u32>(owner) << 16) | cue); }
constexpr s32 enemySoundCommon(s32 cue) { return static_cast<s32>(0xFFFF0000u | static_cast<u32>(cue)); }

constexpr TaskId kTaskIdEnemySound = 668;
constexpr s32 kEnemySoundCategories = 13;
constexpr float kEnemySoundFar = 500.0f;  // emitters this far from the camera are not heard
constexpr float kEnemySoundNear = 200.0f;

// The loop-sound task.
struct EnemySoundTask {
  TaskRecord task;
  s32 footstepLevel;  // -1 none
  SoundEffectTaskRecord* footstep;
  SoundEffectTaskRecord* category[kEnemySoundCategories];
};
static_assert(sizeof(EnemySoundTask) == 168);

// The sound ids of the categories (category 2 plays cue 0 of bank 5 instead; its entry is -1).
extern const s32 kEnemySoundCategoryIds[kEnemySoundCategories];

// Null while effects are off (attract demos), for no sound, or for an owner without a bank.
SoundEffectTaskRecord* enemyPlaySoundAt(TaskRecord* parent, const Point3* position, s32 soundId);
// The same for cut-scene objects: event-only sounds, played while effects are off too.
SoundEffectTaskRecord* enemyPlaySoundAtEvent(TaskRecord* parent, const Point3* position, s32 soundId);
// The stage's voice banks: cue -value of bank 17 for a negative value, else cue value of bank 16.
SoundEffectTaskRecord* enemyPlaySoundVoice(TaskRecord* parent, const Point3* position, s32 value);
// The sound the kind's sound-id function gives for the event.
SoundEffectTaskRecord* enemyPlayKindSound(TaskRecord* parent, const Point3* position, s32 kind, s32 event,
                                          s32 argument);

// A held sound task each frame: a finished one is ended and the field cleared, a playing one moves to the
// position. A null field stays null.
void enemySoundFollow(SoundEffectTaskRecord*& sound, const Point3* position);
// Ends a held sound task (if any) and clears the field.
void enemySoundDrop(SoundEffectTaskRecord*& sound);

// This frame's footstep report of a squad with n moving members.
void enemySoundReportGroup(const Point3* position, s32 n);
// This frame's report of an emitter of the category (0..12).
void enemySoundReportNearest(const Point3* position, s32 category);

// Creates the loop-sound task 668 under task 26 unless it exists.
void enemySoundTaskCreate();
void enemySoundTaskInit(TaskRecord* task);
void enemySoundTaskExec(TaskRecord* task);
void enemySoundTaskDestroy(TaskRecord* task);
