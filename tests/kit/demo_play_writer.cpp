/*
 * Lays out a block of fixed-size records followed by the streams they name, and places it in the
 * image. A run's record holds one console address per stream; the streams follow in record order,
 * then stream order. StreamAddress works out a place without looking at the bytes, so it and Bytes
 * must step through the streams with the same rounding. Adding a record moves every stream, so
 * addresses hold good only once all records are in.
 */
#include "kit/demo_play_writer.h"

#include <cstring>

#include "kit/record_lists.h"

namespace kit {

namespace {

constexpr uint32_t kRecordBytes = sizeof(DemoRecord);

void PutWord(std::vector<uint8_t>& bytes, size_t at, uint32_t word) { std::memcpy(bytes.data() + at, &word, 4); }

size_t Aligned(size_t n) { return (n + 3) & ~size_t{3}; }

}  // namespace

size_t DemoPlayFile::AddRun(const std::vector<std::vector<uint8_t>>& streams) {
  records_.push_back(Record{0, streams});
  return records_.size() - 1;
}

size_t DemoPlayFile::AddWord(uint32_t first) {
  records_.push_back(Record{first, {}});
  return records_.size() - 1;
}

uint32_t DemoPlayFile::StreamAddress(size_t record, size_t skater) const {
  // With two 20-byte records and a first stream of 5 bytes, that stream lies at offset 40 and the
  // next at 48, since 45 rounds up to 48.
  size_t at = records_.size() * kRecordBytes;
  for (size_t r = 0; r < records_.size(); ++r)
    for (size_t s = 0; s < records_[r].streams.size(); ++s) {
      if (r == record && s == skater) return kDemoRecordsAddress + static_cast<uint32_t>(at);
      at = Aligned(at + records_[r].streams[s].size());
    }
  return 0;
}

std::vector<uint8_t> DemoPlayFile::Bytes() const {
  std::vector<uint8_t> bytes(records_.size() * kRecordBytes, 0);
  for (size_t r = 0; r < records_.size(); ++r) {
    const Record& record = records_[r];
    if (record.streams.empty()) PutWord(bytes, r * kRecordBytes, record.first);
    for (size_t s = 0; s < record.streams.size() && s < 4; ++s) {
      const uint32_t console = StreamAddress(r, s) - kDemoRecordsAddress + kDemoRecordsConsole;
      PutWord(bytes, r * kRecordBytes + 4 * s, console);
      bytes.resize(Aligned(bytes.size()), 0);
      bytes.insert(bytes.end(), record.streams[s].begin(), record.streams[s].end());
    }
  }
  return bytes;
}

void DemoPlayFile::Place() const { PlaceInImage(kDemoRecordsAddress, Bytes()); }

std::vector<uint8_t> CaptionItems(const std::vector<CaptionItem>& items) {
  std::vector<uint8_t> bytes(items.size() * sizeof(CaptionItem));
  if (!items.empty()) std::memcpy(bytes.data(), items.data(), bytes.size());
  return bytes;
}

}  // namespace kit
