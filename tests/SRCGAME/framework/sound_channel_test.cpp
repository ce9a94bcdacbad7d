/*
 * Checks how sound effect tasks share a fixed set of one-shot, sequence and stream channels, and
 * how the volume, output, stream and bank calls treat good and bad arguments. The channel tests
 * build effect records by hand, pass them straight to assign and release, then compare both ends
 * of the link: the record's link pointer and the channel's owner. Requests recorded by the fake
 * audio back end show which voices were told to stop. Those requests and the channel owners
 * outlive a single call, so a test that loops over cases has to clear both between passes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "BRANKEL/adxt.h"
#include "SRCGAME/framework/loader.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/soundStream.h"
#include "sound_fixture.h"

namespace {

using soundtest::fakes;
using soundtest::SoundTest;

// The repeat count is fixed at 1, so the entries are finite, and the end mode defaults to 0, which
// leaves a displaced holder's task alive.
constexpr SoundEntry Entry(s32 kind, s32 group, s32 endMode = 0) {
  return {kind, group, 1000.0f, 0.5f, 0.05f, 1, endMode};
}

class SoundChannelTest : public SoundTest {
 protected:
  // The task is created at the size of the full effect record, which is what makes the cast below
  // valid. It is created paused with an empty exec function, so its fields change only through the
  // calls a test makes. It begins as playing, so that a later 0 proves the channel code cleared
  // it.
  SoundEffectTaskRecord* Effect(const SoundEntry* entry, bool protectedFlag = false) {
    TaskRecord* t = taskCreate(nullptr, soundtest::NoExec, nullptr, nullptr, nullptr, sizeof(SoundEffectTaskRecord),
                               next_++, kTaskRunPaused);
    auto* e = reinterpret_cast<SoundEffectTaskRecord*>(t);
    e->entry = entry;
    e->protectedFlag = protectedFlag ? 1 : 0;
    e->playing = 1;
    return e;
  }
  // Each record needs an id of its own, so every call to the helper uses up one.
  TaskId next_ = 563;
};

TEST_F(SoundChannelTest, GroupEightAlternatesBetweenOneShotChannelsThreeAndFour) {
  static const SoundEntry entry = Entry(kSoundKindOneShot, 8);
  SoundEffectTaskRecord* a = Effect(&entry);
  SoundEffectTaskRecord* b = Effect(&entry);
  SoundEffectTaskRecord* c = Effect(&entry);
  soundChannelAssign(a);
  soundChannelAssign(b);
  EXPECT_EQ(a->oneShotLink, &oneShotSlots[3]);
  EXPECT_EQ(b->oneShotLink, &oneShotSlots[4]);
  EXPECT_FALSE(OneShotStopped(3));
  // Both channels of the pair are held by now, so the third turn goes back to channel 3 and pushes
  // out its unprotected holder.
  soundChannelAssign(c);
  EXPECT_EQ(c->oneShotLink, &oneShotSlots[3]);
  EXPECT_EQ(oneShotSlots[3].owner, c);
  // Asks for the fourth turn directly: after 3, 4, 3 comes 4 again. No effect is assigned here, so
  // b still holds channel 4 and stays unfinished.
  EXPECT_EQ(soundGroupToggle(8), &oneShotSlots[4]);
  // The first holder was displaced: its voice stopped, its link gone, marked finished but alive.
  EXPECT_TRUE(OneShotStopped(3));
  EXPECT_EQ(a->oneShotLink, nullptr);
  EXPECT_EQ(a->finished, 1);
  EXPECT_EQ(a->playing, 0);
  EXPECT_EQ(a->task.flags & kTaskKill, 0);
  EXPECT_EQ(b->finished, 0);
}

TEST_F(SoundChannelTest, AProtectedHolderKeepsItsChannelAgainstEveryNewcomer) {
  static const SoundEntry entry = Entry(kSoundKindOneShot, 8);
  SoundEffectTaskRecord* holders[2] = {Effect(&entry, true), Effect(&entry, true)};
  for (SoundEffectTaskRecord* h : holders) soundChannelAssign(h);
  // The pair is offered by turns, so one refusal would test only one holder. Several newcomers in
  // a row put both to the test.
  for (int n = 0; n < 6; ++n) {
    SoundEffectTaskRecord* newcomer = Effect(&entry);
    soundChannelAssign(newcomer);
    EXPECT_EQ(newcomer->oneShotLink, nullptr) << "newcomer " << n;
  }
  EXPECT_EQ(oneShotSlots[3].owner, holders[0]);
  EXPECT_EQ(oneShotSlots[4].owner, holders[1]);
  EXPECT_EQ(holders[0]->oneShotLink, &oneShotSlots[3]);
  EXPECT_EQ(holders[0]->finished, 0);
  EXPECT_FALSE(OneShotStopped(3));
  EXPECT_FALSE(OneShotStopped(4));
}

// A displaced holder on each kind of channel: its voice is stopped; a newcomer of end mode 1 kills it.
TEST_F(SoundChannelTest, ADisplacedHolderIsStoppedAndFinishedOrKilled) {
  // The end mode belongs to the newcomer. The holder's own entry keeps mode 0, so a killed holder
  // shows that the newcomer's entry decides.
  struct Case {
    s32 kind, group;
    s32 endMode;
  };
  const Case cases[] = {{kSoundKindOneShot, 2, 0},   {kSoundKindOneShot, 2, 1}, {kSoundKindSequence, 10, 0},
                        {kSoundKindSequence, 15, 1}, {kSoundKindStream, 18, 0}, {kSoundKindStream, 18, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "group " << c.group << " end mode " << c.endMode);
    // Stop requests stay recorded until cleared. Without this, the stop seen in one case would
    // also satisfy the next case on the same channel.
    ClearRequests();
    const SoundEntry holderEntry = Entry(c.kind, c.group);
    const SoundEntry newcomerEntry = Entry(c.kind, c.group, c.endMode);
    SoundEffectTaskRecord* holder = Effect(&holderEntry);
    SoundEffectTaskRecord* newcomer = Effect(&newcomerEntry);
    soundChannelAssign(holder);
    // With only one of the pair held, the newcomer would get the free channel and displace nobody.
    // The extra effect fills it, so the turn comes back to the first holder on sequence channel 1.
    if (c.group == 15) soundChannelAssign(Effect(&holderEntry));  // both of the pair held
    soundChannelAssign(newcomer);
    EXPECT_EQ(holder->finished, 1);
    EXPECT_EQ(holder->playing, 0);
    // One condition covers all three kinds of link, since a holder gets just the link of its own
    // kind and the others were null from the start.
    EXPECT_EQ(holder->oneShotLink == nullptr && holder->sequenceLink == nullptr && holder->streamLink == nullptr, true);
    EXPECT_EQ((holder->task.flags & kTaskKill) != 0, c.endMode == 1);
    if (c.kind == kSoundKindOneShot) {
      EXPECT_TRUE(OneShotStopped(2));
    }
    if (c.group == 10) {
      EXPECT_TRUE(MidiStopped(3));
    }
    if (c.group == 15) {
      EXPECT_TRUE(MidiStopped(1));
    }
    if (c.kind == kSoundKindStream) {
      EXPECT_TRUE(StreamStopped(2));
      EXPECT_EQ(newcomer->streamLink, &streamHandles[2]);
    }
    // The entries are locals of this pass, and the tasks still point at them. Dropping the owners
    // keeps the next pass from displacing a holder left over from this one, which would upset its
    // expected result.
    for (SoundChannel& ch : oneShotSlots) ch.owner = nullptr;
    for (SoundChannel& ch : sequenceSlots) ch.owner = nullptr;
    streamHandles[2].owner = nullptr;
    soundChannelsReset();
  }
}

TEST_F(SoundChannelTest, ReleaseStopsTheVoiceAndFreesTheChannel) {
  static const SoundEntry oneShot = Entry(kSoundKindOneShot, 5);
  static const SoundEntry stream = Entry(kSoundKindStream, 18);
  SoundEffectTaskRecord* a = Effect(&oneShot);
  SoundEffectTaskRecord* b = Effect(&stream);
  soundChannelAssign(a);
  soundChannelAssign(b);
  soundChannelRelease(a);
  soundChannelRelease(b);
  EXPECT_TRUE(OneShotStopped(5));
  EXPECT_TRUE(StreamStopped(2));
  EXPECT_EQ(oneShotSlots[5].owner, nullptr);
  EXPECT_EQ(a->oneShotLink, nullptr);
  EXPECT_EQ(streamHandles[2].owner, nullptr);
  // A null record is accepted. There is nothing to compare, so returning at all is the check.
  soundChannelRelease(nullptr);
}

TEST_F(SoundChannelTest, AGroupOutsideTheTableTakesNoChannel) {
  // Group 18 is in use as the stream group, so 19 is the first number past the table and -1 the
  // last one before it. Each refusal leaves the link null and files one assertion report.
  static const SoundEntry bad = Entry(kSoundKindOneShot, 19);
  static const SoundEntry negative = Entry(kSoundKindOneShot, -1);
  SoundEffectTaskRecord* a = Effect(&bad);
  SoundEffectTaskRecord* b = Effect(&negative);
  soundChannelAssign(a);
  soundChannelAssign(b);
  EXPECT_EQ(a->oneShotLink, nullptr);
  EXPECT_EQ(b->sequenceLink, nullptr);
  EXPECT_EQ(kit::RecordedReports().assertions.size(), 2u);
}

TEST_F(SoundChannelTest, StopAllSparesSequenceChannelZeroAndTheMusicAndVoiceStreams) {
  static const SoundEntry entry = Entry(kSoundKindOneShot, 1);
  SoundEffectTaskRecord* a = Effect(&entry);
  soundChannelAssign(a);
  soundStopAll();
  // Only channel 1 was assigned, yet all eight one-shot voices get a stop, so the request does not
  // depend on a channel having an owner.
  for (int n = 0; n < 8; ++n) EXPECT_TRUE(OneShotStopped(n)) << n;
  EXPECT_FALSE(MidiStopped(0));
  for (int n = 1; n < 8; ++n) EXPECT_TRUE(MidiStopped(n)) << n;
  EXPECT_FALSE(StreamStopped(0));
  EXPECT_FALSE(StreamStopped(1));
  EXPECT_TRUE(StreamStopped(2));
  // Stopping everything silences the voice but does not release the channel: the effect keeps its
  // link.
  EXPECT_EQ(a->oneShotLink, &oneShotSlots[1]);
  EXPECT_EQ(L()->fxLevel, 0);
}

TEST_F(SoundChannelTest, BalanceRowsApplyDirectlyAndThroughTheSetting) {
  struct Case {
    s32 level;
    SoundBalance expected;
  };
  const Case cases[] = {
      {0, {127, -60, 0, -280, -999, -999}}, {8, {127, -60, 0, -280, -50, 0}}, {16, {-127, -127, -999, -280, -50, 0}}};
  for (const Case& c : cases) {
    soundApplyVolumeLevel(c.level);
    EXPECT_EQ(S()->balanceLevel, c.level);
    // Comparing the whole struct catches a row in which only one of the six values is wrong.
    EXPECT_EQ(std::memcmp(&soundBalance, &c.expected, sizeof(SoundBalance)), 0) << c.level;
  }
  // The settings hand setting 4 (0..100) over as the level trunc(v x 16 / 100).
  GetGameSettings()->Set(4, 0);
  EXPECT_EQ(S()->balanceLevel, 0);
  EXPECT_EQ(soundBalance.music, -999);
  GetGameSettings()->Set(4, 100);
  EXPECT_EQ(S()->balanceLevel, 16);
  EXPECT_EQ(soundBalance.streamNear, -999);
  // 55 x 16 / 100 is 8.8, which is cut to 8. Rounding to nearest would give 9.
  GetGameSettings()->Set(4, 55);
  EXPECT_EQ(S()->balanceLevel, 8);
}

TEST_F(SoundChannelTest, LevelsOutsideTheTableAreRefused) {
  soundApplyVolumeLevel(3);
  for (s32 level : {-1, 17, 1000}) soundApplyVolumeLevel(level);
  // The accepted levels run from 0 to 16. A refused one changes neither the stored level nor the
  // balance, so music keeps the -140 of level 3.
  EXPECT_EQ(S()->balanceLevel, 3);
  EXPECT_EQ(soundBalance.music, -140);
  EXPECT_EQ(kit::RecordedReports().assertions.size(), 3u);
}

TEST_F(SoundChannelTest, OutputModeWritesTheSaveRecordByte) {
  // Starts from 7, a value none of the calls below writes, so the first check cannot pass on a
  // byte left untouched.
  fakes().save[kSaveRecordSoundOutput] = 7;
  soundSetOutputMode(1);
  EXPECT_EQ(fakes().save[kSaveRecordSoundOutput], 1);
  // Mode 2 is not stored: the byte keeps the 1 from the call before.
  soundSetOutputMode(2);
  EXPECT_EQ(fakes().save[kSaveRecordSoundOutput], 1);
  // -1 asks the platform, which answers mode 0.
  soundSetOutputMode(-1);
  EXPECT_EQ(fakes().save[kSaveRecordSoundOutput], 0);
  // Without a save record entry nothing is written and nothing breaks.
  frontEndServices().saveRecord = nullptr;
  soundSetOutputMode(1);
}

TEST_F(SoundChannelTest, EffectLevelReachesEveryOneShotVoice) {
  soundSetFxLevel(60);
  EXPECT_EQ(L()->fxLevel, 60);
  // The level is a percentage of the longest echo delay. The multiplication has to come first,
  // because 60 / 100 in whole numbers is 0.
  for (int n = 0; n < 8; ++n) EXPECT_EQ(AudioPlayback::OneShotRequestRecord(n).echoDelay, 60 * kEchoMaxDelay / 100);
}

TEST_F(SoundChannelTest, StreamLayerRefusesLongNamesBadPauseValuesAndMissingSlots) {
  // The limit is 12 characters, extension included. The two names differ by one letter, so they
  // sit on either side of it.
  SoundStreamEntry longName{-1, -1, "ABCDEFGHI.ADX"};  // 13 characters
  SoundStreamEntry fits{-1, -1, "ABCDEFGH.ADX"};       // 12
  SoundStreamEntry empty{-1, -1, ""};
  SoundStreamSlot* music = &streamHandles[0];
  EXPECT_EQ(streamQueueFile(music, &longName), 0);
  EXPECT_EQ(streamStart(music, &longName, 0), 0);
  EXPECT_EQ(streamQueueFile(music, &empty), 0);
  EXPECT_EQ(streamQueueFile(music, nullptr), 0);
  EXPECT_EQ(QueueLength(), 0);
  EXPECT_FALSE(StreamStarted(0));
  EXPECT_EQ(streamQueueFile(music, &fits), 1);
  EXPECT_EQ(QueueLength(), 1);
  EXPECT_EQ(streamStart(music, &fits, 0), 1);
  // The name passed in ends in ADX, but the stream is opened under the same name ending in OGG.
  EXPECT_STREQ(AudioPlayback::Stream(0).name, "ABCDEFGH.OGG");
  EXPECT_EQ(streamStart(music, &fits, 3), 0);

  EXPECT_EQ(streamPause(music, 1), 1);
  EXPECT_TRUE(StreamPaused(0));
  // Only 0 and 1 are accepted. A refused value leaves the stream in its present state, here still
  // paused.
  EXPECT_EQ(streamPause(music, 2), 0);
  EXPECT_TRUE(StreamPaused(0));
  EXPECT_EQ(streamPause(music, 0), 1);
  EXPECT_FALSE(StreamPaused(0));

  EXPECT_EQ(streamStop(nullptr), 0);
  EXPECT_EQ(streamSetVolume(nullptr, 0), 0);
  // A missing slot answers 0, the same as not settled, so a caller cannot take it for a stream
  // that is ready.
  EXPECT_EQ(streamIsSettled(nullptr), 0);
  EXPECT_EQ(streamIsSettled(music), 1);
  EXPECT_EQ(streamIsPrepared(music), 1);

  SoundStreamStatus status{};
  // The status begins zeroed, so each -1 below must have been written by the reset.
  EXPECT_EQ(streamStatusReset(&status), 1);
  EXPECT_EQ(status.state, -1);
  EXPECT_EQ(status.valid, -1);
  EXPECT_EQ(status.info[0], -1);
  EXPECT_EQ(status.values[3], -1.0f);
  EXPECT_EQ(streamInfoQuery(music, &status), 0);
}

TEST_F(SoundChannelTest, EnemyBankLoadNeedsTaskTwentySix) {
  EXPECT_EQ(enemySoundBankLoad(12, 3), nullptr);
  // The refused call must also leave no loader task behind, as a null result alone would not show
  // that.
  EXPECT_EQ(taskGet(kTaskIdLoader), nullptr);
  TaskRecord* host = taskCreate(nullptr, soundtest::NoExec, nullptr, nullptr, nullptr, sizeof(TaskRecord), 26, 0);
  TaskRecord* loader = enemySoundBankLoad(12, 3);
  ASSERT_NE(loader, nullptr);
  EXPECT_EQ(loader->parent, host);
  EXPECT_EQ(loader->id, kTaskIdLoader);
  auto* record = reinterpret_cast<LoaderTaskRecord*>(loader);
  EXPECT_EQ(record->bankSlot, 3);
  EXPECT_EQ(record->bankSlotFlag, 1);
  EXPECT_EQ(record->script[0].kind, 31);
  EXPECT_EQ(record->script[0].index, 3);
  // The script holds a single load, so the end mark has to follow directly in the second row.
  EXPECT_EQ(record->script[1].kind, kLoadKindEnd);
}

TEST_F(SoundChannelTest, BankNotesOutsideTheRecordStoreNothing) {
  // A copy of the whole record is compared afterwards, so a stray write into any neighbouring
  // field shows up too.
  SoundListenerRecord before = *L();
  soundNoteBankLoaded(0, 255, 9);
  soundNoteBankLoaded(0, -1, 9);
  soundNoteBankLoaded(1, 3, 9);
  soundNoteBankLoaded(2, 0, 9);
  EXPECT_EQ(std::memcmp(&before, L(), sizeof(before)), 0);
  soundNoteBankLoaded(0, 7, 9);
  // The first argument picks the table: 0 for one-shot banks, 1 for sequence banks. Index 2 is
  // stored where 3 was refused, so 2 is the last sequence entry.
  soundNoteBankLoaded(1, 2, 4);
  EXPECT_EQ(L()->oneShotBanks[7], 9);
  EXPECT_EQ(L()->sequenceBanks[2], 4);
  EXPECT_EQ(L()->oneShotBanks[0], -1);
}

TEST_F(SoundChannelTest, EveryCallToleratesMissingSoundTasks) {
  // Removes the tasks the fixture set up. From here on the checks read only globals and the save
  // bytes, since the listener and settings records are gone with their tasks.
  taskDestroyAll();
  taskInit();
  soundApplyVolumeLevel(3);
  soundSetFxLevel(40);
  soundSetOutputMode(1);
  soundStopAll();
  soundStopAllAndMusic();
  soundNoteBankLoaded(0, 1, 1);
  musicRequest(5);
  musicChooseStageTrack();
  musicPlayClear();
  musicPlayFail();
  soundStopForMenu();
  musicPlayJukebox(3);
  voiceRadioPlay(2);
  voiceDjStart(4);
  voiceDjStart(-1);
  // With no task there is nothing to wait for, so both queries answer 1 and a caller polling them
  // can move on.
  EXPECT_EQ(musicStreamSettled(), 1);
  EXPECT_EQ(voiceDjIsDone(), 1);
  // Level 3 would have set -140 and output mode 1 a save byte of 1. The old values show that both
  // calls did nothing.
  EXPECT_EQ(soundBalance.music, -50);
  EXPECT_EQ(fakes().save[kSaveRecordSoundOutput], 0);
}

}  // namespace
