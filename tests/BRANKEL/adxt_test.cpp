// The ADX stream calls: name mapping, levels, pause, and streams played through the running output.
#include "BRANKEL/adxt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "BRANKEL/adxf.h"
#include "FRAMEWORK/audio_playback.h"
#include "FRAMEWORK/vorbis_decoder.h"
#include "HOST/clock/clock.h"
#include "kit/afs_writer.h"
#include "kit/audio_rig.h"
#include "kit/ogg_writer.h"

namespace {

// The ending is matched whatever its case, but written back as capital .OGG while the stem keeps
// its own case: bgm01.adx gives bgm01.OGG. Without the dot nothing changes, so BGMADX stays as it
// is.
TEST(AdxtNames, AdxEndingBecomesOgg) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"BGM01.ADX", "BGM01.OGG"}, {"bgm01.adx", "bgm01.OGG"}, {"Bgm.Adx", "Bgm.OGG"}, {"BGMADX", "BGMADX"},
      {"BGM.AD", "BGM.AD"},       {"MUSIC.AFS", "MUSIC.AFS"}, {".ADX", ".OGG"}};
  for (const Case& c : cases) {
    ADXT_FilenameSetup(c.in);
    EXPECT_STREQ(ADXT_GetFilename(), c.out) << c.in;
  }
  // A refused name leaves the stored one alone. The .OGG expected below is what the last entry of
  // the table left behind, so that entry has to stay last.
  ADXT_FilenameSetup(std::string(150, 'a').c_str());
  EXPECT_STREQ(ADXT_GetFilename(), ".OGG") << "a name that does not fit is refused";
}

// 1024 is full volume and levels above 0 are held there. Below 0 the result is 1024 * 10^(level /
// 200), fraction dropped: -60 gives 513.2, so 513, and -200 gives 102.4, so 102.
TEST(AdxtLevels, VolumeInTenthsOfDecibels) {
  EXPECT_EQ(ADXT_VolumeFromLevel(0), 1024);
  EXPECT_EQ(ADXT_VolumeFromLevel(35), 1024);
  EXPECT_EQ(ADXT_VolumeFromLevel(-60), 513);
  EXPECT_EQ(ADXT_VolumeFromLevel(-200), 102);
  EXPECT_EQ(ADXT_VolumeFromLevel(-999), 0);
}

class AdxtTest : public testing::Test {
 protected:
  // The tests of this fixture move the voices on themselves, through UpdateVoice or Mix, so a
  // state between two steps can be checked.
  void SetUp() override { rig_.Start(); }
  kit::AudioRig rig_;
};

TEST_F(AdxtTest, PanAndPause) {
  struct Case {
    int pan, stored;
  };
  // Pan is stored times 8, so 15 becomes 120 and -16 becomes -128. A pan of 20 is out of range and
  // stores 0, the centre, rather than the nearest limit.
  for (const Case& c : {Case{15, 120}, Case{-16, -128}, Case{20, 0}}) {
    ADXT_SetPan(1, 0, c.pan);
    EXPECT_EQ(AudioPlayback::Vorbis(1).pan.load(), c.stored) << c.pan;
  }
  ADXT_SetVolume(2, -60);
  EXPECT_EQ(AudioPlayback::Vorbis(2).volume.load(), 513);
  // Whether the pause takes effect depends on the current file name, so each step sets the name
  // first; the call acts on voice 0.
  ADXT_FilenameSetup("BGM.ADX");
  ADXT_PauseClrStream(1);
  EXPECT_EQ(AudioPlayback::Vorbis(0).pause.load(), 0);
  ADXT_FilenameSetup("CLR_01.ADX");
  ADXT_PauseClrStream(1);
  EXPECT_EQ(AudioPlayback::Vorbis(0).pause.load(), 1);
  ADXT_FilenameSetup("BGM.ADX");
  ADXT_PauseClrStream(0);
  EXPECT_EQ(AudioPlayback::Vorbis(0).pause.load(), 0) << "resuming always applies";
  // Any nonzero flag is stored as 1.
  ADXT_Pause(1, 5);
  EXPECT_EQ(AudioPlayback::Vorbis(1).pause.load(), 1);
}

TEST_F(AdxtTest, StatusCountsPendingStartAndFailedOpen) {
  // Starting a missing file still answers true, because the open happens later in UpdateVoice.
  // Until then the waiting request counts as playing; the failed open brings the status back to 0.
  EXPECT_TRUE(ADXT_StartFile(1, "NONE.ADX"));
  EXPECT_EQ(ADXT_GetStatus(1), kAdxtStatusPlaying);
  AudioPlayback::UpdateVoice(1);
  EXPECT_EQ(ADXT_GetStatus(1), 0);
  EXPECT_EQ(ADXT_IsReady(1), 1);
}

TEST_F(AdxtTest, QueueCalls) {
  EXPECT_TRUE(ADXT_QueueFile(0, "A.ADX"));
  EXPECT_FALSE(ADXT_QueueFile(1, "B.ADX"));
  EXPECT_EQ(ADXT_GetQueueLength(0), 1);
  // The refused call has already replaced the current name.
  EXPECT_STREQ(ADXT_GetFilename(), "B.OGG");
}

TEST_F(AdxtTest, AfsFilePlaysAsByteRange) {
  const std::vector<int16_t> pcm = kit::SinePcm(7000, 2, 44100, 440.0);
  const std::vector<uint8_t> ogg = kit::EncodeOgg(pcm, 2, 44100);
  kit::AfsLayout afs = kit::BuildAfs({std::vector<uint8_t>(3000, 1), ogg});
  rig_.dir.Write("DATA/VOICE.AFS", afs.bytes);
  // The archive is needed twice: ADXF reads its table from DATA, and the stream opens it among the
  // music files.
  rig_.WriteMusic("VOICE.AFS", afs.bytes);
  ASSERT_EQ(ADXF_SetPartitionFile(3, "VOICE.AFS"), 0);
  ADXT_StartAfsFile(2, 3, 1);
  EXPECT_STREQ(AudioPlayback::Stream(2).name, "VOICE.AFS");
  EXPECT_EQ(AudioPlayback::Stream(2).offset, static_cast<s32>(afs.offsets[1]));
  int frames = 0;
  // Mix returns two samples per frame. Ten rounds ask for 81,920 frames, so a total of exactly
  // 7,000 shows that the stream ended and did not loop.
  for (int i = 0; i < 10; ++i) frames += static_cast<int>(rig_.Mix(2, 8192).size() / 2);
  EXPECT_EQ(frames, 7000);
}

// Level of the samples in [from, to), 0 for an empty range. The sum is divided by to - from, so a
// range must end within the samples to give a true level.
double Rms(const std::vector<int16_t>& s, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to && i < s.size(); ++i) sum += static_cast<double>(s[i]) * s[i];
  return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0;
}

double Rms32(const std::vector<int32_t>& s) {
  double sum = 0;
  for (int32_t v : s) sum += static_cast<double>(v) * v;
  return s.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.size()));
}

TEST_F(AdxtTest, StartAtLoopBeginsAtTheLoopStartAndLoopsBackThere) {
  // Silence up to sample 225,000, then a tone to the end (240,000): only a start at 225,000, and a loop
  // back to 225,000 rather than to the start, is heard all along.
  constexpr int kLoopStart = 225000, kTotal = 240000;
  std::vector<int16_t> pcm(kLoopStart, 0);
  // 480 Hz at 48,000 has a period of 100 samples, so the 15,000-sample loop holds 150 whole
  // periods and joins without a jump.
  const std::vector<int16_t> tone = kit::SinePcm(kTotal - kLoopStart, 1, 48000, 480.0, 12000.0);
  pcm.insert(pcm.end(), tone.begin(), tone.end());
  rig_.WriteMusic("THEME.OGG", kit::EncodeOgg(pcm, 1, 48000));
  // Only the name is passed, so kLoopStart must equal the loop start the call itself finds for
  // THEME.
  ASSERT_TRUE(ADXT_StartFileAtLoop("THEME.ADX"));
  const StreamRequest& r = AudioPlayback::Stream(0);
  EXPECT_STREQ(r.name, "THEME.OGG");
  EXPECT_EQ(r.loop, 1);
  EXPECT_EQ(r.loopStart, kLoopStart);
  EXPECT_EQ(r.loopEnd, 0);
  EXPECT_EQ(r.startSample, kLoopStart);
  // Up to here only the request is filled in; this step creates the decoder that the checks below
  // read.
  AudioPlayback::UpdateVoice(0);
  CVorbisDecoder* d = AudioPlayback::Vorbis(0).decoder.load();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->SamplePosition(), kLoopStart);
  EXPECT_EQ(d->LoopStart(), kLoopStart);
  EXPECT_EQ(d->LoopEnd(), kTotal) << "a loop end of 0 is the end of the stream";
  // Three times round the 15,000-sample loop, in blocks of 5,000.
  for (int block = 0; block < 9; ++block) {
    SCOPED_TRACE(block);
    bool end = false;
    const std::vector<int32_t> mixed = rig_.Mix(0, 5000, &end);
    EXPECT_FALSE(end);
    ASSERT_EQ(mixed.size(), 2u * 5000u);
    EXPECT_GT(Rms32(mixed), 2000.0);
  }
  EXPECT_EQ(d->LoopStart(), kLoopStart);
  // The ninth block ends right on the loop join, so both ends of the range are allowed.
  EXPECT_GE(d->SamplePosition(), kLoopStart);
  EXPECT_LE(d->SamplePosition(), kTotal);
}

// Streams started, looped and stopped on the running output, heard through the memory sink.
TEST(AdxtThreaded, StreamStartsLoopsAndStops) {
  kit::AudioRig rig(true);
  // 0.1 s of tone: only a loop keeps it sounding for half a second.
  rig.WriteMusic("LOOP.OGG", kit::EncodeOgg(kit::SinePcm(4410, 2, 44100, 441.0, 8000.0), 2, 44100));
  rig.Start();
  rig.sink.StartPulling(480, 10000);
  ASSERT_TRUE(ADXT_StartFile(0, "LOOP.ADX"));
  EXPECT_EQ(ADXT_GetStatus(0), kAdxtStatusPlaying);
  host::SleepMicroseconds(900000);
  std::vector<int16_t> s = rig.sink.Samples();
  // 0.9 s would bring about 43,200 frames; asking for more than 33,600 leaves room for a slow
  // start.
  ASSERT_GT(s.size(), 2u * 48000 * 7 / 10);
  // Somewhere past the tone's own length the loop is still heard.
  double loud = 0;
  // Windows of 0.1 s from 0.5 s on, at least two of them given the size checked above. The loudest
  // counts, so a gap in one does not fail the test.
  for (size_t at = 2 * 24000; at + 2 * 4800 <= s.size(); at += 2 * 4800) loud = std::max(loud, Rms(s, at, at + 9600));
  EXPECT_GT(loud, 3000.0);
  ADXT_Stop(0);
  // The stop is taken up by the stream's thread: on a loaded machine that can take a while.
  for (int waited = 0; waited < 3000 && ADXT_GetStatus(0) != 0; waited += 10) host::SleepMicroseconds(10000);
  EXPECT_EQ(ADXT_GetStatus(0), 0);
  const size_t mark = rig.sink.Samples().size();
  host::SleepMicroseconds(500000);
  std::vector<int16_t> after = rig.sink.Samples();
  // Whatever was queued has played out by then.
  EXPECT_LT(Rms(after, mark + 2 * 9600, after.size()), 1.0);
  rig.sink.StopPulling();
}

}  // namespace
