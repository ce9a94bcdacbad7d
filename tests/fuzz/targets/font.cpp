// Bitmap fonts (".fnt"): the file loaded from the custom-data folder, a text measured and drawn, 8-bit
// and 16-bit, into a bitmap of the size the input asks for.
// Input: width and row bytes of the bitmap, the width-limit byte, the text part, then the font file.
#include <vector>

#include "FRAMEWORK/xfont.h"
#include "common/fuzz_input.h"
#include "common/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::Install& install = fuzz::Install::Get();
  fuzz::FuzzInput in(data, size);
  const int width = 1 + in.Byte(), rows = 1 + in.Byte() % 64, limit = in.Byte();
  const fuzz::Bytes text = in.Part();
  install.Write("CUSTOM/FUZZ.FNT", in.Rest());
  XFont font("FUZZ.FNT");
  const std::string narrow(text.begin(), text.end());
  std::u16string wide;
  for (size_t i = 0; i + 1 < text.size(); i += 2) wide.push_back(char16_t(text[i] | text[i + 1] << 8));
  std::vector<u32> bitmap(size_t(width) * rows);
  const int pitch = width * 4;
  font.MeasureText(narrow.c_str(), static_cast<int>(narrow.size()), limit);
  font.MeasureWideText(wide.c_str(), -1, limit);
  font.DrawText(bitmap.data(), pitch, limit, rows, narrow.c_str(), static_cast<int>(narrow.size()));
  font.DrawWideText(bitmap.data(), pitch, limit ? limit : width, rows, wide.c_str(), -1);
  return 0;
}
