// A fresh image, task system and stage state per test, the reports recorded.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BRANKEL/dvSystem.h"
#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "KAPPO/kpMatrix.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/services.h"
#include "SRCGAME/framework/stageServices.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/stages/areaType.h"
#include "SRCGAME/stages/stageData.h"
#include "SRCGAME/stages/stageHooks.h"
#include "SRCGAME/stages/stageLight.h"
#include "SRCGAME/stages/stageState.h"
#include "SRCGAME/stages/warpGate.h"
#include "kit/stage_rig.h"
#include "kit/stage_writer.h"

namespace stagetest {

// Refers to the record inside the image, so writes through it are what the stage code reads.
inline SceneRecord& Scene() { return *ImagePtr<SceneRecord>(kSceneListAddress); }

class StageTest : public testing::Test {
 protected:
  // The order matters: the layers are reset first, and stageStateReset comes last because it reads
  // the scene record. A test that changes the start position must call it again.
  void SetUp() override {
    ASSERT_TRUE(kit::StageLayersReset());
    // Both callbacks capture this, so the sink must not outlive the fixture. The previous one is
    // kept for TearDown to put back.
    previous_ = host::SetReportSink({[this](const char* e, const char*, const char*, int) { asserts.push_back(e); },
                                     [this](const char* n) { unimplemented.push_back(n); }});
    stageStateReset();
  }
  void TearDown() override {
    host::SetReportSink(previous_);
    kit::StageLayersEnd();
  }

  // Holds the first string of each report, in order, so tests can count them.
  std::vector<std::string> asserts;
  std::vector<std::string> unimplemented;
  kit::ImageArena arena;

 private:
  host::ReportSink previous_;
};

}  // namespace stagetest
