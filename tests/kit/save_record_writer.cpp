/*
 * Builds save files byte by byte for tests, so that loading code can be checked against known
 * contents. A record is scrambled with a key, or a title, comment and pixel list are packed behind
 * their lengths, and SaveFileImage then wraps the result in the slot's header, icon and padding.
 */
#include "kit/save_record_writer.h"

#include <cstring>

#include "kit/save_slot.h"

namespace kit {

namespace {

void PutU32(std::vector<unsigned char>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

}  // namespace

SaveRecord NewSaveRecord() {
  SaveRecord r{};
  r.version = 1;
  r.carried[3] = 0x3F;
  r.characterStates[0] = 1;
  r.spots[0] = r.spots[37] = r.spots[74] = 1;
  return r;
}

// The record is scrambled on a copy, and the key on another, so the caller's values stay
// unchanged. As the key is appended in its final state, unscrambling has to run from the last byte
// to the first, turning each key byte back before using it.
std::vector<unsigned char> SystemFileData(const SaveRecord& record, const SaveKey& key, int rotateBits) {
  std::vector<unsigned char> data(sizeof record);
  std::memcpy(data.data(), &record, sizeof record);
  SaveKey k = key;
  const int n = static_cast<int>(data.size());
  for (int i = 0; i < n; ++i) {
    uint8_t& b = k[i % 8];
    // The key byte is a signed distance: 200 means -56, so with 1008 record bytes i = 1 gives -55,
    // which wraps to 953.
    int j = i + static_cast<int8_t>(b);
    j = (j + n) % n;
    const unsigned char a = data[i];
    data[i] = a ^ data[j];
    // This store must come second: when j equals i the XOR has just made the byte 0, and this puts
    // the old value back.
    data[j] = a;
    b = static_cast<uint8_t>((b << rotateBits) | (b >> (8 - rotateBits)));
  }
  data.insert(data.end(), k.begin(), k.end());
  return data;
}

std::vector<unsigned char> SystemFile(const SaveRecord& record, const SaveKey& key, int rotateBits) {
  return SaveFileImage(SystemFileData(record, key, rotateBits));
}

std::vector<unsigned char> GraffitiRecord(const std::string& title, const std::string& comment,
                                          const std::vector<uint16_t>& pixels) {
  std::vector<unsigned char> out;
  PutU32(out, static_cast<uint32_t>(title.size()));
  out.insert(out.end(), title.begin(), title.end());
  PutU32(out, static_cast<uint32_t>(comment.size()));
  out.insert(out.end(), comment.begin(), comment.end());
  PutU32(out, static_cast<uint32_t>(pixels.size() * 2));
  for (uint16_t p : pixels) {
    out.push_back(static_cast<unsigned char>(p));
    out.push_back(static_cast<unsigned char>(p >> 8));
  }
  // Rounds up to whole 512-byte blocks: "TAG", "MINE" and a small design take 19 + 32768 = 32787
  // bytes, which become 65 blocks or 33280 bytes.
  out.resize((out.size() + 511) / 512 * 512, 0);
  return out;
}

std::vector<uint16_t> GraffitiPixels(int n, uint16_t seed) {
  std::vector<uint16_t> pixels(size_t{0x4000} << n);
  // The sum wraps at 16 bits. As 7 is odd, no value repeats within 65536 pixels, the count for n =
  // 2, so a misplaced pixel shows.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint16_t>(seed + i * 7);
  return pixels;
}

std::vector<unsigned char> GraffitiFile(int n, uint16_t seed, const std::string& title, const std::string& comment) {
  return SaveFileImage(GraffitiRecord(title, comment, GraffitiPixels(n, seed)));
}

}  // namespace kit
