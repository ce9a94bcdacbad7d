/*
 * Serialises the table as a three-byte head (language count, then string count), one record per
 * string and finally all the texts. The records hold text offsets from the start of the file, so
 * texts are gathered in a separate body while the running offset is kept, and the body is appended
 * last.
 */
#include "kit/strings_table.h"

namespace kit {

std::vector<unsigned char> StringsTable::Bytes() const {
  std::vector<unsigned char> out;
  const size_t n = texts.size();
  out.push_back(static_cast<unsigned char>(languages));
  out.push_back(static_cast<unsigned char>(n >> 8));
  out.push_back(static_cast<unsigned char>(n));
  const size_t recordSize = 4 + 2 * size_t(languages);
  // Two strings in 8 languages have 20-byte records, so the first text lies at 3 + 40 = 43.
  size_t textOffset = 3 + n * recordSize;
  std::vector<unsigned char> body;
  for (size_t id = 0; id < n; ++id) {
    const size_t offset = textOffset;
    out.push_back(static_cast<unsigned char>(offset >> 24));
    out.push_back(static_cast<unsigned char>(offset >> 16));
    out.push_back(static_cast<unsigned char>(offset >> 8));
    out.push_back(static_cast<unsigned char>(offset));
    for (int k = 0; k < languages; ++k) {
      const std::u16string t = k < int(texts[id].size()) ? texts[id][k] : std::u16string();
      // Counts characters with the terminator, not bytes: "AB" is stored as 3 and moves the offset
      // by 6.
      const size_t len = t.size() + 1;
      out.push_back(static_cast<unsigned char>(len >> 8));
      out.push_back(static_cast<unsigned char>(len));
      for (char16_t c : t) {
        body.push_back(static_cast<unsigned char>(c >> 8));
        body.push_back(static_cast<unsigned char>(c));
      }
      body.push_back(0);
      body.push_back(0);
      textOffset += 2 * len;
    }
  }
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

}  // namespace kit
