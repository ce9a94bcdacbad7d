// Cameras attached to objects: a view placed at a node of a model, or posed by a camera motion, in the
// space of an optional translation and rotation of the object, optionally aimed at a target point.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpMotion.h"
#include "KAPPO/kpView.h"

enum : s32 {
  kCameraAttachNode = 1,    // the view of a node, through the object's transform
  kCameraAttachMotion = 2,  // a camera motion, through the object's transform
  // any other kind: the base view as it stands
};

enum : u8 {
  kCameraAttachTranslate = 0x02,
  kCameraAttachRotateX = 0x04,
  kCameraAttachRotateY = 0x08,
  kCameraAttachRotateZ = 0x10,
  kCameraAttachAim = 0x20,   // the direction is the unit vector from the position to the target
  kCameraAttachLoop = 0x40,  // the motion's frame wraps at its end instead of holding
};

// A camera motion with the view it starts from. The MotionRecord's key table is a ZbCameraKeys block
// (four lists, then four counts).
struct CameraMotionPair {
  const ViewRecord* view;
  const MotionRecord* motion;
};

// A camera's attachment settings; the pointer is read by the kind.
struct CameraAttach {
  s32 kind;
  u8 flags;
  u8 reserved[3];
  union {
    const ViewRecord* nodeView;          // kind 1
    const CameraMotionPair* motionPair;  // kind 2
  };
};

static_assert(sizeof(CameraMotionPair) == 8 && offsetof(CameraMotionPair, motion) == 4);
static_assert(sizeof(CameraAttach) == 12 && offsetof(CameraAttach, flags) == 4 &&
              offsetof(CameraAttach, nodeView) == 8);

// out := the attached view. The object's transform is built on an identity level: translation (flag
// 0x02), then rotations about X (0x04), Z (0x10) and Y (0x08) in that order; translation and angles may
// be null. Kind 2 poses the pair's own view at *frame and then advances *frame by 1: at the motion's
// frame count n it wraps to *frame - n with flag 0x40, else holds at n - 1. The matrix stack is left as
// it was. Nothing happens without an out view.
void cameraCalcAttachedView(ViewRecord* out, const ViewRecord* base, const CameraAttach* attach,
                            const Point3* translation, const s32* angles, const Point3* target, float* frame);
