#include "cnk_fixture.h"

namespace cnktest {

void CnkTest::BeginQueue() {
  FakeQueue().clear();
  kpSetStripRestart(1);
}

void CnkTest::EndQueue() {
  kpSetStripRestart(0);
  FakeQueue().clear();
}

std::vector<QueuedRun> CnkTest::Runs() {
  std::vector<QueuedRun> runs;
  for (const FakeStrip& s : FakeQueue())
    if (!s.v.empty()) runs.push_back({s.list, s.state.stateWord, s.v});
  return runs;
}

}  // namespace cnktest
