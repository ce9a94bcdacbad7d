// The game's camera views and how one becomes the base of the matrix stack: a view record (position,
// direction, roll, perspective angle, near and far) turns into a world-to-view matrix with X and Y
// flipped, and sets the projection distance from its angle; a camera record keeps a matrix of its own.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"

struct ViewRecord {
  Point3 position;
  Vector3 direction;  // need not be of unit length
  s32 roll;           // 16-bit angle units
  s32 angle;          // full horizontal perspective angle, 16-bit units
  float near;         // negative
  float far;          // negative
  Vector3 side;       // kept up to date only by kpLookAtView and kpRollView
  Vector3 up;
};
static_assert(sizeof(ViewRecord) == 64 && offsetof(ViewRecord, roll) == 24 && offsetof(ViewRecord, side) == 40);

struct CameraRecord {
  Matrix44 matrix;
  Point3 position;
  Vector3 direction;
  s32 roll;
  s32 words[7];  // set by kpInitCamera, never read by the library
};
static_assert(sizeof(CameraRecord) == 120 && offsetof(CameraRecord, position) == 64 &&
              offsetof(CameraRecord, roll) == 88 && offsetof(CameraRecord, words) == 92);

// Pitch and yaw (16-bit units) that turn (0, 0, 1) toward the direction. A vertical or zero direction has
// no yaw (0); a zero direction has no pitch either.
void kpAnglesFromDirection(const Vector3* direction, s32* pitch, s32* yaw);

// Position 0, direction (0, 0, -1), roll 0, angle 0x2AAA, near -1, far -60000, side (1, 0, 0), up (0, 1, 0).
ViewRecord* kpInitView(ViewRecord* view);
// Makes the view current: the base of the matrix stack, the projection distance, near and far.
void kpSetView(const ViewRecord* view);
// As kpSetView, with the distance from the screen width without the wide factor.
void kpSetViewUnscaled(const ViewRecord* view);
// Each clamped to [-65535, -1].
void kpSetViewNearFar(ViewRecord* view, float near, float far);
void kpSetViewAngle(ViewRecord* view, s32 angle);
// Points the view at the target and brings its side and up vectors up to date.
void kpLookAtView(ViewRecord* view, float x, float y, float z);
// Adds to the roll and turns side and up about the direction.
void kpRollView(ViewRecord* view, s32 angle);
void kpMoveView(ViewRecord* view, float dx, float dy, float dz);
// The library's view matrix (built by kpSetView; kpLookAtView and kpRollView leave scratch in it).
const Matrix44* kpViewMatrix();

void kpInitCamera(CameraRecord* camera);
// Builds the camera's matrix, makes it current and the base of the stack; returns the base.
Matrix44* kpSetCamera(CameraRecord* camera);
// The stack reset to the current camera's matrix with X and Y flipped; returns the base.
Matrix44* kpSetCameraMatrix();
CameraRecord* kpCurrentCamera();
