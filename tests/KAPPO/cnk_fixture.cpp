#include "cnk_fixture.h"

#include <algorithm>
#include <utility>

#include "kit/video_harness.h"

namespace cnktest {
namespace {

// The queue writes into the video object's locked vertex buffer, so the chunk tests keep one recording
// video object while the queue is open.
kit::RecordingVideo* g_video = nullptr;

}  // namespace

void CnkTest::BeginQueue() {
  if (!g_video) {
    g_video = new kit::RecordingVideo();
    g_video->Init();
    kpInitPolygonQueue(25000, 15000, -10000, 10000, 5000);
  }
  kpQueueReset();
  kpSetStripRestart(1);
}

void CnkTest::EndQueue() {
  kpSetStripRestart(0);
  kpQueueReset();
  kpExitPolygonQueue();
  delete g_video;
  g_video = nullptr;
}

// Every strip of the four lists in the order its vertices were queued (with restarts on, one run each).
std::vector<QueuedRun> CnkTest::Runs() {
  std::vector<std::pair<u32, QueuedRun>> all;
  for (s32 l = 1; l <= 4; ++l) {
    QueueList* q = kpQueueList(l);
    for (u32 i = 0; i < q->count; ++i) {
      const QueueStrip& s = q->strips[i];
      if (!s.vertexCount) continue;
      QueuedRun r{l, s.state.stateWord, {}};
      for (u32 k = 0; k < s.vertexCount; ++k) r.v.push_back(kpQueueCursor().vertexMemory[s.firstVertex + k]);
      all.push_back({s.firstVertex, r});
    }
  }
  std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<QueuedRun> runs;
  for (auto& p : all) runs.push_back(p.second);
  return runs;
}

}  // namespace cnktest
