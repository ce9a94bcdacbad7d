// The audio engine stand-in: source voices summed through their matrices into the memory sink, with
// buffer-end accounting and flushes.
#include <gtest/gtest.h>

#include <vector>

#include "HOST/audio/audio_sink.h"
#include "HOST/audio/xaudio2.h"

namespace {

using namespace host;

// Builds an engine that plays into a memory sink. Tests create voices, submit samples and call
// Pull, which advances playback by a number of frames, so the timing depends on the test and not
// on a sound device.
class EngineTest : public testing::Test {
 protected:
  void SetUp() override {
    // The sink is set before the engine is created and initialized, so that the engine plays into
    // it and not into a real device.
    SetAudioSink(&sink_);
    ASSERT_EQ(CreateXAudio2Object(&engine_), S_OK);
    ASSERT_EQ(engine_->Initialize(0, XAUDIO2_DEFAULT_PROCESSOR), S_OK);
    ASSERT_EQ(engine_->CreateMasteringVoice(&master_, 0, 48000, 0, 0, nullptr), S_OK);
  }
  // Source voices go first, then the mastering voice they feed, then the engine. The sink is
  // detached last because it is a member and dies with the fixture.
  void TearDown() override {
    for (IXAudio2SourceVoice* v : voices_) v->DestroyVoice();
    if (master_) master_->DestroyVoice();
    engine_->Release();
    SetAudioSink(nullptr);
  }
  // Makes a 16-bit voice at 48,000 Hz, the mastering voice's rate. It stays silent until the test
  // calls Start, and TearDown destroys it.
  IXAudio2SourceVoice* Voice(uint16_t channels = 2) {
    WAVEFORMATEX f{WAVE_FORMAT_PCM, channels, 48000, 48000u * channels * 2, static_cast<uint16_t>(channels * 2), 16, 0};
    IXAudio2SourceVoice* v = nullptr;
    EXPECT_EQ(engine_->CreateSourceVoice(&v, &f, 0, 2.0f, nullptr, nullptr, nullptr), S_OK);
    voices_.push_back(v);
    return v;
  }
  void Submit(IXAudio2SourceVoice* v, const std::vector<int16_t>& pcm) {
    XAUDIO2_BUFFER b;
    // The size is in bytes, two for each sample of each channel.
    b.AudioBytes = static_cast<uint32_t>(pcm.size() * 2);
    b.pAudioData = reinterpret_cast<const uint8_t*>(pcm.data());
    ASSERT_EQ(v->SubmitSourceBuffer(&b), S_OK);
  }
  uint32_t Queued(IXAudio2SourceVoice* v) {
    XAUDIO2_VOICE_STATE s;
    v->GetState(&s);
    return s.BuffersQueued;
  }

  AudioSink sink_{2};
  IXAudio2* engine_ = nullptr;
  IXAudio2MasteringVoice* master_ = nullptr;
  std::vector<IXAudio2SourceVoice*> voices_;
};

TEST_F(EngineTest, SumsVoicesAndCountsBufferEnds) {
  IXAudio2SourceVoice* a = Voice();
  IXAudio2SourceVoice* b = Voice();
  std::vector<int16_t> one(10 * 2, 1000), two(4 * 2, 30000), three(6 * 2, -200);
  Submit(a, one);
  Submit(b, two);
  Submit(b, three);
  a->Start();
  b->Start();
  EXPECT_EQ(Queued(b), 2u);
  // Five frames pass the end of b's first buffer, which holds four, and go one frame into its
  // second.
  sink_.Pull(5);
  EXPECT_EQ(Queued(b), 1u) << "the first buffer of b has been played";
  sink_.Pull(10);
  EXPECT_EQ(Queued(a), 0u);
  EXPECT_EQ(Queued(b), 0u);
  std::vector<int16_t> s = sink_.Samples();
  ASSERT_EQ(s.size(), 30u);
  // Frame 0 is 1000 + 30000. Frame 4 is 1000 - 200, where b has moved on to its second buffer
  // without a gap. By frame 12 both voices have run dry and the sink gets silence.
  EXPECT_EQ(s[0], 31000);
  EXPECT_EQ(s[2 * 4], 800);
  EXPECT_EQ(s[2 * 12], 0);
  XAUDIO2_VOICE_STATE st;
  b->GetState(&st);
  // Frames are counted here, not single channel values: 4 + 6 from the two buffers.
  EXPECT_EQ(st.SamplesPlayed, 10u);
}

TEST_F(EngineTest, MixClipsAtSixteenBits) {
  IXAudio2SourceVoice* a = Voice();
  IXAudio2SourceVoice* b = Voice();
  std::vector<int16_t> up(8, 30000), down(8, -30000);
  Submit(a, up);
  Submit(b, up);
  a->Start();
  b->Start();
  sink_.Pull(2);
  // The sum of 60,000 is held at the 16-bit maximum instead of wrapping to a negative value.
  EXPECT_EQ(sink_.Samples()[0], 32767);
  (void)down;
}

TEST_F(EngineTest, StoppedVoiceHoldsAndFlushDropsEverything) {
  IXAudio2SourceVoice* a = Voice();
  std::vector<int16_t> pcm(100 * 2, 500);
  Submit(a, pcm);
  Submit(a, pcm);
  // Pulling from a stopped voice yields silence and uses up none of its queue.
  sink_.Pull(10);
  EXPECT_EQ(sink_.Samples()[0], 0) << "not started";
  EXPECT_EQ(Queued(a), 2u);
  a->Start();
  sink_.Pull(10);
  a->FlushSourceBuffers();
  EXPECT_EQ(Queued(a), 1u) << "a started voice keeps the buffer it plays";
  a->Stop();
  // Once the voice is stopped, a flush drops the partly played buffer too.
  a->FlushSourceBuffers();
  EXPECT_EQ(Queued(a), 0u);
}

TEST_F(EngineTest, MatrixRoutesMonoAndRefusesBadFormats) {
  IXAudio2SourceVoice* m = Voice(1);
  // One gain for each output channel: the mono sample 1000 becomes 500 on the left and 1000 on the
  // right.
  const float matrix[2] = {0.5f, 1.0f};
  ASSERT_EQ(m->SetOutputMatrix(master_, 1, 2, matrix), S_OK);
  std::vector<int16_t> pcm(4, 1000);
  Submit(m, pcm);
  m->Start();
  sink_.Pull(1);
  EXPECT_EQ(sink_.Samples()[0], 500);
  EXPECT_EQ(sink_.Samples()[1], 1000);
  // The format is consistent in itself, with 44,100 * 4 = 176,400 bytes a second; it is the rate,
  // different from the engine's 48,000, that gets it refused.
  WAVEFORMATEX f{WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
  IXAudio2SourceVoice* v = nullptr;
  EXPECT_TRUE(FAILED(engine_->CreateSourceVoice(&v, &f, 0, 2.0f, nullptr, nullptr, nullptr)));
  XAUDIO2_BUFFER odd;
  // Three bytes are not a whole number of 16-bit samples.
  odd.AudioBytes = 3;
  odd.pAudioData = reinterpret_cast<const uint8_t*>(pcm.data());
  EXPECT_TRUE(FAILED(m->SubmitSourceBuffer(&odd)));
}

// Works without the fixture because the failure flags must be set before the step they affect. An
// engine whose start failed still has to be released.
TEST(EngineStartUp, SinkDecidesFailures) {
  AudioSink sink;
  SetAudioSink(&sink);
  sink.failEngine = true;
  IXAudio2* e = nullptr;
  ASSERT_EQ(CreateXAudio2Object(&e), S_OK);
  EXPECT_TRUE(FAILED(e->Initialize(0, 0)));
  e->Release();
  sink.failEngine = false;
  sink.failMastering = true;
  ASSERT_EQ(CreateXAudio2Object(&e), S_OK);
  ASSERT_EQ(e->Initialize(0, 0), S_OK);
  IXAudio2MasteringVoice* m = nullptr;
  EXPECT_TRUE(FAILED(e->CreateMasteringVoice(&m, 0, 48000, 0, 0, nullptr)));
  EXPECT_EQ(m, nullptr);
  e->Release();
  SetAudioSink(nullptr);
}

TEST(EngineStartUp, SdlDummyDeviceOpens) {
  // The test environment runs SDL's dummy driver.
  SetAudioSink(nullptr);
  IXAudio2* e = nullptr;
  ASSERT_EQ(CreateXAudio2Object(&e), S_OK);
  ASSERT_EQ(e->Initialize(0, 0), S_OK);
  IXAudio2MasteringVoice* m = nullptr;
  ASSERT_EQ(e->CreateMasteringVoice(&m, 0, 48000, 0, 0, nullptr), S_OK);
  XAUDIO2_VOICE_DETAILS d;
  m->GetVoiceDetails(&d);
  // The channel count comes from the device, so the test asks for at least one; the sample rate
  // must be the requested one.
  EXPECT_GE(d.InputChannels, 1u);
  EXPECT_EQ(d.InputSampleRate, 48000u);
  m->DestroyVoice();
  e->Release();
}

}  // namespace
