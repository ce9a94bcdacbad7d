// What the spraying shows and pays: the gesture guide (one arrow per stroke of the layer, a child task of
// the spraying character), the score pop-ups that fly from the arrows toward the tally, and the spray
// score tally (task 279) that lists the layers' points and pays them into the session score.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"

struct CharaRecord;
struct ObjectNode;
struct ZbMotion;

constexpr TaskId kSprayTallyTaskId = 279;
constexpr s32 kSprayTallyWords = 10;

struct SprayGuideEntry {
  s32 row;
  s32 done;  // the arrow is to fade out
  s32 gone;  // it has faded out
  s32 points;
  float x, y, z;
  float bob;
  float drop;
  float scale;
  s32 delay;
  float fade;
  TaskId popupId;  // -1 when none
  ObjectNode* model;
  const ZbMotion* motion;
  float frame;
};
static_assert(sizeof(SprayGuideEntry) == 64);

struct SprayGuideRecord {
  TaskRecord task;
  s32 state;  // 0 normal, 1 failed
  s32 pointsShown;
  SprayGuideEntry entries[3];
  s32 strokeCount;
  s32 strokesDone;
  s32 bobPhase;  // also the failed state's frame counter
  u32 reserved[7];
};
static_assert(sizeof(SprayGuideRecord) == 348);

struct ScorePopupRequest {
  float x, y, z;
  s32 total;  // nonzero only for a layer's summary
  s32 bonus;
  s32 points;
};
static_assert(sizeof(ScorePopupRequest) == 24);

struct ScorePopupRecord {
  TaskRecord task;
  s32 frames;
  float x, y;
  float velocityX, velocityY, accelerationY;
  ScorePopupRequest request;
  TaskId owner;  // the character that made it (a destroyed task has no parent any more)
};
static_assert(sizeof(ScorePopupRecord) == 160);

struct SprayTallyRecord {
  TaskRecord task;
  s32 timer;
  s32 armed;
  float nextRowY;
  s32 rowCount;
  s32 pendingCount;
  // The rows first, then the pending entries.
  s32 points[kSprayTallyWords];
  s32 bonus[kSprayTallyWords];
};
static_assert(sizeof(SprayTallyRecord) == 208 && offsetof(SprayTallyRecord, points) == 128);

// The gesture guide, id childIdFirst under the character; null when it could not be made.
TaskRecord* sprayGuideCreate(CharaRecord* chara);
void sprayGuideInit(TaskRecord* task);
void sprayGuideExec(TaskRecord* task);
void sprayGuideDisp(TaskRecord* task);
// Switches the character's guide to its failure state.
void sprayGuideFail(CharaRecord* chara);

// The pop-ups of a finished layer, and of a spray tap.
void sprayLayerPopups(CharaRecord* chara);
TaskRecord* sprayTapPopup(CharaRecord* chara, s32 points);
void scorePopupInit(TaskRecord* task, s32 request);
void scorePopupInitTap(TaskRecord* task, s32 request);
void scorePopupExec(TaskRecord* task);
void scorePopupDisp(TaskRecord* task);
void scorePopupDestroy(TaskRecord* task);
void scorePopupDestroyTap(TaskRecord* task);

// The tally, made once a session under task 26; null without task 26.
TaskRecord* sprayScoreTaskCreate();
void sprayTallyInit(TaskRecord* task);
void sprayTallyExec(TaskRecord* task);
void sprayTallyDisp(TaskRecord* task);
void sprayTallyDestroy(TaskRecord* task);
void sprayTallyArm(CharaRecord* chara);
