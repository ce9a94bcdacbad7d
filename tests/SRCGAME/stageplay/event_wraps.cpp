/*
 * Stands in for engine calls at link time so that tests can see what event objects ask for. The
 * linker sends each wrapped call to its __wrap_ function, which looks at the active flag in one
 * shared Recorded and then either notes the call or goes to the __real_ function. Start clears and
 * arms this recorder together with the pause and HUD ones, and Stop clears all three. The names
 * are mangled signatures, so a changed parameter type in a wrapped function needs a new name here
 * too.
 */
#include "event_wraps.h"

#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/task.h"
#include "hud_fixture.h"
#include "pause_wraps.h"

namespace evwraps {

Recorded& recorded() {
  static Recorded r;
  return r;
}

namespace {

// The made task has an empty function, so it only occupies an id from 2300 to 2389 under its
// owner. A refused sound is still recorded, with made left null, so a test can count attempts.
SoundEffectTaskRecord* MakeSound(bool enemy, s32 type, TaskRecord* owner, s32 bank, s32 cue) {
  SoundEffectTaskRecord* made = nullptr;
  if (!recorded().refuseSounds) {
    const TaskId id = taskFindFreeId(2300, 2389);
    made = reinterpret_cast<SoundEffectTaskRecord*>(taskCreate(
        owner, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(SoundEffectTaskRecord), id, kTaskRunEventCamera));
  }
  recorded().sounds.push_back({enemy, type, bank, cue, owner, made});
  return made;
}

}  // namespace

void Start() {
  recorded() = Recorded{};
  recorded().active = true;
  // The hook is set after this reset, since the assignment would wipe it; a test that wants its
  // own hook must set it after Start.
  pausetest::recorded() = pausetest::Recorded{};
  pausetest::recorded().active = true;
  // The kind and number of the call land in bank and cue; the fifth argument is dropped.
  pausetest::recorded().soundEffect = [](s32 type, TaskRecord* parent, s32 kind, s32 number, s32) {
    return MakeSound(false, type, parent, kind, number);
  };
  hudtest::recorded() = hudtest::Recorded{};
  hudtest::recorded().active = true;
}

void Stop() {
  recorded() = Recorded{};
  pausetest::recorded() = pausetest::Recorded{};
  hudtest::recorded() = hudtest::Recorded{};
}

}  // namespace evwraps

using evwraps::recorded;

extern "C" {
SoundEffectTaskRecord* __real__Z21enemyPlaySoundAtEventP10TaskRecordPK6Point3i(TaskRecord* parent, const Point3* at,
                                                                               s32 id);
SoundEffectTaskRecord* __wrap__Z21enemyPlaySoundAtEventP10TaskRecordPK6Point3i(TaskRecord* parent, const Point3* at,
                                                                               s32 id) {
  if (!recorded().active) return __real__Z21enemyPlaySoundAtEventP10TaskRecordPK6Point3i(parent, at, id);
  return evwraps::MakeSound(true, 0, parent, -1, id);
}
void __real__Z17soundSourceUpdateP21SoundEffectTaskRecordPKf(SoundEffectTaskRecord* task, const float* at);
void __wrap__Z17soundSourceUpdateP21SoundEffectTaskRecordPKf(SoundEffectTaskRecord* task, const float* at) {
  if (!recorded().active) return __real__Z17soundSourceUpdateP21SoundEffectTaskRecordPKf(task, at);
  // A null position is stored as a default Point3, so the record alone does not tell it from a
  // move to that point.
  recorded().follows.push_back({task, at ? Point3{at[0], at[1], at[2]} : Point3{}});
}
void __real__Z13textDrawWhiteiifPKc(s32 x, s32 y, float depth, const char* text);
void __wrap__Z13textDrawWhiteiifPKc(s32 x, s32 y, float depth, const char* text) {
  if (!recorded().active) return __real__Z13textDrawWhiteiifPKc(x, y, depth, text);
  // A std::string must not be built from a null pointer, so null text is kept as an empty string.
  recorded().texts.push_back({x, y, depth, text ? text : ""});
}
void __real__Z16enemyKindRequestP10TaskRecordi(TaskRecord* parent, s32 kind);
void __wrap__Z16enemyKindRequestP10TaskRecordi(TaskRecord* parent, s32 kind) {
  if (!recorded().active) return __real__Z16enemyKindRequestP10TaskRecordi(parent, kind);
  recorded().kindRequests.push_back(kind);
}
s32 __real__Z17zbMotionWorkBlendP10ObjectNodeP8ZbMotioniPKS1_S4_fff(ObjectNode* root, ZbMotion* work, s32 slot,
                                                                    const ZbMotion* a, const ZbMotion* b, float fa,
                                                                    float fb, float w);
s32 __wrap__Z17zbMotionWorkBlendP10ObjectNodeP8ZbMotioniPKS1_S4_fff(ObjectNode* root, ZbMotion* work, s32 slot,
                                                                    const ZbMotion* a, const ZbMotion* b, float fa,
                                                                    float fb, float w) {
  // Blends are noted but still carried out, so the caller gets the real result and the work motion
  // is really filled.
  if (recorded().active) recorded().blends.push_back({a, b, fa, fb, w});
  return __real__Z17zbMotionWorkBlendP10ObjectNodeP8ZbMotioniPKS1_S4_fff(root, work, slot, a, b, fa, fb, w);
}
}
