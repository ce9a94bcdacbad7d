// Mixing 20 active voices for 10 seconds of 48 kHz output, against real time and against the same Vorbis
// decoders decoding the same sounds alone: what the mixer adds (its generators, resampling and echo) on top
// of decoding.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "BRANKEL/sound_driver.h"
#include "FRAMEWORK/audio_playback.h"
#include "FRAMEWORK/sound_xaudio2.h"
#include "FRAMEWORK/vorbis_decoder.h"
#include "kit/audio_rig.h"
#include "kit/ogg_writer.h"
#include "kit/sound_bank_writer.h"
#include "kit/temp_dir.h"

namespace {

// The movie's sound as a fixed pattern, copied: the movie voice's cost is the mixer's, not a decoder's.
int MovieRead(s32* frames, int count) {
  static const std::vector<s32> pattern = [] {
    std::vector<s32> p(SOUND_BUFFER_SAMPLES * 2);
    for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<s32>((i * 37) % 20000) - 10000;
    return p;
  }();
  count = std::min(count, SOUND_BUFFER_SAMPLES);
  std::memcpy(frames, pattern.data(), sizeof(s32) * 2 * static_cast<size_t>(count));
  return count;
}

constexpr int kOutputFrames = 480000;

const std::vector<uint8_t>& Ogg() {
  static const std::vector<uint8_t> ogg = kit::EncodeOgg(kit::SinePcm(44100 * 4, 2, 44100, 440.0), 2, 44100, 0.4f);
  return ogg;
}

void BM_Mix20VoicesTenSeconds(benchmark::State& state) {
  kit::AudioRig rig;
  const std::vector<uint8_t>& ogg = Ogg();
  rig.WriteMusic("M.OGG", ogg);
  rig.WriteCustom("MIDI/e_se_seq/e_se003.ogg", ogg);  // a looping set sound
  SetMovieAudioSource({[] { return false; }, MovieRead, [] { return 44100; }});
  rig.Start();
  rig.WaitLoader();
  kit::BankSound s;
  s.count = 60000;
  s.loop = true;
  s.loopEnd = 60000;
  s.frequency = 200;
  s.data = kit::PcmBytes(kit::SinePcm(60000, 1, 44100, 300.0));
  std::vector<uint8_t> bank = kit::BuildSoundBank({s});
  SoundDriverLoadOneShotBank(0, bank.data(), static_cast<u32>(bank.size()));
  for (int id = 0; id < 3; ++id) AudioPlayback::OggPlay(id, "M.OGG", 0, 0, true, 0, 0, 0);
  for (int m = 0; m < 8; ++m) {
    AudioPlayback::MidSetVolume(m, 1024);
    AudioPlayback::MidPlay(m, 0, 3);
  }
  for (int k = 0; k < 8; ++k) {
    AudioPlayback::OsbSetVolume(k, 900);
    AudioPlayback::OsbSetFxLev(k, k * 10);
    SoundDriverPlayOneShot(k, 0, 0);
  }
  CSoundXAudio2* out = AudioPlayback::Output();
  std::vector<s16> buffer(SOUND_BUFFER_SAMPLES * 2);
  for (auto _ : state) {
    // The movie voice is the twentieth: a movie silences the others, so it is driven on its own here.
    long frames = 0;
    for (int v = 0; v < SOUND_VOICES - 1; ++v) {
      int done = 0;
      while (done < kOutputFrames) {
        bool end = true;
        const int c = out->FillBuffer(v, buffer.data(), SOUND_BUFFER_SAMPLES, &end);
        if (c <= 0) break;
        done += c;
      }
      frames += done;
    }
    SetMovieAudioSource({[] { return true; }, MovieRead, [] { return 44100; }});
    for (int done = 0; done < kOutputFrames;) {
      bool end = true;
      done += out->FillBuffer(kMovieVoice, buffer.data(), SOUND_BUFFER_SAMPLES, &end);
    }
    SetMovieAudioSource({[] { return false; }, MovieRead, [] { return 44100; }});
    frames += kOutputFrames;
    benchmark::DoNotOptimize(buffer.data());
    state.counters["voice_frames"] = static_cast<double>(frames);
  }
  // Ten seconds of output per iteration: real-time ratio = 10 s / time per iteration.
  state.counters["realtime_ratio"] =
      benchmark::Counter(10.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Mix20VoicesTenSeconds)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// One voice's decoding as the mixer does it: blocks of up to SOUND_BUFFER_SAMPLES frames into 16-bit
// samples, a new block once the resampler has stepped through the last one (at 44.1 to 48 kHz), until
// `outputs` frames of output are covered. `pending` carries the outputs of the block in hand.
void DecodeAsMixed(CVorbisDecoder* d, s16* scratch, long outputs, long* pending) {
  while (outputs > 0) {
    if (*pending == 0) {
      const s32 bytes = d->Decode(scratch, SOUND_BUFFER_SAMPLES * 4);
      if (bytes <= 0) return;
      const s64 frames = bytes / 4;
      *pending = static_cast<long>((frames * 4096 + kResampleStep - 1) / kResampleStep);
    }
    const long take = std::min(*pending, outputs);
    *pending -= take;
    outputs -= take;
  }
}

// The mix above with nothing but its decoders: the three streams decoding the file, and the sequence
// set's one decoder of the looping sound, shared by its eight voices in turn. The one-shot and movie voices
// have no decoder.
void BM_DecodersAloneTenSeconds(benchmark::State& state) {
  kit::TempDir dir;
  const std::string path = dir.Write("M.OGG", Ogg());
  const std::string set = dir.Write("e_se003.ogg", Ogg());
  CVorbisDecoder streams[3];
  for (CVorbisDecoder& d : streams) d.InitFile(path.c_str(), 0, 0, true, 0, 0);
  CVorbisDecoder shared;
  shared.LoadFile(set.c_str(), true, 0, 0);
  std::vector<s16> scratch(SOUND_BUFFER_SAMPLES * 8);
  long pending[3 + SOUND_MIDI_VOICES] = {};
  // Each voice is filled in calls of SOUND_BUFFER_SAMPLES output frames until 480,000 are covered.
  const long perVoice = (kOutputFrames + SOUND_BUFFER_SAMPLES - 1) / SOUND_BUFFER_SAMPLES * SOUND_BUFFER_SAMPLES;
  for (auto _ : state) {
    for (int v = 0; v < 3; ++v) DecodeAsMixed(&streams[v], scratch.data(), perVoice, &pending[v]);
    for (int m = 0; m < SOUND_MIDI_VOICES; ++m) DecodeAsMixed(&shared, scratch.data(), perVoice, &pending[3 + m]);
    benchmark::DoNotOptimize(scratch.data());
  }
  state.counters["realtime_ratio"] =
      benchmark::Counter(10.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodersAloneTenSeconds)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
