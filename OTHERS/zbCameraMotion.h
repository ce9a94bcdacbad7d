// Scripted camera motions: key lists for a camera's position, the point it looks at, its roll and its
// perspective angle, posed at a fractional frame into a view placed through the current matrix, so that
// a camera motion can ride on a moving object.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpMotion.h"
#include "KAPPO/kpView.h"

// Position and target keys are {frame, x, y, z} (MotionKeyPoint), roll and angle keys {frame, value}
// (MotionKeyScalar), each list in ascending frame order. A null list, or one of count 0, drives nothing.
struct ZbCameraKeys {
  const MotionKeyPoint* position;
  const MotionKeyPoint* target;
  const MotionKeyScalar* roll;
  const MotionKeyScalar* angle;
  u32 positionCount;
  u32 targetCount;
  u32 rollCount;
  u32 angleCount;
};

struct ZbCameraMotion {
  const ZbCameraKeys* keys;
  u32 frameCount;  // read by the callers that step the frame
};

static_assert(sizeof(ZbCameraKeys) == 32 && offsetof(ZbCameraKeys, positionCount) == 16 &&
              offsetof(ZbCameraKeys, angleCount) == 28);
static_assert(sizeof(ZbCameraMotion) == 8 && offsetof(ZbCameraMotion, frameCount) == 4);
// A graphics-library MotionRecord begins as a ZbCameraMotion does, so a camera MotionRecord of four key
// lists is read as one.
static_assert(offsetof(MotionRecord, keyTable) == offsetof(ZbCameraMotion, keys) &&
              offsetof(MotionRecord, frameCount) == offsetof(ZbCameraMotion, frameCount));

// out := base, then the fields the motion's lists drive, posed at frame f. A list's frames count from
// its first key, consecutive keys one frame apart; a frame before the first key takes the first key,
// one past the last takes the last. Position and target go through the current matrix; with a target
// the direction is the unit vector from the (posed or base) position to it. Roll and angle take the
// shorter way round. base and out may be the same view.
void zbCalcCameraMotion(const ViewRecord* base, const ZbCameraMotion* motion, float f, ViewRecord* out);
