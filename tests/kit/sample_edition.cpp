/*
 * Generates a complete small set of game data in code and writes it under a directory: strings,
 * fonts, images, sounds, music, and the intro movies with their subtitles. WriteSampleEdition
 * drives it, and each helper returns the finished bytes of a file or the entries of an archive.
 * One table of pixel letters serves both the fonts and the words on the pictures, which Canvas
 * draws and encodes as PNG. File names, string ids and sound numbers are the keys the data is
 * looked up by, so they matter more than the content.
 */
#include "kit/sample_edition.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "UI/Achievements.h"
#include "UI/Leaderboards.h"
#include "kit/arc_writer.h"
#include "kit/font_writer.h"
#include "kit/movie_writer.h"
#include "kit/ogg_writer.h"
#include "kit/png_writer.h"
#include "kit/sample_music.h"
#include "kit/strings_table.h"
#include "kit/subtitle_writer.h"

namespace kit {

namespace {

// The project's own 5 x 7 pixel letters, drawn for the sample: rows from the top, '#' lit. Lower-case
// letters share the capitals; a character without a letter of its own shows '?'.
struct PixelLetter {
  char code;
  // The text is 41 characters long, 7 x 5 pixels and 6 separators, and Lit relies on exactly that
  // spacing.
  const char* rows;  // seven rows of five, separated by spaces
};

// A letter's position here is also its glyph number in the fonts. The question mark must stay
// first, because LetterOf answers 0 for a character it cannot find.
constexpr PixelLetter kLetters[] = {
    {'?', ".###. #...# ....# ...#. ..#.. ..... ..#.."}, {' ', "..... ..... ..... ..... ..... ..... ....."},
    {'A', ".###. #...# #...# ##### #...# #...# #...#"}, {'B', "####. #...# #...# ####. #...# #...# ####."},
    {'C', ".###. #...# #.... #.... #.... #...# .###."}, {'D', "####. #...# #...# #...# #...# #...# ####."},
    {'E', "##### #.... #.... ####. #.... #.... #####"}, {'F', "##### #.... #.... ####. #.... #.... #...."},
    {'G', ".###. #...# #.... #.### #...# #...# .####"}, {'H', "#...# #...# #...# ##### #...# #...# #...#"},
    {'I', ".###. ..#.. ..#.. ..#.. ..#.. ..#.. .###."}, {'J', "..### ...#. ...#. ...#. ...#. #..#. .##.."},
    {'K', "#...# #..#. #.#.. ##... #.#.. #..#. #...#"}, {'L', "#.... #.... #.... #.... #.... #.... #####"},
    {'M', "#...# ##.## #.#.# #.#.# #...# #...# #...#"}, {'N', "#...# #...# ##..# #.#.# #..## #...# #...#"},
    {'O', ".###. #...# #...# #...# #...# #...# .###."}, {'P', "####. #...# #...# ####. #.... #.... #...."},
    {'Q', ".###. #...# #...# #...# #.#.# #..#. .##.#"}, {'R', "####. #...# #...# ####. #.#.. #..#. #...#"},
    {'S', ".#### #.... #.... .###. ....# ....# ####."}, {'T', "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#.."},
    {'U', "#...# #...# #...# #...# #...# #...# .###."}, {'V', "#...# #...# #...# #...# #...# .#.#. ..#.."},
    {'W', "#...# #...# #...# #.#.# #.#.# #.#.# .#.#."}, {'X', "#...# #...# .#.#. ..#.. .#.#. #...# #...#"},
    {'Y', "#...# #...# .#.#. ..#.. ..#.. ..#.. ..#.."}, {'Z', "##### ....# ...#. ..#.. .#... #.... #####"},
    {'0', ".###. #...# #..## #.#.# ##..# #...# .###."}, {'1', "..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###."},
    {'2', ".###. #...# ....# ...#. ..#.. .#... #####"}, {'3', "####. ....# ....# .###. ....# ....# ####."},
    {'4', "...#. ..##. .#.#. #..#. ##### ...#. ...#."}, {'5', "##### #.... ####. ....# ....# #...# .###."},
    {'6', "..##. .#... #.... ####. #...# #...# .###."}, {'7', "##### ....# ...#. ..#.. .#... .#... .#..."},
    {'8', ".###. #...# #...# .###. #...# #...# .###."}, {'9', ".###. #...# #...# .#### ....# ...#. .##.."},
    {'!', "..#.. ..#.. ..#.. ..#.. ..#.. ..... ..#.."}, {'.', "..... ..... ..... ..... ..... ..... ..#.."},
    {',', "..... ..... ..... ..... ..... ..#.. .#..."}, {':', "..... ..#.. ..... ..... ..... ..#.. ....."},
    {';', "..... ..#.. ..... ..... ..... ..#.. .#..."}, {'\'', "..#.. ..#.. ..... ..... ..... ..... ....."},
    {'"', ".#.#. .#.#. ..... ..... ..... ..... ....."}, {'-', "..... ..... ..... ##### ..... ..... ....."},
    {'+', "..... ..#.. ..#.. ##### ..#.. ..#.. ....."}, {'/', "....# ....# ...#. ..#.. .#... #.... #...."},
    {'(', "...#. ..#.. .#... .#... .#... ..#.. ...#."}, {')', ".#... ..#.. ...#. ...#. ...#. ..#.. .#..."},
    {'%', "##..# ##..# ...#. ..#.. .#... #..## #..##"}, {'*', "..... #.#.# .###. ##### .###. #.#.# ....."},
    {'#', ".#.#. .#.#. ##### .#.#. ##### .#.#. .#.#."}, {'&', ".##.. #..#. #.#.. .#... #.#.# #..#. .##.#"},
    {'=', "..... ..... ##### ..... ##### ..... ....."}, {'<', "...#. ..#.. .#... #.... .#... ..#.. ...#."},
    {'>', ".#... ..#.. ...#. ....# ...#. ..#.. .#..."}, {'_', "..... ..... ..... ..... ..... ..... #####"},
    {'[', ".###. .#... .#... .#... .#... .#... .###."}, {']', ".###. ...#. ...#. ...#. ...#. ...#. .###."},
    {'@', ".###. #...# #.### #.#.# #.### #.... .###."}, {'$', "..#.. .#### #.#.. .###. ..#.# ####. ..#.."},
};
constexpr int kLetterWidth = 5;
constexpr int kLetterHeight = 7;
constexpr int kLettersPerSheetRow = 16;

// Each row takes 6 characters with its separator, so pixel (2, 1) is character 8. There is no
// range check: x must be 0 to 4 and y 0 to 6.
bool Lit(const PixelLetter& l, int x, int y) { return l.rows[y * (kLetterWidth + 1) + x] == '#'; }

// The letter a character is drawn with (index into kLetters).
size_t LetterOf(char16_t c) {
  // Only the 26 plain letters are folded to capitals; an accented letter matches no entry and ends
  // up as the question mark.
  if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  for (size_t i = 0; i < std::size(kLetters); ++i)
    if (static_cast<char16_t>(static_cast<unsigned char>(kLetters[i].code)) == c) return i;
  return 0;
}

// The edition's fonts under the names the menus load them by, each with its line height. The pixel
// letters are scaled by whole pixels to fill most of the line.
struct SampleFont {
  const char* name;
  uint32_t height;
};
constexpr SampleFont kFonts[] = {
    {"PAUSEMENU.FNT", 24},
    {"TITLE.FNT", 36},
    {"MAINMENU.FNT", 28},
    {"REGULAR24.FNT", 24},
    {"REGULAR20.FNT", 20},
    {"REGULAR16.FNT", 16},
    {"REGULAR24_CREDITS.FNT", 24},
    {"REGULAR20_HOWTOPLAY.FNT", 20},
    {"REGULAR16_HOWTOPLAY.FNT", 16},
    {"Font24.fnt", 24},
    {"Font28.fnt", 28},
};

// Rounds height / 9 to the nearest whole number, at least 1: 16 and 20 give 2, 24 and 28 give 3,
// 36 gives 4. From a height of 7 up, the 7 scaled rows fit in the line, which the unsigned
// subtraction in PixelFont needs.
int ScaleFor(uint32_t height) { return std::max(1, static_cast<int>(height + 4) / 9); }

std::vector<uint8_t> PixelFont(uint32_t height) {
  const int s = ScaleFor(height);
  const uint32_t cellW = static_cast<uint32_t>(kLetterWidth * s);
  // Centres the letter in the line: at height 24 the scale is 3, the letter is 21 high and one row
  // stays free above it, two below.
  const uint32_t top = (height - static_cast<uint32_t>(kLetterHeight * s)) / 2;
  FontFile f;
  f.glyphHeight = height;
  f.rowLength = cellW * kLettersPerSheetRow;
  // Cells are laid out 16 to a row in the order of kLetters. At height 24 a cell is 15 wide, so
  // glyph 17 starts at x 15, y 24.
  for (size_t i = 0; i < std::size(kLetters); ++i) {
    const uint32_t x0 = static_cast<uint32_t>(i % kLettersPerSheetRow) * cellW;
    const uint32_t y0 = static_cast<uint32_t>(i / kLettersPerSheetRow) * height;
    // The last value is the cell width plus one scaled pixel, 18 for a 15 wide cell, the same
    // spacing that Canvas::Text leaves between letters.
    f.glyphs.push_back({static_cast<uint16_t>(x0), static_cast<uint16_t>(y0), static_cast<uint16_t>(x0 + cellW),
                        static_cast<uint16_t>(y0 + height), 0, static_cast<int16_t>(cellW + s)});
    f.Texel(f.rowLength - 1, y0 + height - 1);  // the sheet holds the whole cell
    for (int y = 0; y < kLetterHeight; ++y)
      for (int x = 0; x < kLetterWidth; ++x)
        if (Lit(kLetters[i], x, y))
          for (int dy = 0; dy < s; ++dy)
            for (int dx = 0; dx < s; ++dx)
              f.Texel(x0 + static_cast<uint32_t>(x * s + dx), y0 + top + static_cast<uint32_t>(y * s + dy)) = 0xFFFF;
  }
  // Codes 0 to 126 all get a glyph: capitals and small letters share one, and control codes show
  // the question mark.
  for (uint32_t code = 0; code < 127; ++code) f.Map(code, static_cast<uint16_t>(LetterOf(static_cast<char16_t>(code))));
  return BuildFont(f);
}

// A picture drawn from flat shapes and the pixel letters.
class Canvas {
 public:
  // The drawing methods return the canvas so calls can be chained. They overwrite texels without
  // blending, so later shapes cover earlier ones and a translucent colour replaces what was there.
  Canvas(uint32_t w, uint32_t h, uint32_t argb) : w_(w), h_(h), texels_(size_t(w) * h, argb) {}

  Canvas& Rect(int x0, int y0, int x1, int y1, uint32_t argb) {
    // The right and bottom edges are exclusive, so rows 596 to 600 paint four rows. Clipping to
    // the canvas here lets Text and Arrow draw past its edges without harm.
    for (int y = std::max(0, y0); y < std::min<int>(static_cast<int>(h_), y1); ++y)
      for (int x = std::max(0, x0); x < std::min<int>(static_cast<int>(w_), x1); ++x) At(x, y) = argb;
    return *this;
  }
  Canvas& Border(int thickness, uint32_t argb) {
    const int w = static_cast<int>(w_), h = static_cast<int>(h_);
    // The frame lies inside the canvas; its corners are painted twice in the same colour.
    Rect(0, 0, w, thickness, argb).Rect(0, h - thickness, w, h, argb);
    return Rect(0, 0, thickness, h, argb).Rect(w - thickness, 0, w, h, argb);
  }
  Canvas& Disc(int cx, int cy, int r, uint32_t argb) {
    for (int y = cy - r; y <= cy + r; ++y)
      for (int x = cx - r; x <= cx + r; ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r && x >= 0 && y >= 0 && x < static_cast<int>(w_) &&
            y < static_cast<int>(h_))
          At(x, y) = argb;
    return *this;
  }
  // A triangle pointing right, its tip at the middle of the right edge of the box.
  Canvas& Arrow(int x0, int y0, int x1, int y1, uint32_t argb) {
    const int mid = (y0 + y1) / 2, half = (y1 - y0) / 2;
    for (int x = x0; x < x1; ++x) {
      // The column height shrinks towards the tip. For the box (4, 2) to (30, 30) half is 14:
      // column 4 reaches 14 rows either side of row 16, and column 29 reaches 14 - 25 * 14 / 26 =
      // 1.
      const int reach = half - (x - x0) * half / std::max(1, x1 - x0);
      Rect(x, mid - reach, x + 1, mid + reach + 1, argb);
    }
    return *this;
  }
  // Text in the pixel letters, centred on (cx, cy), each letter pixel scale x scale.
  Canvas& Text(const std::string& text, int cx, int cy, int scale, uint32_t argb) {
    const int advance = (kLetterWidth + 1) * scale;
    // The gap after the last letter does not count: four letters at scale 3 advance 18 each and
    // are 4 * 18 - 3 = 69 wide, so the text starts 34 left of cx.
    int x = cx - (static_cast<int>(text.size()) * advance - scale) / 2;
    const int y = cy - kLetterHeight * scale / 2;
    for (char c : text) {
      // The cast keeps bytes above 127 from turning negative. Each byte draws one letter, so a
      // character of several UTF-8 bytes would show several question marks.
      const PixelLetter& l = kLetters[LetterOf(static_cast<unsigned char>(c))];
      for (int ly = 0; ly < kLetterHeight; ++ly)
        for (int lx = 0; lx < kLetterWidth; ++lx)
          if (Lit(l, lx, ly)) Rect(x + lx * scale, y + ly * scale, x + (lx + 1) * scale, y + (ly + 1) * scale, argb);
      x += advance;
    }
    return *this;
  }
  std::vector<uint8_t> Png() const { return BuildPng(w_, h_, texels_); }

 private:
  // Nothing is checked here; callers must have clipped x and y to the canvas.
  uint32_t& At(int x, int y) { return texels_[size_t(y) * w_ + size_t(x)]; }
  uint32_t w_, h_;
  std::vector<uint32_t> texels_;
};

// The top byte is the alpha: kClear is fully transparent, kPanel slightly translucent, and the
// others are opaque.
constexpr uint32_t kClear = 0x00000000u;
constexpr uint32_t kNight = 0xFF101830u;
constexpr uint32_t kPanel = 0xE0203048u;
constexpr uint32_t kEdge = 0xFF40A0E0u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kGrey = 0xFF808080u;
constexpr uint32_t kYellow = 0xFFF0D020u;

// A rounded pad button: a disc with its letter.
std::vector<uint8_t> Button(const std::string& label, uint32_t argb) {
  // Two letters at scale 4 would be 44 wide, nearly the whole disc of 45, so longer labels use
  // scale 2 and take 22.
  return Canvas(48, 48, kClear).Disc(23, 23, 22, argb).Text(label, 24, 24, label.size() > 1 ? 2 : 4, kWhite).Png();
}

// A banner with a word: the load and save indicators, the back hint.
std::vector<uint8_t> Banner(uint32_t w, uint32_t h, const std::string& word) {
  // At scale 3 a word of 10 letters is 177 wide and one of 6 is 105, which fits the 320 and 160
  // wide banners made below. A longer word would be cut at the edges.
  return Canvas(w, h, kPanel)
      .Border(2, kEdge)
      .Text(word, static_cast<int>(w) / 2, static_cast<int>(h) / 2, 3, kWhite)
      .Png();
}

// A gallery or leaderboard tile: a flat colour with a frame and a word.
std::vector<uint8_t> Tile(uint32_t w, uint32_t h, uint32_t argb, const std::string& word) {
  return Canvas(w, h, argb)
      .Border(4, kWhite)
      .Text(word, static_cast<int>(w) / 2, static_cast<int>(h) / 2, 3, kWhite)
      .Png();
}

// The pad picture of the controls page: a body, two sticks and four face buttons.
std::vector<uint8_t> Controls() {
  Canvas c(800, 450, kClear);
  // The body is drawn first because the sticks and buttons would vanish under it otherwise.
  c.Rect(150, 120, 650, 330, kGrey).Disc(260, 200, 40, 0xFF404040u).Disc(500, 280, 40, 0xFF404040u);
  c.Disc(560, 170, 18, 0xFF30B040u).Disc(600, 135, 18, 0xFFD03030u).Disc(520, 135, 18, 0xFF3070D0u);
  c.Disc(560, 100, 18, 0xFFE0C020u).Text("MOVE", 260, 380, 3, kWhite).Text("SPRAY", 560, 60, 3, kWhite);
  return c.Png();
}

// Every picture the edition's screens and the boot sequence load, by name.
std::map<std::string, std::vector<uint8_t>> Pictures() {
  // Keys keep the exact mix of upper and lower case of the names. Assigning a name twice would
  // keep only the later picture.
  std::map<std::string, std::vector<uint8_t>> p;
  p["BACKGROUND1.PNG"] =
      Canvas(1280, 720, kNight).Rect(0, 600, 1280, 720, 0xFF182440u).Rect(0, 596, 1280, 600, kEdge).Png();
  p["BACKGROUND1_talsen.png"] = Canvas(1100, 560, kClear).Border(6, kEdge).Png();
  p["button_a.png"] = Button("A", 0xFF30B040u);
  p["button_b.png"] = Button("B", 0xFFD03030u);
  p["button_lt.png"] = Button("LT", kGrey);
  p["button_rt.png"] = Button("RT", kGrey);
  p["arrow.png"] = Canvas(32, 32, kClear).Arrow(4, 2, 30, 30, kYellow).Png();
  p["msgboxbg.png"] = Canvas(800, 300, kPanel).Border(4, kEdge).Png();
  p["msgbg.png"] = Canvas(800, 300, kPanel).Border(4, kEdge).Png();
  p["msgopt1.png"] = Canvas(240, 60, 0xFF2060A0u).Border(3, kWhite).Png();
  p["msgopt2.png"] = Canvas(240, 60, 0xFF603060u).Border(3, kWhite).Png();
  p["volume_bg.png"] = Canvas(400, 40, 0xFF303040u).Border(2, kEdge).Png();
  p["volume_wave.png"] = Canvas(400, 40, kClear).Rect(0, 16, 400, 24, kYellow).Png();
  p["video001.png"] = Tile(256, 144, 0xFF2850A0u, "MOVIE");
  p["locked.png"] = Tile(256, 144, 0xFF404040u, "LOCKED");
  p["kvzr_us.png"] = Tile(256, 144, 0xFF287040u, "MUSIC");
  p["kvzr_jp.png"] = Tile(256, 144, 0xFF287040u, "MUSIC");
  // The intro's first picture: the project's own sign.
  p["quor_big.png"] = Canvas(640, 480, 0xFF000000u)
                          .Disc(320, 200, 150, kEdge)
                          .Disc(320, 200, 126, 0xFF000000u)
                          .Text("SAMPLE", 320, 200, 5, kWhite)
                          .Text("THE PROJECT'S OWN DATA", 320, 400, 3, kGrey)
                          .Png();
  p["TROPLOCK.PNG"] = Canvas(64, 64, 0xFF404040u).Border(3, kGrey).Text("?", 32, 32, 5, kWhite).Png();
  // Numbers start at 1 and are padded to three digits, so the first picture is TROP001.PNG.
  for (int n = 1; n <= Achievements::kCells; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "TROP%03d.PNG", n);
    p[name] = Canvas(64, 64, 0xFF806020u).Border(3, kYellow).Text(std::to_string(n), 32, 32, 3, kWhite).Png();
  }
  for (int row = 1; row <= kLeaderboardRowsPerPage; ++row)
    p["LBROW" + std::to_string(row) + ".PNG"] = Canvas(1000, 60, row % 2 ? 0xC0203048u : 0xC0283858u).Png();
  // For each d there is one wide panel and four small ones: lb0.png goes with lb00.png to
  // lb03.png.
  for (int d = 0; d < 3; ++d) {
    p["lb" + std::to_string(d) + ".png"] = Canvas(1000, 80, kPanel).Border(2, kEdge).Png();
    for (int k = 0; k < 4; ++k)
      p["lb" + std::to_string(d) + std::to_string(k) + ".png"] = Canvas(200, 40, 0xFF304060u).Border(2, kWhite).Png();
  }
  // The words use only letters that kLetters has, hence ZURUCK without its umlaut and English
  // words for JP.
  const struct {
    const char* suffix;
    const char* loading;
    const char* saving;
    const char* back;
  } kLanguages[] = {
      {"EN", "LOADING", "SAVING", "BACK"},          {"ES", "CARGANDO", "GUARDANDO", "VOLVER"},
      {"FR", "CHARGEMENT", "SAUVEGARDE", "RETOUR"}, {"DE", "LADEN", "SPEICHERN", "ZURUCK"},
      {"JP", "LOADING", "SAVING", "BACK"},
  };
  for (const auto& l : kLanguages) {
    const std::string s = l.suffix;
    p["loading_" + s + ".png"] = Banner(320, 64, l.loading);
    p["saving_" + s + ".png"] = Banner(320, 64, l.saving);
    p["controls_" + s + ".png"] = Controls();
    // JP gets no picture of this kind, while the other three kinds exist for all five languages.
    if (s != "JP") p["back_" + s + ".png"] = Banner(160, 48, l.back);
  }
  return p;
}

// The edition's English strings by id; every other id of the table holds a neutral text of its own.
const std::map<int, std::u16string>& EnglishStrings() {
  // Built on the first call and kept for the whole run, so the returned reference stays valid.
  static const std::map<int, std::u16string> strings = [] {
    std::map<int, std::u16string> s = {
        {0, u"New Game"},
        {1, u"Load Game"},
        {2, u"Practice"},
        {3, u"Achievements"},
        {4, u"Leaderboards"},
        {5, u"Options"},
        {6, u"Bonus"},
        {8, u"Quit"},
        {9, u"Quit Stage"},
        {10, u"Resume"},
        {11, u"Map"},
        {12, u"Map"},
        {19, u"OK"},
        {91, u"%d of %d unlocked"},
        {92, u"Friends"},
        {93, u"Around Me"},
        {94, u"Global"},
        {119, u"Sign in to %s to see the leaderboards."},
        {120, u"The leaderboards could not be loaded. Try again?"},
        {121, u"No entries yet."},
        {123, u"No"},
        {124, u"Yes"},
        {125, u"Quit the stage?"},
        {126, u"Progress in this stage is lost."},
        {137, u"How to Play"},
        {138, u"Controls"},
        {139, u"Settings"},
        {140, u"Credits"},
        {167, u"Volume"},
        {168, u"Vibration"},
        {169, u"Invert Camera X"},
        {170, u"Invert Camera Y"},
        {174, u"Select"},
        {175, u"Back"},
        {176, u"Subtitles"},
        {177, u"Quit the game?"},
        {179, u"Records"},
        {186, u"Please wait"},
        {187, u"Overwrite this save?"},
        {188, u"Extras"},
        {189, u"Quit Stage"},
        {192, u"Unlocked: %s"},
        {197, u"Movie"},
        {199, u"Do not turn off the power"},
        {200, u"while the game saves."},
        {201, u"Saving data"},
        {202, u"There is not enough room. %d blocks are needed."},
        {206, u"The online service cannot be reached."},
        {207, u"Damaged data"},
        {233, u"Help"},
    };
    // Names take ids from 31 and texts ids from 61, so cell 0 fills 31 and 61. The ranges are 30
    // apart and would meet with more than 30 cells. emplace leaves an id that is already present
    // as it is.
    for (int n = 0; n < Achievements::kCells; ++n) {
      const std::string name = "Achievement " + std::to_string(n + 1);
      const std::string text = "A sample goal, number " + std::to_string(n + 1) + ".";
      // Widening char by char is right only because these texts are plain ASCII.
      s.emplace(31 + n, std::u16string(name.begin(), name.end()));
      s.emplace(61 + n, std::u16string(text.begin(), text.end()));
    }
    // The boards fill ids 193 to 196, the gap between the fixed entries 192 and 197.
    for (int k = 0; k < 4; ++k) {
      const std::string name = "Board " + std::to_string(k + 1);
      s.emplace(193 + k, std::u16string(name.begin(), name.end()));
    }
    return s;
  }();
  return strings;
}

// Ids run from 0 to 233. A string added above with a higher id would not be written until this
// count is raised.
constexpr int kStringCount = 234;
constexpr int kToneRate = 44100;

// Encodes a mono sine; 44100 frames last one second.
std::vector<uint8_t> Tone(int frames, double hz, double amplitude = 6000.0) {
  return EncodeOgg(SinePcm(frames, 1, kToneRate, hz, amplitude), 1, kToneRate);
}

// The sequence sounds the mixer loads at start-up: set 0 (the game's effects, some of them looping) and
// set 5 (the menus'). A looping sound is as long as its loop needs, so its loop lies inside it.
std::vector<ArcFile> Sounds() {
  // Lengths in frames by sound number, where 0 means the default quarter second (11025 frames).
  // The first entry, 390500, lasts about 8.9 seconds. Shortening an entry can leave the end of a
  // loop outside its sound.
  constexpr int kSet0Frames[19] = {390500, 47300, 222900, 0, 0, 0, 0, 0, 0, 0, 0, 0, 57700, 51000, 0, 0, 0, 0, 36400};
  std::vector<ArcFile> files;
  for (int k = 0; k < 19; ++k) {
    char name[64];
    std::snprintf(name, sizeof name, "MIDI/e_se_seq/e_se%03d.ogg", k);
    const int frames = kSet0Frames[k] ? kSet0Frames[k] : kToneRate / 4;
    // Each sound has its own pitch, 220 Hz up to 580 Hz in steps of 20, so they can be told apart
    // by ear. The amplitude is half of Tone's default.
    files.push_back({name, Tone(frames, 220.0 + 20.0 * k, 3000.0)});
  }
  for (int k = 0; k < 16; ++k) {
    char name[64];
    std::snprintf(name, sizeof name, "MIDI/sys_se/e_s%03d.ogg", k);
    // These last a tenth of a second and rise from 660 Hz to 1485 Hz, above all pitches of set 0.
    files.push_back({name, Tone(kToneRate / 10, 660.0 + 55.0 * k)});
  }
  return files;
}

// The intro movie, wide and 4:3: a few flat colours, a tone, and subtitles in English.
constexpr int kIntroFrames = 90;

std::vector<uint8_t> IntroMovie(int width, int height) {
  // The colour changes at frames 30 and 60, giving three equal parts of the 90 frames; the size is
  // the only thing that differs between the two movies.
  MovieRecipe recipe;
  recipe.width = width;
  recipe.height = height;
  for (int f = 0; f < kIntroFrames; ++f)
    recipe.frames.push_back(f < 30 ? MovieRgb{16, 24, 48} : f < 60 ? MovieRgb{64, 160, 224} : MovieRgb{240, 208, 32});
  MovieAudioTrack tone;
  tone.hz = 330.0;
  tone.amplitude = 4000.0;
  recipe.tracks.push_back(tone);
  return EncodeMovie(recipe);
}

std::vector<uint8_t> IntroSubtitles() {
  // The second entry starts at 1500, after the first has ended at 1400, so they never overlap.
  const std::vector<SubtitleEntry> entries = {
      {"1", SubtitleTiming(100, 1400), {u"Zub Tok Waves"}},
      {"2", SubtitleTiming(1500, 2900), {u"Playing the project's sample data"}},
  };
  return SubtitleWideBytes(SubtitleText(entries));
}

}  // namespace

void WriteSampleEdition(const TempDir& dir) {
  StringsTable strings;
  const std::map<int, std::u16string>& english = EnglishStrings();
  // Texts are pushed in id order without gaps, because a text's position is its id. Id 7 has no
  // English entry and becomes "Text 7", which keeps 8 in its place.
  for (int id = 0; id < kStringCount; ++id) {
    const auto it = english.find(id);
    const std::string neutral = "Text " + std::to_string(id);
    strings.texts.push_back({it != english.end() ? it->second : std::u16string(neutral.begin(), neutral.end())});
  }
  dir.Write("CUSTOM/STRINGS.STR", strings.Bytes());

  std::vector<ArcFile> fonts;
  for (const SampleFont& f : kFonts) fonts.push_back({f.name, PixelFont(f.height)});
  dir.Write("CUSTOM/FONTS.ARC", BuildArc(fonts));

  std::vector<ArcFile> images;
  // The map returned by Pictures lives until the loop ends, and its order puts the images into the
  // archive sorted by name.
  for (auto& [name, bytes] : Pictures()) images.push_back({name, bytes});
  dir.Write("CUSTOM/IMAGES.ARC", BuildArc(images));

  dir.Write("CUSTOM/SOUNDS.ARC", BuildArc(Sounds()));
  dir.Write("CUSTOM/MUSIC.ARC", BuildArc(SampleMusicFiles()));

  // 128 x 72 is 16:9 and 96 x 72 is 4:3. Both movies have the same frames, so one subtitle text
  // fits both.
  dir.Write("DATA/VIDEOS/Cadrowen.ogv", IntroMovie(128, 72));
  dir.Write("DATA/VIDEOS/Cadrowen_4_3.ogv", IntroMovie(96, 72));
  dir.Write("DATA/VIDEOS/Cadrowen_EN.srt", IntroSubtitles());
  dir.Write("DATA/VIDEOS/Cadrowen_4_3_EN.srt", IntroSubtitles());
}

}  // namespace kit
