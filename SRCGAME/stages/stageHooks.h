// What the stages call of the subsystems above them (enemies, stage play, front end): one entry per call,
// filled by its subsystem's install call at start-up. An empty entry reports its name once and answers
// 0 or nothing.
#pragma once

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/framework/services.h"

struct SoundEffectTaskRecord;
struct SprayTarget;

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

  // The stage play's and the enemies' entries that the area task and the placement commands call (filled
  // by their install calls).
  // Starts event script n (the manager task, null when none); the flagged form sets the manager's flag bit 0.
  ServiceEntry<"eventScriptStart", TaskRecord*(s32 event)> eventScriptStart;
  ServiceEntry<"eventScriptStartFlagged", TaskRecord*(s32 event)> eventScriptStartFlagged;
  // The number of the event script running now, negative for none.
  ServiceEntry<"eventRunningNumber", s32()> eventRunningNumber;
  // Shows a cut-in record through the frozen world (cut-in task 31 under the parent).
  ServiceEntry<"sessionCutInStart", void(TaskRecord* parent, void* cutIn)> sessionCutInStart;
  // Sets the first session end flag word.
  ServiceEntry<"sessionSetFlagA", void(s32 value)> sessionSetFlagA;
  // Asks the session task 25 for a state (the session's own refusals apply); answers the task.
  ServiceEntry<"sessionRequestState", TaskRecord*(s32 state)> sessionRequestState;
  // The session score.
  ServiceEntry<"sessionScoreGet", s32()> sessionScoreGet;
  // The address of the run's one-byte feat flag (null while there is none).
  ServiceEntry<"runFeatFlag", u8*()> runFeatFlag;
  // The stage runner's scene and stage indexes, now and next, and its step to the next scene.
  ServiceEntry<"stageRunnerSetScene", void(s32 index)> stageRunnerSetScene;
  ServiceEntry<"stageRunnerSetStage", void(s32 index)> stageRunnerSetStage;
  ServiceEntry<"stageRunnerNext", void()> stageRunnerNext;
  ServiceEntry<"stageRunnerSetNextScene", void(s32 index)> stageRunnerSetNextScene;
  ServiceEntry<"stageRunnerSetNextStage", void(s32 index)> stageRunnerSetNextStage;
  // The notice panel, task 90: made under the parent when missing (answers it); notice n with three values.
  ServiceEntry<"noticePanelCreate", TaskRecord*(TaskRecord* parent)> noticePanelCreate;
  ServiceEntry<"noticePanelShowValues", s32(s32 notice, float a, float b, float c)> noticePanelShowValues;
  // The route guide, task 2558: made under the parent unless it exists (then null); its route (null
  // clears it); its current target (id, value, mark index; the mark index is also the answer); its state
  // word (bit 0 once the route's end is reached, bit 1 while a route is active).
  ServiceEntry<"routeGuideStart", TaskRecord*(TaskRecord* parent)> routeGuideStart;
  ServiceEntry<"routeGuideSetRoute", void(const void* route)> routeGuideSetRoute;
  ServiceEntry<"routeGuideGetTarget", s32(s32* id, s32* value, s32* mark)> routeGuideGetTarget;
  ServiceEntry<"routeGuideState", s32(TaskRecord* guide)> routeGuideState;
  // Starts an enemy appearance scene under the parent for the route guide's target.
  ServiceEntry<"enemyAppearSceneStart", TaskRecord*(TaskRecord* parent, s32 id, s32 value, s32 entry)>
      enemyAppearSceneStart;
  // The spray target the group was given (null for none): placement command 3 keeps it.
  ServiceEntry<"enemyGroupSprayTarget", SprayTarget*(TaskRecord* group)> enemyGroupSprayTarget;
  // The spot counter of the HUD: a graffiti token (save index + 1) was picked up.
  ServiceEntry<"graffitiSpotReport", void(s32 index)> graffitiSpotReport;
  // The 111 graffiti token bytes of the save record (null while there is none).
  ServiceEntry<"saveTokenBytes", u8*()> saveTokenBytes;
  // Makes a path-walker group task under the parent for a placed walker list (null when none could be made).
  ServiceEntry<"pathWalkersCreate", TaskRecord*(TaskRecord* parent, const void* walkers)> pathWalkersCreate;
};
StageHooks& stageHooks();
// Puts every entry back to its start-up state (tests start over with it).
void stageHooksReset();
