// The game's short routines over the graphics library's matrix stack and math: each works on the
// current matrix where the library routine takes one.
#pragma once

#include "KAPPO/kpTypes.h"

// The current matrix becomes the identity.
void unitMatrix();
// The current matrix is translated by the point.
void translateMatrixVec(const Point3* t);
// sqrt(x), and -sqrt(-x) for negative x.
float mathSqrt(float x);
