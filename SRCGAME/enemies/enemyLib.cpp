/*
 * Gives the enemy code its shared helpers for angles, knock-back, visibility, fading and the
 * drawing of carried models and graffiti markers. Angles are 16-bit turns, 0x10000 to the full
 * circle, and enemyLibTurnToVector is the base for the yaw between two points and for carried
 * models. The fade functions return 0 when there is nothing to draw; otherwise they have already
 * set the render state, so the caller draws straight afterwards. Functions that pass a null matrix
 * work on the current one, which the caller must have set up.
 */
#include "SRCGAME/enemies/enemyLib.h"

#include <cmath>

#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpView.h"
#include "OTHERS/asmfuncs.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaSpray.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/sprayTarget.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/stages/stageState.h"

namespace {

constexpr u32 k3dOpaque = 0xC02;
constexpr u32 k3dFading = 0xC22;
constexpr u32 kOverrideValue = 0x800;

// Folds an angle into -0x8000 to 0x7FFF: 0x9000 becomes -0x7000.
s16 Wrap16(s32 a) { return static_cast<s16>(static_cast<u16>(static_cast<u32>(a))); }

void Opaque() {
  kpSet3DControl(k3dOpaque);
  kpSetMaterialOverride(0xFFFFFFFFu, kOverrideValue);
}

void Fading(float alpha) {
  kpSet3DControl(k3dFading);
  const float argb[4] = {alpha, 0.0f, 0.0f, 0.0f};
  kpSetConstantMaterial(argb);
  kpSetMaterialOverride(0xFFFFFFFFu, kOverrideValue);
}

}  // namespace

void enemyLibTurnToVector(s32* angles, const Vector3* vector, s32 step) {
  // A nearly vertical vector has no usable yaw, so all three angles keep the caller's values, roll
  // included.
  if (std::fabs(vector->x) < 0.1f && std::fabs(vector->z) < 0.1f) return;
  const s32 yaw = calcAngle2D(vector->x, vector->z);
  // Turned by -yaw about Y the vector lies in the y-z plane: its z is the horizontal length.
  const float s = kpSin(yaw), c = kpCos(yaw);
  const float z = vector->x * s + vector->z * c;
  const s32 pitch = calcAngle2D(vector->y, std::fabs(z));
  // From half a turn up, the step covers any difference, so the angles are set directly. For the
  // vector (0, 5, 5) that gives yaw 0 and pitch 0x2000.
  if (step >= 0x8000) {
    angles[0] = pitch;
    angles[1] = yaw;
  } else {
    angles[0] = zbAngleApproach(angles[0], pitch, step);
    angles[1] = zbAngleApproach(angles[1], yaw, step);
  }
  angles[2] = 0;
}

void enemyLibAngleFromVector(s32* angles, const Vector3* normal) {
  // A normal lying along the x axis gives no angle about X, so nothing is written. Otherwise only
  // angles[0] and angles[2] change and the caller's yaw is kept. A normal of (0, 1, 0) gives 0 for
  // both.
  if (std::fabs(normal->y) < 0.1f && std::fabs(normal->z) < 0.1f) return;
  const s32 x = calcAngle2D(-normal->z, normal->y);
  // Turned by that angle about X the normal lies in the x-y plane.
  const float s = kpSin(x), c = kpCos(x);
  const float y = normal->y * c - normal->z * s;
  angles[0] = x;
  angles[2] = -calcAngle2D(normal->x, y);
}

// The signed way from a to b, the short way round: from 0xF000 to 0x1000 it is 0x2000. Exactly
// half a turn gives -0x8000.
s32 enemyLibAngleDiff(s32 a, s32 b) { return Wrap16(static_cast<s32>(static_cast<u32>(b) - static_cast<u32>(a))); }

void enemyLibYawBetween(const Point3* from, const Point3* to, s32* yaw) {
  s32 angles[3] = {0, *yaw, 0};
  // The vector runs from "to" towards "from", so a model whose front is -z ends up facing "to". If
  // the points lie above one another, the yaw passed in is kept.
  const Vector3 v{from->x - to->x, from->y - to->y, from->z - to->z};
  enemyLibTurnToVector(angles, &v, 0x8000);
  *yaw = angles[1];
}

void enemyLibSlideYaw(const Vector3* normal, s32* angles, s32 side) {
  const s32 m = side == 1 ? 0x4000 : -0x4000;
  const bool noFacing = kpCos(angles[0]) == 0.0f;
  const bool noNormal = normal->x == 0.0f && normal->z == 0.0f;
  // With no usable facing or no horizontal normal, the yaw just takes a quarter turn to the given
  // side.
  if (noFacing || noNormal) {
    angles[1] += m;
    return;
  }
  const s32 n = calcAngle2D(normal->x, normal->z);
  // The result runs along the wall, on the side the yaw already leans to. With side 1 and n at 0,
  // a yaw of 0x1000 gives 0x4000 and one of -0x1000 gives -0x4000.
  angles[1] = Wrap16(angles[1] - n) < 0 ? n - m : n + m;
}

Vector3* enemyLibKnockVector(Vector3* out, const ContactDetail* d, float weight) {
  const float dx = d->centre.x - d->otherCentre.x, dz = d->centre.z - d->otherCentre.z;
  // Centres exactly above one another give no direction to push in, and the division below would
  // be by zero. The vector then undoes the last movement, height included.
  if (dx == 0.0f && dz == 0.0f) {
    *out = {d->previousCentre.x - d->centre.x, d->previousCentre.y - d->centre.y, d->previousCentre.z - d->centre.z};
    return out;
  }
  const float length = std::sqrt(dx * dx + dz * dz);
  // The weight mixes the two speeds: with weight 0.25, otherSpeed 2 and speed 6, s is 3. The
  // object's own movement since the last centre is added before the sum is scaled by 0.7.
  const float s = (1.0f - weight) * d->otherSpeed + weight * d->speed;
  out->x = 0.7f * (dx / length * s + d->centre.x - d->previousCentre.x);
  out->y = 0.0f;
  out->z = 0.7f * (dz / length * s + d->centre.z - d->previousCentre.z);
  return out;
}

float enemyLibViewDistance(const Point3* point, float limit) {
  const ViewRecord* view = stageDisplayView();
  const Vector3 v{point->x - view->position.x, point->y - view->position.y, point->z - view->position.z};
  const float d = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // Callers must tell 0 (at the camera) from -1 (not in view). The early return also avoids
  // dividing by a zero distance.
  if (d == 0.0f) return 0.0f;
  if (d > limit) return -1.0f;
  const Vector3& dir = view->direction;
  const float dot = dir.x * v.x + dir.y * v.y + dir.z * v.z;
  if (dot < 0.0f) return -1.0f;
  const float dirLength = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
  if (dirLength == 0.0f) return -1.0f;
  const s32 angle = calcAcosAngle(dot / (dirLength * d));
  // Close to the camera the cone widens so that a body half in view is not dropped.
  const float f = d >= 100.0f ? 1.1f : (1.0f - d * 0.01f) * 0.5f + 1.1f;
  // The angle from the view axis is doubled because view->angle spans the whole cone. The cone's
  // factor falls from 1.6 at the camera through 1.35 at 50 to 1.1 at 100 and beyond.
  return static_cast<float>(angle * 2) <= static_cast<float>(view->angle) * f ? d : -1.0f;
}

s32 enemyLibDepthFade(const SphereRecord* object, float near, float far) {
  float depth = 0.0f;
  if (!viewTestFront(&object->centre, object->radius, far, &depth) || depth > far) return 0;
  // An empty fade band (near equal to far) leaves the object opaque.
  if (depth < near || far - near <= 0.0f) {
    Opaque();
    return 1;
  }
  // The value passed runs from 0 at near down to -1 at far: with 100 and 200, a depth of 150 gives
  // -0.5.
  Fading((near - depth) / (far - near));
  return 3;
}

s32 enemyLibDepthFadeRadius(const SphereRecord* sphere, float near, float far, float limit) {
  float depth = 0.0f;
  if (!viewTestSphere(&sphere->centre, sphere->radius, limit, &depth)) return 0;
  // The fade runs from twice far to twice limit: with far 100 and limit 200, a depth of 300 gives
  // -0.5. Below the band the object is opaque, and the result only tells whether it is nearer than
  // near (1) or not (2).
  const float band = 2.0f * limit - 2.0f * far;
  if (depth < 2.0f * far || band <= 0.0f) {
    Opaque();
    return depth < near ? 1 : 2;
  }
  Fading((2.0f * far - depth) / band);
  return 3;
}

s32 enemyLibCheckPlayerState() {
  const auto* player = reinterpret_cast<const CharaRecord*>(taskGet(kTaskIdPlayer));
  if (!player) return 0;
  // Modes 3, 4, 7, 8, 10 and 11 give 0, as does a missing player.
  const s32 m = player->modeNumber;
  // In mode 2 (the jump) only while rising.
  return m < 2 || m > 11 || m == 5 || m == 6 || m == 9 || (m == 2 && player->jumpPhase == 0) ? 1 : 0;
}

s32 enemyLibIsWallKind(s32 kind) { return kind == 1 || kind == 4 || kind == 18 || kind == 29 ? 1 : 0; }

void enemyLibUpdateCollisionPos(CollisionModel* model) {
  if (!model || !model->nodes || model->nodeCount <= 0 || !model->definition) return;
  CollisionModelNode& node = model->nodes[0];
  // The old centre must be saved before it is overwritten, since the difference between the two is
  // the movement. Only the first node is updated.
  node.previousCentre = node.centre;
  kpCalcPoint(nullptr, &model->definition->centre, &node.centre);
}

s32 enemyLibTargetPainted(const SprayTarget* target) {
  return target && (target->progress != 0 || target->layersDone != 0) ? 1 : 0;
}

s32 enemyLibDrawPaintEffect(const SprayTarget* target, float* frame) {
  if (!target) return 0;
  // A finished target needs no marker, so nothing is drawn and the frame stands still. An item
  // count of 0 never counts as finished.
  if (target->itemCount > 0 && target->layersDone >= target->itemCount) return 1;
  auto* model = static_cast<ObjectNode*>(charaStageModel(kStageMarkers, 0, kStageItemModel));
  const auto* motion = static_cast<const ZbMotion*>(charaStageModel(kStageMarkers, 0, kStageItemMotion));
  if (model && motion) {
    const float* scale = target->source ? target->source->scale : nullptr;
    ScopedMatrix level;
    kpTranslate(nullptr, target->reference.x, target->reference.y, target->reference.z);
    kpClearRotation(nullptr);
    kpScale(nullptr, scale ? scale[0] : 1.0f, scale ? -scale[1] : -1.0f, scale ? -scale[2] : -1.0f);
    zbDrawMotion(model, motion, *frame, 0);
    *frame += 1.0f;
    // The frame advances with each call and starts again at 0, so one call per displayed frame
    // keeps the speed right.
    if (motion->frameCount > 0 && *frame >= static_cast<float>(motion->frameCount)) *frame = 0.0f;
  }
  return enemyLibTargetPainted(target);
}

void enemyLibDrawCarried(ObjectNode* model, const ZbMotion* motion, float frame, const Point3* points) {
  if (!model || !motion || !points) return;
  s32 angles[3] = {0, 0, 0};
  const Vector3 v{points[0].x - points[1].x, points[0].y - points[1].y, points[0].z - points[1].z};
  // If the two points lie almost above one another, the angles stay 0 and the model is drawn
  // without yaw or pitch.
  enemyLibTurnToVector(angles, &v, 0x8000);
  ScopedMatrix level;
  kpTranslate(nullptr, points[0].x, points[0].y, points[0].z);
  // The model's z axis is laid along the vector, so its front (-z) faces the second point; an X turn
  // raises -z, so the pitch of the vector enters negated.
  kpRotateY(nullptr, angles[1]);
  kpRotateX(nullptr, -angles[0]);
  kpRotateZ(nullptr, 0x8000);
  kpSet3DControl(0);
  zbDrawMotion(model, motion, frame, 1);
}
