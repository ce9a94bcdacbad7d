// Seeds of the readers of the install's and the user-data folder's small files.
#include <string>

#include "kit/strings_table.h"
#include "seeds/seeds.h"

namespace {

// The first byte goes straight ahead of the table, so everything after byte 0 of the input is the
// table's own bytes.
fuzz::Bytes WithByte(uint8_t first, const fuzz::Bytes& rest) {
  return fuzz::FuzzInputWriter().Byte(first).Rest(rest).bytes();
}

}  // namespace

ZT_FUZZ_SEEDS(strings) {
  kit::StringsTable two;
  two.texts = {
      {u"Hello", u"Hola", u"", u"", u"Bonjour", u"Hallo"},
      {u"Back", u"", u"", u"", u"Retour", u"Zur\u00fcck"},
  };
  out.Add("two-english", WithByte(0, two.Bytes()));
  out.Add("two-spanish", WithByte(1, two.Bytes()));
  out.Add("two-german", WithByte(4, two.Bytes()));
  kit::StringsTable full;
  for (int id = 0; id < 234; ++id) {
    std::vector<std::u16string> row;
    // Column 3 is blank throughout, and rows 0, 7, 14 and so on keep text only in column 0.
    // Elsewhere the column picks the letter, so column 2 of row 1 is "Text C".
    for (int l = 0; l < 8; ++l)
      row.push_back(l == 3 || (id % 7 == 0 && l != 0) ? u"" : u"Text " + std::u16string(1, char16_t(u'A' + l)));
    full.texts.push_back(row);
  }
  out.Add("full-french", WithByte(3, full.Bytes()));
  kit::StringsTable one;
  one.languages = 1;
  one.texts = {{u"AB"}};
  out.Add("one-language", WithByte(0, one.Bytes()));
}
