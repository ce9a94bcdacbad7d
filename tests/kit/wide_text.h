// The edition's UTF-16 text files (credits, how-to-play and help texts): little-endian characters, lines
// ended by CR LF, with or without a byte-order mark in front.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace kit {

enum class ByteOrderMark { kNone, kLittleEndian, kSwapped };

// The text's characters as little-endian bytes, after the mark asked for (FF FE, or FE FF).
std::vector<unsigned char> WideTextFile(const std::u16string& text, ByteOrderMark mark = ByteOrderMark::kNone);
// The lines joined with CR LF, each line ended by one.
std::vector<unsigned char> WideLinesFile(std::initializer_list<std::u16string> lines,
                                         ByteOrderMark mark = ByteOrderMark::kNone);

}  // namespace kit
