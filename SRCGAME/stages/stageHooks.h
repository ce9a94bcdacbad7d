// What the stages call of the subsystems above them (enemies, stage play, front end): one entry per call,
// filled by its subsystem's install call at start-up. An empty entry reports its name once and answers
// 0 or nothing.
#pragma once

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/framework/services.h"

struct SoundEffectTaskRecord;

struct StageHooks {
  // 1 while the event-script manager task runs, else 0.
  ServiceEntry<"eventScriptRunning", s32()> eventScriptRunning;
  // The session's time-up end words: C in scene type 2, D in every other.
  ServiceEntry<"sessionSetFlagC", void(s32 value)> sessionSetFlagC;
  ServiceEntry<"sessionSetFlagD", void(s32 value)> sessionSetFlagD;

  // The enemy manager's entries (filled by the enemies' install call).
  // Creates a placement group task under the parent for a placement list (null when none could be made).
  ServiceEntry<"enemyGroupCreate", TaskRecord*(TaskRecord* parent, const void* list)> enemyGroupCreate;
  // Asks every record of the group to complete its trigger step without its test.
  ServiceEntry<"enemyGroupSkipStep", void(TaskRecord* group)> enemyGroupSkipStep;
  // Sends every record of the group away.
  ServiceEntry<"enemyGroupRetire", void(TaskRecord* group)> enemyGroupRetire;
  // Hands the group a spray target made from the template, with the texture list its kinds paint it with.
  ServiceEntry<"enemyGroupAttachSprayTarget",
               void(TaskRecord* group, const void* sprayTemplate, const void* volumeList)>
      enemyGroupAttachSprayTarget;
  // The group's 16-bit done bits: bit 0 a trigger step done, bits 1 and 2 no record left.
  ServiceEntry<"enemyGroupDoneBits", u16(TaskRecord* group)> enemyGroupDoneBits;
  // Sets the stage event entry that enemy kind 21 reads (null for none).
  ServiceEntry<"enemyStageEventSet", void(const void* entry)> enemyStageEventSet;
  // Asks for a kind's data ahead of use (loader tasks as children of the parent).
  ServiceEntry<"enemyKindRequest", void(TaskRecord* parent, s32 kind)> enemyKindRequest;
  // Frees a dynamic task id (ids outside the enemies' range are ignored).
  ServiceEntry<"enemyFreeTaskId", s32(s32 id)> enemyFreeTaskId;
  // Loads the stage's two enemy sound banks once, under the parent.
  ServiceEntry<"enemySoundBanksLoad", void(TaskRecord* parent)> enemySoundBanksLoad;
  // Sets the box map the enemies steer by (null for none).
  ServiceEntry<"enemyBoxMapSet", void(const void* boxMap)> enemyBoxMapSet;
  // Plays an enemy sound by its packed id at the position (null when none plays).
  ServiceEntry<"enemyPlaySoundAt", SoundEffectTaskRecord*(TaskRecord* parent, const Point3* position, s32 soundId)>
      enemyPlaySoundAt;
  // Turns pitch and yaw of the angle triple toward the vector by at most step each.
  ServiceEntry<"enemyLibTurnToVector", void(s32* angles, const Vector3* vector, s32 step)> enemyLibTurnToVector;
  // b - a as a signed 16-bit angle.
  ServiceEntry<"enemyLibAngleDiff", s32(s32 a, s32 b)> enemyLibAngleDiff;
  // The index of the box map's box holding the point, -1 for none.
  ServiceEntry<"enemyBoxMapFind", s32(const void* boxMap, const Point3* point)> enemyBoxMapFind;
};
StageHooks& stageHooks();
// Puts every entry back to its start-up state (tests start over with it).
void stageHooksReset();
