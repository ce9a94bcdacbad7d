// Writes one-shot sound banks: a 16-byte head with the sound count, a table of header offsets (counted
// from bank offset 4), 52-byte sound headers, then each sound's data.
#pragma once

#include <cstdint>
#include <vector>

namespace kit {

struct BankSound {
  int format = 0;  // 0 16-bit, 1 8-bit, 2 4-bit ADPCM, 3 no data
  bool loop = false;
  uint16_t loopStart = 0;
  uint16_t loopEnd = 0;
  uint16_t frequency = 0;     // F, 0..1023
  int octave = 0;             // -8..7
  uint8_t volume = 15;        // V, 0..15
  uint16_t count = 0;         // samples
  std::vector<uint8_t> data;  // stored as is
};

constexpr uint32_t kBankHeaderSize = 52;

std::vector<uint8_t> BuildSoundBank(const std::vector<BankSound>& sounds);
// Little-endian bytes of 16-bit samples.
std::vector<uint8_t> PcmBytes(const std::vector<int16_t>& samples);
// Offset of sound i's header within the bank.
uint32_t BankHeaderOffset(const std::vector<uint8_t>& bank, int i);

}  // namespace kit
