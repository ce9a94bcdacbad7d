// The demo events' tests: link-time wrappers (demo_event_wraps.cpp, named in tests/CMakeLists.txt) that,
// while active, record the DJ voice hand-over calls, the music request after an event, the camera motion
// poses and the model and shadow draws with the 3D control word and texture list in force, and answer
// voiceDjIsDone as the test says; they pass the calls on otherwise.
#pragma once

#include <string>
#include <vector>

#include "HOST/base/types.h"
#include "call_log.h"

namespace demotest {

struct Draw {
  std::string drawer;  // "easyMotion", "tinyMotion", "shadowMotion", "shadowObject", "simpleMotion", "simpleObject"
  const void* tree;
  float frame;
  u32 control;           // kpGet3DControl() at the draw
  const void* textures;  // the current texture list at the draw
};
struct Recorded : CallLog {
  s32 voiceDone = 0;  // what voiceDjIsDone answers
  // calls: "voiceStart 4", "voiceDone", "voiceFinish", "musicResume"
  std::vector<float> cameraFrames;  // kpCameraMotionEx
  std::vector<Draw> draws;
};
Recorded& recorded();

}  // namespace demotest
