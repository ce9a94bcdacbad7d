// The body steps the path vehicles of kinds 12 and 14 run alike. Both bodies name the fields these steps
// use the same way (brain, motion, frame, overlayMotion, effectModel, sound, work, ...), so the steps are
// templates over the body; what differs between the kinds (state numbers, motions, sounds) is passed in.
#pragma once

#include <cmath>

#include "BRANKEL/dvSystem.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyLib.h"
#include "SRCGAME/enemies/enemySound.h"
#include "SRCGAME/enemies/enemyVehicle.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/framework/shadow.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/framework/zbMotionMix.h"
#include "SRCGAME/framework/zbMotionWork.h"

// The frames of one motion state: on entry the state sets its motion and frame 0's events come (before
// is -1); on later frames it steps first.
struct VehicleStateFrame {
  bool entry;
  float before;
};

// The path brain with the kind's parameters and hooks, then the body task under the record.
template <class Body>
void enemyVehicleCreate(EnemyRecord* record, const EnemyPlacement* placement, const VehicleParams* params,
                        EnemyPathBrainHook pre, EnemyPathBrainHook post, TaskCallback exec, TaskCallback display,
                        TaskCallback init, TaskCallback destroy) {
  auto* brain =
      reinterpret_cast<EnemyPathBrain*>(enemyTaskCreate(&record->task, enemyPathBrainExec, nullptr, enemyPathBrainInit,
                                                        enemyPathBrainDestroy, sizeof(EnemyPathBrain), 0));
  if (!brain) return;
  brain->record = record;
  brain->params = params;
  brain->waypointCount = placement && placement->count > 0 ? static_cast<u32>(placement->count) : 0;
  brain->waypoints = placement ? static_cast<const PathWaypoint*>(placement->data) : nullptr;
  brain->preHook = pre;
  brain->postHook = post;
  TaskRecord* body = enemyTaskCreate(&record->task, exec, display, init, destroy, sizeof(Body), 0);
  if (!body) return;
  reinterpret_cast<Body*>(body)->brain = brain;
  brain->body = body;
}

// The kind's table words from the offsets at the start of its data block (newBase into the data slot).
// An offset outside the slot is loaded data that names nothing: its word is 0 and the answer false.
bool enemyVehicleReadTable(u32 newBase, u32* words, u32 count);

// Braking in a stop animation until the vehicle stands on the ground; then the brain stops coasting.
void enemyVehicleBrakeToStand(EnemyPathBrain* brain, float braking);

// The record's matrix (position, yaw, then pitch and roll reversed) pushed and kept in the task.
void enemyVehiclePushMatrix(TaskRecord* task, const EnemyRecord* record, const s32 angles[3]);
// While the run goes on: the deferred draw entry when the player is within draw range, and the spray
// probe point.
void enemyVehicleRunningEntry(TaskRecord* task, EnemyRecord* record, DisplayEntryCallback draw,
                              DisplayEntryInitCallback init, DisplayEntryCallback release, u32 entrySize);

// A part drawn apart from the body (kind 14's puff, kind 11's falling part): its motion at the frame under
// the roll and pitch of the body, at the point, in the 3D control mode.
void enemyVehicleDrawPart(ObjectNode* tree, const ZbMotion* motion, float frame, s32 pitch, s32 roll, const Point3& at,
                          u32 control);

// The brain's pre-hook: the record follows the ground probe's first contact (a wall contact marks it
// blocked), or falls to the lead point without ground. Answers the first model contact of codes 30 to 32
// (from another owner than *skipOwner when it is given) for the kind to react to; without one the record
// turns toward its movement and the answer is null.
const ContactRecord* enemyVehicleFollowGround(EnemyPathBrain* brain, const ContactRecord* groundContacts,
                                              const ContactRecord* modelContacts, TaskId self, const TaskId* skipOwner,
                                              const VehicleParams& params);

template <class Body>
void enemyVehicleRequest(Body* b, s32 state) {
  b->requestedState = state;
}

// Sets a state's motion at frame 0.
template <class Body>
void enemyVehicleSetMotion(Body* b, ZbMotion* motion) {
  b->motion = motion;
  b->frame = 0.0f;
}
// Steps the current motion clamped; answers whether it stands at its last frame.
template <class Body>
bool enemyVehicleClamped(Body* b) {
  if (!b->motion || b->motion->frameCount <= 1) return true;
  zbStepMotionFrame(b->motion, &b->frame, 1.0f, 1);
  return b->frame >= static_cast<float>(b->motion->frameCount - 1);
}
template <class Body>
void enemyVehicleOverlayStep(Body* b, float step) {
  if (b->overlayMotion) zbStepMotionFrame(b->overlayMotion, &b->overlayFrame, step, 0);
}

// The drive state: the drive motion runs on a frame of its own, the accelerating effect loops while the
// brain speeds up, the body keeps the record's heading.
template <class Body>
void enemyVehicleDrive(Body* b, VehicleStateFrame f, ZbMotion* drive, ZbMotion* overlay, ObjectNode* effectModel,
                       ZbMotion* effectMotion, s32 soundCategory) {
  EnemyRecord* r = b->brain->record;
  if (f.entry) {
    b->motion = drive;
    b->overlayMotion = overlay;
    b->effectModel = effectModel;
  }
  enemySoundReportNearest(&r->position, soundCategory);
  if (r->flags & kVehicleAccelerating) {
    if (b->effectMotion != effectMotion) b->effectFrame = 0.0f;
    b->effectMotion = effectMotion;
    if (b->effectMotion) zbStepMotionFrame(b->effectMotion, &b->effectFrame, 1.0f, 0);
  } else {
    b->effectMotion = nullptr;
  }
  if (b->motion && !f.entry) zbStepMotionFrame(b->motion, &b->driveFrame, 1.0f, 0);
  b->frame = b->driveFrame;
  if (!f.entry) enemyVehicleOverlayStep(b, 1.0f);
  b->angles[1] = r->angles[1];
}

// How a kind plays its turn states.
struct VehicleTurnStyle {
  s32 sound;          // the turn sound, played while none is held
  bool soundOnEntry;  // only on entering the state (else on any frame without one)
  s32 effectClamp;    // the effect motion's step mode
  s32 soundCategory;
};

// A turn state: the turn motion runs clamped to the turn's frames; standing there under the point code it
// started with (`endCode`), it asks for `endState`.
template <class Body>
void enemyVehicleTurn(Body* b, VehicleStateFrame f, ZbMotion* motion, ZbMotion* overlay, ObjectNode* effectModel,
                      ZbMotion* effectMotion, s32 endCode, s32 endState, const VehicleTurnStyle& style) {
  EnemyRecord* r = b->brain->record;
  if (f.entry) {
    enemyVehicleSetMotion(b, motion);
    b->overlayMotion = overlay;
    b->rememberedCode = b->brain->passedValue;
    b->effectModel = effectModel;
    b->effectMotion = effectMotion;
    b->effectFrame = 0.0f;
  }
  if ((f.entry || !style.soundOnEntry) && !b->sound[1])
    b->sound[1] = enemyPlaySoundAt(&b->task, &r->position, style.sound);
  enemySoundReportNearest(&r->position, style.soundCategory);
  if (!f.entry && b->motion) {
    const float last = std::fmin(b->turnFrames, static_cast<float>(b->motion->frameCount - 1));
    if (last > 0.0f) zbStepMotionFrameRange(b->motion, &b->frame, 1.0f, 0.0f, last, 1);
    if (b->frame >= last && b->rememberedCode == endCode) enemyVehicleRequest(b, endState);
  }
  if (!f.entry) enemyVehicleOverlayStep(b, 1.0f);
  if (!f.entry && b->effectMotion) zbStepMotionFrame(b->effectMotion, &b->effectFrame, 1.0f, style.effectClamp);
}

// A turn-out state: the body's yaw closes on the record's over the motion's frames; at the motion's end the
// state asks for `next`.
template <class Body>
void enemyVehicleTurnOut(Body* b, VehicleStateFrame f, ZbMotion* motion, ZbMotion* overlay, s32 next,
                         s32 soundCategory) {
  EnemyRecord* r = b->brain->record;
  if (f.entry) {
    enemyVehicleSetMotion(b, motion);
    b->overlayMotion = overlay;
    b->angles[1] += b->turnAngle;
    b->turnOut = 0.0f;
  }
  enemySoundReportNearest(&r->position, soundCategory);
  if (!f.entry && enemyVehicleClamped(b)) enemyVehicleRequest(b, next);
  if (!f.entry) enemyVehicleOverlayStep(b, 1.0f);
  const s32 diff = enemyLibAngleDiff(b->angles[1], r->angles[1]);
  b->angles[1] += static_cast<s32>(static_cast<float>(diff) * b->turnOut);
  if (b->motion && b->motion->frameCount > 0) b->turnOut += 1.0f / static_cast<float>(b->motion->frameCount);
}

// The motion step: the held sounds follow the record, a newly requested state is entered (the turn of the
// point code taken, the effect stopped), the state runs, and its motion (blended, with the overlay) is
// written into the motion work.
template <class Body>
void enemyVehicleMotionStep(Body* b, void (*turnOfCode)(Body*), void (*const* states)(Body*, VehicleStateFrame),
                            s32 stateCount) {
  EnemyRecord* r = b->brain ? b->brain->record : nullptr;
  if (!r || (r->flags & (kEnemyFinished | kVehicleNotStarted))) return;
  for (SoundEffectTaskRecord*& s : b->sound) enemySoundFollow(s, &r->position);
  VehicleStateFrame f{false, b->frame};
  if (b->requestedState != b->motionState) {
    b->entered = 0;
    turnOfCode(b);
    b->motionState = b->requestedState;
    b->effectMotion = nullptr;
    b->effectFrame = 0.0f;
  }
  if (b->entered == 0) f = VehicleStateFrame{true, -1.0f};
  ++b->entered;
  if (b->motionState >= 0 && b->motionState < stateCount) states[b->motionState](b, f);
  if (!b->work || !b->model || !b->motion) return;
  if (b->blendMotion)
    zbMotionWorkBlend(b->model, b->work, 0, b->motion, b->blendMotion, b->frame, b->blendFrame, b->blendWeight);
  else
    zbMotionWorkCopyFrame(b->model, b->work, 0, b->motion, static_cast<s32>(b->frame));
  if (b->overlayMotion) zbMotionWorkOverlay(b->model, b->work, 0, b->work, 0.0f, b->overlayMotion, b->overlayFrame);
}

// The display's shadow and body from the motion work, and the effect model.
template <class Body>
void enemyVehicleDrawBody(const Body* b) {
  if (b->shadowModel) {
    zbSetShadowAngle(0);
    zbDrawMotionFrame(b->shadowModel, b->work, 0, kZbDrawShadowApex);
  }
  if (b->model) {
    if (b->textures) kpSetTextureList(b->textures);
    zbDrawMotionFrame(b->model, b->work, 0, kZbDrawTiny);
  }
}
template <class Body>
void enemyVehicleDrawEffect(const Body* b) {
  if (b->effectModel && b->effectMotion) {
    if (b->effectTextures) kpSetTextureList(b->effectTextures);
    zbDrawMotion(b->effectModel, b->effectMotion, b->effectFrame, kZbDrawEasy);
  }
}

// What the destroy frees of both bodies: the motion work, the ground probe and the two collision models.
template <class Body>
void enemyVehicleBodyFree(Body* b) {
  if (b->work) dvMemFree(b->work);
  b->work = nullptr;
  if (b->groundProbe) collisionFreeSegment(b->groundProbe);
  if (b->primitive) collisionFreeModel(b->primitive);
  if (b->polygon) collisionFreeMeshModel(b->polygon);
  b->groundProbe = nullptr;
  b->primitive = nullptr;
  b->polygon = nullptr;
}

// The deferred draw entry: the body's models, motions and frames as they stand this frame.
template <class Body, class Entry>
void enemyVehicleEntryFill(const Body* b, Entry* e) {
  e->textures = b->textures;
  e->model = b->model;
  e->motion = b->motion;
  e->frame = b->frame;
  e->overlayMotion = b->overlayMotion;
  e->overlayFrame = b->overlayFrame;
  e->effectTextures = b->effectTextures;
  e->effectModel = b->effectModel;
  e->effectMotion = b->effectMotion;
  e->effectFrame = b->effectFrame;
}
// Draws the entry's body and effect unless the fade sphere lies behind the view; answers whether it drew.
template <class Entry>
bool enemyVehicleEntryDrawModels(const Entry* e, const SphereRecord& fade, float fadeFar) {
  if (!viewTestFront(&fade.centre, fade.radius, fadeFar, nullptr)) return false;
  const u32 before = kpGet3DControl();
  kpSet3DControl(0);
  if (e->model && e->motion) {
    if (e->textures) kpSetTextureList(e->textures);
    if (e->overlayMotion)
      zbDrawMotionOverlay(e->model, e->motion, e->frame, e->overlayMotion, e->overlayFrame, kZbDrawTiny);
    else
      zbDrawMotion(e->model, e->motion, e->frame, kZbDrawTiny);
  }
  if (e->effectModel && e->effectMotion) {
    if (e->effectTextures) kpSetTextureList(e->effectTextures);
    zbDrawMotion(e->effectModel, e->effectMotion, e->effectFrame, kZbDrawEasy);
  }
  kpSet3DControl(before);
  return true;
}
