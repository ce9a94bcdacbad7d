/*
 * Fills two tables of function pointers, the stages' hooks and the framework's enemy services,
 * through which those layers reach the enemy code. Most entries take the enemy function itself;
 * where a hook passes untyped data, a small adapter casts it and forwards the call. Nothing is
 * created or started here, since each assignment only stores a pointer. A caller finds the enemy
 * functions in the tables only after InstallEnemies has run.
 */
#include "SRCGAME/enemies/install.h"

#include "SRCGAME/enemies/enemyAppearScene.h"
#include "SRCGAME/enemies/enemyBoxMap.h"
#include "SRCGAME/enemies/enemyGroup.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyKindSlots.h"
#include "SRCGAME/enemies/enemyLib.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "SRCGAME/enemies/enemySound.h"
#include "SRCGAME/enemies/pathWalkers.h"
#include "SRCGAME/framework/enemyServices.h"
#include "SRCGAME/stages/stageHooks.h"

namespace {

// The cast checks nothing, so whoever calls the hook must pass EnemyPlacement data.
TaskRecord* GroupCreate(TaskRecord* parent, const void* list) {
  return enemyGroupCreate(parent, static_cast<const EnemyPlacement*>(list));
}
void AttachSprayTarget(TaskRecord* group, const void* sprayTemplate, const void* textures) {
  enemyGroupAttachSprayTarget(group, static_cast<const SprayTemplate*>(sprayTemplate), textures);
}
TaskRecord* WalkersCreate(TaskRecord* parent, const void* walkers) {
  return pathWalkersCreate(parent, static_cast<const PathWalkerPlacement*>(walkers));
}
// The stage's walk list holds the scene's image address.
TaskRecord* AppearSceneStart(TaskRecord* parent, s32 kind, s32 count, s32 entry) {
  // Going through u32 first keeps a 64-bit pointer from being sign-extended: an entry with the
  // bits 0x80001000 becomes address 0x80001000, not 0xFFFFFFFF80001000.
  return enemyAppearSceneStart(
      parent, kind, count,
      reinterpret_cast<const EnemyAppearSceneData*>(static_cast<uintptr_t>(static_cast<u32>(entry))));
}
s32 BoxMapFind(const void* map, const Point3* point) { return enemyBoxMapFind(static_cast<const BoxMap*>(map), point); }

}  // namespace

void InstallEnemies() {
  StageHooks& stages = stageHooks();
  stages.enemyGroupCreate = GroupCreate;
  stages.enemyGroupSkipStep = enemyGroupSkipStep;
  stages.enemyGroupRetire = enemyGroupRetire;
  stages.enemyGroupAttachSprayTarget = AttachSprayTarget;
  stages.enemyGroupDoneBits = enemyGroupDoneBits;
  stages.enemyGroupSprayTarget = enemyGroupSprayTarget;
  stages.enemyStageEventSet = enemyStageEventSet;
  stages.enemyKindRequest = enemyKindRequest;
  stages.enemyFreeTaskId = enemyFreeTaskId;
  stages.enemySoundBanksLoad = enemySoundBanksLoad;
  stages.enemyBoxMapSet = enemyBoxMapSet;
  stages.enemyPlaySoundAt = enemyPlaySoundAt;
  stages.enemyLibTurnToVector = enemyLibTurnToVector;
  stages.enemyLibAngleDiff = enemyLibAngleDiff;
  stages.enemyBoxMapFind = BoxMapFind;
  stages.pathWalkersCreate = WalkersCreate;
  stages.enemyAppearSceneStart = AppearSceneStart;

  EnemyServices& framework = enemyServices();
  framework.enemyAllocTaskId = enemyAllocTaskId;
  framework.enemyKindLoaderExec = enemyKindLoaderExec;
}
