// Writes "STRINGS.STR" string tables: L languages per string, big-endian records and UTF-16BE texts.
#pragma once

#include <string>
#include <vector>

namespace kit {

struct StringsTable {
  int languages = 8;
  // texts[id][language]; an empty text is written as a lone terminator (not translated).
  std::vector<std::vector<std::u16string>> texts;

  std::vector<unsigned char> Bytes() const;
};

}  // namespace kit
