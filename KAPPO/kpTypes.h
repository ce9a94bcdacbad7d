// Value types shared by the graphics library and everything drawn or tested through it: the 4x4 matrix,
// points and directions, and the shapes of the geometry and collision tests.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"

// 16 floats row by row. Points are row vectors multiplied from the left: rows 0 to 2 are the images of
// the X, Y and Z axes, m[12..14] the translation. The fourth column is carried but never divided by.
struct Matrix44 {
  float m[16];
};

// A position. Directions share the layout, so arrays of either are packed x, y, z one after another and
// the library passes one where the other is named.
struct Point3 {
  float x, y, z;
};
// A direction.
using Vector3 = Point3;

// A point of the 2D area and containment tests.
struct Point2 {
  float x, y;
};

// A line through a point; the direction may have any length.
struct LineRecord {
  Point3 point;
  Vector3 direction;
};

// A plane through a point; the normal may have any length.
struct PlaneRecord {
  Point3 point;
  Vector3 normal;
};

struct SphereRecord {
  Point3 centre;
  float radius;
};

// A segment from end a to end b swept by a sphere of the radius.
struct CapsuleRecord {
  Point3 a;
  Point3 b;
  float radius;
};

// Eight corners: 0 to 3 follow one face in order, 4 to 7 the opposite face with corner 4 opposite corner 0,
// 5 opposite 1, 6 opposite 2 and 7 opposite 3.
struct BoxCorners {
  Point3 corner[8];
};

// These records lie in loaded data (collision shapes, node matrices): their layout is fixed.
static_assert(sizeof(Matrix44) == 64);
static_assert(sizeof(Point3) == 12);
static_assert(sizeof(Point2) == 8);
static_assert(sizeof(LineRecord) == 24 && offsetof(LineRecord, direction) == 12);
static_assert(sizeof(PlaneRecord) == 24 && offsetof(PlaneRecord, normal) == 12);
static_assert(sizeof(SphereRecord) == 16 && offsetof(SphereRecord, radius) == 12);
static_assert(sizeof(CapsuleRecord) == 28 && offsetof(CapsuleRecord, b) == 12 && offsetof(CapsuleRecord, radius) == 24);
static_assert(sizeof(BoxCorners) == 96);
