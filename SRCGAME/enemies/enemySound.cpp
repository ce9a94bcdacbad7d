/*
 * Starts enemy sounds from packed ids and runs a set of loop sounds from per-frame reports. The
 * one-shot calls choose a bank, cue and sound type and hand over to Play, which places the new
 * sound at its emitter. The report calls only update file-level state: the nearest position and a
 * count for the footsteps and for each category. The task's exec turns that state into started,
 * moved or ended sounds and then resets it, so an emitter must report again each frame to keep its
 * loop alive.
 */
#include "SRCGAME/enemies/enemySound.h"

#include <cmath>

#include "HOST/base/report.h"
#include "KAPPO/kpView.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/enemies/enemyData.h"
#include "SRCGAME/enemies/enemyKindSlots.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "SRCGAME/enemies/enemyTables.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/stages/stageState.h"

const s32 kEnemySoundCategoryIds[kEnemySoundCategories] = {
    enemySoundCommon(18), enemySoundCommon(12), -1,
    enemySoundCommon(0),  enemySoundCommon(1),  enemySoundCommon(2),
    enemySoundCommon(13), enemySoundCommon(15), enemySoundId(9, 5),
    enemySoundId(10, 4),  enemySoundId(21, 9),  enemySoundId(22, 4),
    enemySoundId(22, 5),
};

namespace {

constexpr s32 kCommonBank = 15;
constexpr s32 kKindBankFirst = 11;
constexpr s32 kVoiceBank = 16;
constexpr s32 kVoiceBankNegative = 17;
constexpr s32 kWorkBank = 5;  // category 2's sound
constexpr s32 kFootstepCue = 3;

// One category's reports since the last reset. The position means something only while count is
// above 0, since ResetReports leaves it as it was.
struct CategoryState {
  Point3 position;
  float nearest;
  u8 count;
};

Point3 g_footPosition;
float g_footNearest = kEnemySoundFar;
// Near groups add up, while the far count holds just the size of the nearest far group. Exec looks
// at the far count only when the near count is 0.
u16 g_nearCount;
u16 g_farCount;
CategoryState g_categories[kEnemySoundCategories];

bool EffectsOff() { return charaHooks().demoPlayWord() != 0; }

float CameraDistance(const Point3* p) {
  const Point3& c = stageDisplayView()->position;
  const float dx = p->x - c.x, dy = p->y - c.y, dz = p->z - c.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

SoundEffectTaskRecord* Placed(SoundEffectTaskRecord* t, const Point3* position) {
  if (t && position) soundSourceUpdate(t, &position->x);
  return t;
}

// Unpacks the id: 0x90005 gives owner 9 and cue 5, while 0xFFFF0012 is negative and gives cue 18
// of the common bank. The two types are passed separately because the common bank and the kind or
// stage banks are played with different ones. The -1 test must come first, as -1 would otherwise
// pass as a common cue.
SoundEffectTaskRecord* Play(TaskRecord* parent, const Point3* position, s32 id, s32 commonType, s32 bankType) {
  if (id == -1) return nullptr;
  const s32 cue = id & 0xFFFF;
  if (id < 0) return Placed(soundPlayEffect(commonType, parent, 0, kCommonBank, cue, -1), position);
  const s32 owner = id >> 16;
  if (!ZT_CHECK_TEXT(owner <= 24, "enemy sound id of an owner without a sound bank")) return nullptr;
  s32 n;
  s32 file;
  if (owner >= 23) {
    n = owner - 23;
    file = kEnemyStageBankFiles[n];
  } else {
    // A kind that never had a data slot has no bank to play from.
    n = enemyKindSlotOf(owner);
    file = kEnemyKindRows[owner].soundBank;
  }
  // Both must be valid: the slot number picks the bank to play from, counted up from
  // kKindBankFirst, and the file names what that bank should hold.
  if (n < 0 || file < 0) return nullptr;
  return Placed(soundPlayEffect(bankType, parent, 0, kKindBankFirst + n, cue, file), position);
}

void Kill(SoundEffectTaskRecord*& t) {
  if (t) taskKill(&t->task);
  t = nullptr;
}

// A finished sound is let go; a live one follows the emitter.
void Follow(SoundEffectTaskRecord*& t, const Point3* position) {
  if (!t) return;
  if (t->finished)
    Kill(t);
  else
    soundSourceUpdate(t, &position->x);
}

void ResetReports() {
  g_footNearest = kEnemySoundFar;
  g_nearCount = g_farCount = 0;
  for (CategoryState& c : g_categories) {
    c.nearest = kEnemySoundFar;
    c.count = 0;
  }
}

}  // namespace

SoundEffectTaskRecord* enemyPlaySoundAt(TaskRecord* parent, const Point3* position, s32 soundId) {
  if (EffectsOff()) return nullptr;
  return Play(parent, position, soundId, 0, 5);
}

SoundEffectTaskRecord* enemyPlaySoundAtEvent(TaskRecord* parent, const Point3* position, s32 soundId) {
  // There is no EffectsOff test here, unlike in the other play calls, and the sound types differ
  // too.
  return Play(parent, position, soundId, 7, 8);
}

SoundEffectTaskRecord* enemyPlaySoundVoice(TaskRecord* parent, const Point3* position, s32 value) {
  if (EffectsOff()) return nullptr;
  const s32 bank = value < 0 ? kVoiceBankNegative : kVoiceBank;
  return Placed(soundPlayEffect(0, parent, 0, bank, value < 0 ? -value : value, -1), position);
}

SoundEffectTaskRecord* enemyPlayKindSound(TaskRecord* parent, const Point3* position, s32 kind, s32 event,
                                          s32 argument) {
  if (!ZT_CHECK_TEXT(kind >= 0 && kind < kEnemyKindCount, "enemy kind sound of a kind outside 0 to 32")) return nullptr;
  const EnemySoundIdFn fn = EnemySoundIdTable[kind];
  if (!fn) return nullptr;
  const s32 id = fn(event, argument);
  if (id == -1) return nullptr;
  return enemyPlaySoundAt(parent, position, id);
}

void enemySoundFollow(SoundEffectTaskRecord*& sound, const Point3* position) {
  if (!sound) return;
  if (sound->finished) {
    enemySoundDrop(sound);
  } else {
    soundSourceUpdate(sound, &position->x);
  }
}

void enemySoundDrop(SoundEffectTaskRecord*& sound) {
  if (sound) taskKill(&sound->task);
  sound = nullptr;
}

void enemySoundReportGroup(const Point3* position, s32 n) {
  if (!position) return;
  const float d = CameraDistance(position);
  if (d < kEnemySoundNear) {
    if (d < g_footNearest) {
      g_footNearest = d;
      g_footPosition = *position;
    }
    // Near groups are summed whether or not they are the closest: groups of 2 and 3 give 5, the
    // loudest level.
    g_nearCount = static_cast<u16>(g_nearCount + n);
  } else if (g_nearCount == 0 && d < g_footNearest) {
    // A far group replaces the earlier one instead of adding to it: 4 members at 300 and then 1 at
    // 250 leave a count of 1. The starting distance of kEnemySoundFar shuts out groups at or
    // beyond it.
    g_footNearest = d;
    g_footPosition = *position;
    g_farCount = static_cast<u16>(n);
  }
}

void enemySoundReportNearest(const Point3* position, s32 category) {
  if (!ZT_CHECK_TEXT(category >= 0 && category < kEnemySoundCategories, "enemy sound category outside 0 to 12") ||
      !position)
    return;
  CategoryState& c = g_categories[category];
  const float d = CameraDistance(position);
  if (d < c.nearest) {
    c.nearest = d;
    c.position = *position;
    // Counts the times a nearer emitter was found, not the reports. Exec needs only to know
    // whether it is 0.
    ++c.count;
  }
}

void enemySoundTaskCreate() {
  if (!taskGet(kTaskIdEnemySound))
    taskCreate(taskGet(kTaskIdEnemyHost), enemySoundTaskExec, nullptr, enemySoundTaskInit, enemySoundTaskDestroy,
               sizeof(EnemySoundTask), kTaskIdEnemySound, 0);
}

void enemySoundTaskInit(TaskRecord* task) {
  // Exec tests these pointers on its first run, so they must be null before it.
  auto* t = reinterpret_cast<EnemySoundTask*>(task);
  t->footstepLevel = -1;
  t->footstep = nullptr;
  for (SoundEffectTaskRecord*& c : t->category) c = nullptr;
  ResetReports();
}

void enemySoundTaskExec(TaskRecord* task) {
  auto* t = reinterpret_cast<EnemySoundTask*>(task);
  // Clearing a finished loop first lets the code below start it again in the same frame.
  if (t->footstep && t->footstep->finished) Kill(t->footstep);
  const s32 count = g_nearCount > 0 ? g_nearCount : g_farCount;
  if (count == 0) {
    Kill(t->footstep);
    t->footstepLevel = -1;
  } else {
    // One mover gives level 0, two or three give 1, four or more give 2. The level is added to
    // kFootstepCue, so the cues are 3, 4 and 5.
    const s32 level = count == 1 ? 0 : count <= 3 ? 1 : 2;
    // A change of level needs another cue, so the old loop is ended before the new one starts.
    if (!t->footstep || level != t->footstepLevel) {
      Kill(t->footstep);
      t->footstep = enemyPlaySoundAt(task, &g_footPosition, enemySoundCommon(kFootstepCue + level));
      t->footstepLevel = level;
    } else {
      Follow(t->footstep, &g_footPosition);
    }
  }

  for (s32 i = 0; i < kEnemySoundCategories; ++i) {
    CategoryState& c = g_categories[i];
    SoundEffectTaskRecord*& sound = t->category[i];
    if (c.count == 0) {
      Kill(sound);
    } else if (sound) {
      // If the sound has finished, this only clears the field; a category still reported starts
      // again on the next run.
      Follow(sound, &c.position);
    } else if (i == 2) {
      // This category bypasses enemyPlaySoundAt because its bank cannot be written as a packed id,
      // so it has to make the effects test itself.
      if (!EffectsOff()) sound = Placed(soundPlayEffect(0, task, 0, kWorkBank, 0, -1), &c.position);
    } else {
      sound = enemyPlaySoundAt(task, &c.position, kEnemySoundCategoryIds[i]);
    }
  }
  // Must come after the loops above, which still read the counts and positions.
  ResetReports();
}

void enemySoundTaskDestroy(TaskRecord*) {}
