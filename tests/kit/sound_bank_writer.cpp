/*
 * Assembles a sound bank in one growing byte vector. The head, offset table and all sound headers
 * are reserved as zeros first, then each sound's data is appended and its header filled in by
 * index, which stays valid when the vector reallocates.
 */
#include "kit/sound_bank_writer.h"

#include <cstddef>

namespace kit {
namespace {

void Put16(std::vector<uint8_t>* b, size_t at, uint32_t v) {
  (*b)[at] = static_cast<uint8_t>(v);
  (*b)[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Put32(std::vector<uint8_t>* b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}

}  // namespace

std::vector<uint8_t> BuildSoundBank(const std::vector<BankSound>& sounds) {
  const size_t n = sounds.size();
  const size_t headers = 16 + 4 * n;
  std::vector<uint8_t> bank(headers + n * kBankHeaderSize, 0);
  Put32(&bank, 12, static_cast<uint32_t>(n));
  for (size_t i = 0; i < n; ++i) {
    const BankSound& s = sounds[i];
    const size_t h = headers + i * kBankHeaderSize;
    // Table entries count from offset 4, and BankHeaderOffset adds the 4 back. With two sounds the
    // headers lie at 24 and 76, stored as 20 and 72, and data starts at 128.
    Put32(&bank, 16 + 4 * i, static_cast<uint32_t>(h - 4));
    while (bank.size() % 4) bank.push_back(0);
    const uint32_t dataOffset = static_cast<uint32_t>(bank.size());
    bank.insert(bank.end(), s.data.begin(), s.data.end());
    // The data offset has 19 bits, so it must stay below 0x80000. Its top three go into the flags
    // and the rest into the next field: 0x12340 is split into 1 and 0x2340.
    const uint32_t flags =
        ((dataOffset >> 16) & 7) | (static_cast<uint32_t>(s.format & 3) << 7) | (s.loop ? 0x200u : 0u);
    Put16(&bank, h, flags);
    Put16(&bank, h + 2, dataOffset & 0xFFFF);
    Put16(&bank, h + 4, s.loopStart);
    Put16(&bank, h + 6, s.loopEnd);
    // The octave is kept as four bits of two's complement, so -1 is stored as 15.
    Put16(&bank, h + 12, (s.frequency & 0x3FFu) | (static_cast<uint32_t>(s.octave & 15) << 11));
    bank[h + 19] = s.volume & 15;
    Put16(&bank, h + 48, s.count);
  }
  return bank;
}

std::vector<uint8_t> PcmBytes(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> out(samples.size() * 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    out[2 * i] = static_cast<uint8_t>(samples[i]);
    out[2 * i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(samples[i]) >> 8);
  }
  return out;
}

uint32_t BankHeaderOffset(const std::vector<uint8_t>& bank, int i) {
  const size_t at = 16 + 4 * static_cast<size_t>(i);
  return 4 + (bank[at] | (bank[at + 1] << 8) | (bank[at + 2] << 16) | (static_cast<uint32_t>(bank[at + 3]) << 24));
}

}  // namespace kit
