// The message window's, notice panel's and pause screen's tests: link-time wrappers (pause_wraps.cpp,
// named in tests/CMakeLists.txt) that record the vibration, voice, sound and stream calls, the drawn texts
// with the clip in force, and the depth-scaled model draws with their matrix, while active; they pass the
// calls on otherwise.
#pragma once

#include <string>
#include <vector>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"
#include "call_log.h"

struct SoundEffectTaskRecord;
struct TaskRecord;

namespace pausetest {

struct Text {
  s32 x, y;
  std::string text;
  u32 colour;
  float clip[4];  // the screen's clip rectangle while drawn (pixels)
};
struct DepthDraw {
  const void* node;
  float s;
  Matrix44 matrix;
};
struct Recorded : CallLog {
  // calls: "vibrationStart 21", "voice 7", "sound 1 3", "stream NAME", ...
  std::vector<Text> texts;
  std::vector<DepthDraw> depthDraws;
  s32 vibrationAnswer = 1;
  // When set, soundPlayEffect answers what it gives (the call is still recorded).
  SoundEffectTaskRecord* (*soundEffect)(s32 type, TaskRecord* parent, s32 kind, s32 number, s32 value) = nullptr;
  // The required spots of the six groups that graffitiSpotRequiredNth answers, and the sprayed ones.
  std::vector<const void*> spots[6];
  std::vector<const void*> sprayed;
  // What graffitiSpotsRequired and graffitiSpotsDone answer.
  s32 required = 0, done = 0;
};
Recorded& recorded();

}  // namespace pausetest
