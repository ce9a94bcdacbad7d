#include "kit/sample_music.h"

#include <cstdio>
#include <string>

#include "SRCGAME/framework/musicData.h"
#include "kit/ogg_writer.h"

namespace kit {

std::vector<ArcFile> SampleMusicFiles() {
  // A few pitches take turns. Each tone lasts past the point where the results' music resumes (sample
  // 225,000), so that loop lies inside it.
  constexpr int kRate = 44100;
  constexpr int kPitches = 8;
  constexpr int kFrames = 6 * kRate;
  std::vector<std::vector<uint8_t>> tones;
  for (int k = 0; k < kPitches; ++k)
    tones.push_back(EncodeOgg(SinePcm(kFrames, 1, kRate, 196.0 * (1.0 + k / 8.0), 4000.0), 1, kRate));
  std::vector<ArcFile> files;
  for (s32 n = 0; n < kSampleStreamNamed; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, kSampleStreamNameFormat, static_cast<int>(n));
    // The stream library plays a ".ADX" name as ".OGG".
    std::string played = name;
    played.replace(played.size() - 4, 4, ".OGG");
    files.push_back({played, tones[static_cast<size_t>(n % kPitches)]});
  }
  return files;
}

}  // namespace kit
