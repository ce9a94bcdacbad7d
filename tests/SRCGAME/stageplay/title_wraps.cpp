/*
 * Stands in, by link-time symbol wrapping, for the Start button queries, two music calls, a
 * sequence sound and two model draws. While the shared Calls record's on flag is false, a wrapper
 * passes its arguments to the real function and returns what that gives. While it is true, the
 * wrapper answers from the record, counts the call or stores it. A test therefore sets the flag
 * and the answers first and reads the counts and lists afterwards.
 */
#include "title_wraps.h"

#include "KAPPO/kpRender.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/framework/task.h"

namespace titletest {

// Built on the first use and kept until the program ends, so counts and lists carry over between
// tests unless one resets them.
Calls& calls() {
  static Calls c;
  return c;
}

}  // namespace titletest

using titletest::calls;

namespace {

// Reads the drawing state during the call, because these are globals that the next draw may
// change.
void Record(ObjectNode* model, const ZbMotion* motion, float frame, s32 mode, float s) {
  titletest::ModelDraw d{model,
                         motion,
                         frame,
                         mode,
                         s,
                         kpGet3DControl(),
                         kpGetMaterialOverrideMask(),
                         kpGetMaterialOverrideValue(),
                         {},
                         kpGetTextureList()};
  for (int i = 0; i < 4; ++i) d.constant[i] = kpGetConstantMaterial()[i];
  calls().draws.push_back(d);
}

}  // namespace

extern "C" {
// The mangled names spell out the parameter types, so a changed signature needs new names here.
s32 __real__Z16pdIsStartPressedv();
s32 __wrap__Z16pdIsStartPressedv() {
  if (!calls().on) return __real__Z16pdIsStartPressedv();
  return calls().startPressed ? 1 : 0;
}
bool __real__Z11IsStartHeldv();
bool __wrap__Z11IsStartHeldv() {
  if (!calls().on) return __real__Z11IsStartHeldv();
  return calls().startHeld;
}
void __real__Z9musicStopv();
void __wrap__Z9musicStopv() {
  if (!calls().on) return __real__Z9musicStopv();
  ++calls().musicStops;
}
void __real__Z17musicPlayPracticev();
void __wrap__Z17musicPlayPracticev() {
  if (!calls().on) return __real__Z17musicPlayPracticev();
  ++calls().practiceMusic;
}
s32 __real__Z19SoundDriverPlayMidiihh(s32 voice, u8 bank, u8 sound);
s32 __wrap__Z19SoundDriverPlayMidiihh(s32 voice, u8 bank, u8 sound) {
  if (!calls().on) return __real__Z19SoundDriverPlayMidiihh(voice, bank, sound);
  calls().sounds.push_back({voice, bank, sound});
  return 0;
}
s32 __real__Z22zbDrawMotionDepthScaleP10ObjectNodePK8ZbMotionfif(ObjectNode* root, const ZbMotion* motion, float frame,
                                                                 s32 mode, float s);
s32 __wrap__Z22zbDrawMotionDepthScaleP10ObjectNodePK8ZbMotionfif(ObjectNode* root, const ZbMotion* motion, float frame,
                                                                 s32 mode, float s) {
  if (!calls().on) return __real__Z22zbDrawMotionDepthScaleP10ObjectNodePK8ZbMotionfif(root, motion, frame, mode, s);
  Record(root, motion, frame, mode, s);
  return 1;
}
void __real__Z26drawObjectDepthScaleSimpleP10ObjectNodef(ObjectNode* node, float s);
void __wrap__Z26drawObjectDepthScaleSimpleP10ObjectNodef(ObjectNode* node, float s) {
  if (!calls().on) return __real__Z26drawObjectDepthScaleSimpleP10ObjectNodef(node, s);
  Record(node, nullptr, 0.0f, 0, s);
}
}
