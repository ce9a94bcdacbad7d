// Writes the demo-play data as the flow loads it to console address 0x8CFE0000: the list of 20-byte demo
// records, then the recorded input streams they name (each stream word the console address it is read
// to); and the ending's caption items as the stage-play block holds them.
#pragma once

#include <cstdint>
#include <vector>

#include "SRCGAME/stageplay/demoPlay.h"

namespace kit {

class DemoPlayFile {
 public:
  // A record whose skaters play the streams (one to four, kit::SkaterStream bytes); its index.
  size_t AddRun(const std::vector<std::vector<uint8_t>>& streams);
  // A record holding only a raw first word: 0 ends the list, 1 is passed over by the ending, anything
  // else names no stream.
  size_t AddWord(uint32_t first);
  // The records, then the streams.
  std::vector<uint8_t> Bytes() const;
  // Where stream s of record r lies once placed (a nominal image address).
  uint32_t StreamAddress(size_t record, size_t skater) const;
  // Places the bytes at the list's fixed place of the image.
  void Place() const;

 private:
  struct Record {
    uint32_t first = 0;  // a raw first word when there are no streams
    std::vector<std::vector<uint8_t>> streams;
  };
  std::vector<Record> records_;
};

std::vector<uint8_t> CaptionItems(const std::vector<CaptionItem>& items);

}  // namespace kit
