/*
 * Builds event script files in memory for tests and packs them into an archive. The Add methods
 * append records behind the file head and answer the address word of each, which later records and
 * commands can then hold; SetList stores the three command lists, which Build places after the
 * records. Words are absolute addresses, so a file only fits the console address given at
 * construction. Records and lists should be complete before a command's address is asked for,
 * because both move the lists.
 */
#include "kit/event_writer.h"

#include <algorithm>
#include <cstring>

#include "BRANKEL/dvSystem.h"
#include "HOST/base/memory.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/stageplay/eventCamera.h"
#include "SRCGAME/stageplay/eventScriptData.h"
#include "kit/load_tables.h"

namespace kit {

namespace {
constexpr uint32_t kHead = sizeof(EventScriptFile);

template <class T>
void Put(std::vector<uint8_t>* bytes, size_t at, const T& value) {
  // Copies bytes, so the place needs no alignment, but the buffer must already reach at +
  // sizeof(T).
  std::memcpy(bytes->data() + at, &value, sizeof(T));
}
}  // namespace

EventCommand Cmd(int32_t type, int32_t p1, int32_t p2, int32_t p3, int32_t p4) { return {type, p1, p2, p3, p4}; }

EventFileWriter::EventFileWriter(Words words, uint32_t console) : words_(words), console_(console) {}

uint32_t EventFileWriter::Base() const {
  // Console words keep the address as given; otherwise words hold the translated address, the same
  // one CopyToImage writes to.
  return words_ == Words::kConsole ? console_ : TranslateConsoleAddress(console_);
}

uint32_t EventFileWriter::WordAt(uint32_t offset) const { return Base() + offset; }
uint32_t EventFileWriter::OffsetOf(uint32_t word) const { return word - Base(); }

uint32_t EventFileWriter::AddBytes(const void* data, size_t size) {
  while (records_.size() % 4) records_.push_back(0);
  const uint32_t offset = kHead + static_cast<uint32_t>(records_.size());
  const auto* p = static_cast<const uint8_t*>(data);
  records_.insert(records_.end(), p, p + size);
  return WordAt(offset);
}

uint32_t EventFileWriter::AddView(const ViewRecord& view) { return AddBytes(&view, sizeof view); }

// The extra byte is the terminating zero.
uint32_t EventFileWriter::AddText(const std::string& text) { return AddBytes(text.c_str(), text.size() + 1); }

uint32_t EventFileWriter::AddCameraPath(const CameraPathSpec& path) {
  auto points = [&](const std::vector<Point3>& keys) -> uint32_t {
    // A track without keys adds no record; its word and count are 0 and its flag below stays
    // clear.
    if (keys.empty()) return 0;
    std::vector<MotionKeyPoint> rows;
    // Keys get the frames 0, 1, 2 and so on, one per frame in the order given.
    for (size_t i = 0; i < keys.size(); ++i) rows.push_back({static_cast<u32>(i), keys[i].x, keys[i].y, keys[i].z});
    return AddBytes(rows.data(), rows.size() * sizeof(MotionKeyPoint));
  };
  auto scalars = [&](const std::vector<int32_t>& keys) -> uint32_t {
    if (keys.empty()) return 0;
    std::vector<MotionKeyScalar> rows;
    for (size_t i = 0; i < keys.size(); ++i) rows.push_back({static_cast<u32>(i), keys[i]});
    return AddBytes(rows.data(), rows.size() * sizeof(MotionKeyScalar));
  };
  const uint32_t words[4] = {points(path.position), points(path.target), scalars(path.roll), scalars(path.angle)};
  const uint32_t counts[4] = {static_cast<uint32_t>(path.position.size()), static_cast<uint32_t>(path.target.size()),
                              static_cast<uint32_t>(path.roll.size()), static_cast<uint32_t>(path.angle.size())};
  // Four key array words come first, then the four counts in the same order.
  uint32_t table[8];
  for (int k = 0; k < 4; ++k) {
    table[k] = words[k];
    table[4 + k] = counts[k];
  }
  const uint32_t tableWord = AddBytes(table, sizeof table);
  u16 flags = 0;
  if (counts[0]) flags |= kCameraPathPosition;
  if (counts[1]) flags |= kCameraPathTarget;
  if (counts[2]) flags |= kCameraPathRoll;
  if (counts[3]) flags |= kCameraPathAngle;
  // A frame count of 0 in the spec means the longest track decides: 3 position keys and 2 roll
  // keys give 3 frames.
  const uint32_t frames = path.frameCount ? path.frameCount : *std::max_element(counts, counts + 4);
  // The record holds the table word at byte 0, the frames at 4 and the flags at 8; the last two
  // bytes stay zero.
  uint8_t record[12] = {};
  std::memcpy(record, &tableWord, 4);
  std::memcpy(record + 4, &frames, 4);
  std::memcpy(record + 8, &flags, 2);
  return AddBytes(record, sizeof record);
}

uint32_t EventFileWriter::AddTextureList(const std::vector<std::vector<uint32_t>>& addresses) {
  std::vector<uint32_t> pairs;
  for (const std::vector<uint32_t>& list : addresses) {
    const uint32_t data = list.empty() ? 0 : AddBytes(list.data(), list.size() * 4);
    // The 4 spare bytes give even an empty list a non-empty entry record.
    const std::vector<uint8_t> entries(list.size() * sizeof(TextureNameEntry) + 4, 0);
    const uint32_t entriesWord = AddBytes(entries.data(), entries.size());
    const uint32_t header[2] = {entriesWord, static_cast<uint32_t>(list.size())};  // TextureList: entries, count
    const uint32_t listWord = AddBytes(header, sizeof header);
    pairs.push_back(listWord);
    pairs.push_back(data);
  }
  // A pair of zeros ends the table.
  pairs.push_back(0);
  pairs.push_back(0);
  return AddBytes(pairs.data(), pairs.size() * 4);
}

void EventFileWriter::SetList(int32_t k, std::vector<EventCommand> commands) { lists_[k] = std::move(commands); }

uint32_t EventFileWriter::ListOffset(int32_t k) const {
  // Rounds the records up to a multiple of 4 without storing the padding. With k = 3 the sum
  // covers all the lists and so gives the size of the whole file.
  uint32_t at = kHead + static_cast<uint32_t>((records_.size() + 3) & ~size_t{3});
  for (int32_t j = 0; j < k; ++j) at += static_cast<uint32_t>(lists_[j].size() * sizeof(EventCommand));
  return at;
}

// The word goes stale if records are added afterwards or a list before k changes length.
uint32_t EventFileWriter::CommandWord(int32_t k, int32_t i) const {
  return WordAt(ListOffset(k) + static_cast<uint32_t>(i) * sizeof(EventCommand));
}

std::vector<uint8_t> EventFileWriter::Build() const {
  std::vector<uint8_t> bytes(ListOffset(3), 0);
  // The file starts with the address words of the three lists.
  for (int32_t k = 0; k < 3; ++k) Put(&bytes, static_cast<size_t>(k) * 4, WordAt(ListOffset(k)));
  std::copy(records_.begin(), records_.end(), bytes.begin() + kHead);
  for (int32_t k = 0; k < 3; ++k)
    for (size_t i = 0; i < lists_[k].size(); ++i) Put(&bytes, ListOffset(k) + i * sizeof(EventCommand), lists_[k][i]);
  return bytes;
}

void EventFileWriter::CopyToImage() const {
  const std::vector<uint8_t> bytes = Build();
  std::memcpy(reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(TranslateConsoleAddress(console_))), bytes.data(),
              bytes.size());
}

std::string WriteEventArchive(const TempDir& dir, const std::vector<EventArchiveFile>& files, int32_t language,
                              const std::string& folder) {
  // Each script owns two neighbouring files, so script 3 has its commands in file 6 and its
  // textures in file 7. Files not given stay 16 zero bytes, and f.script must be below
  // kEventScriptFiles.
  std::vector<std::vector<uint8_t>> all(2 * kEventScriptFiles, std::vector<uint8_t>(16, 0));
  for (const EventArchiveFile& f : files) {
    all[2 * f.script] = f.scriptBytes;
    if (!f.textureBytes.empty()) all[2 * f.script + 1] = f.textureBytes;
  }
  return WriteRowArchive(dir, kEventArchive, all, language, folder);
}

}  // namespace kit
