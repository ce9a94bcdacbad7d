/*
 * Opens the polygon queue over a recording video object and copies the queued strips out as runs.
 * The constructor must initialise the video object before the queue, and the destructor closes the
 * queue while that object still exists.
 */
#include "kit/queue_capture.h"

#include <algorithm>
#include <utility>

#include "kit/video_harness.h"

namespace kit {

QueueCapture::QueueCapture() : video_(std::make_unique<RecordingVideo>()) {
  video_->Init();
  kpInitPolygonQueue(25000, 15000, -10000, 10000, 5000);
  kpQueueReset();
  kpSetStripRestart(1);
}

QueueCapture::~QueueCapture() {
  kpSetStripRestart(0);
  kpQueueReset();
  kpExitPolygonQueue();
}

void QueueCapture::Reset() {
  kpQueueReset();
  kpSetStripRestart(1);
}

std::vector<QueuedRun> QueueCapture::Runs() const {
  std::vector<std::pair<u32, QueuedRun>> all;
  for (s32 l = 1; l <= 4; ++l) {
    QueueList* q = kpQueueList(l);
    for (u32 i = 0; i < q->count; ++i) {
      const QueueStrip& s = q->strips[i];
      if (!s.vertexCount) continue;
      QueuedRun r{l, s.state.stateWord, {}};
      // Vertices are copied, so a run stays valid after the queue is reset.
      for (u32 k = 0; k < s.vertexCount; ++k) r.v.push_back(kpQueueCursor().vertexMemory[s.firstVertex + k]);
      all.push_back({s.firstVertex, r});
    }
  }
  // The lists were walked one after another; sorting by first vertex restores the order of
  // queueing across them.
  std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<QueuedRun> runs;
  for (auto& p : all) runs.push_back(std::move(p.second));
  return runs;
}

}  // namespace kit
