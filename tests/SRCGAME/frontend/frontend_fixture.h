// The front end's tests: a fresh task system over the recording screen of the drawing tests, a scripted
// screen fade that runs a set number of frames, a scripted intro movie (the movie calls are wrapped at link
// time), pads written straight into the frame's pad state, and two kit texture lists for the boot pictures.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BRANKEL/dv_bup.h"
#include "FRAMEWORK/game_settings.h"
#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/draw_fixture.h"
#include "SRCGAME/framework/frontEndServices.h"
#include "SRCGAME/framework/graffitiTextures.h"
#include "SRCGAME/framework/loader.h"
#include "SRCGAME/framework/padState.h"
#include "SRCGAME/framework/services.h"
#include "SRCGAME/framework/stagePlayServices.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/frontend/backupFile.h"
#include "SRCGAME/frontend/bootPictures.h"
#include "SRCGAME/frontend/install.h"
#include "SRCGAME/frontend/saveRecord.h"
#include "kit/store_fixture.h"

namespace fetest {

// The intro movie: ends after this many done-queries (-1 never), its name and the stops.
struct MovieScript {
  int framesLeft = 0;
  std::vector<std::string> played;
  int stops = 0;
};
MovieScript& Movie();

// The fade: each set runs this many state queries, answering nonzero until they are used up.
struct FadeScript {
  int frames = 3;
  int left = 0;
  std::vector<std::pair<u32, float>> sets;
};
FadeScript& Fade();

void InstallFakeFade();

// Blocks of the game's allocator (dvMemAlloc) not freed yet.
int& LiveBlocks();

class FrontEndTest : public drawtest::DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    blockPoolInit();
    taskHooks() = TaskHooks{};
    taskInit();
    kpResetMatrixStack();
    stagePlayServices() = StagePlayServices{};
    frontEndServices() = FrontEndServices{};
    serviceForgetReports();
    InstallFakeFade();
    Movie() = MovieScript{};
    padState = PadState{};
    bootList_ = MakeList(2);
    noticeList_ = MakeList(3);
    bootTextureList = bootList_;
    noticeTextureList = noticeList_;
  }
  void TearDown() override {
    taskDestroyAll();
    blockPoolFree();
    stagePlayServices() = StagePlayServices{};
    padState = PadState{};
    bootTextureList = noticeTextureList = nullptr;
    DrawTest::TearDown();
  }
  // One frame: the exec pass, then the display pass into an emptied queue.
  void Frame() {
    taskExecFrame();
    kpQueueReset();
    taskDisplayFrame();
    padState.pressed = 0;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  TextureList* bootList_ = nullptr;
  TextureList* noticeList_ = nullptr;
};

// Front-end tests over the local store's save slots: the front end installed, a new-game save record and
// every load list empty (a design's image task ends as soon as it runs); the save files, the graffiti
// textures, the drives and the settings reset after.
class SaveSlotTest : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    fx_.Start();
    InstallFrontEnd();
    saveRecord() = saveRecordInitialImage();
    saveDataReset();
    end_.archive = kArchiveListEnd;
    lists_.assign(256, &end_);
    for (s32 kind = 0; kind < kLoadKindCount; ++kind) loadKindTableSet(kind, lists_.data(), s32(lists_.size()));
  }
  void TearDown() override {
    backupReleaseGraffitiFiles();
    graffitiTexturesRelease(7);
    graffitiTexturesInvalidate(7);
    FrontEndTest::TearDown();
    loadListsReset();
    buSystemInit(15, 255, nullptr, nullptr);
    DestroyGameSettings();
    saveRecord() = saveRecordInitialImage();
  }
  kit::StoreFixture fx_;
  LoadFileEntry end_{};
  std::vector<LoadFileEntry*> lists_;
};

}  // namespace fetest
