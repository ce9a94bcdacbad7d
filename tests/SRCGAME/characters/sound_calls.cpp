/*
 * Sits between callers and the sound-effect entry at link time. A call is logged first, then the
 * mode in the shared script picks the real entry, a null answer or an empty task. Log, mode and
 * made tasks live in one static object that nothing here resets, so they carry over until a test
 * changes them.
 */
#include "sound_calls.h"

#include "SRCGAME/framework/task.h"

namespace charatest {
SoundScript& Sounds() {
  static SoundScript script;
  return script;
}
}  // namespace charatest

extern "C" SoundEffectTaskRecord* __real__Z15soundPlayEffectiP10TaskRecordiiii(s32 type, TaskRecord* parent, s32 unused,
                                                                               s32 kind, s32 number, s32 value);

extern "C" SoundEffectTaskRecord* __wrap__Z15soundPlayEffectiP10TaskRecordiiii(s32 type, TaskRecord* parent, s32 unused,
                                                                               s32 kind, s32 number, s32 value) {
  using charatest::SoundMode;
  charatest::SoundScript& s = charatest::Sounds();
  s.calls.push_back({type, parent, kind, number, value});
  switch (s.mode) {
    case SoundMode::kReal:
      return __real__Z15soundPlayEffectiP10TaskRecordiiii(type, parent, unused, kind, number, value);
    case SoundMode::kFail: return nullptr;
    case SoundMode::kStand: break;
  }
  // Null comes back for these kinds although the call was logged.
  if (kind == 0 || kind == 2 || kind == 3) return nullptr;
  const TaskId id = taskFindFreeId(kTaskIdSoundEffectFirst, kTaskIdSoundEffectLast);
  // No free id in the range: nothing is created.
  if (id < 0) return nullptr;
  TaskRecord* task = taskCreate(
      parent, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(SoundEffectTaskRecord), id, 0);
  auto* t = reinterpret_cast<SoundEffectTaskRecord*>(task);
  if (t) {
    t->kind = kind;
    t->soundNumber = number;
    s.made.push_back(t);
  }
  return t;
}
