// The event scripts' tests: the loader's test set-up (image, recording device, kit archives registered),
// stand-ins for the game-flow task 6 and the run task 25, the stage state reset, and the event manager's
// switches back to their start. Events are written with the kit's event writer into the EVENT archive and
// loaded by the real loader. The text drawer's calls are recorded (event_fixture.cpp).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SRCGAME/framework/loader_fixture.h"
#include "SRCGAME/framework/padState.h"
#include "SRCGAME/stageplay/eventScript.h"
#include "SRCGAME/stageplay/eventScriptData.h"
#include "kit/event_writer.h"

namespace eventtest {

struct DrawnText {
  s32 x, y;
  float depth;
  std::string text;
};
std::vector<DrawnText>& DrawnTexts();
// The calls of the vibration, sound, music and area-module entries the commands make, as text
// ("vibration 3 1", "sound 7 <parent id> 0 16 36 -1", "music", "eventHook", "signal").
std::vector<std::string>& Calls();

class EventTest : public loadertest::LoaderTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the archive with these events' files (script f of each event) and registers it again.
  void WriteEvents(const std::vector<std::pair<s32, const kit::EventFileWriter*>>& events);
  void WriteEvent(s32 event, const kit::EventFileWriter& file) { WriteEvents({{event, &file}}); }
  EventScriptTask* M() { return eventScriptManager(); }
  s32 State() { return M() ? M()->state : -1; }
  // Exec pass, reads finished.
  void Step(s32 n = 1) {
    for (s32 i = 0; i < n; ++i) Frame();
  }
  // Frames until the manager is in the state (at most limit); whether it got there.
  bool StepUntilState(s32 state, s32 limit = 120);
  // Both passes.
  void FullFrame();

  TaskRecord* flow = nullptr;
  TaskRecord* run = nullptr;
};

}  // namespace eventtest
