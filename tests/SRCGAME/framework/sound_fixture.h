// The sound manager on a fresh task system: the sound driver and stream library on the memory sink with an
// output driven by hand, kit music tables, the sound tasks created as at game start, and service entries a
// test can fake (stage view and area type, event camera, save record).
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "BRANKEL/dvSystem.h"
#include "FRAMEWORK/audio_playback.h"
#include "FRAMEWORK/game_settings.h"
#include "SRCGAME/framework/fileSound.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/frontEndServices.h"
#include "SRCGAME/framework/musicRequest.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/soundChannel.h"
#include "SRCGAME/framework/soundTasks.h"
#include "SRCGAME/framework/stagePlayServices.h"
#include "SRCGAME/framework/stageServices.h"
#include "kit/audio_rig.h"
#include "kit/music_tables.h"
#include "kit/record_lists.h"
#include "kit/reports.h"
#include "task_fixture.h"

namespace soundtest {

// What the fakes of the service entries answer.
struct Fakes {
  float view[6] = {};
  s32 areaType = 0;
  s32 eventCamera = 0;
  u8 save[0x400] = {};
};
inline Fakes& fakes() {
  static Fakes f;
  return f;
}

inline void NoExec(TaskRecord*) {}

class SoundTest : public tasktest::TaskTest {
 protected:
  void SetUp() override {
    TaskTest::SetUp();
    fakes() = Fakes{};
    DestroyGameSettings();
    rig_.Start();
    for (s32 n = 0; n < kStreamHandleCount; ++n) streamHandles[n] = SoundStreamSlot{n, 0, nullptr};
    for (s32 n = 0; n < kOneShotSlotCount; ++n) oneShotSlots[n] = SoundChannel{n, nullptr};
    for (s32 n = 0; n < kSequenceSlotCount; ++n) sequenceSlots[n] = SoundChannel{n, nullptr};
    tables_.Install();
    ASSERT_TRUE(dvMapMemory());
    SetScene(0, 0);
    stageServices().stageViewRecord = [] { return static_cast<const float*>(fakes().view); };
    stageServices().areaTypeCurrent = [] { return fakes().areaType; };
    stagePlayServices().eventCameraGetMatrix = [](float*) { return fakes().eventCamera; };
    frontEndServices().saveRecord = [] { return static_cast<u8*>(fakes().save); };
    soundTasksCreate();
    ClearRequests();
    kit::RecordedReports().Clear();
  }
  void TearDown() override {
    TaskTest::TearDown();
    dvUnmapMemory();
    stageServices() = StageServices{};
    stagePlayServices() = StagePlayServices{};
    frontEndServices() = FrontEndServices{};
    SetVolumeLevelHook(nullptr);
    DestroyGameSettings();
    musicTablesReset();
  }

  // The current scene's category and type.
  static void SetScene(s32 category, s32 type) {
    kit::SceneListFile file(1, kit::kSceneListConsole);
    file[0].category = category;
    file[0].type = type;
    kit::PlaceInImage(kSceneListAddress, file.Bytes());
    sceneRecordSelect(0);
  }
  // The flow task 6 with the chapter and mission selected.
  static void SetFlow(s32 chapter, s32 mission) {
    TaskRecord* task = taskGet(kTaskIdFlow);
    if (!task) task = taskCreate(nullptr, NoExec, nullptr, nullptr, nullptr, sizeof(FlowTaskRecord), kTaskIdFlow, 0);
    auto* flow = reinterpret_cast<FlowTaskRecord*>(task);
    flow->selection[1] = chapter;
    flow->selection[2] = mission;
  }
  // Every request record of the mixer back to none.
  static void ClearRequests() {
    for (int n = 0; n < SOUND_STREAM_VOICES; ++n) AudioPlayback::Stream(n).flags = 0;
    for (int n = 0; n < SOUND_ONESHOT_VOICES; ++n) AudioPlayback::OneShotRequestRecord(n).flags = 0;
    for (int n = 0; n < SOUND_MIDI_VOICES; ++n) AudioPlayback::MidiRequestRecord(n).flags = 0;
  }
  static bool StreamStopped(int n) { return AudioPlayback::Stream(n).flags & kRequestStop; }
  static bool StreamStarted(int n) { return AudioPlayback::Stream(n).flags & kRequestStart; }
  static bool OneShotStopped(int n) { return AudioPlayback::OneShotRequestRecord(n).flags & kRequestStop; }
  static bool MidiStopped(int n) { return AudioPlayback::MidiRequestRecord(n).flags & kRequestStop; }
  static s32 StreamVolume(int n) { return AudioPlayback::Vorbis(n).volume; }
  static bool StreamPaused(int n) { return AudioPlayback::Vorbis(n).pause != 0; }
  static s32 QueueLength() { return AudioPlayback::OggQueueCount(); }

  static MusicPlayerRecord* P() { return musicPlayer(); }
  static MusicStateRecord* S() { return musicState(); }
  static SoundListenerRecord* L() { return soundListener(); }
  static void Frame() { tasktest::Frame(); }

  kit::AudioRig rig_;
  kit::MusicTables tables_;
};

}  // namespace soundtest
