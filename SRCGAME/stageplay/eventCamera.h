// The event camera, task 2: the camera of cut-scenes. In event-camera mode the display pass calls it in
// place of the main camera. It holds one view and changes it by requests applied at its next exec: parts
// of the view, a whole view, a keyframe path over a base view (once, or back and forth), and a per-frame
// rotation and translation. The path sampler and its continuity test also serve the demo events.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpMotion.h"
#include "KAPPO/kpView.h"
#include "SRCGAME/framework/task.h"

// Channel flags of a camera path's MotionRecord.
enum EventCameraChannels : u16 {
  kCameraPathPosition = 0x0001,
  kCameraPathTarget = 0x0040,
  kCameraPathRoll = 0x0080,
  kCameraPathAngle = 0x0100,
};

// A camera path's key table; one key per frame (key i belongs to frame i, the stored frame is not read).
struct EventCameraPathKeys {
  MotionKeyPoint* position;
  MotionKeyPoint* target;
  MotionKeyScalar* roll;
  MotionKeyScalar* angle;
  u32 positionCount;
  u32 targetCount;
  u32 rollCount;
  u32 angleCount;
};
static_assert(sizeof(EventCameraPathKeys) == 32 && offsetof(EventCameraPathKeys, positionCount) == 16);

// EventCameraRequests: bits of EventCameraTask::requests, applied in the order 0x02, 0x04, 0x08, 0x01,
// 0x40, 0x10, 0x20.
enum EventCameraRequests : s32 {
  kCameraRequestPathOnce = 0x01,
  kCameraRequestPosition = 0x02,
  kCameraRequestDirection = 0x04,
  kCameraRequestView = 0x08,
  kCameraRequestTranslation = 0x10,
  kCameraRequestRotation = 0x20,
  kCameraRequestPathBackAndForth = 0x40,
};

enum EventCameraMode : s32 {
  kCameraModeNew = 0,
  kCameraModeHolding = 1,
  kCameraModePathOnce = 2,
  kCameraModePathBackAndForth = 3,
};

struct EventCameraTask {
  TaskRecord task;
  s32 mode;  // EventCameraMode
  const ViewRecord* baseView;
  const MotionRecord* path;
  float frame;
  ViewRecord view;
  Vector3 translation;
  s32 rotation[3];  // 16-bit angle units
  s32 requests;     // EventCameraRequests
  const ViewRecord* requestedBaseView;
  const MotionRecord* requestedPath;
  float requestedFrame;
  ViewRecord requestedView;
  Vector3 requestedTranslation;
  s32 requestedRotation[3];
  s32 requestedDirection;  // 0 forward
  s32 direction;           // 0 forward, 1 backward
};
static_assert(offsetof(EventCameraTask, view) == 124 && offsetof(EventCameraTask, requests) == 212 &&
              offsetof(EventCameraTask, requestedView) == 228 && sizeof(EventCameraTask) == 324);

// Task 2 under the event-script manager 2390 unless task 2 exists; the task (null when neither).
TaskRecord* eventCameraTaskCreate();
// Task 2 under the parent unless it exists; the task.
TaskRecord* eventCameraCreate(TaskRecord* parent);
// 1 and a copy of the current view, or 0 with the buffer untouched when task 2 does not exist.
s32 eventCameraGetMatrix(ViewRecord* view);
// Requests the whole view (copied).
void eventCameraSetMatrix(const ViewRecord* view);
// Request setters; each does nothing without task 2.
void eventCameraSetPosition(float x, float y, float z);
void eventCameraSetDirection(float x, float y, float z);
void eventCameraSetPath(const ViewRecord* baseView, const MotionRecord* path);
void eventCameraSetPathBackAndForth(const ViewRecord* baseView, const MotionRecord* path);
void eventCameraSetTranslation(float x, float y, float z);
// Degrees; each stored as int(degrees x 65536 x 0.0027777778).
void eventCameraSetRotation(float x, float y, float z);

// The keyframe sampler: the base view with the path's channels at frame x blended in. A path or key table
// that does not lie inside the image leaves the base view.
void eventCameraSample(ViewRecord* out, const ViewRecord* baseView, const MotionRecord* path, float frame);
// 1 when the path may be interpolated at the frame: no jump of more than 30 units (position or target) or
// 30 degrees (angle) between the keys either side of it.
s32 eventCameraPathContinuous(const ViewRecord* baseView, const MotionRecord* path, float frame);

// The light direction in view space the event camera computes every display, (1, 1, 1) until then.
const Vector3* eventLightVector();
// The event Tiny-mode light of the actors: the event light vector with the characters' intensity and
// colours.
void eventLightTinyApply();
// The stage light of the current section, as the event camera's display makes it current.
void eventLightStageApply();

void eventCameraInit(TaskRecord* task);
void eventCameraExec(TaskRecord* task);
void eventCameraDisplay(TaskRecord* task);
void eventCameraDestroy(TaskRecord* task);
