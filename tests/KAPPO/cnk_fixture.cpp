#include "cnk_fixture.h"

#include "kit/queue_capture.h"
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

std::vector<QueuedRun> CnkTest::Runs() { return kit::QueuedRuns(); }

}  // namespace cnktest
