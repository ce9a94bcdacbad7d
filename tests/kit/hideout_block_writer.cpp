/*
 * Collects records in block_ under plain offsets and notes on the side which words refer to them:
 * slots_, textEntries_ and pointers_. Relocated turns those words into addresses on a copy, so one
 * block can be built further, installed and written as a file in any order. FileBytes and Install
 * differ in the base they pass: the console address for the file, the image address for memory.
 */
#include "kit/hideout_block_writer.h"

#include <bit>
#include <cstring>

#include "HOST/base/memory.h"
#include "SRCGAME/frontend/hideoutData.h"
#include "SRCGAME/frontend/hideoutTables.h"

namespace kit {

// Reserves the slot table first, so that appended records get offsets behind it.
HideoutBlock::HideoutBlock() : block_(hideoutslot::kTableBytes) {}

void HideoutBlock::Slot(uint32_t slot, uint32_t recordOffset) { slots_[slot] = recordOffset; }

// Forgetting the slot's record keeps relocation from overwriting the raw word.
void HideoutBlock::RawSlot(uint32_t slot, uint32_t word) {
  slots_.erase(slot);
  block_.Word(slot, word);
}

void HideoutBlock::Strings(const std::vector<std::string>& texts) {
  std::vector<uint32_t> at;
  for (const std::string& t : texts) {
    std::vector<uint8_t> bytes(t.begin(), t.end());
    bytes.push_back(0);
    at.push_back(block_.Append(bytes));
  }
  const uint32_t table = block_.Words(at);
  // Only the newest table is relocated; a second call replaces the slot's table and drops the
  // entries of the first.
  textEntries_.clear();
  for (size_t i = 0; i < at.size(); ++i) textEntries_.push_back(table + 4 * static_cast<uint32_t>(i));
  Slot(hideoutslot::kStrings, table);
}

// Fills the node's position at byte 8, angles at 20 and scale at 32; the unit scale keeps the
// placement at its given size.
uint32_t HideoutBlock::Node(uint32_t slot, float x, float y, float z, int32_t ax, int32_t ay, int32_t az) {
  const uint32_t at = AddNode(block_, 0);
  const float p[3] = {x, y, z};
  for (int i = 0; i < 3; ++i) block_.Word(at + 8 + 4 * i, std::bit_cast<uint32_t>(p[i]));
  const int32_t a[3] = {ax, ay, az};
  for (int i = 0; i < 3; ++i) block_.Word(at + 20 + 4 * i, static_cast<uint32_t>(a[i]));
  for (int i = 0; i < 3; ++i) block_.Word(at + 32 + 4 * i, std::bit_cast<uint32_t>(1.0f));
  Slot(slot, at);
  return at;
}

uint32_t HideoutBlock::Model(uint32_t slot) {
  const uint32_t at = AddNode(block_, 0);
  for (int i = 0; i < 3; ++i) block_.Word(at + 32 + 4 * i, std::bit_cast<uint32_t>(1.0f));
  Slot(slot, at);
  return at;
}

uint32_t HideoutBlock::Motion(uint32_t slot, uint16_t frames) {
  const uint32_t at = AddZbMotion(block_, {{0, 0, 0}}, frames);
  // The word at at + 4 is still an offset here, so it can be used to reach the key list inside the
  // block.
  block_.Word(block_.Word(at + 4), 0);  // the node's track keys no channel
  Pointer(at + 4);                      // the key list
  Slot(slot, at);
  return at;
}

uint32_t HideoutBlock::CameraMotion(uint32_t slot, uint32_t frames) {
  // {key table, frame count, channel flags, kind}: no channel, so posing leaves the view as it is.
  const uint32_t at = block_.Words({0, frames, 0});
  Slot(slot, at);
  return at;
}

// Each rectangle becomes a 16-word entry with its colour repeated four times, and the set record
// holds the list's offset and count. Two rectangles give a list of 128 bytes and a count of 2.
uint32_t HideoutBlock::Sprites(uint32_t slot, const std::vector<Rect>& entries) {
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
  const uint32_t list = words.empty() ? 0 : block_.Words(words);
  const uint32_t set = block_.Words({list, static_cast<uint32_t>(entries.size()), 0, 0, 0, 0,
                                     std::bit_cast<uint32_t>(1.0f), std::bit_cast<uint32_t>(1.0f)});
  // An empty set keeps a zero list word; marking it would turn the zero into the base address.
  if (list != 0) Pointer(set);
  Slot(slot, set);
  return set;
}

// Fills just the slots that have no record yet, so a test can place its own model or motion first,
// and a slot named by several markers is made once. Slots set by RawSlot count as unfilled. A
// motion slot of 0 means the marker has no motion.
void HideoutBlock::MapMarkers(uint16_t frames) {
  auto add = [&](const MapMarkerResource& r) {
    if (slots_.count(r.modelSlot) == 0) Model(r.modelSlot);
    if (r.motionSlot != 0 && slots_.count(r.motionSlot) == 0) Motion(r.motionSlot, frames);
  };
  for (const MapMarkerResource& r : mapMarkerResourcesFirst) add(r);
  for (const MapMarkerResource& r : mapMarkerResourcesSecond) add(r);
}

namespace {
// Slot words are set from the map, while text entries and pointers have the base added to the
// offset they hold. A word must therefore be marked once at most: a second mark would add the base
// twice. With base 0x8C800000, an offset of 0x100 becomes 0x8C800100.
DataBlock Relocated(const DataBlock& block, const std::map<uint32_t, uint32_t>& slots,
                    const std::vector<uint32_t>& entries, const std::vector<uint32_t>& pointers, uint32_t base) {
  DataBlock b = block;
  for (const auto& [slot, offset] : slots) b.Word(slot, base + offset);
  for (uint32_t entry : entries) b.Word(entry, base + b.Word(entry));
  for (uint32_t at : pointers) b.Word(at, base + b.Word(at));
  return b;
}
}  // namespace

std::vector<uint8_t> HideoutBlock::FileBytes() const {
  return Relocated(block_, slots_, textEntries_, pointers_, 0x8C800000u).bytes;
}

void HideoutBlock::Install() const {
  const DataBlock b = Relocated(block_, slots_, textEntries_, pointers_, ImageAddress(kHideoutDataAddress));
  std::memcpy(ImagePtr(kHideoutDataAddress), b.bytes.data(), b.bytes.size());
}

}  // namespace kit
