// Mixing 20 active voices for 10 seconds of 48 kHz output, against real time.
#include <benchmark/benchmark.h>

#include <vector>

#include "BRANKEL/sound_driver.h"
#include "FRAMEWORK/audio_playback.h"
#include "FRAMEWORK/sound_xaudio2.h"
#include "kit/audio_rig.h"
#include "kit/ogg_writer.h"
#include "kit/sound_bank_writer.h"

namespace {

int MovieRead(s32* frames, int count) {
  for (int i = 0; i < count * 2; ++i) frames[i] = (i * 37) % 20000 - 10000;
  return count;
}

void BM_Mix20VoicesTenSeconds(benchmark::State& state) {
  kit::AudioRig rig;
  const std::vector<uint8_t> ogg = kit::EncodeOgg(kit::SinePcm(44100 * 4, 2, 44100, 440.0), 2, 44100, 0.4f);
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
  constexpr int kOutputFrames = 480000;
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

}  // namespace

BENCHMARK_MAIN();
