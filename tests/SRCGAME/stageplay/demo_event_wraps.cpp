/*
 * Stands in for the voice, music, camera and model draw functions at link time, so a test can see
 * what an event asks for. Each wrapper checks one shared record: while it is inactive the call
 * goes to the real function, and while it is active the call is logged. Voice and music requests,
 * draws and camera frames go to separate lists, so order is kept within a list but not between
 * them.
 */
#include "demo_event_wraps.h"

#include "KAPPO/kpRender.h"
#include "KAPPO/kpTex.h"

// Must stay at global scope: the mangled symbols below spell these names without a namespace.
struct ObjectNode;
struct MotionRecord;
struct ViewRecord;

namespace demotest {

// One function-local instance, built on first use, so what is logged stays until something clears
// it.
Recorded& recorded() {
  static Recorded r;
  return r;
}

namespace {

bool Active() { return recorded().active; }
void Call(const std::string& text) { recorded().calls.push_back(text); }
// Keeps the tree only as an address to compare; the control word and texture list are read now,
// before later calls change them.
void Drawn(const char* drawer, const void* tree, float frame) {
  recorded().draws.push_back({drawer, tree, frame, kpGet3DControl(), kpGetTextureList()});
}

}  // namespace
}  // namespace demotest

using demotest::Active;
using demotest::Call;
using demotest::Drawn;

extern "C" {
// The symbol carries the mangled signature: in _Z12voiceDjStarti, 12 is the name's length and i
// the int parameter. A changed signature needs new names here.
void __real__Z12voiceDjStarti(s32 n);
void __wrap__Z12voiceDjStarti(s32 n) {
  if (!Active()) return __real__Z12voiceDjStarti(n);
  Call("voiceStart " + std::to_string(n));
}
s32 __real__Z13voiceDjIsDonev();
s32 __wrap__Z13voiceDjIsDonev() {
  if (!Active()) return __real__Z13voiceDjIsDonev();
  return demotest::recorded().voiceDone;
}
void __real__Z13voiceDjFinishv();
void __wrap__Z13voiceDjFinishv() {
  if (!Active()) return __real__Z13voiceDjFinishv();
  Call("voiceFinish");
}
void __real__Z21musicResumeAfterEventv();
void __wrap__Z21musicResumeAfterEventv() {
  if (!Active()) return __real__Z21musicResumeAfterEventv();
  Call("musicResume");
}
void __real__Z16kpCameraMotionExPK10ViewRecordPK12MotionRecordf(const ViewRecord* v, const MotionRecord* m, float f);
void __wrap__Z16kpCameraMotionExPK10ViewRecordPK12MotionRecordf(const ViewRecord* v, const MotionRecord* m, float f) {
  // Unlike the other wrappers, this one also calls the real function while recording, so the
  // camera is still posed.
  if (Active()) demotest::recorded().cameraFrames.push_back(f);
  __real__Z16kpCameraMotionExPK10ViewRecordPK12MotionRecordf(v, m, f);
}
s32 __real__Z19kpCnkEasyDrawMotionP10ObjectNodePK12MotionRecordf(ObjectNode* n, const MotionRecord* m, float f);
s32 __wrap__Z19kpCnkEasyDrawMotionP10ObjectNodePK12MotionRecordf(ObjectNode* n, const MotionRecord* m, float f) {
  if (!Active()) return __real__Z19kpCnkEasyDrawMotionP10ObjectNodePK12MotionRecordf(n, m, f);
  Drawn("easyMotion", n, f);
  // The result is always 1 while recording, whatever the node or frame.
  return 1;
}
void __real__Z15zbCnkDrawMotionP10ObjectNodePK12MotionRecordf(ObjectNode* n, const MotionRecord* m, float f);
void __wrap__Z15zbCnkDrawMotionP10ObjectNodePK12MotionRecordf(ObjectNode* n, const MotionRecord* m, float f) {
  if (!Active()) return __real__Z15zbCnkDrawMotionP10ObjectNodePK12MotionRecordf(n, m, f);
  Drawn("tinyMotion", n, f);
}
void __real__Z21zbCnkShadowDrawMotionP10ObjectNodePK12MotionRecordf(ObjectNode* n, const MotionRecord* m, float f);
void __wrap__Z21zbCnkShadowDrawMotionP10ObjectNodePK12MotionRecordf(ObjectNode* n, const MotionRecord* m, float f) {
  if (!Active()) return __real__Z21zbCnkShadowDrawMotionP10ObjectNodePK12MotionRecordf(n, m, f);
  Drawn("shadowMotion", n, f);
}
void __real__Z21zbCnkShadowDrawObjectP10ObjectNode(ObjectNode* n);
void __wrap__Z21zbCnkShadowDrawObjectP10ObjectNode(ObjectNode* n) {
  if (!Active()) return __real__Z21zbCnkShadowDrawObjectP10ObjectNode(n);
  // Object draws take no frame, so 0 is stored; the drawer name tells them from a motion drawn at
  // frame 0.
  Drawn("shadowObject", n, 0.0f);
}
void __real__Z21kpCnkSimpleDrawMotionP10ObjectNodePK12MotionRecordf(ObjectNode* n, const MotionRecord* m, float f);
void __wrap__Z21kpCnkSimpleDrawMotionP10ObjectNodePK12MotionRecordf(ObjectNode* n, const MotionRecord* m, float f) {
  if (!Active()) return __real__Z21kpCnkSimpleDrawMotionP10ObjectNodePK12MotionRecordf(n, m, f);
  Drawn("simpleMotion", n, f);
}
void __real__Z21kpCnkSimpleDrawObjectP10ObjectNode(ObjectNode* n);
void __wrap__Z21kpCnkSimpleDrawObjectP10ObjectNode(ObjectNode* n) {
  if (!Active()) return __real__Z21kpCnkSimpleDrawObjectP10ObjectNode(n);
  Drawn("simpleObject", n, 0.0f);
}
}
