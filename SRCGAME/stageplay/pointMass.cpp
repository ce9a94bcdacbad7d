/*
 * Moves a point by forces: callers set a start, add forces during the frame and integrate once,
 * which uses up the forces but keeps the velocity.
 */
#include "SRCGAME/stageplay/pointMass.h"

namespace {
constexpr float kFrameTime = 0.033333335f;
constexpr Vector3 kZero{0.0f, 0.0f, 0.0f};
}  // namespace

s32 pointMassClear(PointMass* mass) {
  if (!mass) return 0;
  *mass = PointMass{kZero, kZero, kZero, kZero};
  return 1;
}

void pointMassSetPosition(PointMass* mass, const Point3* point) { mass->position = *point; }

void pointMassSetVelocity(PointMass* mass, const Vector3* vector) { mass->velocity = *vector; }

void pointMassAddForce(PointMass* mass, const Vector3* vector) {
  mass->force.x += vector->x;
  mass->force.y += vector->y;
  mass->force.z += vector->z;
}

void pointMassSpringForce(Vector3* out, const Point3* target, const PointMass* mass, float k) {
  out->x = (target->x - mass->position.x) * k;
  out->y = (target->y - mass->position.y) * k;
  out->z = (target->z - mass->position.z) * k;
}

// Velocity changes before position, so a force already moves the mass in its own frame: from rest,
// a force of 30 gives velocity 1 and moves it by 1.
void pointMassIntegrate(PointMass* mass) {
  mass->velocity.x += mass->force.x * kFrameTime;
  mass->velocity.y += mass->force.y * kFrameTime;
  mass->velocity.z += mass->force.z * kFrameTime;
  mass->position.x += mass->velocity.x;
  mass->position.y += mass->velocity.y;
  mass->position.z += mass->velocity.z;
  mass->force = kZero;
  mass->secondForce = kZero;
}
