/*
 * Turns UTF-16 text into file bytes, low byte first, whichever mark is asked for.
 */
#include "kit/wide_text.h"

namespace kit {

std::vector<unsigned char> WideTextFile(const std::u16string& text, ByteOrderMark mark) {
  std::vector<unsigned char> bytes;
  if (mark == ByteOrderMark::kLittleEndian) bytes = {0xFF, 0xFE};
  // Only the mark is swapped: the letter A still follows as 41 00.
  if (mark == ByteOrderMark::kSwapped) bytes = {0xFE, 0xFF};
  for (char16_t c : text) {
    bytes.push_back(static_cast<unsigned char>(c & 0xFF));
    bytes.push_back(static_cast<unsigned char>(c >> 8));
  }
  return bytes;
}

std::vector<unsigned char> WideLinesFile(std::initializer_list<std::u16string> lines, ByteOrderMark mark) {
  std::u16string text;
  for (const std::u16string& line : lines) text += line + u"\r\n";
  return WideTextFile(text, mark);
}

}  // namespace kit
