// The game's real start-up on the host test back ends: a kit-made install folder as the current folder,
// the recording Direct3D device, scripted input, the memory audio sink with an output driven by hand and
// a scripted store. Each test starts with gameInitOnly and ends with gameExit.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FRAMEWORK/audio_playback.h"
#include "FRAMEWORK/system.h"
#include "FRAMEWORK/video_win32.h"
#include "HOST/audio/audio_sink.h"
#include "HOST/input/scripted_input.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/framework/rtt.h"
#include "SRCGAME/framework/stagePlayServices.h"
#include "SRCGAME/framework/task.h"
#include "kit/audio_rig.h"
#include "kit/game_install.h"
#include "kit/setup_file.h"
#include "kit/store_fixture.h"
#include "kit/temp_dir.h"
#include "kit/video_harness.h"

namespace gametest {

class GameMainTest : public testing::Test {
 public:
  void SetUp() override {
    DestroyApplication();
    kit::WriteGameInstall(install_);
    cwd_ = std::make_unique<kit::ScopedCurrentFolder>(install_.path());
    kit::RemoveSetupFile();
    rv_ = std::make_unique<kit::RecordingVideo>();
    host::SetAudioSink(&sink_);
    AudioPlayback::SetOutput(new kit::ManualSoundOutput());
    gameFrameCounter = 0;
    gameInitOnly();
    dev()->ClearRecords();
  }
  void TearDown() override {
    taskDestroyAll();
    gameExit();
    rttReset();
    AudioPlayback::SetOutput(nullptr);
    SetMovieAudioSource({});
    SetSceneStageHook(nullptr);
    host::SetAudioSink(nullptr);
    SetGameSuspended(false);
    stagePlayServices() = StagePlayServices{};
    drawEnabled = 1;
    gameQuitRequest = 0;
    rv_.reset();
    DestroyApplication();
    cwd_.reset();
  }

  host::d3d9::RecordingDevice* dev() { return rv_->device(); }
  CVideoWin32* video() { return rv_->video(); }
  // The device calls of one kind since the records were cleared.
  int Count(const std::string& op) {
    int n = 0;
    for (const auto& c : dev()->Calls()) n += c.op == op;
    return n;
  }

  kit::TempDir install_;
  std::unique_ptr<kit::ScopedCurrentFolder> cwd_;
  kit::StoreFixture store_;
  host::ScriptedInput input_;
  host::ScopedInputBackend useInput_{&input_};
  host::AudioSink sink_{2};
  std::unique_ptr<kit::RecordingVideo> rv_;
};

}  // namespace gametest
