// Writes scene lists and mission sets as the game's files hold them: fixed-size records one after another,
// linked by next pointers, and the tables they point at after the records, every pointer a console address
// of the place the file is read to.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "SRCGAME/framework/sceneRecord.h"

namespace kit {

constexpr uint32_t kSceneListConsole = 0x8CDE0000;
constexpr uint32_t kMissionSetConsole = 0x8CDE6000;

template <typename Record>
class RecordFile {
 public:
  RecordFile(uint32_t count, uint32_t consoleBase) : records_(count), base_(consoleBase) {
    std::memset(records_.data(), 0, records_.size() * sizeof(Record));
  }
  Record& operator[](uint32_t i) { return records_[i]; }
  // Places data after the records and answers its console address.
  uint32_t Place(const std::vector<uint8_t>& bytes) {
    while (data_.size() % 4) data_.push_back(0);
    const uint32_t at = base_ + static_cast<uint32_t>(records_.size() * sizeof(Record) + data_.size());
    data_.insert(data_.end(), bytes.begin(), bytes.end());
    return at;
  }
  uint32_t PlaceWords(const std::vector<uint32_t>& words) {
    std::vector<uint8_t> bytes(words.size() * 4);
    std::memcpy(bytes.data(), words.data(), bytes.size());
    return Place(bytes);
  }
  // The file; with link each record's next pointer names the record after it, the last one null.
  std::vector<uint8_t> Bytes(bool link = true) {
    if (link) {
      for (size_t i = 0; i < records_.size(); ++i)
        records_[i].next = i + 1 < records_.size()
                               ? Pointer<Record>(base_ + static_cast<uint32_t>((i + 1) * sizeof(Record)))
                               : nullptr;
    }
    std::vector<uint8_t> out(records_.size() * sizeof(Record));
    std::memcpy(out.data(), records_.data(), out.size());
    out.insert(out.end(), data_.begin(), data_.end());
    return out;
  }
  uint32_t ConsoleAddress(uint32_t record) const { return base_ + record * static_cast<uint32_t>(sizeof(Record)); }

  template <typename T>
  static T* Pointer(uint32_t address) {
    return reinterpret_cast<T*>(static_cast<uintptr_t>(address));
  }

 private:
  std::vector<Record> records_;
  std::vector<uint8_t> data_;
  uint32_t base_;
};

using SceneListFile = RecordFile<SceneRecord>;
using MissionSetFile = RecordFile<StageRecord>;

template <typename T>
T* ConsolePointer(uint32_t address) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(address));
}

// Copies a file into the console-memory image at a nominal image address and turns the console addresses
// in it into image addresses, as reading it from an archive does.
void PlaceInImage(uint32_t nominal, const std::vector<uint8_t>& bytes);

}  // namespace kit
