/*
 * Starts a skater's effects and voices and keeps the longer-lived ones attached to the moving
 * body. A starter chooses a bank and number, packs them into a cue and creates a small child task;
 * its init callback starts the sound, and its exec callback moves the source along until the sound
 * is over. The kind is built into the callbacks as a template argument, so the task stores only
 * the sound's handle. A few sounds skip the task and are played directly under the character. Both
 * paths stay silent while the demo word is set.
 */
#include "SRCGAME/characters/charaSound.h"

#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/framework/soundEffect.h"

namespace {

// Indices into the character's posed points, so that array must reach at least entry 28.
constexpr s32 kBodyPoint = 18;
constexpr s32 kVoicePoint = 28;
constexpr s32 kQuietBank = 5;      // the effect bank whose characters lack the higher effect sounds
constexpr s32 kQuietAbove = 8;     // charaPlayEffect's numbers above this are not in bank 5
constexpr s32 kMarkerObject = 18;  // the near object whose bumps sound as effect 5
constexpr s32 kEvery30 = 30;

// The ground sound of each ground object id.
constexpr s8 kGroundSounds[kCharaSoundGroundCount] = {
    10, -1, -1, -1, -1, 14, 10, -1, -1, 10,  // 0-9
    10, -1, -1, -1, 10, -1, 10, 10, -1, -1,  // 10-19
    -1, -1, -1, 16, 16, 16, 16, -1, -1, -1,  // 20-29
    10, 13, 10, 10, 10, 16, 16, 16, 16, 10,  // 30-39
    10, 10, 16, 16, 16, 16, 10, 10, 10, 16,  // 40-49
    16, 16, 16, 10, 10, 10, 10, -1, -1, -1,  // 50-59
    -1, 14, -1, -1,                          // 60-63
};

// The layer sounds by the layers done before the layer.
constexpr s32 kLayerSounds[] = {4, 5, 6, 7, 8, 9, 9, 9};
constexpr s32 kLayerSoundCount = static_cast<s32>(sizeof kLayerSounds / sizeof kLayerSounds[0]);

bool DemoRunning() { return charaHooks().demoPlayWord() != 0; }

// Where a kind starts its sound and where it follows it.
s32 StartPoint(s32 kind) { return kind == kCharaSoundVoice ? kVoicePoint : kBodyPoint; }
// The held kinds change points: they start at 18 like a body sound but follow 28. Body and fixed
// sounds stay at 18, voices at 28.
s32 FollowPoint(s32 kind) { return kind == kCharaSoundBody || kind == kCharaSoundFixed ? kBodyPoint : kVoicePoint; }
bool EndsItself(s32 kind) { return kind != kCharaSoundHeldA && kind != kCharaSoundHeldB; }

// This cast and the next need the task header to be the first member of its record. Owner also
// relies on charaSoundTaskCreate passing the character's own task as the parent.
CharaSoundTask* SoundTask(TaskRecord* task) { return reinterpret_cast<CharaSoundTask*>(task); }
CharaRecord* Owner(TaskRecord* task) { return reinterpret_cast<CharaRecord*>(task->parent); }
const float* Point(CharaRecord* chara, s32 point) { return &chara->posedPoints[point].x; }

// The sound task's own sound, while it is still its child and not being deleted: a sound that a newcomer
// displaced and removed counts as finished (its record is only compared, never read, once it is gone).
bool HandleAlive(TaskRecord* task, const SoundEffectTaskRecord* handle) {
  for (const TaskRecord* c = task->child; c; c = c->next)
    if (c == &handle->task) return (c->flags & kTaskKill) == 0;
  return false;
}

void StartSound(TaskRecord* task, s32 kind, s32 bank, s32 number) {
  CharaSoundTask* t = SoundTask(task);
  // The sound becomes a child of this task, which is what lets HandleAlive find it later. The
  // position is set at once, without waiting for the first Follow.
  t->handle = soundPlayEffect(0, task, 0, bank, number, -1);
  if (t->handle) soundSourceUpdate(t->handle, Point(Owner(task), StartPoint(kind)));
}

void Follow(TaskRecord* task, s32 kind) {
  CharaSoundTask* t = SoundTask(task);
  // The order matters: a null handle is ruled out first, and HandleAlive must come before the read
  // of finished because the sound's record may already be gone.
  if (!t->handle) {
    taskKillKeepChildren(task);
    return;
  }
  if (!HandleAlive(task, t->handle) || t->handle->finished) {
    // A held task stays after its sound ends, so the pointer its starter returned remains usable
    // until the owner kills the task.
    if (EndsItself(kind)) taskKill(task);
    return;
  }
  soundSourceUpdate(t->handle, Point(Owner(task), FollowPoint(kind)));
}

template <s32 Kind>
void SoundInit(TaskRecord* task, s32 cue) {
  // A fixed cue is a bare number in bank 16; the others are unpacked. For example 327697 is (5 <<
  // 16) + 17 and gives bank 5, number 17. A number outside 0..65535 would spill into the bank.
  if (Kind == kCharaSoundFixed)
    StartSound(task, Kind, kCharaSoundFixedBank, cue);
  else
    StartSound(task, Kind, cue >> 16, cue & 0xFFFF);
}

template <s32 Kind>
void SoundExec(TaskRecord* task) {
  Follow(task, Kind);
}

// Both tables are indexed by CharaSoundKind, so their order must match the enum. A new kind needs
// an entry in each and a wider range test in charaSoundTaskCreate.
constexpr TaskInitArgCallback kInits[] = {SoundInit<0>, SoundInit<1>, SoundInit<2>, SoundInit<3>, SoundInit<4>};
constexpr TaskCallback kExecs[] = {SoundExec<0>, SoundExec<1>, SoundExec<2>, SoundExec<3>, SoundExec<4>};

bool QuietBank(const CharaRecord* chara) { return chara->effectBank == kQuietBank; }

void Effect(CharaRecord* chara, s32 n) {
  charaSoundTaskCreate(chara, kCharaSoundBody, charaSoundCue(chara->effectBank, n));
}
void EffectNotQuiet(CharaRecord* chara, s32 n) {
  if (!QuietBank(chara)) Effect(chara, n);
}

// A starter that draws a random value does so only when it may play.
bool MayStart() { return !DemoRunning() && taskFindFreeId(kCharaSoundIdFirst, kCharaSoundIdLast) >= 0; }

// The sounds without a task of their own.
void Direct(CharaRecord* chara, s32 type, s32 number) {
  if (DemoRunning()) return;
  // The sound hangs directly under the character, takes no id from the shared range and gets no
  // position update here.
  soundPlayEffect(type, &chara->task, 0, 0, number, -1);
}

// A held loop's task when its sound started.
TaskRecord* Held(CharaRecord* chara, s32 kind, s32 n) {
  TaskRecord* task = charaSoundTaskCreate(chara, kind, charaSoundCue(chara->effectBank, n));
  // Relies on the init callback having run during creation, so the handle can be read already. If
  // no sound started the caller gets null, and the task removes itself at its first Follow.
  return task && SoundTask(task)->handle ? task : nullptr;
}

}  // namespace

s32 charaGroundSound(s32 groundObjectId) {
  if (groundObjectId < 0 || groundObjectId >= kCharaSoundGroundCount) return -1;
  return kGroundSounds[groundObjectId];
}

TaskRecord* charaSoundTaskCreate(CharaRecord* chara, s32 kind, s32 cue) {
  // The range test on the kind keeps the callback table lookups in bounds.
  if (!chara || kind < kCharaSoundBody || kind > kCharaSoundFixed || DemoRunning()) return nullptr;
  // All characters share these 31 ids; when none is free the new sound is dropped.
  const TaskId id = taskFindFreeId(kCharaSoundIdFirst, kCharaSoundIdLast);
  if (id < 0) return nullptr;
  return taskCreateArg(&chara->task, kExecs[kind], nullptr, kInits[kind], nullptr, sizeof(CharaSoundTask), id, cue, 0);
}

void charaPlayEffect(CharaRecord* chara, s32 n) {
  // In bank 5 number 8 still plays and number 9 is dropped without a substitute.
  if (n > kQuietAbove && QuietBank(chara)) return;
  Effect(chara, n);
}

void charaPlayVoiceCue(CharaRecord* chara, s32 n) {
  charaSoundTaskCreate(chara, kCharaSoundVoice, charaSoundCue(chara->voiceBank, n));
}

void charaPlayVoice(CharaRecord* chara) {
  if (!MayStart()) return;
  charaPlayVoiceCue(chara, charaRandom(chara, 2) ? 3 : 4);
}

s32 charaVoicePick56(CharaRecord* chara) {
  // The 0 returned here looks the same as a drawn 0, so a caller cannot tell from it whether voice
  // 6 was started.
  if (!MayStart()) return 0;
  const s32 r = charaRandom(chara, 2);
  charaPlayVoiceCue(chara, r ? 5 : 6);
  return r;
}

void charaVoicePick56b(CharaRecord* chara) { charaVoicePick56(chara); }

void charaVoiceEvery30(CharaRecord* chara) {
  // The counter rises even when nothing may play, and only the call that brings it to exactly 30
  // goes further. It is not cleared here.
  if (++chara->voiceFrameCounter != kEvery30 || !MayStart()) return;
  const s32 r = charaRandom(chara, 3);
  // A draw of 2 stays silent; 0 and 1 are the voice numbers themselves.
  if (r < 2) charaPlayVoiceCue(chara, r);
}

void charaVoicePick01(CharaRecord* chara) {
  if (!MayStart()) return;
  charaPlayVoiceCue(chara, charaRandom(chara, 2) ? 0 : 1);
}

void charaVoicePick789(CharaRecord* chara) {
  if (!MayStart()) return;
  charaPlayVoiceCue(chara, 7 + charaRandom(chara, 3));
}

void charaVoiceCue0(CharaRecord* chara) { charaPlayVoiceCue(chara, 0); }
void charaVoiceCue10(CharaRecord* chara) { charaPlayVoiceCue(chara, 10); }
void charaVoiceCue12(CharaRecord* chara) { charaPlayVoiceCue(chara, 12); }
void charaVoiceCue15(CharaRecord* chara) { charaPlayVoiceCue(chara, 15); }

void charaEffectCue11(CharaRecord* chara) { EffectNotQuiet(chara, 11); }

void charaEffectGroundHit(CharaRecord* chara) {
  // This list is separate from kGroundSounds: ids 46 and 47 both have ground sound 10, yet 47
  // lands with effect 8 and 46 with effect 6.
  switch (chara->groundObjectId) {
    case 16:
    case 17:
    case 47:
    case 48:
    case 40:
    case 41:
    case 33:
    case 34:
    case 56: Effect(chara, 8); break;
    default: Effect(chara, 6); break;
  }
}

void charaEffectCue9(CharaRecord* chara) { EffectNotQuiet(chara, 9); }
void charaEffectCue18(CharaRecord* chara) { EffectNotQuiet(chara, 18); }
void charaEffectCue7(CharaRecord* chara) { Effect(chara, 7); }
void charaEffectNear53(CharaRecord* chara) { Effect(chara, chara->nearObjectId == kMarkerObject ? 5 : 3); }
void charaEffectNear54(CharaRecord* chara) { Effect(chara, chara->nearObjectId == kMarkerObject ? 5 : 4); }
void charaEffectCue3(CharaRecord* chara) { Effect(chara, 3); }
void charaEffectCue4(CharaRecord* chara) { Effect(chara, 4); }
void charaEffectCue12(CharaRecord* chara) { EffectNotQuiet(chara, 12); }

void charaEffectRoll(CharaRecord* chara) {
  // The dash outranks the marker, and the marker outranks the ground. A character of bank 5 gets
  // no sound on any branch: 17 and 15 are withheld, and the ground table's sounds are all above 8.
  if (chara->dashFrames > 0) {
    EffectNotQuiet(chara, 17);
  } else if (chara->markerFlag) {
    EffectNotQuiet(chara, 15);
  } else {
    const s32 sound = charaGroundSound(chara->groundObjectId);
    if (sound != -1) charaPlayEffect(chara, sound);
  }
}

TaskRecord* charaLoopRoll(CharaRecord* chara) {
  // The ground is read once, at the start. A loop already playing keeps its sound when the ground
  // changes, until the caller replaces the task.
  const s32 ground = chara->groundObjectId;
  return Held(chara, kCharaSoundHeldA, ground == 3 || ground == 15 ? 1 : 2);
}

TaskRecord* charaLoopCue0(CharaRecord* chara) { return Held(chara, kCharaSoundHeldB, 0); }

// Passes the plain number; a packed cue would be taken whole as the sound number.
void charaFixedSound40(CharaRecord* chara) { charaSoundTaskCreate(chara, kCharaSoundFixed, 40); }

void charaSoundNoCan(CharaRecord* chara) { Direct(chara, 0, 11); }
void charaSoundSpray(CharaRecord* chara) { Direct(chara, 9, 13); }
void charaSoundTouch(CharaRecord* chara) { Direct(chara, 0, 15); }
void charaSoundFail(CharaRecord* chara) { Direct(chara, 0, 10); }
void charaSoundFinish(CharaRecord* chara) { Direct(chara, 9, 12); }

void charaSoundLayer(CharaRecord* chara, s32 n) {
  // Out-of-range counts, negative ones included, take the last entry: 2 gives sound 6, while 8 and
  // -1 give 9.
  Direct(chara, 0, kLayerSounds[n >= 0 && n < kLayerSoundCount ? n : kLayerSoundCount - 1]);
}
