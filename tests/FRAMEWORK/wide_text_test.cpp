/*
 * Checks the 16-bit text helpers: reading lines from a file of two-byte characters, converting to
 * and from 8-bit text, and copying with a limit. The line cases run from a table through real
 * temporary files, and the buffer tests fill the target with '#' first to show where writing
 * stopped.
 */
#include <gtest/gtest.h>

#include <string>

#include "FRAMEWORK/system.h"
#include "kit/temp_dir.h"

namespace {

// Writes each character low byte first, without a byte order mark, and opens the file in binary
// mode so that CR and LF arrive unchanged. The caller closes it.
FILE* WideFile(const kit::TempDir& dir, const std::u16string& text) {
  std::vector<unsigned char> bytes;
  for (char16_t c : text) {
    bytes.push_back(static_cast<unsigned char>(c));
    bytes.push_back(static_cast<unsigned char>(c >> 8));
  }
  return std::fopen(dir.Write("w.txt", bytes).c_str(), "rb");
}

TEST(ReadWideLine, LineEndings) {
  struct Case {
    const char* label;
    std::u16string file;
    int n;
    std::vector<std::u16string> lines;  // what successive calls return until null
  };
  const Case cases[] = {
      {"CR LF", u"ab\r\ncd\r\n", 10, {u"ab", u"cd"}},
      {"only CR LF", u"\r\n", 10, {u""}},
      {"lone CR swallows the next character", u"ab\rXcd\r\n", 10, {u"ab", u"cd"}},
      {"last line without CR", u"ab\r\ncd", 10, {u"ab", u"cd"}},
      {"long line keeps n characters", u"abcdef\r\ngh\r\n", 3, {u"abc", u"gh"}},
      {"empty file", u"", 10, {}},
  };
  kit::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FILE* f = WideFile(dir, c.file);
    ASSERT_NE(f, nullptr);
    WideChar buffer[16];
    for (const std::u16string& want : c.lines) {
      ASSERT_EQ(ReadWideLine(buffer, c.n, f), buffer);
      EXPECT_EQ(std::u16string(buffer), want);
    }
    // The null after the last expected line also proves that no extra empty line follows a final
    // CR LF.
    EXPECT_EQ(ReadWideLine(buffer, c.n, f), nullptr);
    std::fclose(f);
  }
}

TEST(WideText, ConversionsAndCopiesStayInsideTheirBuffers) {
  WideChar w[8];
  for (WideChar& c : w) c = u'#';
  WideFromAnsi(w, "abcdefghij", 5);  // at most n - 1 characters
  EXPECT_EQ(std::u16string(w), u"abcd");
  // Four characters and the terminator fill indexes 0 to 4, so index 5 must be untouched.
  EXPECT_EQ(w[5], u'#');

  char a[8] = "#######";
  // 0x0141 keeps its low byte 0x41, 'A'. The limit of 4 includes the terminator, so 'z' is
  // dropped.
  AnsiFromWide(a, u"\x0141xyz", 4);  // the low byte of each character
  EXPECT_EQ(std::string(a), std::string("\x41xy"));
  EXPECT_EQ(a[4], '#');

  WideChar c[8];
  for (WideChar& ch : c) ch = u'#';
  WideCopy(c, u"abcdefgh", 5);  // cut after n characters, the buffer holds n + 1
  EXPECT_EQ(std::u16string(c), u"abcde");
  // Here the terminator lands at index 5, which makes 6 the first untouched one.
  EXPECT_EQ(c[6], u'#');
  EXPECT_EQ(WideLength(u"abc"), 3);
  EXPECT_EQ(WideLength(u""), 0);
}

}  // namespace
