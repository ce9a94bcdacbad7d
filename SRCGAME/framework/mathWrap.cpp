/*
 * Thin forwards to the graphics library, with null standing for the current matrix.
 */
#include "SRCGAME/framework/mathWrap.h"

#include "KAPPO/kpMatrix.h"

void unitMatrix() { kpUnitMatrix(nullptr); }

void translateMatrixVec(const Point3* t) { kpTranslateV(t); }

float mathSqrt(float x) { return kpSqrt(x); }
