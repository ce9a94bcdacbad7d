/*
 * Makes music and voice requests, runs frames and checks what the sound tasks leave in their
 * records, the stream queue and the mixer's request flags and volumes. A music request takes
 * effect when the player next runs, so the number of frames between a request and its check is
 * part of what is tested. Stream 0 carries the music and stream 1 the voice. The listener tests
 * work differently: they change the faked service answers between frames and read the listener's
 * record.
 */
#include <gtest/gtest.h>

#include "BRANKEL/adxt.h"
#include "SRCGAME/framework/musicData.h"
#include "sound_fixture.h"

namespace {

using soundtest::fakes;
using soundtest::SoundTest;

class SoundTasksTest : public SoundTest {
 protected:
  // Starts a track: the request and the player's next exec.
  void Start(s32 track) {
    musicRequest(track);
    Frame();
  }
  // The stream library played every queued part.
  static void DrainQueue() { AudioPlayback::OggStop(0); }
  // A stage session task that does nothing when run. Its presence is enough for the listener to
  // use the stage view or event camera; once it is killed the mode falls to none.
  static TaskRecord* Session() {
    return taskCreate(nullptr, soundtest::NoExec, nullptr, nullptr, nullptr, sizeof(TaskRecord), kTaskIdStageSession,
                      0);
  }
};

TEST_F(SoundTasksTest, StartUpCreatesTheThreeTasksOutsideTheFlow) {
  TaskRecord* state = taskGet(kTaskIdMusicState);
  TaskRecord* player = taskGet(kTaskIdMusicPlayer);
  TaskRecord* listener = taskGet(kTaskIdSoundListener);
  ASSERT_TRUE(state && player && listener);
  EXPECT_EQ(state->parent, &taskSystem.root);
  EXPECT_EQ(player->parent, state);
  EXPECT_EQ(listener->parent, &taskSystem.root);
  for (TaskRecord* t : {state, player, listener}) EXPECT_EQ(t->flags & 0x38, 0x38);
  EXPECT_EQ(S()->player, player);
  EXPECT_EQ(S()->track, -1);
  EXPECT_EQ(S()->trackClass, 0);
  EXPECT_EQ(S()->balanceLevel, 8);
  EXPECT_EQ(P()->voiceMode, kVoiceNone);
  EXPECT_EQ(P()->playMode, -1);
  EXPECT_EQ(P()->requestFlag, 0);
  EXPECT_EQ(P()->musicSlot, &streamHandles[0]);
  EXPECT_EQ(P()->voiceSlot, &streamHandles[1]);
  // The first seven banks start at -1 but the eighth at 0, so the loop has to stop short of it.
  for (int n = 0; n < 7; ++n) EXPECT_EQ(L()->oneShotBanks[n], -1);
  EXPECT_EQ(L()->oneShotBanks[7], 0);
}

TEST_F(SoundTasksTest, TheBalanceLevelStartsFromTheSetting) {
  // SetUp already created the tasks with the default level of 8, and the setting is read at
  // creation. The tasks are destroyed and created again so that the new setting counts: 100 gives
  // level 16.
  taskDestroyAll();
  taskInit();
  GetGameSettings()->Set(4, 100);
  soundTasksCreate();
  EXPECT_EQ(S()->balanceLevel, 16);
}

TEST_F(SoundTasksTest, ListsThatEndPlayTheirPartsOnceAndStop) {
  struct Case {
    s32 track, parts;
  };
  for (const Case& c : {Case{0, 4}, Case{136, 2}}) {
    DrainQueue();
    Start(c.track);
    EXPECT_EQ(P()->playMode, kPlayQueued);
    EXPECT_EQ(QueueLength(), c.parts) << c.track;
    // The start frame queues the whole list, so the part pointer rests on its last entry, index 3
    // for the four parts of track 0.
    EXPECT_EQ(P()->part->entry, tables_.EntryOf(c.track, c.parts - 1));
    DrainQueue();
    // A looping list would add a part in the next frame, so a queue still empty after five frames
    // shows that the list ended.
    for (int f = 0; f < 5; ++f) Frame();
    EXPECT_EQ(QueueLength(), 0) << c.track;
  }
}

TEST_F(SoundTasksTest, ALoopingListKeepsAtMostFivePartsQueuedAddingOneAFrame) {
  Start(5);
  EXPECT_EQ(QueueLength(), 5);
  Frame();
  EXPECT_EQ(QueueLength(), 5);
  // The start fills the queue in one frame, but a queue that has run dry grows by one part a
  // frame: 1, 2, 3, 4, 5, and then the limit holds it.
  DrainQueue();
  for (int expected = 1; expected <= 5; ++expected) {
    Frame();
    EXPECT_EQ(QueueLength(), expected);
  }
  Frame();
  EXPECT_EQ(QueueLength(), 5);
}

TEST_F(SoundTasksTest, PlayModesTwoAndFourStartOneFile) {
  for (s32 track : {1, 4, 176}) {
    // A start flag left by the previous track would satisfy the check below, so each track begins
    // with cleared requests.
    ClearRequests();
    DrainQueue();
    Start(track);
    EXPECT_TRUE(StreamStarted(0)) << track;
    EXPECT_EQ(std::string(AudioPlayback::Stream(0).name), "T" + std::to_string(track) + "P0.OGG");
    EXPECT_EQ(AudioPlayback::Stream(0).loop, 1);
    EXPECT_EQ(QueueLength(), 0);
  }
}

TEST_F(SoundTasksTest, TheStartedFileSoundsOnTheMusicVoice) {
  // Puts a playable file in place for part 0 of track 2 before the start, so the mix has samples
  // to carry.
  tables_.WriteOgg(rig_, 2, 0);
  Start(2);
  std::vector<int32_t> mix = rig_.MixLeft(0, 960);
  ASSERT_FALSE(mix.empty());
  // Silence would leave the peak at 0. One nonzero sample on the left side is enough; loudness is
  // not checked.
  int32_t peak = 0;
  for (int32_t s : mix) peak = std::max(peak, s < 0 ? -s : s);
  EXPECT_GT(peak, 0);
}

TEST_F(SoundTasksTest, EntriesWithoutNamesStayQuiet) {
  tables_.SetName(1, 0, "");
  tables_.SetName(5, 0, "LONGERNAME1.ADX");
  // Track 1 starts a single file, so its sign of life is the start flag. Track 5 is a queued list,
  // so its sign is the queue length.
  Start(1);
  EXPECT_FALSE(StreamStarted(0));
  Start(5);
  EXPECT_EQ(QueueLength(), 0);
}

TEST_F(SoundTasksTest, AStopRequestedAfterAStartInTheSameFrameStartsNothing) {
  musicRequest(5);
  musicRequest(-1);
  // Both requests arrive before the player runs, so the later one replaces the earlier. The flag
  // stays 1 until the frame takes the request.
  EXPECT_EQ(P()->requestFlag, 1);
  Frame();
  EXPECT_EQ(P()->requestFlag, 0);
  EXPECT_EQ(P()->playMode, -1);
  EXPECT_EQ(QueueLength(), 0);
}

TEST_F(SoundTasksTest, PauseAndFreezePauseTheVoiceEveryFrameAndTheNextFrameResumesIt) {
  voiceRadioPlay(3);
  Frame();
  EXPECT_EQ(P()->radioState, 1);
  for (s32* flag : {&taskSystem.paused, &taskSystem.frozen}) {
    *flag = 1;
    for (int f = 0; f < 3; ++f) {
      // Lifting the pause by hand before each frame proves that it is set again every frame and
      // not just once when the flag changes.
      AudioPlayback::OggSetPause(1, false);
      Frame();
      EXPECT_TRUE(StreamPaused(1)) << "frame " << f;
    }
    *flag = 0;
    Frame();
    EXPECT_FALSE(StreamPaused(1));
  }
  EXPECT_EQ(P()->radioState, 1);
}

TEST_F(SoundTasksTest, TheDjVoiceStartsThroughItsTable) {
  voiceDjStart(183);
  EXPECT_EQ(P()->voiceMode, kVoiceDj);
  // The mode changes with the call, but the state moves from 0 to 1 only in the next frame. A
  // start with -1 is a stop and needs no frame.
  EXPECT_EQ(P()->djState, 0);
  Frame();
  EXPECT_EQ(P()->djState, 1);
  voiceDjStart(-1);
  EXPECT_TRUE(StreamStopped(1));
  EXPECT_EQ(voiceDjIsDone(), 1);
}

TEST_F(SoundTasksTest, VolumesFollowTheBalanceByClass) {
  struct Case {
    s32 level, track, music, voice;
  };
  // At level 0, track 5 gets -999 on both voices while tracks 0, 137 and 1 keep -50 and 0, so the
  // track's class decides whether the level counts. Track 5 reaches the same -50 and 0 at level
  // 16.
  const Case cases[] = {{0, 5, -999, -999},  {0, 0, -50, 0},      {0, 137, -50, 0}, {0, 1, -50, 0},
                        {3, 119, -140, -90}, {3, 124, -140, -90}, {16, 5, -50, 0}};
  for (const Case& c : cases) {
    soundApplyVolumeLevel(c.level);
    Start(c.track);
    EXPECT_EQ(StreamVolume(0), ADXT_VolumeFromLevel(c.music)) << c.level << " " << c.track;
    EXPECT_EQ(StreamVolume(1), ADXT_VolumeFromLevel(c.voice)) << c.level << " " << c.track;
  }
}

TEST_F(SoundTasksTest, ListenerModesAndTransitions) {
  Session();
  struct Step {
    s32 eventCamera, frozen, mode, transition;
  };
  // The steps share one listener, so their order matters. Transition 1 marks the frame that goes
  // from stage to event camera and 2 the way back; staying gives 0. The last step enters the event
  // camera from none, after a freeze, and gives 0 as well.
  const Step steps[] = {{0, 0, kListenerStage, 0},       {1, 0, kListenerEventCamera, 1},
                        {1, 0, kListenerEventCamera, 0}, {0, 0, kListenerStage, 2},
                        {0, 0, kListenerStage, 0},       {0, 1, kListenerNone, 0},
                        {1, 0, kListenerEventCamera, 0}};
  int n = 0;
  for (const Step& s : steps) {
    fakes().eventCamera = s.eventCamera;
    taskSystem.frozen = s.frozen;
    Frame();
    EXPECT_EQ(L()->mode, s.mode) << "step " << n;
    EXPECT_EQ(L()->eventTransition, s.transition) << "step " << n;
    EXPECT_EQ(L()->frozen, s.frozen);
    ++n;
  }
}

TEST_F(SoundTasksTest, ListenerFollowsTheStageViewAndKeepsItWithoutAStage) {
  TaskRecord* session = Session();
  const float view[6] = {10, 2, -4, 0, 0, 1};
  std::copy(view, view + 6, fakes().view);
  Frame();
  // Movement is the difference between two frames: 13 - 10 = 3 and 0 - (-4) = 4, which makes the
  // length 5.
  fakes().view[0] = 13;
  fakes().view[2] = 0;
  Frame();
  const SoundListenerBlock& b = L()->block;
  EXPECT_FLOAT_EQ(b.eye[0], 13);
  EXPECT_FLOAT_EQ(b.movement[0], 3);
  EXPECT_FLOAT_EQ(b.movement[2], 4);
  EXPECT_FLOAT_EQ(b.movementLength, 5);
  EXPECT_FLOAT_EQ(b.directionHorizontal, 1);
  EXPECT_GE(b.heading, 0);
  EXPECT_LT(b.heading, 0x10000);
  EXPECT_FLOAT_EQ(L()->previousBlock.eye[0], 10);
  taskKill(session);
  Frame();
  // The view changes after the session is gone, so an eye still at 13 shows that the view is no
  // longer read.
  fakes().view[0] = 50;
  Frame();
  EXPECT_EQ(L()->mode, kListenerNone);
  EXPECT_FLOAT_EQ(L()->block.eye[0], 13);
}

TEST_F(SoundTasksTest, EffectLevelFollowsTheAreaType) {
  const s32 levels[] = {0, 40, 50, 60, 80, 100, 0, 0};
  // Types 1 to 5 have levels; 0, 6 and -1 give 0, though the type is still stored as it came. The
  // level is a percentage of the longest echo delay.
  const s32 types[] = {0, 1, 2, 3, 4, 5, 6, -1};
  for (int n = 0; n < 8; ++n) {
    fakes().areaType = types[n];
    Frame();
    EXPECT_EQ(L()->fxLevel, levels[n]) << types[n];
    EXPECT_EQ(L()->areaType, types[n]);
    EXPECT_EQ(AudioPlayback::OneShotRequestRecord(0).echoDelay, levels[n] * kEchoMaxDelay / 100);
  }
  EXPECT_EQ(L()->previousAreaType, 6);
}

TEST_F(SoundTasksTest, EmptyServiceEntriesGiveZerosAndTypeZero) {
  // With the fakes removed, the event camera entry answers 0, so the listener stays in stage mode
  // with a zero view.
  stageServices() = StageServices{};
  stagePlayServices() = StagePlayServices{};
  serviceForgetReports();
  Session();
  Frame();
  Frame();
  EXPECT_EQ(L()->mode, kListenerStage);
  EXPECT_FLOAT_EQ(L()->block.eye[0], 0);
  EXPECT_EQ(L()->areaType, 0);
  EXPECT_TRUE(kit::RecordedReports().HasUnimplemented("stageViewRecord"));
  EXPECT_TRUE(kit::RecordedReports().HasUnimplemented("areaTypeCurrent"));
  EXPECT_TRUE(kit::RecordedReports().HasUnimplemented("eventCameraGetMatrix"));
}

}  // namespace
