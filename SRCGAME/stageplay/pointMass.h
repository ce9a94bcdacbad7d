// Point masses: springy motion for screen and stage objects. A mass sums the forces of a frame and is
// integrated once a frame at the game's 30 frames a second; damping, when wanted, is the caller's.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"

struct PointMass {
  Vector3 force;        // the forces added this frame
  Vector3 secondForce;  // cleared with the force at each integration, never read by it
  Vector3 velocity;     // units a frame
  Point3 position;
};
static_assert(sizeof(PointMass) == 48);
static_assert(offsetof(PointMass, force) == 0 && offsetof(PointMass, secondForce) == 12 &&
              offsetof(PointMass, velocity) == 24 && offsetof(PointMass, position) == 36);

// Clears all twelve values and answers 1; 0 for a null mass.
s32 pointMassClear(PointMass* mass);
void pointMassSetPosition(PointMass* mass, const Point3* point);
void pointMassSetVelocity(PointMass* mass, const Vector3* vector);
void pointMassAddForce(PointMass* mass, const Vector3* vector);
// out = (target - position) x k: a pull toward the target that grows with the distance.
void pointMassSpringForce(Vector3* out, const Point3* target, const PointMass* mass, float k);
// velocity += force / 30; position += velocity; both forces cleared.
void pointMassIntegrate(PointMass* mass);
