// The sounds the characters start, recorded at the sound-effect entry (wrapped at link time): passed on
// to the real entry unless a test asks for stand-in sound tasks or for every start to fail.
#pragma once

#include <vector>

#include "HOST/base/types.h"
#include "SRCGAME/framework/soundEffect.h"

namespace charatest {

struct SoundCall {
  s32 type;
  TaskRecord* parent;
  s32 kind;
  s32 number;
  s32 value;
};

enum class SoundMode {
  kReal,   // the real entry
  kStand,  // a stand-in sound task under the parent (no exec of its own) for task kinds; kind 0 plays at once
  kFail,   // every start answers null
};

struct SoundScript {
  SoundMode mode = SoundMode::kReal;
  std::vector<SoundCall> calls;
  std::vector<SoundEffectTaskRecord*> made;  // the stand-ins, in order
};
SoundScript& Sounds();

}  // namespace charatest
