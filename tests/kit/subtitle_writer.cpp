/*
 * Assembles subtitle entries into one UTF-16 text, which the two byte writers then encode. Number
 * and timing are copied as given and not checked, so malformed entries can be written as well as
 * proper ones.
 */
#include "kit/subtitle_writer.h"

#include <cstdio>

namespace kit {

namespace {

std::u16string Widen(const std::string& s) {
  std::u16string out;
  // Going through unsigned char keeps bytes from 0x80 up from being sign-extended into 0xFFxx.
  for (unsigned char c : s) out.push_back(c);
  return out;
}

}  // namespace

std::u16string SubtitleText(const std::vector<SubtitleEntry>& entries, const std::u16string& lineEnd) {
  std::u16string out;
  for (size_t i = 0; i < entries.size(); ++i) {
    // The empty line goes before each entry but the first, so none trails the last one.
    if (i) out += lineEnd;
    out += Widen(entries[i].number) + lineEnd;
    out += Widen(entries[i].timing) + lineEnd;
    for (const auto& line : entries[i].lines) out += line + lineEnd;
  }
  return out;
}

std::vector<uint8_t> SubtitleWideBytes(const std::u16string& text, bool bom) {
  std::vector<uint8_t> out;
  if (bom) out = {0xFF, 0xFE};
  for (char16_t c : text) {
    out.push_back(static_cast<uint8_t>(c & 0xFF));
    out.push_back(static_cast<uint8_t>(c >> 8));
  }
  return out;
}

std::vector<uint8_t> SubtitleNarrowBytes(const std::u16string& text) {
  std::vector<uint8_t> out;
  for (char16_t c : text) out.push_back(static_cast<uint8_t>(c & 0xFF));
  return out;
}

std::string SubtitleTiming(int startMs, int endMs) {
  char buffer[64];
  auto part = [](int ms, char* out) {
    // 3661500 ms gives 01:01:01,500.
    std::snprintf(out, 20, "%02d:%02d:%02d,%03d", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000);
  };
  char a[20], b[20];
  part(startMs, a);
  part(endMs, b);
  std::snprintf(buffer, sizeof(buffer), "%s --> %s", a, b);
  return buffer;
}

}  // namespace kit
