// Seeds of the fonts, archives, subtitles, "setup.dat", save slots and settings, written by the kit.
#include <string>

#include "FRAMEWORK/game_settings.h"
#include "kit/afs_writer.h"
#include "kit/arc_writer.h"
#include "kit/font_writer.h"
#include "kit/save_slot.h"
#include "kit/setup_file.h"
#include "kit/subtitle_writer.h"
#include "seeds/seeds.h"

ZT_FUZZ_SEEDS(font) {
  kit::FontFile font;
  font.glyphHeight = 8;
  font.rowLength = 24;
  // The glyph boxes stand side by side across the texels: 0 to 4, 4 to 10 and 10 to 24, the last
  // ending exactly at rowLength.
  font.glyphs = {{0, 0, 4, 8, 0, 5}, {4, 0, 10, 8, -3, 7}, {10, 0, 24, 8, 1, 15}};
  font.Map('A', 1);
  font.Map('B', 2);
  // 'B' and this character share number 2, so two codes lead to one glyph.
  font.Map(0x3042, 2);
  // Texels where x + y is a multiple of 3 are zero, which puts empty diagonals through the glyphs.
  for (uint32_t y = 0; y < 8; ++y)
    for (uint32_t x = 0; x < 24; ++x) font.Texel(x, y) = uint16_t(((x + y) % 3) ? 0xFF80 : 0);
  const fuzz::Bytes file = kit::BuildFont(font);
  const fuzz::Bytes text{'A', 'B', 'A', 'C'};
  // A character here is two bytes, low byte first: 0x42, 0x30 is the mapped 0x3042, while 0x2015
  // and 0x00A9 have no Map call, like 'C' in the narrow text.
  const fuzz::Bytes wide{'A', 0, 0x42, 0x30, 'B', 0, 0x15, 0x20, 0xA9, 0};
  out.Add("three-glyphs", fuzz::FuzzInputWriter().Byte(64).Byte(16).Byte(0).Part(text).Rest(file).bytes());
  out.Add("three-glyphs-wide-limited", fuzz::FuzzInputWriter().Byte(20).Byte(4).Byte(12).Part(wide).Rest(file).bytes());
}

ZT_FUZZ_SEEDS(arc) {
  out.Add("two-entries", kit::BuildArc({kit::ArcText("fonts/a.fnt", "first"), kit::ArcText("IMAGE.PNG", "second")}));
  out.Add("empty", kit::BuildArc({}));
  std::vector<kit::ArcFile> many;
  // Sizes grow by 37 bytes from an empty entry 0 to 703 bytes for entry 19.
  for (int i = 0; i < 20; ++i) many.push_back(kit::ArcText("entry" + std::to_string(i), std::string(i * 37, 'x')));
  out.Add("twenty-entries", kit::BuildArc(many));
}

ZT_FUZZ_SEEDS(afs) {
  // Files holding console addresses into themselves and elsewhere, and an event record table (mode 3).
  fuzz::Bytes a(64, 0), b(2048 + 16, 0), events(256, 0);
  kit::PutWord(&a, 0, 0x8C800010u);
  kit::PutWord(&a, 8, 0x8C100000u);
  kit::PutWord(&b, 4, 0x8CC00000u);
  const kit::AfsLayout layout = kit::BuildAfs({a, b, events}, 2048);
  // A mode 3 block: word 0 points at word 1 which points at the table of 28-byte records; a type 2
  // record's text pointer, then the end record (type 16). Addresses are of the block at its read place.
  fuzz::Bytes demo(256, 0);
  const uint32_t base = 0x8C100000u;
  kit::PutWord(&demo, 0, base + 4);
  kit::PutWord(&demo, 4, base + 16);
  kit::PutWord(&demo, 16, 2);
  // Offset 28 is 12 bytes into the record that starts at 16. The word leads to offset 100, where
  // the loop below writes "abcde"; the block's own zeros end the text.
  kit::PutWord(&demo, 28, base + 100);
  // The second record starts one record length after the first, at 16 + 28 = 44.
  kit::PutWord(&demo, 44, 16);
  for (int i = 0; i < 5; ++i) demo[100 + i] = uint8_t('a' + i);
  const kit::AfsLayout demoLayout = kit::BuildAfs({demo});
  // The three offsets are the places of the address words written above: bytes 0 and 8 of a, and
  // byte 4 of b, as they lie in the built archive.
  const fuzz::Bytes offsets = kit::BuildAfsOffsets({layout.offsets[0], layout.offsets[0] + 8, layout.offsets[1] + 4});
  for (uint8_t name = 0; name < 4; ++name) {
    const std::string n = std::to_string(name);
    // The empty Part keeps the place of the companion offsets, so the archive after it is not
    // taken for them.
    out.Add("files-archive" + n, fuzz::FuzzInputWriter().Byte(name).Byte(4).Part({}).Rest(layout.bytes).bytes());
    out.Add("files-with-companion-" + n,
            fuzz::FuzzInputWriter().Byte(name).Byte(4).Part(offsets).Rest(layout.bytes).bytes());
  }
  for (uint8_t mode = 0; mode < 4; ++mode)
    out.Add("events-mode" + std::to_string(mode),
            fuzz::FuzzInputWriter().Byte(3).Byte(mode).Part({}).Rest(demoLayout.bytes).bytes());
}

ZT_FUZZ_SEEDS(subtitles) {
  const std::vector<kit::SubtitleEntry> entries = {
      {"1", kit::SubtitleTiming(500, 2000), {u"First line", u"Second \u00e9"}},
      {"2", kit::SubtitleTiming(2500, 4000), {u"Next"}},
      {"3", "00:00:05,000 --> 00:00:06,500", {u"A", u"B", u"C"}},
  };
  out.Add("wide-crlf",
          fuzz::FuzzInputWriter().Byte(29).Rest(kit::SubtitleWideBytes(kit::SubtitleText(entries))).bytes());
  out.Add("narrow-lf",
          fuzz::FuzzInputWriter().Byte(24).Rest(kit::SubtitleNarrowBytes(kit::SubtitleText(entries, u"\n"))).bytes());
  out.Add("wide-no-bom",
          fuzz::FuzzInputWriter().Byte(59).Rest(kit::SubtitleWideBytes(kit::SubtitleText(entries), false)).bytes());
}

ZT_FUZZ_SEEDS(setup_file) {
  kit::SetupFile s;
  out.Add("defaults", kit::SetupFileBytes(s));
  s.width = 1920;
  s.height = 1080;
  s.windowed = 0;
  s.borderless = 1;
  s.multisampleLevel = 7;
  out.Add("full-screen", kit::SetupFileBytes(s));
  fuzz::Bytes cut = kit::SetupFileBytes(s);
  // Only the first 25 bytes stay. The copy was made after the changes above, so they belong to the
  // full-screen settings, not to the defaults.
  cut.resize(25);
  out.Add("cut-in-the-keys", cut);
}

ZT_FUZZ_SEEDS(save_slot) {
  const fuzz::Bytes sys = kit::SaveFileImage(fuzz::Bytes(1500, 0x5A), 1);
  const fuzz::Bytes small = kit::SaveFileImage(fuzz::Bytes(100, 0x11), 0);
  // SafeName maps each name byte to a character of "A-Z0-9_" by its value: these bytes give the names as
  // written.
  const auto safe = [](const std::string& n) {
    static const std::string kChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
    fuzz::Bytes b;
    // find gives the position in kChars: 'Z' is 25, '0' is 26 and '_' is 36, so "ZUB" becomes 25,
    // 20, 1. Names must keep to these 37 characters, or find has no position to give.
    for (char c : n) b.push_back(uint8_t(kChars.find(c)));
    return b;
  };
  // Names and contents alternate as Parts, a pair for each file, so a name has to stand directly
  // before its own bytes.
  out.Add("slot3-two-files", fuzz::FuzzInputWriter()
                                 .Byte(3)
                                 .Part(safe("ZUBTOK___SYS"))
                                 .Part(sys)
                                 .Part(safe("ZUBTOK___SMA"))
                                 .Part(small)
                                 .bytes());
  out.Add(
      "settings",
      fuzz::FuzzInputWriter().Byte(10).Part(safe("ZUBTOK___SET")).Part(kit::SettingsFile({1, 0, 1, 0, 50})).bytes());
  fuzz::Bytes odd = sys;
  // Only the copy is shortened, by 3 bytes; sys itself is const and stays as it went into the
  // first seed.
  odd.resize(odd.size() - 3);
  out.Add("slot0-not-whole-blocks", fuzz::FuzzInputWriter().Byte(0).Part(safe("ZUBTOK___SYS")).Part(odd).bytes());
}
