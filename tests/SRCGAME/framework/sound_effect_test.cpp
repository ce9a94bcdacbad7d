/*
 * Runs sound effect tasks through whole frames and checks the state they pick, the volume and pan
 * they compute, and what they record for replay. A test plays an entry, places its source, then
 * steps frames: typically the first takes a channel (state 5), the second starts the voice (6) and
 * later ones update it (7). The listener record, refreshed from the fake view, feeds distance,
 * heading, pause, freeze and event changes into that choice. Each frame may also store a snapshot
 * in the display history, which a frozen game replays by index. Without a loaded bank the states
 * still advance, but only stops reach the mixer.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "BRANKEL/sound_driver.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/soundEntryData.h"
#include "kit/sound_bank_writer.h"
#include "kit/sound_entries.h"
#include "sound_fixture.h"

namespace {

using soundtest::fakes;
using soundtest::SoundTest;

constexpr float kMax = 1000.0f;

class SoundEffectTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    // The view is set and one frame run before the test body, so the listener already has this
    // heading when the first sound is created.
    Face(0.0f, -1.0f);  // heading 0x8000
    Frame();
  }
  void TearDown() override {
    // The flag is set only after the bank has loaded, so a failed load is not followed by a free.
    if (bankLoaded_) SoundDriverFreeOneShotBank(0);
    SoundTest::TearDown();
  }

  // The listener at the origin, looking along (x, 0, z).
  static void Face(float x, float z) {
    for (float& v : fakes().view) v = 0.0f;
    fakes().view[3] = x;
    fakes().view[5] = z;
  }
  // Stage mode: the stage session task exists.
  static void Stage() {
    taskCreate(nullptr, soundtest::NoExec, nullptr, nullptr, nullptr, sizeof(TaskRecord), kTaskIdStageSession, 0);
  }
  static SoundEffectTaskRecord* Play(s32 kind, s32 number, s32 type = 0, s32 value = 0) {
    // No owner is passed. With a flow task present, the new effect becomes its child, as the table
    // test further down checks.
    return soundPlayEffect(type, nullptr, 0, kind, number, value);
  }
  static void Place(SoundEffectTaskRecord* t, float x, float y = 0.0f, float z = 0.0f) {
    const float p[3] = {x, y, z};
    soundSourceUpdate(t, p);
  }
  // Frames with the source kept at its place, as an owner does.
  static void Frames(SoundEffectTaskRecord* t, s32 n) {
    for (s32 i = 0; i < n; ++i) {
      // A null position refreshes the source without moving it, so the last place given stays in
      // force.
      soundSourceUpdate(t, nullptr);
      Frame();
    }
  }
  // Takes a channel and starts: two frames.
  static void Start(SoundEffectTaskRecord* t) {
    Frames(t, 1);
    // A failing ASSERT leaves only this helper, not the test that called it, so the checks after a
    // failed start still run and may fail as well.
    ASSERT_EQ(t->state, 5);
    Frames(t, 1);
    ASSERT_EQ(t->state, 6);
  }
  // A bank of four short sounds in bank row 0, so that plays reach the mixer's requests.
  void LoadBank() {
    // Four sounds give the numbers 0 to 3. The replay test plays number 2 and checks that this
    // number reaches the mixer.
    std::vector<kit::BankSound> sounds(4);
    for (kit::BankSound& s : sounds) {
      s.count = 64;
      s.frequency = 512;
      s.data = kit::PcmBytes(std::vector<int16_t>(64, 1000));
    }
    bank_ = kit::BuildSoundBank(sounds);
    ASSERT_EQ(SoundDriverLoadOneShotBank(0, bank_.data(), static_cast<u32>(bank_.size())), 0);
    bankLoaded_ = true;
  }
  static bool OneShotStarted(int n) { return AudioPlayback::OneShotRequestRecord(n).flags & kRequestStart; }

  kit::SoundEntryRows rows_;
  std::vector<uint8_t> bank_;
  bool bankLoaded_ = false;
};

// ---- the state chooser ----

TEST(SoundEffectStateTest, TheFirstMatchingRuleChoosesTheState) {
  const SoundEntry finite{0, 0, kMax, 0.5f, 0.05f, 1, 0};
  // A repeat count of -1 makes the sound endless. That alone changes the answer for a first frame
  // out of range from 9 (end) to 1 (idle).
  const SoundEntry endless{0, 0, kMax, 0.5f, 0.05f, -1, 0};
  struct Case {
    const char* what;
    std::function<void(SoundEffectTaskRecord&, SoundListenerRecord&)> set;
    s32 state;
  };
  // The rows follow the order in which the rules are tried, and several set two conditions at once
  // to show which one wins. A pause or freeze counts as a change while the present and previous
  // flags differ, and as steady once both are 1. Status 0 means no channel, 1 stopped, 2 playing
  // and 3 paused.
  const std::vector<Case> cases = {
      {"event-only outside the event camera", [](auto& t, auto&) { t.eventOnly = 1; }, 1},
      {"first frame out of range, finite", [](auto& t, auto&) { t.inRange = 0; }, 9},
      {"first frame out of range, endless", [&](auto& t, auto&) { t.inRange = 0, t.entry = &endless; }, 1},
      {"finished before a pause change", [](auto& t, auto& l) { t.finished = 1, l.pause = 1; }, 1},
      {"pause began", [](auto&, auto& l) { l.pause = 1; }, 2},
      {"pause ended", [](auto&, auto& l) { l.previousPause = 1; }, 2},
      {"pause began, pause-proof", [](auto& t, auto& l) { t.pauseProof = 1, l.pause = 1; }, 5},
      {"pause began, event-proof", [](auto& t, auto& l) { t.eventProof = 1, l.pause = 1; }, 5},
      {"paused, not playing", [](auto& t, auto& l) { t.status = 1, l.pause = l.previousPause = 1; }, 1},
      {"paused, playing", [](auto& t, auto& l) { t.status = 2, l.pause = l.previousPause = 1; }, 7},
      {"event transition", [](auto&, auto& l) { l.eventTransition = 2; }, 3},
      {"event transition, event-proof", [](auto& t, auto& l) { t.eventProof = 1, l.eventTransition = 1; }, 5},
      {"event transition, event-only in the event camera",
       [](auto& t, auto& l) { t.eventOnly = 1, l.mode = kListenerEventCamera, l.eventTransition = 1; }, 5},
      {"event-muted before a freeze change", [](auto& t, auto& l) { t.eventMuted = 1, l.frozen = 1; }, 1},
      {"freeze began", [](auto&, auto& l) { l.frozen = 1; }, 4},
      {"freeze ended", [](auto&, auto& l) { l.previousFrozen = 1; }, 4},
      {"frozen", [](auto&, auto& l) { l.frozen = l.previousFrozen = 1; }, 1},
      {"no repeat left, playing in range", [](auto& t, auto&) { t.repeatLeft = 0, t.status = 2; }, 7},
      {"no repeat left, playing out of range", [](auto& t, auto&) { t.repeatLeft = 0, t.status = 2, t.inRange = 0; },
       8},
      {"no repeat left, not playing", [](auto& t, auto&) { t.repeatLeft = 0, t.status = 1; }, 9},
      {"in range, playing", [](auto& t, auto&) { t.status = 2; }, 7},
      {"in range, stopped", [](auto& t, auto&) { t.status = 1; }, 6},
      {"in range, no channel", [](auto& t, auto&) { t.status = 0; }, 5},
      {"in range, paused stream", [](auto& t, auto&) { t.status = 3; }, 5},
      {"repeat left, out of range", [](auto& t, auto&) { t.inRange = 0; }, 1},
  };
  for (const Case& c : cases) {
    // Left alone, these defaults give state 5: in range, a repeat left and no channel yet. A row
    // that expects 5 therefore shows its rule being passed over, as with the pause-proof sound.
    SoundEffectTaskRecord t{};
    SoundListenerRecord l{};
    t.entry = &finite;
    t.state = 1;
    t.repeatLeft = 1;
    t.inRange = 1;
    // The text of a case steers its setup: one starting with "first frame" runs from state 0,
    // where being out of range is judged differently. The last row has the same range but state 1,
    // and gets 1 instead of 9.
    if (std::string(c.what).rfind("first frame", 0) == 0) t.state = 0;
    c.set(t, l);
    EXPECT_EQ(soundEffectChooseState(&t, &l), c.state) << c.what;
  }
}

// ---- volume and pan ----

TEST_F(SoundEffectTest, VolumeFollowsTheDistanceAndTheSoundEndsBeyondItsMaximum) {
  // Distance counts only when the listener has a mode. Without the stage task every place would
  // give the near volume.
  Stage();
  SoundEffectTaskRecord* t = Play(1, 0);  // {0, 0, 1000.0, 0.5, 0.05, 1, 0}
  ASSERT_NE(t, nullptr);
  Place(t, 0.0f);
  Start(t);
  EXPECT_EQ(t->volume, 127);
  EXPECT_EQ(t->oneShotLink, &oneShotSlots[0]);
  struct Case {
    float d;
    s32 volume;
  };
  // The volume stays at 127 up to 0.05 of the maximum (50), then falls in a straight line to -60
  // at 0.5 of it (500). At 275 that is 127 - 187 x 225 / 450 = 33.5, cut to 33; at 400 it is
  // -18.4, cut to -18. From 500 up to the maximum it stays at -60.
  for (const Case& c : {Case{50.0f, 127}, Case{275.0f, 33}, Case{400.0f, -18}, Case{500.0f, -60}, Case{999.0f, -60}}) {
    Place(t, 0.0f, 0.0f, c.d);
    Frame();
    EXPECT_EQ(t->state, 7) << c.d;
    EXPECT_EQ(t->volume, c.volume) << c.d;
    EXPECT_EQ(AudioPlayback::OneShot(0).volume, SoundDriverLevelToVolume(c.volume)) << c.d;
  }
  ClearRequests();
  // Just past the maximum the ending takes three frames: 8 stops the voice and frees the channel,
  // 9 marks the sound finished, and 1 idles from then on.
  Place(t, 0.0f, 0.0f, 1001.0f);
  Frame();
  EXPECT_EQ(t->state, 8);
  EXPECT_TRUE(OneShotStopped(0));
  EXPECT_EQ(oneShotSlots[0].owner, nullptr);
  Frames(t, 1);
  EXPECT_EQ(t->state, 9);
  EXPECT_EQ(t->finished, 1);
  Frames(t, 1);
  EXPECT_EQ(t->state, 1);
  EXPECT_NE(taskGet(t->ownId), nullptr) << "end mode 0 leaves the task to its owner";
}

TEST_F(SoundEffectTest, AnEndlessSoundBeyondItsMaximumKeepsPlayingAtItsLastVolume) {
  Stage();
  rows_.SetKind(6, {kit::SoundRow(kSoundKindOneShot, 2, kMax, -1)});
  SoundEffectTaskRecord* t = Play(6, 0);
  ASSERT_NE(t, nullptr);
  Place(t, 0.0f, 0.0f, 275.0f);
  Start(t);
  EXPECT_EQ(t->volume, 33);
  ClearRequests();
  Place(t, 0.0f, 0.0f, 5000.0f);
  Frames(t, 3);
  // An endless sound has repeats left, so out of range it idles instead of stopping. Idling does
  // not recompute the volume, so 33 from distance 275 stays, and so does the channel.
  EXPECT_EQ(t->state, 1);
  EXPECT_EQ(t->volume, 33);
  EXPECT_EQ(t->playing, 1);
  EXPECT_EQ(oneShotSlots[2].owner, t);
  EXPECT_FALSE(OneShotStopped(2));
}

// Types 4 and 9 are the full-scale ones and ignore the balance level. Entry 18 of kind 16 is
// lowered by 50 whatever the type: 127 becomes 77. At level 15, -33 - 50 = -83 is raised to the
// floor of -40. Ordinary sounds have no such floor, as -127 at level 16 shows.
TEST_F(SoundEffectTest, TheNearVolumeComesFromTheBalanceUnlessFullScale) {
  Stage();
  struct Case {
    s32 level, type, kind, number, volume;
  };
  // Level 12's effect volume is -18; level 15's -33, which the lowered sound takes below the floor of -40.
  for (const Case& c :
       {Case{8, 0, 1, 0, 127}, Case{12, 0, 1, 0, -18}, Case{16, 0, 1, 0, -127}, Case{16, 4, 1, 0, 127},
        Case{12, 9, 1, 0, 127}, Case{8, 0, 16, 18, 77}, Case{8, 4, 16, 18, 77}, Case{15, 0, 16, 18, -40}}) {
    soundApplyVolumeLevel(c.level);
    SoundEffectTaskRecord* t = Play(c.kind, c.number, c.type);
    ASSERT_NE(t, nullptr);
    Place(t, 0.0f);
    Start(t);
    EXPECT_EQ(t->volume, c.volume) << c.level << " type " << c.type << " kind " << c.kind;
    taskKill(&t->task);
    // The kill takes effect during the next frame. Running it here frees the channel, so the next
    // case starts on an unheld one.
    Frame();
  }
}

TEST_F(SoundEffectTest, WithoutTheStageTheNearVolumeAndNoPanApply) {
  SoundEffectTaskRecord* t = Play(1, 0);
  // This place is about 608 from the listener and off to one side. In stage mode that would give
  // -60 and some pan.
  Place(t, 100.0f, 0.0f, 600.0f);
  Start(t);
  EXPECT_EQ(L()->mode, kListenerNone);
  EXPECT_EQ(t->volume, 127);
  EXPECT_EQ(t->pan, 0);
}

TEST_F(SoundEffectTest, PanFollowsTheAngleToTheListenersHeading) {
  Stage();
  struct Case {
    float faceX, faceZ, x, z;
    s32 pan;
  };
  // A quarter turn off the heading gets full scale on either side; straight ahead and behind get none.
  for (const Case& c : {Case{0, -1, 100, 0, 127}, Case{0, -1, -100, 0, 127}, Case{1, 0, 0, 100, 127},
                        Case{1, 0, 0, -100, 127}, Case{0, -1, 0, -100, 0}, Case{0, -1, 0, 100, 0}}) {
    Face(c.faceX, c.faceZ);
    // The listener reads the view during a frame, so the new heading must be in place before the
    // sound is created and panned.
    Frame();
    SoundEffectTaskRecord* t = Play(1, 0);
    Place(t, c.x, 0.0f, c.z);
    Start(t);
    EXPECT_EQ(t->pan, c.pan) << c.faceX << "," << c.faceZ << " to " << c.x << "," << c.z;
    taskKill(&t->task);
    Frame();
  }
  // An eighth of a turn: half scale, opposite signs on the two sides.
  Face(0, -1);
  Frame();
  s32 pans[2] = {};
  for (s32 side = 0; side < 2; ++side) {
    SoundEffectTaskRecord* t = Play(1, 0);
    Place(t, side ? -100.0f : 100.0f, 0.0f, -100.0f);
    Start(t);
    pans[side] = t->pan;
    EXPECT_EQ(AudioPlayback::OneShot(0).pan, t->pan);
    taskKill(&t->task);
    Frame();
  }
  EXPECT_EQ(pans[0], -pans[1]);
  // Half of full scale is 63.5. The range of 62 to 64 leaves room for rounding in the angle, while
  // the check above still demands exact mirror values.
  EXPECT_GE(std::abs(pans[0]), 62);
  EXPECT_LE(std::abs(pans[0]), 64);
}

TEST_F(SoundEffectTest, StreamedEffectsPanToFifteenAndKindFourNumberZeroNever) {
  Stage();
  SoundEffectTaskRecord* stream = Play(18, 0);
  ASSERT_NE(stream, nullptr);
  // The number and bank row come from the entry's data, not from the number 0 that was asked for.
  EXPECT_EQ(stream->soundNumber, 3);
  EXPECT_EQ(stream->bankRow, 29);
  Place(stream, 100.0f);
  Start(stream);
  EXPECT_EQ(stream->streamLink, &streamHandles[kStreamSlotEffect]);
  // The source is a quarter turn off the heading, where a one-shot voice gets 127.
  EXPECT_EQ(stream->pan, 15);
  taskKill(&stream->task);
  Frame();
  EXPECT_EQ(streamHandles[kStreamSlotEffect].owner, nullptr);

  SoundEffectTaskRecord* fixed = Play(4, 0);
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(fixed->protectedFlag, 1);
  Place(fixed, 100.0f);
  Start(fixed);
  // Same place as the stream before it, so the 0 is a property of this entry and not of the angle.
  EXPECT_EQ(fixed->pan, 0);
}

// ---- life of a task ----

TEST_F(SoundEffectTest, APositionalSoundCreatedBeyondItsMaximumEndsWithoutPlaying) {
  Stage();
  SoundEffectTaskRecord* t = Play(1, 0);
  Place(t, 2000.0f);
  Frames(t, 1);
  // A finite sound out of range in its first frame goes straight to the end state. It takes no
  // channel, so it cannot push out another holder.
  EXPECT_EQ(t->state, 9);
  EXPECT_EQ(t->finished, 1);
  EXPECT_EQ(t->playCount, 0);
  EXPECT_EQ(t->oneShotLink, nullptr);
  EXPECT_EQ(oneShotSlots[0].owner, nullptr);
}

TEST_F(SoundEffectTest, AnEndlessSoundGivesUpItsChannelForAPauseAndRestartsAfter) {
  Stage();
  rows_.SetKind(6, {kit::SoundRow(kSoundKindOneShot, 2, kMax, -1)});
  SoundEffectTaskRecord* t = Play(6, 0);
  Place(t, 10.0f);
  Start(t);
  Frames(t, 1);
  ASSERT_EQ(t->state, 7);
  ClearRequests();
  // The request is picked up inside the next frame. That frame sees the pause begin and handles it
  // once in state 2; later paused frames only idle.
  taskSystem.pauseRequest = 1;
  Frames(t, 1);
  EXPECT_EQ(t->state, 2);
  EXPECT_TRUE(OneShotStopped(2));
  EXPECT_EQ(oneShotSlots[2].owner, nullptr);
  EXPECT_EQ(t->playing, 0);
  EXPECT_EQ(t->paused, 1);
  EXPECT_EQ(t->finished, 0);
  Frames(t, 2);
  EXPECT_EQ(t->state, 1);
  taskSystem.resumeRequest = 1;
  Frames(t, 1);
  EXPECT_EQ(t->state, 2);
  EXPECT_EQ(t->paused, 0);
  // The channel was given up, so resuming repeats the whole start: 2 for the pause ending, 5 to
  // take the channel, 6 to start. That second start makes the play count 2.
  Frames(t, 1);
  EXPECT_EQ(t->state, 5);
  EXPECT_EQ(oneShotSlots[2].owner, t);
  Frames(t, 1);
  EXPECT_EQ(t->state, 6);
  EXPECT_EQ(t->playCount, 2);
}

TEST_F(SoundEffectTest, APauseEndsAFiniteSoundOrKillsOneThatEndsByItself) {
  Stage();
  rows_.SetKind(6, {kit::SoundRow(kSoundKindOneShot, 2, kMax, 3, 1)});
  SoundEffectTaskRecord* kept = Play(1, 0);
  // The task does exist although null comes back. It has to be looked up by id, and as the second
  // effect created it has the first id plus one.
  ASSERT_EQ(Play(6, 0), nullptr) << "an entry that ends by itself is not handed out";
  auto* killed = reinterpret_cast<SoundEffectTaskRecord*>(taskGet(kTaskIdSoundEffectFirst + 1));
  ASSERT_NE(killed, nullptr);
  // The id is copied out because the record cannot be read once the task has been destroyed.
  const TaskId killedId = killed->ownId;
  Start(kept);
  taskSystem.pauseRequest = 1;
  Frame();
  EXPECT_EQ(kept->finished, 1);
  Frame();
  EXPECT_EQ(taskGet(killedId), nullptr);
  EXPECT_EQ(oneShotSlots[2].owner, nullptr);
  // The paused task is not a pause-proof one: a pause-proof sound plays on.
  taskSystem.resumeRequest = 1;
  Frame();
  // Type 3 sets the pause-proof flag, so the pause rule is passed over and the sound goes on
  // updating.
  SoundEffectTaskRecord* proof = Play(1, 1, 3);
  Start(proof);
  taskSystem.pauseRequest = 1;
  Frames(proof, 1);
  EXPECT_EQ(proof->state, 7);
  EXPECT_EQ(proof->playing, 1);
}

TEST_F(SoundEffectTest, AnEventOnlySoundIdlesUntilTheEventCameraExists) {
  SoundEffectTaskRecord* t = Play(1, 0, 7);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->eventOnly, 1);
  Frames(t, 3);
  EXPECT_EQ(t->state, 1);
  EXPECT_EQ(t->oneShotLink, nullptr);
  fakes().eventCamera = 1;
  Frames(t, 1);
  EXPECT_EQ(L()->mode, kListenerEventCamera);
  // The camera's arrival is itself an event transition, but an event-only sound passes over that
  // rule while the event camera is active. It takes its channel in the same frame instead of going
  // through state 3.
  EXPECT_EQ(t->state, 5);
  Frames(t, 1);
  EXPECT_EQ(t->state, 6);
  EXPECT_EQ(t->playing, 1);
}

TEST_F(SoundEffectTest, EnteringTheEventCameraMutesAStageSound) {
  Stage();
  SoundEffectTaskRecord* t = Play(1, 0);
  Start(t);
  fakes().eventCamera = 1;
  Frames(t, 1);
  EXPECT_EQ(L()->eventTransition, 1);
  // The opposite case to an event-only sound: for an ordinary one the transition wins over
  // updating, so the voice loses its channel and the task is marked both muted and finished.
  EXPECT_EQ(t->state, 3);
  EXPECT_EQ(t->eventMuted, 1);
  EXPECT_EQ(t->finished, 1);
  EXPECT_EQ(oneShotSlots[0].owner, nullptr);
}

TEST_F(SoundEffectTest, NoFreeIdAnswersNull) {
  // Fills every effect id, the last one included. Running out of ids is answered with null and no
  // assertion report, unlike a bad kind or number.
  for (TaskId id = kTaskIdSoundEffectFirst; id <= kTaskIdSoundEffectLast; ++id) tasktest::Make(id);
  EXPECT_EQ(Play(1, 0), nullptr);
  EXPECT_TRUE(kit::RecordedReports().assertions.empty());
}

TEST_F(SoundEffectTest, TasksTakeTheirEntryTableAndFlagsFromKindTypeAndValue) {
  SetFlow(1, 1);
  struct Case {
    s32 type, kind, number, value;
    SoundEntryTable table;
    s32 bankRow, pauseProof, fullScale, eventOnly, eventProof, storedValue;
  };
  // The table does not always follow the kind: kind 11 with value 27 uses a value table, and kind
  // 4 with type 6 uses table 8. The first row passes value 40 with type 0 and expects 0, since
  // only types 5, 6 and 8 keep the value here.
  const std::vector<Case> cases = {
      {0, 1, 2, 40, soundEntryTable(1), 0, 0, 0, 0, 0, 0},   {3, 6, 1, 0, soundEntryTable(6), 1, 1, 0, 0, 0, 0},
      {4, 7, 1, 0, soundEntryTable(7), 2, 1, 1, 0, 0, 0},    {5, 11, 2, 27, soundValueTable(27), 2, 0, 0, 0, 0, 27},
      {6, 4, 3, 34, soundEntryTable(8), 0, 1, 0, 0, 0, 34},  {8, 14, 0, 44, soundEntryTable(10), 5, 0, 0, 1, 0, 44},
      {5, 9, 1, 56, soundEntryTable(9), 3, 0, 0, 0, 0, 56},  {9, 16, 48, 0, soundEntryTable(16), 6, 0, 1, 0, 1, 0},
      {7, 17, 16, 0, soundEntryTable(17), 2, 0, 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SoundEffectTaskRecord* t = Play(c.kind, c.number, c.type, c.value);
    ASSERT_NE(t, nullptr) << c.kind;
    EXPECT_EQ(t->task.parent, taskGet(kTaskIdFlow));
    EXPECT_EQ(t->owner, taskGet(kTaskIdFlow));
    EXPECT_EQ(t->task.flags & 0x38, 0x38);
    // Compares addresses, not contents: the task points into the shared table and holds no copy of
    // the row.
    EXPECT_EQ(t->entry, &c.table.rows[c.number]) << c.kind;
    EXPECT_EQ(t->bankRow, c.bankRow) << c.kind;
    EXPECT_EQ(t->pauseProof, c.pauseProof) << c.type;
    EXPECT_EQ(t->fullScale, c.fullScale) << c.type;
    EXPECT_EQ(t->eventOnly, c.eventOnly) << c.type;
    EXPECT_EQ(t->eventProof, c.eventProof) << c.type;
    EXPECT_EQ(t->value, c.storedValue) << c.type;
    EXPECT_EQ(t->protectedFlag, 0);
  }
  EXPECT_TRUE(kit::RecordedReports().assertions.empty());
}

TEST_F(SoundEffectTest, KindsPlayedAtOnceMakeNoTask) {
  struct Case {
    s32 type, kind;
    bool midi;
    int voice;
  };
  for (const Case& c :
       {Case{1, 4, true, 0}, Case{2, 4, false, 0}, Case{0, 2, false, 2}, Case{0, 3, false, 2}, Case{0, 0, true, 0}}) {
    ClearRequests();
    EXPECT_EQ(Play(c.kind, 1, c.type), nullptr);
    EXPECT_EQ(taskGet(kTaskIdSoundEffectFirst), nullptr);
    // No bank is loaded, so the stop that comes before a start is the visible sign that the voice
    // was driven directly.
    EXPECT_TRUE(c.midi ? MidiStopped(c.voice) : OneShotStopped(c.voice)) << c.type << " " << c.kind;
  }
}

TEST_F(SoundEffectTest, NumbersKindsAndValuesWithoutAnEntryAreRefused) {
  struct Case {
    s32 type, kind, number, value;
  };
  // The numbers sit just past the ends of their tables: kind 16 has an entry 48 but no 49. Kind 11
  // with value 27 is refused for type 0 although type 5 accepts it, so the type has to match as
  // well.
  for (const Case& c :
       {Case{0, 11, 0, 27}, Case{5, 12, 0, 26}, Case{6, 13, 0, 56}, Case{0, 19, 0, 0}, Case{0, -1, 0, 0},
        Case{0, 1, 5, 0}, Case{0, 1, -1, 0}, Case{0, 16, 49, 0}, Case{5, 4, 16, 30}, Case{0, 18, 5, 0}}) {
    kit::RecordedReports().Clear();
    EXPECT_EQ(Play(c.kind, c.number, c.type, c.value), nullptr) << c.kind << " " << c.number;
    EXPECT_EQ(taskGet(kTaskIdSoundEffectFirst), nullptr) << c.kind << " " << c.number;
    EXPECT_FALSE(kit::RecordedReports().assertions.empty()) << c.kind << " " << c.number;
  }
}

// ---- frame replay ----

TEST_F(SoundEffectTest, FrozenFramesReplayTheirRecordedActionsOnTheRecordedChannel) {
  Stage();
  LoadBank();
  SoundEffectTaskRecord* t = Play(1, 2);
  Place(t, 0.0f, 0.0f, 275.0f);
  Start(t);      // recorded: none (take a channel), restart
  Frames(t, 1);  // update
  ASSERT_EQ(t->state, 7);
  // History slot 0 is the newest frame, and older ones move up by one each frame. The cast holds
  // only because the head of each list here is a sound snapshot.
  auto snapshot = [](s32 slot) {
    DisplayEntry* e = taskSystem.entryHistory[slot];
    return e ? reinterpret_cast<SoundSnapshotEntry*>(e)->snapshot : nullptr;
  };
  ASSERT_NE(snapshot(0), nullptr);
  EXPECT_EQ(snapshot(0)->task, t);
  EXPECT_EQ(snapshot(0)->oneShotLink, &oneShotSlots[0]);
  // The owner drops the sound: its destroy records the stop while it still holds the channel.
  taskKill(&t->task);
  // The task is destroyed in this frame, so the replays below work from the recorded snapshots and
  // not from a living sound.
  Frame();
  // Slots: 0 stop, 1 update, 2 restart, 3 none.
  ASSERT_TRUE(snapshot(0) && snapshot(1) && snapshot(2) && snapshot(3));
  EXPECT_EQ(snapshot(0)->action, kSoundReplayStop);
  EXPECT_EQ(snapshot(0)->oneShotLink, &oneShotSlots[0]);
  EXPECT_EQ(snapshot(1)->action, kSoundReplayUpdate);
  EXPECT_EQ(snapshot(2)->action, kSoundReplayRestart);
  EXPECT_EQ(snapshot(3)->action, kSoundReplayNone);

  // Two frames are needed: in the first only the present flag is set, which counts as the freeze
  // beginning. After the second both flags are set and the frozen state is steady.
  taskSystem.freezeRequest = 1;
  Frame();
  Frame();
  ASSERT_EQ(L()->frozen, 1);
  ASSERT_EQ(L()->previousFrozen, 1);

  // Restart: the recorded sound again on channel 0, at the volume of the recorded place.
  ClearRequests();
  // The index picks a history slot. Frozen frames add nothing to the history, so the slots listed
  // above keep their numbers through all four replays.
  taskSystem.replayIndex = 2;
  Frame();
  EXPECT_TRUE(OneShotStarted(0));
  EXPECT_EQ(AudioPlayback::OneShotRequestRecord(0).sound, 2);
  EXPECT_EQ(AudioPlayback::OneShot(0).volume, SoundDriverLevelToVolume(33));
  // Update: the volume recomputed for the recorded place, nothing started.
  AudioPlayback::OsbSetVolume(0, 0);
  // The volume was just forced to 0, so finding 33 again proves that the update recomputed it.
  ClearRequests();
  taskSystem.replayIndex = 1;
  Frame();
  EXPECT_FALSE(OneShotStarted(0));
  EXPECT_EQ(AudioPlayback::OneShot(0).volume, SoundDriverLevelToVolume(33));
  // Stop.
  ClearRequests();
  taskSystem.replayIndex = 0;
  Frame();
  EXPECT_TRUE(OneShotStopped(0));
  EXPECT_FALSE(OneShotStarted(0));
  // None.
  ClearRequests();
  taskSystem.replayIndex = 3;
  Frame();
  EXPECT_FALSE(OneShotStopped(0) || OneShotStarted(0));
}

TEST_F(SoundEffectTest, AReplayedUpdateAtTheFreezeRestartsOnlyEndlessSounds) {
  Stage();
  LoadBank();
  rows_.SetKind(6, {kit::SoundRow(kSoundKindOneShot, 2, kMax, -1)});
  rows_.SetKind(7, {kit::SoundRow(kSoundKindOneShot, 3, kMax, 1)});
  SoundEffectTaskRecord* endless = Play(6, 0);
  SoundEffectTaskRecord* finite = Play(7, 0);
  for (auto* t : {endless, finite}) Place(t, 10.0f);
  // Each pass runs exactly one frame for both sounds, so they go through states 5, 6 and 7 in
  // step.
  for (int n = 0; n < 3; ++n) {
    Frames(endless, 1);
    soundSourceUpdate(finite, nullptr);
  }
  ASSERT_EQ(endless->state, 7);
  ASSERT_EQ(finite->state, 7);
  // The freeze's own frame replays the last recorded one: the endless sound starts again (bank row 1 has no
  // sounds, so only the stop of the restart reaches the mixer), the finite one is left alone.
  ClearRequests();
  taskSystem.freezeRequest = 1;
  taskSystem.replayIndex = 0;
  taskExecFrame();
  // The frame is split into its two halves so that requests made while the tasks run can be
  // dropped. The stop found afterwards can only come from the replay in the display pass.
  ClearRequests();
  taskDisplayFrame();
  EXPECT_TRUE(OneShotStopped(2));
  EXPECT_FALSE(OneShotStopped(3));
}

TEST_F(SoundEffectTest, SomeSoundsRecordNoSnapshot) {
  Stage();
  struct Case {
    s32 type, kind, number, value;
    bool recorded;
  };
  // The cases sit on the edges of what is left out: for kind 15, numbers 3 and 11 are not recorded
  // while 2 and 12 are; for kind 4, 11 is not while 10 is.
  for (const Case& c :
       {Case{0, 4, 11, 0, false}, Case{0, 5, 3, 0, false}, Case{0, 15, 3, 0, false}, Case{0, 15, 11, 0, false},
        Case{5, 11, 0, 27, false}, Case{5, 13, 0, 55, false}, Case{5, 12, 0, 28, true}, Case{0, 4, 10, 0, true},
        Case{0, 15, 12, 0, true}, Case{0, 15, 2, 0, true}}) {
    SoundEffectTaskRecord* t = Play(c.kind, c.number, c.type, c.value);
    ASSERT_NE(t, nullptr) << c.kind << " " << c.number;
    Frame();
    bool found = false;
    // A frame can hold several entries, so the whole list is searched. The draw function is
    // compared first, because only a sound entry may be cast to read its snapshot.
    for (DisplayEntry* e = taskSystem.entryHistory[0]; e; e = e->next)
      found =
          found || (e->draw == soundSnapshotReplay && reinterpret_cast<SoundSnapshotEntry*>(e)->snapshot->task == t);
    EXPECT_EQ(found, c.recorded) << c.kind << " " << c.number << " " << c.value;
    taskKill(&t->task);
    Frame();
  }
}

TEST_F(SoundEffectTest, TheDestroyRecordsALastStopAndTheReleaseFreesTheSnapshot) {
  Stage();
  // Counted before the sound exists, so the final comparison covers all the blocks taken for its
  // task, entries and snapshots.
  const s32 before = blockPoolFreeCount();
  SoundEffectTaskRecord* t = Play(1, 0);
  Start(t);
  const TaskId id = t->ownId;
  taskKill(&t->task);
  Frame();
  ASSERT_EQ(taskGet(id), nullptr);
  EXPECT_EQ(oneShotSlots[0].owner, nullptr);
  // The list may hold more than one sound entry for the frame. Keeping the last match picks the
  // one recorded by the destroy.
  const DisplayEntry* last = nullptr;
  for (DisplayEntry* e = taskSystem.entryHistory[0]; e; e = e->next)
    if (e->draw == soundSnapshotReplay) last = e;
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(reinterpret_cast<const SoundSnapshotEntry*>(last)->snapshot->action, kSoundReplayStop);
  // Each frame's entry and snapshot go back to the pool once the frame leaves the history.
  for (int n = 0; n < kTaskHistoryFrames + 1; ++n) Frame();
  // The loop runs one frame more than the history holds, which pushes out every frame recorded
  // while the sound lived.
  EXPECT_EQ(blockPoolFreeCount(), before);
}

TEST_F(SoundEffectTest, AFrameWithoutRoomForTheSnapshotIsNotRecorded) {
  Stage();
  SoundEffectTaskRecord* t = Play(1, 0);
  // Recording takes two blocks, one for the entry and one for the snapshot. Leaving a single block
  // free makes it fail halfway.
  std::vector<void*> taken;
  while (blockPoolFreeCount() > 1) taken.push_back(blockAlloc(16));
  kit::RecordedReports().Clear();
  Frame();
  // The sound still takes its channel: a frame that cannot be recorded is lost to replay only, and
  // no assertion is reported.
  EXPECT_EQ(t->state, 5);
  EXPECT_TRUE(kit::RecordedReports().assertions.empty());
  for (void* b : taken) blockFree(b);
  Frames(t, 1);
  EXPECT_EQ(t->state, 6);
}

}  // namespace
