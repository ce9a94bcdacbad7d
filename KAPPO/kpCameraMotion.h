// Camera motions: a MotionRecord whose one block of key lists poses a copy of a ViewRecord (position,
// target or direction, roll, perspective angle), which then becomes the current view.
#pragma once

#include "HOST/base/types.h"
#include "KAPPO/kpMotion.h"
#include "KAPPO/kpView.h"

// Camera channel flags, in the order in which they take key lists. Flags marked "taken" own a list
// that is not read; 0x800 and 0x1000 share one.
enum : u16 {
  kCameraPosition = 0x01,   // MotionKeyPoint: the position
  kCameraTaken02 = 0x02,    // taken
  kCameraTaken04 = 0x04,    // taken
  kCameraDirection = 0x08,  // MotionKeyPoint: look at position + the vector (only without kCameraTarget)
  kCameraTarget = 0x40,     // MotionKeyPoint: look at the point
  kCameraRoll = 0x80,       // MotionKeyScalar: the roll from 0
  kCameraAngle = 0x100,     // MotionKeyScalar: the perspective angle
  kCameraTaken200 = 0x200,
  kCameraTaken400 = 0x400,
  kCameraTaken800 = 0x800,
  kCameraTaken1000 = 0x1000,
};

using CameraPointReader = void (*)(const MotionKeyPoint* keys, u32 count, float f, Point3* out);

// The one working state of camera motions.
struct CameraMotionState {
  ViewRecord view;   // the posed copy, made current at the end
  const u32* lists;  // the block: n list pointers, then n counts
  s32 index;         // next list of the block
  float frame;
  u32 frameCount;
  s32 kind;  // n
  u16 flags;
  CameraPointReader position;  // linear, or Catmull-Rom when the kind word's bits 6-7 are set
};

// Poses a copy of view at frame f and makes it current with kpSetView; view itself is never written.
// Nothing happens for a null motion, f at or past the frame count, a kind other than 1 to 4, or more
// channels than the block has lists.
void kpCameraMotionEx(const ViewRecord* view, const MotionRecord* motion, float f);

const CameraMotionState& kpCameraMotionState();
