#include "SRCGAME/enemies/enemyVehicle.h"

#include <cmath>

#include "KAPPO/kpMatrix.h"
#include "OTHERS/asmfuncs.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/enemies/enemyLib.h"

float enemyVehicleBrake(EnemyPathBrain* brain, float step) {
  EnemyRecord* r = brain->record;
  r->speed -= step;
  if (r->speed <= 0.0f) {
    r->speed = 0.0f;
    brain->haltHook = nullptr;
  }
  return r->speed;
}

VehicleContact enemyVehicleContact(const ContactDetail* d, s32 yaw) {
  VehicleContact c{};
  const float nx = d->centre.x - d->otherCentre.x, nz = d->centre.z - d->otherCentre.z;
  const float n = std::sqrt(nx * nx + nz * nz);
  if (n > 0.0f) c.normal = {nx / n, 0.0f, nz / n};
  const float sx = d->direction.x, sz = d->direction.z;
  const float s = std::sqrt(sx * sx + sz * sz);
  if (d->speed > 0.0f && s > 0.0f) {
    c.segment = {sx / s, 0.0f, sz / s};
  } else {
    const s32 angles[3] = {0, yaw, 0};
    asmEnemyLibCalcVector(angles, &c.segment);
    c.segment.y = 0.0f;
  }
  return c;
}

s32 enemyVehicleAngleBetween(const Vector3& a, const Vector3& b) {
  const float la = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
  const float lb = std::sqrt(b.x * b.x + b.y * b.y + b.z * b.z);
  if (la <= 0.0f || lb <= 0.0f) return 0;
  return calcAcosAngle((a.x * b.x + a.y * b.y + a.z * b.z) / (la * lb));
}

s32 enemyVehicleRollOf(const Vector3& line, s32 pitch, s32 yaw) {
  Matrix44 m;
  kpUnitMatrix(&m);
  kpRotateX(&m, pitch);
  kpRotateY(&m, -yaw);
  const Point3 in{line.x, line.y, line.z};
  Point3 out;
  kpCalcPoint(&m, &in, &out);
  // The line runs from +x to -x in the body's frame: level is 0, its -x end higher a positive roll.
  return calcAngle2D(out.y, -out.x);
}

s32 enemyVehiclePitchToward(const Vector3& v, s32 pitch, s32 yaw) {
  s32 a[3] = {pitch, yaw, 0};
  enemyLibTurnToVector(a, &v, 0x8000);
  return a[0];
}

const ContactRecord* enemyVehicleGroundContact(const ContactRecord* list, TaskId owner) {
  for (const ContactRecord* c = list; c; c = c->next)
    if (c->type == kContactSegment && c->detail && c->otherOwner != owner) return c;
  return nullptr;
}

void enemyVehicleCoast(EnemyPathBrain* brain, const VehicleParams& defaults) {
  EnemyRecord* r = brain->record;
  const VehicleParams& p = brain->params ? *brain->params : defaults;
  if (r->flags & kVehicleBlocked) {
    r->angles[1] = static_cast<s16>(r->angles[1] + 0x8000);
    r->speed *= 0.5f;
  }
  Vector3 heading;
  const s32 yaw[3] = {0, r->angles[1], 0};
  asmEnemyLibCalcVector(yaw, &heading);
  const float s = (r->flags & kVehicleAirborne) ? r->speed : r->speed * p.groundFactor;
  brain->leadPoint = {r->position.x + heading.x * s, r->position.y + r->fallSpeed, r->position.z + heading.z * s};
}

void enemyVehicleGroundProbe(EnemyPathBrain* brain, CollisionSegment* probe, ContactRecord** contacts, TaskId owner) {
  constexpr s32 kSegmentKind = 3;
  const EnemyRecord* r = brain->record;
  if (!((r->flags & kVehicleAirborne) || r->speed != 0.0f || r->fallSpeed != 0.0f)) {
    *contacts = nullptr;
    return;
  }
  Point3 start{r->position.x, r->position.y + 3.0f, r->position.z};
  Point3 end{brain->leadPoint.x, brain->leadPoint.y - 1.0f, brain->leadPoint.z};
  if (r->flags & kVehicleBlocked) {
    const Vector3& n = brain->displacement;
    start = {brain->leadPoint.x + 3.0f * n.x, brain->leadPoint.y + 3.0f * n.y, brain->leadPoint.z + 3.0f * n.z};
    end = {brain->leadPoint.x - n.x, brain->leadPoint.y - n.y, brain->leadPoint.z - n.z};
  }
  if (probe) collisionEntrySegment(probe, &start, &end, contacts, owner, kSegmentKind);
}
