// Captures what the chunk drawers queue: a recording video object with the polygon queue open and strip
// restarts on, so every run the drawers queue is a strip record of its own, read back in queue order.
#pragma once

#include <memory>
#include <vector>

#include "HOST/base/types.h"
#include "KAPPO/kpQueue.h"

namespace kit {

class RecordingVideo;

struct QueuedRun {
  s32 list;
  u32 stateWord;
  std::vector<QueueVertex> v;
};

class QueueCapture {
 public:
  QueueCapture();
  ~QueueCapture();
  QueueCapture(const QueueCapture&) = delete;
  QueueCapture& operator=(const QueueCapture&) = delete;
  // Empties the lists.
  void Reset();
  // Every run of the four lists queued since the last reset, in the order its vertices were queued.
  std::vector<QueuedRun> Runs() const;

 private:
  std::unique_ptr<RecordingVideo> video_;
};

}  // namespace kit
