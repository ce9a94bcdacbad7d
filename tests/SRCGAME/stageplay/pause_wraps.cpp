/*
 * Puts recorders between the game code and some of its vibration, sound, drawing and graffiti
 * functions, using the linker's symbol wrapping: a call to a wrapped function lands in its __wrap_
 * version, and __real_ reaches the function itself. Each wrap looks at the active flag first.
 * While it is off the call passes through unchanged, so other tests in the same program keep the
 * real behaviour. While it is on, the call is written to the shared record or answered from values
 * that a test has put there.
 */
#include "pause_wraps.h"

#include <algorithm>

#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpScreen.h"

struct ObjectNode;
struct GraffitiSpotObject;
struct TaskRecord;
struct SoundEffectTaskRecord;

namespace pausetest {

// The record is made at first use and is the same object for the wraps and the tests. Tests reset
// it by assigning a new Recorded.
Recorded& recorded() {
  static Recorded r;
  return r;
}

namespace {

bool Active() { return recorded().active; }
void Call(const std::string& text) { recorded().calls.push_back(text); }
// Keeps the clip rectangle in force at the moment of the call, since later drawing may change it.
// A null text is stored as an empty string.
void RecordText(s32 x, s32 y, const char* text, u32 colour) {
  const ScreenState& s = kpScreenState();
  recorded().texts.push_back({x, y, text ? text : "", colour, {s.clipX0, s.clipY0, s.clipX1, s.clipY1}});
}

}  // namespace
}  // namespace pausetest

using pausetest::Active;
using pausetest::Call;

extern "C" {
// The names are the C++ mangled ones, with the parameter types in them, so a changed signature
// needs a new name in both declarations. extern "C" keeps the compiler from mangling them a second
// time.
s32 __real__Z14vibrationStartif(s32 pattern, float value);
s32 __wrap__Z14vibrationStartif(s32 pattern, float value) {
  if (!Active()) return __real__Z14vibrationStartif(pattern, value);
  Call("vibrationStart " + std::to_string(pattern) + " " + std::to_string(value));
  return pausetest::recorded().vibrationAnswer;
}
s32 __real__Z13vibrationStopv();
s32 __wrap__Z13vibrationStopv() {
  if (!Active()) return __real__Z13vibrationStopv();
  Call("vibrationStop");
  return 1;
}
s32 __real__Z16vibrationRestartv();
s32 __wrap__Z16vibrationRestartv() {
  if (!Active()) return __real__Z16vibrationRestartv();
  Call("vibrationRestart");
  return 1;
}
void __real__Z14voiceRadioPlayi(s32 n);
void __wrap__Z14voiceRadioPlayi(s32 n) {
  if (!Active()) return __real__Z14voiceRadioPlayi(n);
  Call("voice " + std::to_string(n));
}
void __real__Z16soundStopForMenuv();
void __wrap__Z16soundStopForMenuv() {
  if (!Active()) return __real__Z16soundStopForMenuv();
  Call("stopForMenu");
}
SoundEffectTaskRecord* __real__Z15soundPlayEffectiP10TaskRecordiiii(s32 type, TaskRecord* parent, s32 unused, s32 kind,
                                                                    s32 number, s32 value);
SoundEffectTaskRecord* __wrap__Z15soundPlayEffectiP10TaskRecordiiii(s32 type, TaskRecord* parent, s32 unused, s32 kind,
                                                                    s32 number, s32 value) {
  if (!Active()) return __real__Z15soundPlayEffectiP10TaskRecordiiii(type, parent, unused, kind, number, value);
  // The text leaves out parent and kind. A test that needs them sets the soundEffect hook, whose
  // answer is then returned; without a hook the caller gets null, as if no sound task had been
  // made.
  Call("sound " + std::to_string(type) + " " + std::to_string(number) + " " + std::to_string(value));
  if (pausetest::recorded().soundEffect) return pausetest::recorded().soundEffect(type, parent, kind, number, value);
  return nullptr;
}
bool __real__Z20ADXT_StartFileAtLoopPKc(const char* name);
bool __wrap__Z20ADXT_StartFileAtLoopPKc(const char* name) {
  if (!Active()) return __real__Z20ADXT_StartFileAtLoopPKc(name);
  Call(std::string("stream ") + name);
  return true;
}
void __real__Z24drawObjectDepthScaleEasyP10ObjectNodef(ObjectNode* node, float s);
void __wrap__Z24drawObjectDepthScaleEasyP10ObjectNodef(ObjectNode* node, float s) {
  if (!Active()) return __real__Z24drawObjectDepthScaleEasyP10ObjectNodef(node, s);
  pausetest::DepthDraw d{node, s, {}};
  // The current matrix is copied at once, because the caller goes on to change it for the next
  // marker. This copy is what lets a test measure a marker's size.
  kpGetMatrix(&d.matrix);
  pausetest::recorded().depthDraws.push_back(d);
}
void __real__Z13textDrawColoriifPKcj(s32 x, s32 y, float depth, const char* text, u32 colour);
void __wrap__Z13textDrawColoriifPKcj(s32 x, s32 y, float depth, const char* text, u32 colour) {
  if (!Active()) return __real__Z13textDrawColoriifPKcj(x, y, depth, text, colour);
  pausetest::RecordText(x, y, text, colour);
}
void __real__Z14textDrawScalediifPKcf(s32 x, s32 y, float depth, const char* text, float scale);
void __wrap__Z14textDrawScalediifPKcf(s32 x, s32 y, float depth, const char* text, float scale) {
  if (!Active()) return __real__Z14textDrawScalediifPKcf(x, y, depth, text, scale);
  // This function has no colour parameter, so opaque white is recorded. The scale and depth are
  // not kept.
  pausetest::RecordText(x, y, text, 0xFFFFFFFFu);
}
TaskRecord* __real__Z23graffitiSpotRequiredNthii(s32 area, s32 n);
TaskRecord* __wrap__Z23graffitiSpotRequiredNthii(s32 area, s32 n) {
  if (!Active()) return __real__Z23graffitiSpotRequiredNthii(area, n);
  // A group outside 0 to 5 or a negative n gives null, and so does an n past the end of the list.
  // A caller can thus count n up from 0 until it gets null.
  if (area < 0 || area >= 6 || n < 0) return nullptr;
  const auto& list = pausetest::recorded().spots[area];
  return n < static_cast<s32>(list.size()) ? static_cast<TaskRecord*>(const_cast<void*>(list[static_cast<size_t>(n)]))
                                           : nullptr;
}
s32 __real__Z20graffitiSpotCompletePK18GraffitiSpotObject(const GraffitiSpotObject* spot);
s32 __wrap__Z20graffitiSpotCompletePK18GraffitiSpotObject(const GraffitiSpotObject* spot) {
  if (!Active()) return __real__Z20graffitiSpotCompletePK18GraffitiSpotObject(spot);
  const auto& done = pausetest::recorded().sprayed;
  // Spots are compared by address, so a test has to list the very object it put in spots.
  return std::find(done.begin(), done.end(), static_cast<const void*>(spot)) != done.end() ? 1 : 0;
}
s32 __real__Z21graffitiSpotsRequiredv();
s32 __wrap__Z21graffitiSpotsRequiredv() {
  return Active() ? pausetest::recorded().required : __real__Z21graffitiSpotsRequiredv();
}
s32 __real__Z17graffitiSpotsDonev();
s32 __wrap__Z17graffitiSpotsDonev() { return Active() ? pausetest::recorded().done : __real__Z17graffitiSpotsDonev(); }
}
