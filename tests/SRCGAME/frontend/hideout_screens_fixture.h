// The hideout screens' tests: the controller over a stand-in flow task, the hideout block from the kit's
// writer, and the calls the screens make into other layers recorded (the calls are wrapped at link time:
// sounds, overlays, achievements, the status bar, the preloads and the catalogue's rescan).
#pragma once

#include <cstring>
#include <vector>

#include "HOST/base/memory.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/frontend/hideout.h"
#include "SRCGAME/frontend/hideoutData.h"
#include "SRCGAME/frontend/saveRecord.h"
#include "frontend_fixture.h"
#include "kit/hideout_block_writer.h"

namespace fetest {

struct SoundCall {
  s32 type, kind, number;
  bool operator==(const SoundCall&) const = default;
};
struct ScreenCalls {
  std::vector<SoundCall> sounds;
  std::vector<s32> overlays;
  std::vector<s32> achievements;
  int statusBarCloses = 0;
  int missionPreloads = 0, missionPreloadCancels = 0, stagePreloads = 0;
  std::vector<s32> rescans;
  // Every tree zbDrawMotion drew, with its draw mode.
  std::vector<std::pair<const void*, s32>> posed;
  // The menu sounds (type 1) of the calls, in order.
  std::vector<s32> MenuSounds() const;
  int Count(const SoundCall& c) const;
};
ScreenCalls& Calls();

class HideoutScreenTest : public FrontEndTest {
 protected:
  void SetUp() override;
  // A fresh task tree, save record, flow task and call record (the block stays).
  void Restart();
  // The controller, showing no screen yet.
  HideoutMenuRecord* Controller();
  // Starts the screen through the controller, as another screen's request does.
  void Open(s32 screen, s32 selectMode = 0);
  FlowTaskRecord* Flow() { return flowRecord(); }
  // Frames until the predicate holds; false when it did not within the limit.
  template <class F>
  bool RunUntil(F done, int limit = 400) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  void Press(u32 bits) {
    padState.pressed = bits;
    Frame();
  }
  kit::HideoutBlock block_;
  TaskRecord* flow_ = nullptr;
};

}  // namespace fetest
