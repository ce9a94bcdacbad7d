#include "event_fixture.h"

#include "SRCGAME/stageplay/letterbox.h"
#include "SRCGAME/stages/stageState.h"

std::vector<eventtest::DrawnText>& eventtest::DrawnTexts() {
  static std::vector<DrawnText> texts;
  return texts;
}

extern "C" void __wrap__Z13textDrawWhiteiifPKc(s32 x, s32 y, float depth, const char* text) {
  eventtest::DrawnTexts().push_back({x, y, depth, text ? text : ""});
}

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
  ADXF_InitPartitions();
  archivesRegister();
}

bool EventTest::StepUntilState(s32 state, s32 limit) {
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
