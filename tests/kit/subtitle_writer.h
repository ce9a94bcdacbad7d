// Writes subtitle files: numbered entries with a timing line and text lines, as 8-bit text or as UTF-16
// little-endian with its byte-order mark, with the line end of choice.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kit {

struct SubtitleEntry {
  std::string number;  // as written, e.g. "1"
  std::string timing;  // e.g. "00:00:01,500 --> 00:00:03,000"
  std::vector<std::u16string> lines;
};

// The entries as text: number, timing, lines, then an empty line between entries.
std::u16string SubtitleText(const std::vector<SubtitleEntry>& entries, const std::u16string& lineEnd = u"\r\n");
// UTF-16LE bytes after FF FE (without the mark when bom is false).
std::vector<uint8_t> SubtitleWideBytes(const std::u16string& text, bool bom = true);
// 8-bit bytes: the low byte of every character.
std::vector<uint8_t> SubtitleNarrowBytes(const std::u16string& text);
// "HH:MM:SS,mmm --> HH:MM:SS,mmm" for two times in milliseconds.
std::string SubtitleTiming(int startMs, int endMs);

}  // namespace kit
