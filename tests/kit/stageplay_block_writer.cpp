/*
 * Builds a data block in a byte vector that starts with the word table and grows by one record at
 * a time. Composite records append their parts first, since a word can only name a part whose
 * console address is known, and Set then appends the record and writes its address into the table.
 * Nothing reaches the image until Install copies the bytes, so records added later need another
 * Install.
 */
#include "kit/stageplay_block_writer.h"

#include <bit>
#include <cstring>

#include "HOST/base/memory.h"

namespace kit {

namespace {

void Put(std::vector<uint8_t>& b, uint32_t word) {
  const size_t at = b.size();
  b.resize(at + 4);
  std::memcpy(b.data() + at, &word, 4);
}
void PutF(std::vector<uint8_t>& b, float f) { Put(b, std::bit_cast<uint32_t>(f)); }

}  // namespace

// The table starts zeroed, so a word that is never set reads 0.
StagePlayBlockFile::StagePlayBlockFile(uint32_t console, uint32_t tableBytes)
    : console_(console), bytes_(tableBytes, 0) {}

uint32_t StagePlayBlockFile::Append(const std::vector<uint8_t>& record) {
  while (bytes_.size() % 4) bytes_.push_back(0);
  // Taken after the padding, so each record starts on a multiple of four from the block's start:
  // with 10 bytes present, the record goes to offset 12.
  const uint32_t at = console_ + static_cast<uint32_t>(bytes_.size());
  bytes_.insert(bytes_.end(), record.begin(), record.end());
  return at;
}

uint32_t StagePlayBlockFile::Set(uint32_t offset, const std::vector<uint8_t>& record) {
  const uint32_t at = Append(record);
  SetWord(offset, at);
  return at;
}

// The offset is in bytes and is not checked; all four bytes must lie within the block.
void StagePlayBlockFile::SetWord(uint32_t offset, uint32_t word) { std::memcpy(bytes_.data() + offset, &word, 4); }

uint32_t StagePlayBlockFile::Sprites(uint32_t offset, const std::vector<SpriteRect>& entries) {
  std::vector<uint8_t> list;
  // Each entry comes to 16 words, 64 bytes, and the order of the writes is its layout.
  for (const SpriteRect& r : entries) {
    Put(list, 0);  // texture 0, no attributes
    PutF(list, r.x);
    PutF(list, r.y);
    PutF(list, r.width);
    PutF(list, r.height);
    Put(list, 0);  // angle, depth
    PutF(list, 0.0f);
    PutF(list, 0.0f);
    for (int i = 0; i < 4; ++i) Put(list, r.colour);
    PutF(list, 0.0f);
    PutF(list, 0.0f);
    PutF(list, 1.0f);
    PutF(list, 1.0f);
  }
  // An empty set gets list word 0 and count 0 rather than the address of nothing.
  const uint32_t listAt = entries.empty() ? 0 : Append(list);
  std::vector<uint8_t> set;
  Put(set, listAt);
  Put(set, static_cast<uint32_t>(entries.size()));
  for (int i = 0; i < 4; ++i) Put(set, 0);
  PutF(set, 1.0f);
  PutF(set, 1.0f);
  return Set(offset, set);
}

uint32_t StagePlayBlockFile::Texts(uint32_t offset, const std::vector<std::string>& texts) {
  std::vector<uint8_t> table;
  for (const std::string& t : texts) {
    std::vector<uint8_t> bytes(t.begin(), t.end());
    bytes.push_back(0);
    // Appends the text at once and keeps only its address; the table itself follows after the last
    // text.
    Put(table, Append(bytes));
  }
  return Set(offset, table);
}

uint32_t StagePlayBlockFile::Node(uint32_t offset) {
  std::vector<uint8_t> node;
  for (int i = 0; i < 8; ++i) Put(node, 0);  // flags, model, position, angles
  for (int i = 0; i < 3; ++i) PutF(node, 1.0f);
  Put(node, 0);
  Put(node, 0);
  return Set(offset, node);
}

uint32_t StagePlayBlockFile::Motion(uint32_t offset, uint16_t frames) {
  std::vector<uint8_t> motion;
  // The frame count fills the upper half of the word and the type 0 the lower: 30 frames give
  // 0x001E0000.
  Put(motion, static_cast<uint32_t>(frames) << 16);
  Put(motion, 0);
  return Set(offset, motion);
}

void StagePlayBlockFile::DigitFonts(float width, float height, float symbolWidth) {
  const uint32_t first[3] = {stageplayslot::kDigitsRow0, stageplayslot::kDigitsRow1, stageplayslot::kDigitsRow2};
  // The words of a row lie side by side, four bytes each, so glyph 3 is 12 bytes after the row's
  // first.
  for (int row = 0; row < 3; ++row)
    for (int g = 0; g < 10; ++g) Sprites(first[row] + 4 * g, {{width, height, DigitColour(row, g)}});
  Sprites(stageplayslot::kDigitSeparator, {{width, height, DigitColour(2, 10)}});
  Sprites(stageplayslot::kDigitSymbol0, {{symbolWidth, height, DigitColour(0, 20)}});
  Sprites(stageplayslot::kDigitSymbol1, {{symbolWidth, height, DigitColour(0, 21)}});
}

void StagePlayBlockFile::Install() const {
  // Only the destination is rebased from console to image address; the words inside the block stay
  // console addresses.
  std::memcpy(ImagePtr(console_ - 0x8C000000u + host::kNominalImageBase), bytes_.data(), bytes_.size());
}

}  // namespace kit
