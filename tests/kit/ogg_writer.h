// Writes Ogg Vorbis files from 16-bit PCM with libvorbis's encoder, and decodes them back for reference.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kit {

// interleaved holds frames x channels samples.
std::vector<uint8_t> EncodeOgg(const std::vector<int16_t>& interleaved, int channels, int rate, float quality = 0.3f);
// A sine of the given frequency and amplitude, the same on every channel.
std::vector<int16_t> SinePcm(int frames, int channels, int rate, double hz, double amplitude = 12000.0);
// Every sample of the file, decoded straight through with vorbisfile (interleaved).
std::vector<int16_t> DecodeOggReference(const std::vector<uint8_t>& ogg, int* channels = nullptr);

}  // namespace kit
