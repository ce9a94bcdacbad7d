/*
 * Keeps the state the enemies share and passes it on at every manager step. The firing and target
 * signals raised elsewhere are turned by enemyManagerExec into two words of the player and then
 * cleared; the same step logs the player's body point and looks up the player's box. The display
 * step derives the shadow yaw and the zoom factor. Position reports are grouped between execs by
 * two flags, and a small separate task loads the two stage sound banks one after the other.
 */
#include "SRCGAME/enemies/enemyManager.h"

#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaCamera.h"
#include "SRCGAME/enemies/enemyBoxMap.h"
#include "SRCGAME/enemies/enemyData.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyKindSlots.h"
#include "SRCGAME/enemies/enemyLib.h"
#include "SRCGAME/enemies/enemyShot.h"
#include "SRCGAME/enemies/enemySound.h"
#include "SRCGAME/framework/loader.h"
#include "SRCGAME/framework/soundChannel.h"
#include "SRCGAME/stages/stageLight.h"

Point3 enemyPlayerTrack[kEnemyTrackLength];
s32 enemyPlayerTrackIndex;
s32 enemyPlayerBox = -1;
const BoxMap* enemyBoxMap;
s32 enemyFiringSignal;
s32 enemyTargetSignal;
s32 enemyFrameCounter;
s32 enemyFrameCounterLast;
s32 enemyFrameParity;
s32 enemyShadowYaw;
float enemyLensFactor = 1.0f;
const void* enemyJumpSpots;

namespace {

constexpr s32 kEnemyManagerSize = 108;
constexpr s32 kLoadFlags = kTaskRunPaused | kTaskRunFrozen | kTaskRunEventCamera;
constexpr s32 kBodyPoint = 18;  // the posed point the character's sounds follow
constexpr s32 kReleaseEnemyTextures = 12;
constexpr float kLensScale = 13653.0f;

struct SoundBanksTask {
  TaskRecord task;
  s32 state;
  s32 work[5];
};
// The six words after the record take 24 bytes, which leaves 108 for the record, the size the
// manager task is created with.
static_assert(sizeof(SoundBanksTask) == 132);

EnemyPositionReport g_reports[kEnemyReportMax];
s32 g_reportCount;
s32 g_managerRan;       // the manager ran since the last report
s32 g_reportedSince;    // a report came since the last manager exec
s32 g_shadowAngles[3];  // turned toward the light; its yaw is the shadow yaw
TaskRecord* g_soundBanks;

CharaRecord* Player() { return reinterpret_cast<CharaRecord*>(taskGet(kTaskIdPlayer)); }

}  // namespace

void enemyManagerCreate() {
  // Only the task creation is guarded; a repeated call still resets the kind slots, kills the
  // enemy tasks and drops the jump spots.
  if (!taskGet(kTaskIdEnemyManager))
    taskCreate(taskGet(kTaskIdEnemyHost), enemyManagerExec, enemyManagerDisplay, enemyManagerInit, enemyManagerDestroy,
               kEnemyManagerSize, kTaskIdEnemyManager, 0);
  enemySoundTaskCreate();
  enemyKindSlotsReset();
  enemyKillAllTasks();
  enemyJumpSpots = nullptr;
}

void enemyManagerInit(TaskRecord*) {
  enemyBoxMap = nullptr;
  enemyPlayerBox = -1;
}

void enemyManagerExec(TaskRecord*) {
  enemyBlastListSwitch();
  // A list survives the exec that follows it and is dropped by the next report, or here after a
  // whole interval without one.
  if (!g_reportedSince) g_reportCount = 0;
  g_reportedSince = 0;
  g_managerRan = 1;
  CharaRecord* player = Player();
  if (!player) return;
  // The ring runs 0 to 29 and back to 0, so the entry after the newest is the oldest.
  enemyPlayerTrackIndex = enemyPlayerTrackIndex >= kEnemyTrackLength - 1 ? 0 : enemyPlayerTrackIndex + 1;
  enemyPlayerTrack[enemyPlayerTrackIndex] = player->posedPoints[kBodyPoint];
  enemyPlayerBox = enemyBoxMap ? enemyBoxMapFind(enemyBoxMap, &player->position) : -1;
  player->underAttackWord = enemyFiringSignal ? 1 : 0;
  player->aimedAtWord = 0;
  // Aiming outranks firing: with both signals set, only aimedAtWord ends up as 1.
  if (enemyTargetSignal) {
    player->underAttackWord = 0;
    player->aimedAtWord = 1;
  }
  enemyFiringSignal = enemyTargetSignal = 0;
  enemyFrameCounterLast = enemyFrameCounter;
  enemyFrameCounter = 0;
  enemyFrameParity ^= 1;
}

void enemyManagerDisplay(TaskRecord*) {
  CharaRecord* player = Player();
  if (!player) return;
  const float* light = stageColorFloats();
  const Vector3 direction{light[0], light[1], light[2]};
  // A light that is nearly vertical leaves the angles alone, so the yaw of the last usable
  // direction stays in force.
  enemyLibTurnToVector(g_shadowAngles, &direction, 0x8000);
  enemyShadowYaw = g_shadowAngles[1] & 0xFFFF;
  // The second camera-volume word is set while the skater stands in a camera volume: the view zooms.
  const auto* camera = reinterpret_cast<const CameraTask*>(player->cameraTask);
  const s32 angle = camera ? camera->outputView.angle : 0;
  // An angle of 13653 gives 1, and half of it, about 6826, gives 2, which doubles the distances
  // scaled by this factor. The angle test also keeps the division from zero.
  enemyLensFactor = player->cameraVolume[1] && angle != 0 ? kLensScale / static_cast<float>(angle) : 1.0f;
}

void enemyManagerDestroy(TaskRecord*) { textureGroupRelease(kReleaseEnemyTextures); }

void enemyPositionReport(const Point3* position, s32 kind) {
  if (g_managerRan) {
    g_reportCount = 0;
    g_managerRan = 0;
  }
  // Set before the checks, so a null position still counts as a report and starts a new list,
  // though it adds nothing.
  g_reportedSince = 1;
  if (!position || g_reportCount >= kEnemyReportMax) return;
  g_reports[g_reportCount++] = EnemyPositionReport{*position, kind};
}

const EnemyPositionReport* enemyPositionReports(s32* count) {
  if (count) *count = g_reportCount;
  return g_reports;
}

void enemySoundBanksLoad(TaskRecord* parent) {
  if (g_soundBanks) return;
  g_soundBanks = enemyTaskCreate(parent, enemySoundBanksExec, nullptr, nullptr, enemySoundBanksDestroy,
                                 sizeof(SoundBanksTask), kLoadFlags);
}

void enemySoundBanksExec(TaskRecord* task) {
  auto* t = reinterpret_cast<SoundBanksTask*>(task);
  if (taskGet(kTaskIdLoader)) return;
  // One bank per exec: state 0 loads bank 11, state 1 loads bank 12, and the exec after that ends
  // the task. While the loader task lives, nothing advances.
  if (t->state < 2) {
    enemySoundBankLoad(11 + t->state, kEnemyStageBankFiles[t->state]);
    ++t->state;
    return;
  }
  taskKill(task);
}

void enemySoundBanksDestroy(TaskRecord* task) {
  enemyFreeTaskId(task->id);
  if (g_soundBanks == task) g_soundBanks = nullptr;
}

void enemyStageEventSet(const void* entry) { enemyJumpSpots = entry; }
void enemyBoxMapSet(const void* map) { enemyBoxMap = static_cast<const BoxMap*>(map); }

void enemyManagerStateReset() {
  for (Point3& p : enemyPlayerTrack) p = {};
  enemyPlayerTrackIndex = 0;
  enemyBlastListReset();
  enemyPlayerBox = -1;
  enemyBoxMap = nullptr;
  enemyFiringSignal = enemyTargetSignal = 0;
  enemyFrameCounter = enemyFrameCounterLast = enemyFrameParity = 0;
  enemyShadowYaw = 0;
  enemyLensFactor = 1.0f;
  enemyJumpSpots = nullptr;
  g_reportCount = g_managerRan = g_reportedSince = 0;
  for (s32& a : g_shadowAngles) a = 0;
  g_soundBanks = nullptr;
  enemyKillAllTasks();
  enemyKindSlotsInit();
}
