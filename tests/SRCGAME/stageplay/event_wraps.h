// Link-time wrappers of the event objects' tests (tests/CMakeLists.txt names them): while active, the
// enemy sounds at events, the sound-effect calls (through the pause wrappers' hook), the sounds' moves,
// the white texts, the kind requests and the work-motion blends are recorded. The sounds answer stand-in
// tasks under their owner (or null while refused); the blends are passed on.
#pragma once

#include <string>
#include <vector>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"

struct TaskRecord;
struct SoundEffectTaskRecord;
struct ZbMotion;

namespace evwraps {

struct Sound {
  bool enemy;           // enemyPlaySoundAtEvent, else soundPlayEffect
  s32 type, bank, cue;  // an enemy sound: its id in cue
  TaskRecord* owner;
  SoundEffectTaskRecord* made;
};
struct Follow {
  SoundEffectTaskRecord* sound;
  Point3 at;
};
struct Text {
  s32 x, y;
  float depth;
  std::string text;
};
struct Blend {
  const ZbMotion *a, *b;
  float frameA, frameB, w;
};
struct Recorded {
  bool active = false;
  bool refuseSounds = false;
  std::vector<Sound> sounds;
  std::vector<Follow> follows;
  std::vector<Text> texts;
  std::vector<s32> kindRequests;
  std::vector<Blend> blends;
};
Recorded& recorded();
// Starts recording (and the pause and HUD wrappers the objects also reach); Stop puts everything back.
void Start();
void Stop();

}  // namespace evwraps
