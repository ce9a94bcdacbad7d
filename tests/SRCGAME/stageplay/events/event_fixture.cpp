/*
 * Stands in for the game calls whose arguments the event tests look at, and sets up the tasks and
 * switches an event needs to run. The linker sends the text, vibration, sound, music and area
 * calls to the __wrap_ functions here, which append to two shared lists instead of acting. SetUp
 * empties both lists, so a test reads only what its own frames called. Tests then write event
 * files, step frames and compare.
 */
#include "event_fixture.h"

#include <string>

#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/stageplay/letterbox.h"
#include "SRCGAME/stages/stageState.h"

std::vector<eventtest::DrawnText>& eventtest::DrawnTexts() {
  static std::vector<DrawnText> texts;
  return texts;
}

extern "C" void __wrap__Z13textDrawWhiteiifPKc(s32 x, s32 y, float depth, const char* text) {
  // A null text is kept as an empty string, since building a std::string from a null pointer is
  // undefined.
  eventtest::DrawnTexts().push_back({x, y, depth, text ? text : ""});
}

std::vector<std::string>& eventtest::Calls() {
  static std::vector<std::string> calls;
  return calls;
}

extern "C" s32 __wrap__Z14vibrationStartif(s32 pattern, float value) {
  eventtest::Calls().push_back("vibration " + std::to_string(pattern) + " " + std::to_string(static_cast<s32>(value)));
  return 1;
}
extern "C" SoundEffectTaskRecord* __wrap__Z15soundPlayEffectiP10TaskRecordiiii(s32 type, TaskRecord* parent, s32 unused,
                                                                               s32 kind, s32 number, s32 value) {
  eventtest::Calls().push_back("sound " + std::to_string(type) + " " + std::to_string(parent ? parent->id : -1) + " " +
                               std::to_string(unused) + " " + std::to_string(kind) + " " + std::to_string(number) +
                               " " + std::to_string(value));
  return nullptr;
}
extern "C" void __wrap__Z17area2ObjectSignalv() { eventtest::Calls().push_back("signal"); }
extern "C" void __wrap__Z19musicChooseForScenev() { eventtest::Calls().push_back("music"); }
extern "C" void __wrap__Z14soundEventHookv() { eventtest::Calls().push_back("eventHook"); }

namespace eventtest {

namespace {
void Plain(TaskRecord*) {}
constexpr s32 kEverywhere = kTaskRunEventCamera | kTaskRunPaused;
}  // namespace

void EventTest::SetUp() {
  LoaderTest::SetUp();
  stageStateReset();
  eventScriptEnable(1);
  padState = PadState{};
  DrawnTexts().clear();
  Calls().clear();
  // Both tasks get the flags for event-camera mode and for pause, so they keep running when an
  // event switches the mode.
  flow = taskCreate(nullptr, Plain, nullptr, nullptr, nullptr, sizeof(TaskRecord), 6, kEverywhere);
  run = taskCreate(nullptr, Plain, nullptr, nullptr, nullptr, sizeof(TaskRecord), 25, kEverywhere);
}

void EventTest::TearDown() {
  padState = PadState{};
  eventScriptEnable(1);
  LoaderTest::TearDown();
}

void EventTest::WriteEvents(const std::vector<std::pair<s32, const kit::EventFileWriter*>>& events) {
  std::vector<kit::EventArchiveFile> files;
  for (const auto& [event, writer] : events) files.push_back({eventScriptFileOf(event), writer->Build(), {}});
  kit::WriteEventArchive(install_, files);
  // The partitions and archives are registered again only after the new archive is written, so the
  // loader works from the files just made.
  ADXF_InitPartitions();
  archivesRegister();
}

bool EventTest::StepUntilState(s32 state, s32 limit) {
  // The state is looked at before each frame, so a manager already there uses no frame; the check
  // after the loop covers the frame at the limit.
  for (s32 i = 0; i < limit; ++i) {
    if (State() == state) return true;
    Frame();
  }
  return State() == state;
}

void EventTest::FullFrame() {
  Frame();
  taskDisplayFrame();
}

}  // namespace eventtest
