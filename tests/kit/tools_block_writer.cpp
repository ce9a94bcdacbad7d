/*
 * Gathers records whose links are offsets from the block's start and notes which words hold them:
 * slots_ for the table, pointers_ for words inside records. Addresses are made only on output,
 * when Install or FileBytes relocates a copy to its own base. The stored block keeps its offsets,
 * so it can be output repeatedly and extended in between.
 */
#include "kit/tools_block_writer.h"

#include <bit>
#include <cstring>

#include "HOST/base/memory.h"
#include "SRCGAME/frontend/graffitiToolsBlock.h"

namespace kit {

ToolsBlock::ToolsBlock() : block_(toolsblock::kTableBytes) {}

void ToolsBlock::RawSlot(uint32_t slot, uint32_t word) {
  // A slot still noted here would be overwritten with an address on output, and the raw word lost.
  slots_.erase(slot);
  block_.Word(slot, word);
}

void ToolsBlock::Texts(uint32_t slot, const std::vector<std::string>& texts) {
  std::vector<uint32_t> at;
  for (const std::string& t : texts) {
    if (t.empty()) {
      at.push_back(0);
      continue;
    }
    std::vector<uint8_t> bytes(t.begin(), t.end());
    bytes.push_back(0);
    at.push_back(block_.Append(bytes));
  }
  // An empty list still gets one zero word, so the slot leads to a table with a null entry.
  const uint32_t table = block_.Words(at.empty() ? std::vector<uint32_t>{0} : at);
  // Null entries are left out, since adding the base would turn them into addresses. For a table
  // at 0x100, entry 2 is the word at 0x108.
  for (size_t i = 0; i < at.size(); ++i)
    if (at[i] != 0) pointers_.push_back(table + 4 * static_cast<uint32_t>(i));
  Slot(slot, table);
}

uint32_t ToolsBlock::Sprites(uint32_t slot, const std::vector<Rect>& entries) {
  std::vector<uint32_t> words;
  for (const Rect& r : entries) {
    const uint32_t entry[16] = {0,
                                std::bit_cast<uint32_t>(r.x),
                                std::bit_cast<uint32_t>(r.y),
                                std::bit_cast<uint32_t>(r.width),
                                std::bit_cast<uint32_t>(r.height),
                                0,
                                0,
                                0,
                                r.colour,
                                r.colour,
                                r.colour,
                                r.colour,
                                0,
                                0,
                                std::bit_cast<uint32_t>(1.0f),
                                std::bit_cast<uint32_t>(1.0f)};
    words.insert(words.end(), entry, entry + 16);
  }
  // Without rectangles the list word is 0 and is not noted for relocation, so it stays null.
  const uint32_t list = words.empty() ? 0 : block_.Words(words);
  const uint32_t set = block_.Words({list, static_cast<uint32_t>(entries.size()), 0, 0, 0, 0,
                                     std::bit_cast<uint32_t>(1.0f), std::bit_cast<uint32_t>(1.0f)});
  // The list offset is the set's first word, so the set's own offset is also that of the word to
  // relocate.
  if (list != 0) pointers_.push_back(set);
  Slot(slot, set);
  return set;
}

uint32_t ToolsBlock::Model(uint32_t slot) {
  const uint32_t at = AddNode(block_, 0);
  for (int i = 0; i < 3; ++i) block_.Word(at + 32 + 4 * i, std::bit_cast<uint32_t>(1.0f));
  Slot(slot, at);
  return at;
}

namespace {

DataBlock Relocated(const DataBlock& block, const std::map<uint32_t, uint32_t>& slots,
                    const std::vector<uint32_t>& pointers, uint32_t base) {
  DataBlock b = block;
  for (const auto& [slot, offset] : slots) b.Word(slot, base + offset);
  // Each noted word still holds a bare offset in the copy, so the base is added once: 0x40 becomes
  // 0x8C900040 for the file form.
  for (uint32_t at : pointers) b.Word(at, base + b.Word(at));
  return b;
}

}  // namespace

std::vector<uint8_t> ToolsBlock::FileBytes() const { return Relocated(block_, slots_, pointers_, 0x8C900000u).bytes; }

void ToolsBlock::Install() const {
  const DataBlock b = Relocated(block_, slots_, pointers_, ImageAddress(kGraffitiToolsBlockAddress));
  std::memcpy(ImagePtr(kGraffitiToolsBlockAddress), b.bytes.data(), b.bytes.size());
}

}  // namespace kit
