// Writes short Ogg movies (one Theora stream and any number of Vorbis streams) with libtheora's and
// libvorbis's encoders: frames of known colours and tones, for the movie player's tests and benchmark.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kit {

struct MovieRgb {
  uint8_t r = 0, g = 0, b = 0;
};

// The studio-range BT.601 values the writer encodes for a colour, and the colour they stand for.
struct MovieYuv {
  uint8_t y = 0, cb = 0, cr = 0;
};
MovieYuv MovieYuvFromRgb(MovieRgb c);
MovieRgb MovieRgbFromYuv(int y, int cb, int cr);

struct MovieAudioTrack {
  int channels = 2;
  int rate = 44100;
  double hz = 440.0;
  double amplitude = 12000.0;
  // Length in sample frames; 0: the length of the pictures.
  int frames = 0;
};

struct MovieRecipe {
  int width = 64;
  int height = 48;
  uint32_t fpsNumerator = 30;
  uint32_t fpsDenominator = 1;
  // One solid colour per frame, or, with a pattern, a moving gradient with noise (benchmark content).
  std::vector<MovieRgb> frames;
  bool pattern = false;
  int patternFrames = 0;
  int quality = 48;
  std::vector<MovieAudioTrack> tracks;
  // Rewrites the frame-rate numerator in the Theora identification header (after encoding) to 0.
  bool zeroFrameRateNumerator = false;
  // An extra beginning-of-stream page of an unknown codec ahead of the others.
  bool extraUnknownStream = false;
};

std::vector<uint8_t> EncodeMovie(const MovieRecipe& recipe);
// The bytes up to the end of the last page that still holds stream headers (cut inside the headers
// when truncated by a few bytes).
size_t MovieHeaderBytes(const std::vector<uint8_t>& movie);

}  // namespace kit
