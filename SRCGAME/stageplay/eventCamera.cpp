#include "SRCGAME/stageplay/eventCamera.h"

// Not yet built: the event camera. No task 2 is made; the sampler leaves the base view.
namespace {
Vector3 eventLight = {1.0f, 1.0f, 1.0f};
}

TaskRecord* eventCameraTaskCreate() { return nullptr; }
TaskRecord* eventCameraCreate(TaskRecord*) { return nullptr; }
s32 eventCameraGetMatrix(ViewRecord*) { return 0; }
void eventCameraSetMatrix(const ViewRecord*) {}
void eventCameraSetPosition(float, float, float) {}
void eventCameraSetDirection(float, float, float) {}
void eventCameraSetPath(const ViewRecord*, const MotionRecord*) {}
void eventCameraSetPathBackAndForth(const ViewRecord*, const MotionRecord*) {}
void eventCameraSetTranslation(float, float, float) {}
void eventCameraSetRotation(float, float, float) {}
void eventCameraSample(ViewRecord* out, const ViewRecord* baseView, const MotionRecord*, float) {
  if (out && baseView) *out = *baseView;
}
s32 eventCameraPathContinuous(const ViewRecord*, const MotionRecord*, float) { return 1; }
const Vector3* eventLightVector() { return &eventLight; }
void eventLightTinyApply() {}
void eventLightStageApply() {}
void eventCameraInit(TaskRecord*) {}
void eventCameraExec(TaskRecord*) {}
void eventCameraDisplay(TaskRecord*) {}
void eventCameraDestroy(TaskRecord*) {}
