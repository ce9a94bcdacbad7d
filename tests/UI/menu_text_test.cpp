// The formatter of the menus' string-table formats: values in order into %d and %s, everything else as
// it stands, cut at the given length.
#include <gtest/gtest.h>

#include "UI/MenuText.h"

namespace {

// Each row gives a format, the output limit, the values and the expected text. The limit counts
// characters of the output, not of the format: "Hi %s" with "Steam" and a limit of 6 keeps "Hi "
// and three letters of the value. A conversion left as it stands uses up no value, so in the row
// with %x, %i, %5d and %ld the 7 is still there for the final %d.
TEST(MenuText, FillsNumbersAndTextsInOrder) {
  const struct {
    const char* name;
    std::u16string format;
    size_t max;
    std::vector<MenuTextValue> values;
    std::u16string out;
  } cases[] = {
      {"two numbers", u"%d of %d unlocked", 64, {12, 30}, u"12 of 30 unlocked"},
      {"a negative number", u"[%d]", 64, {-2147483647 - 1}, u"[-2147483648]"},
      {"a text", u"Cannot reach %s.", 128, {u"Steam"}, u"Cannot reach Steam."},
      {"a text written %ls", u"%ls!", 128, {u"Store"}, u"Store!"},
      {"a text written %hs", u"%hs!", 128, {u"Store"}, u"Store!"},
      {"a text written %S", u"%S!", 128, {u"Store"}, u"Store!"},
      {"a doubled percent sign", u"100%% of %d", 64, {300}, u"100% of 300"},
      {"a conversion past the values", u"%d blocks, %d free", 255, {300}, u"300 blocks, %d free"},
      {"other conversions stand as they are", u"%x %i %5d %ld %d", 64, {7}, u"%x %i %5d %ld 7"},
      {"a number for %s", u"%s blocks", 64, {300}, u"300 blocks"},
      {"a text for %d", u"at %d", 64, {u"home"}, u"at home"},
      {"a null text", u"<%s>", 64, {static_cast<const WideChar*>(nullptr)}, u"<>"},
      {"a percent sign at the end", u"50%", 64, {1}, u"50%"},
      {"cut at the length", u"%d of %d", 5, {1234, 5678}, u"1234 "},
      {"cut inside a value", u"Hi %s", 6, {u"Steam"}, u"Hi Ste"},
      {"no values", u"%d%%", 8, {}, u"%d%"},
  };
  for (const auto& c : cases) {
    std::u16string got;
    // A braced list has its length fixed in the source, so the vector is spread by its size. A row
    // may hold two values at most; a third would not be passed on.
    switch (c.values.size()) {
      case 0: got = FormatMenuText(c.format.c_str(), c.max, {}); break;
      case 1: got = FormatMenuText(c.format.c_str(), c.max, {c.values[0]}); break;
      default: got = FormatMenuText(c.format.c_str(), c.max, {c.values[0], c.values[1]}); break;
    }
    EXPECT_EQ(got, c.out) << c.name;
  }
  // Kept out of the table because a std::u16string cannot hold a null format.
  EXPECT_EQ(FormatMenuText(nullptr, 10, {1}), u"");
}

}  // namespace
