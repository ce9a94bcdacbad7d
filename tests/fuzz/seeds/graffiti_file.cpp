// Seeds of the design picker's file reads: export records of each size with single- and double-byte texts,
// a long comment, and browser files with each header form.
#include <string>
#include <vector>

#include "kit/save_record_writer.h"
#include "seeds.h"

ZT_FUZZ_SEEDS(graffiti_file) {
  const auto with = [](unsigned char head, unsigned char first, unsigned char second,
                       const std::vector<unsigned char>& file) {
    std::vector<unsigned char> v{head, first, second};
    v.insert(v.end(), file.begin(), file.end());
    return v;
  };
  const std::string singles = std::string("\x01H\x01I", 4);
  const std::string doubles = std::string("\x02\x20\x03\x01", 4);
  out.Add("own-small", with(0, 0, 0, kit::GraffitiRecord(singles, doubles, kit::GraffitiPixels(0, 1))));
  out.Add("numbered-large", with(1 | 4, 0, 0,
                                 kit::GraffitiRecord(doubles, singles + singles + singles + singles + singles,
                                                     kit::GraffitiPixels(1, 2))));
  std::vector<unsigned char> browser(0x240 + 2 * 0xFC0 + 0x8000, 0x11);
  for (unsigned char first : {1, 2, 3, 0}) out.Add("browser-" + std::to_string(first), with(8, first, 2, browser));
}
