// The flow's answers the characters ask for, scripted by the tests (the calls are wrapped at link time).
#include "characters_fixture.h"

namespace charatest {
FlowScript& Flow() {
  static FlowScript script;
  return script;
}
}  // namespace charatest

extern "C" s32 __wrap__Z19tutorialCurrentStepv() { return charatest::Flow().step; }
extern "C" void __wrap__Z16tutorialStepDonev() { ++charatest::Flow().stepsDone; }
extern "C" s32 __wrap__Z14vibrationStartif(s32 pattern, float value) {
  charatest::Flow().vibrations.emplace_back(pattern, value);
  return 1;
}
