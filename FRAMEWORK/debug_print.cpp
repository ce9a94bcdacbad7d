/*
 * Draws text as textured quads from a font whose glyphs are written out in the code as strings of
 * '#' marks. The width table is computed from those strings at compile time, and the same widths
 * place the ink in the picture and cut the quads out of it, so both places must keep the same
 * centring. DebugPrintInitFont copies the picture into the texture held in g_fontTexture, and
 * drawing returns at once while that pointer is null. DebugPrintText goes through DebugPrintf,
 * which formats and offsets the position, and DebugPrintDraw then emits the characters from left
 * to right.
 */
#include "FRAMEWORK/debug_print.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "FRAMEWORK/video.h"

namespace {

// The font's glyphs on a grid of 5 columns by 8 rows (row 7 holds the descenders), each grid point
// drawn as 2 x 2 texels. A glyph is written as its rows from the top, separated by spaces; '#' is ink,
// rows left out at the end are empty. Codes 1 to 31 are never drawn (they show as code 0).
constexpr const char* kGlyphZero = "#### #..# #..# #..# #..# #..# ####";
// Codes 32 to 127.
constexpr const char* kGlyphs[96] = {
    /* ' ' */ "",
    /* '!' */ "# # # # # . #",
    /* '"' */ "#.# #.#",
    /* '#' */ ".#.#. ##### .#.#. .#.#. .#.#. ##### .#.#.",
    /* '$' */ "..#.. .#### #.#.. .###. ..#.# ####. ..#..",
    /* '%' */ "##... ##..# ...#. ..#.. .#... #..## ...##",
    /* '&' */ ".##.. #..#. #.#.. .#... #.#.# #..#. .##.#",
    /* ''' */ "# #",
    /* '(' */ "..# .#. #.. #.. #.. .#. ..#",
    /* ')' */ "#.. .#. ..# ..# ..# .#. #..",
    /* '*' */ "..... #.#.# .###. ##### .###. #.#.#",
    /* '+' */ "..... ..#.. ..#.. ##### ..#.. ..#..",
    /* ',' */ ". . . . . .# .# #.",
    /* '-' */ ". . . ####",
    /* '.' */ ". . . . . . #",
    /* '/' */ "...# ..#. ..#. .#.. .#.. #... #...",
    /* '0' */ ".##. #..# #.## ##.# #..# #..# .##.",
    /* '1' */ ".#. ##. .#. .#. .#. .#. ###",
    /* '2' */ ".##. #..# ...# ..#. .#.. #... ####",
    /* '3' */ "###. ...# ...# .##. ...# ...# ###.",
    /* '4' */ "#..# #..# #..# #### ...# ...# ...#",
    /* '5' */ "#### #... ###. ...# ...# #..# .##.",
    /* '6' */ ".##. #... #... ###. #..# #..# .##.",
    /* '7' */ "#### ...# ..#. ..#. .#.. .#.. .#..",
    /* '8' */ ".##. #..# #..# .##. #..# #..# .##.",
    /* '9' */ ".##. #..# #..# .### ...# ...# .##.",
    /* ':' */ ". . # . . # .",
    /* ';' */ ". . .# . . .# .# #.",
    /* '<' */ "...# ..#. .#.. #... .#.. ..#. ...#",
    /* '=' */ ". . #### . ####",
    /* '>' */ "#... .#.. ..#. ...# ..#. .#.. #...",
    /* '?' */ ".##. #..# ...# ..#. ..#. .... ..#.",
    /* '@' */ ".###. #...# #.### #.#.# #.### #.... .###.",
    /* 'A' */ ".##. #..# #..# #### #..# #..# #..#",
    /* 'B' */ "###. #..# #..# ###. #..# #..# ###.",
    /* 'C' */ ".##. #..# #... #... #... #..# .##.",
    /* 'D' */ "###. #..# #..# #..# #..# #..# ###.",
    /* 'E' */ "#### #... #... ###. #... #... ####",
    /* 'F' */ "#### #... #... ###. #... #... #...",
    /* 'G' */ ".##. #..# #... #.## #..# #..# .###",
    /* 'H' */ "#..# #..# #..# #### #..# #..# #..#",
    /* 'I' */ "### .#. .#. .#. .#. .#. ###",
    /* 'J' */ "..## ...# ...# ...# ...# #..# .##.",
    /* 'K' */ "#..# #..# #.#. ##.. #.#. #..# #..#",
    /* 'L' */ "#... #... #... #... #... #... ####",
    /* 'M' */ "#...# ##.## #.#.# #.#.# #...# #...# #...#",
    /* 'N' */ "#..# ##.# ##.# #.## #.## #..# #..#",
    /* 'O' */ ".##. #..# #..# #..# #..# #..# .##.",
    /* 'P' */ "###. #..# #..# ###. #... #... #...",
    /* 'Q' */ ".##. #..# #..# #..# #..# #.#. .#.#",
    /* 'R' */ "###. #..# #..# ###. #.#. #..# #..#",
    /* 'S' */ ".##. #..# #... .##. ...# #..# .##.",
    /* 'T' */ "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#..",
    /* 'U' */ "#..# #..# #..# #..# #..# #..# .##.",
    /* 'V' */ "#...# #...# #...# .#.#. .#.#. .#.#. ..#..",
    /* 'W' */ "#...# #...# #...# #.#.# #.#.# ##.## #...#",
    /* 'X' */ "#...# .#.#. .#.#. ..#.. .#.#. .#.#. #...#",
    /* 'Y' */ "#...# #...# .#.#. ..#.. ..#.. ..#.. ..#..",
    /* 'Z' */ "#### ...# ..#. .#.. #... #... ####",
    /* '[' */ "## #. #. #. #. #. ##",
    /* '\' */ "#... .#.. .#.. ..#. ..#. ...# ...#",
    /* ']' */ "## .# .# .# .# .# ##",
    /* '^' */ ".#. #.#",
    /* '_' */ ". . . . . . . ####",
    /* '`' */ "#. .#",
    /* 'a' */ ". . .##. ...# .### #..# .###",
    /* 'b' */ "#... #... ###. #..# #..# #..# ###.",
    /* 'c' */ ". . .##. #... #... #... .##.",
    /* 'd' */ "...# ...# .### #..# #..# #..# .###",
    /* 'e' */ ". . .##. #..# #### #... .##.",
    /* 'f' */ "..# .#. ### .#. .#. .#. .#.",
    /* 'g' */ ". . .### #..# #..# .### ...# .##.",
    /* 'h' */ "#... #... ###. #..# #..# #..# #..#",
    /* 'i' */ "# . # # # # #",
    /* 'j' */ "..# ... ..# ..# ..# ..# ..# ##.",
    /* 'k' */ "#... #... #..# #.#. ##.. #.#. #..#",
    /* 'l' */ "#. #. #. #. #. #. .#",
    /* 'm' */ ". . ##.#. #.#.# #.#.# #.#.# #.#.#",
    /* 'n' */ ". . ###. #..# #..# #..# #..#",
    /* 'o' */ ". . .##. #..# #..# #..# .##.",
    /* 'p' */ ". . ###. #..# #..# ###. #... #...",
    /* 'q' */ ". . .### #..# #..# .### ...# ...#",
    /* 'r' */ ". . #.## ##.. #... #... #...",
    /* 's' */ ". . .### #... .##. ...# ###.",
    /* 't' */ ".#. .#. ### .#. .#. .#. ..#",
    /* 'u' */ ". . #..# #..# #..# #..# .###",
    /* 'v' */ ". . #...# #...# .#.#. .#.#. ..#..",
    /* 'w' */ ". . #...# #...# #.#.# #.#.# .#.#.",
    /* 'x' */ ". . #..# #..# .##. #..# #..#",
    /* 'y' */ ". . #..# #..# #..# .### ...# .##.",
    /* 'z' */ ". . #### ..#. .#.. #... ####",
    /* '{' */ "..# .#. .#. #.. .#. .#. ..#",
    /* '|' */ "# # # # # # # #",
    /* '}' */ "#.. .#. .#. ..# .#. .#. #..",
    /* '~' */ ". . . .##.# #.##.",
    /* DEL */ "#### #### #### #### #### #### #### ####",
};

// Cell side in texels. Eight glyph rows times kGridScale fill it exactly (8 * 2 = 16), while five
// columns take 10 of the 16 across.
constexpr int kCell = 16;
constexpr int kGridScale = 2;
constexpr int kSpaceWidth = 8;

// Both members stay -1 for a glyph without ink, so first < 0 is the test for an empty one.
struct InkExtent {
  int first = -1, last = -1;  // grid columns with ink
};

// Walks the string once, restarting the column at each space, and keeps the smallest and largest
// column holding '#'. For "#.# #.#" that gives first 0 and last 2. A null glyph reports no ink.
constexpr InkExtent ExtentOf(const char* glyph) {
  InkExtent e;
  if (!glyph) return e;
  int column = 0;
  for (const char* p = glyph; *p; ++p) {
    if (*p == ' ') {
      column = 0;
      continue;
    }
    if (*p == '#') {
      if (e.first < 0 || column < e.first) e.first = column;
      if (column > e.last) e.last = column;
    }
    ++column;
  }
  return e;
}

// Advance and drawn width: the ink with one grid column of space (two texels), between 6 and 16.
constexpr const char* GlyphOf(int code) {
  if (code >= 32 && code < 128) return kGlyphs[code - 32];
  // Null stands for codes 1 to 31 and anything outside 0 to 127. MakePicture skips those codes,
  // and WidthOf falls back to the glyph of code 0.
  return code == 0 ? kGlyphZero : nullptr;
}

constexpr int WidthOf(int code) {
  const char* glyph = GlyphOf(code) ? GlyphOf(code) : kGlyphZero;
  const InkExtent e = ExtentOf(glyph);
  if (e.first < 0) return kSpaceWidth;
  // Four ink columns give 4 * 2 + 2 = 10 and five give 12; a single column gives 4 and is raised
  // to 6. The results are even, so the cell's margin (16 - w) / 2 comes out whole on both sides.
  int w = (e.last - e.first + 1) * kGridScale + kGridScale;
  if (w < 6) w = 6;
  if (w > 16) w = 16;
  return w;
}

constexpr std::array<u8, 128> MakeWidths() {
  std::array<u8, 128> widths{};
  for (int c = 0; c < 128; ++c) widths[c] = static_cast<u8>(WidthOf(c));
  return widths;
}
constexpr std::array<u8, 128> kWidths = MakeWidths();
// Sample widths pin the formula: a changed glyph or scale that alters one of them stops the build
// instead of shifting text on the screen.
static_assert(kWidths['A'] == 10 && kWidths['a'] == 10 && kWidths['0'] == 10 && kWidths['i'] == 6 &&
                  kWidths['M'] == 12 && kWidths[' '] == 8,
              "width table");

// Ink is opaque white; the rest is white with no coverage, so bilinear filtering does not darken edges.
constexpr u32 kInk = 0xFFFFFFFFu;
constexpr u32 kPaper = 0x00FFFFFFu;

// Builds the whole picture with one cell per code: code % 16 picks the cell's column and code / 16
// its row. It starts out filled with kPaper, so the cells of undrawn codes and the gaps between
// strokes need no writing.
std::vector<u32> MakePicture() {
  std::vector<u32> picture(size_t(kDebugFontWidth) * kDebugFontHeight, kPaper);
  for (int code = 0; code < 128; ++code) {
    const char* glyph = GlyphOf(code);
    if (!glyph) continue;
    const InkExtent e = ExtentOf(glyph);
    const int w = kWidths[code];
    const int inkWidth = e.first < 0 ? 0 : (e.last - e.first + 1) * kGridScale;
    // The drawn part of a cell is its middle w texels; the ink is centred in it.
    const int left = (code % 16) * kCell + ((kCell - w) >> 1) + (w - inkWidth) / 2;
    const int top = (code / 16) * kCell;
    int row = 0, column = 0;
    for (const char* p = glyph; *p; ++p) {
      if (*p == ' ') {
        ++row;
        column = 0;
        continue;
      }
      // A ninth row would run into the cell below, or past the end of the picture from the last
      // row of cells, so it is dropped.
      if (*p == '#' && row < kCell / kGridScale) {
        for (int dy = 0; dy < kGridScale; ++dy)
          for (int dx = 0; dx < kGridScale; ++dx) {
            // Subtracting e.first puts the leftmost ink column at left, whatever blank columns the
            // string starts with.
            const int x = left + (column - e.first) * kGridScale + dx, y = top + row * kGridScale + dy;
            picture[size_t(y) * kDebugFontWidth + x] = kInk;
          }
      }
      ++column;
    }
  }
  return picture;
}

IDirect3DTexture9* g_fontTexture = nullptr;

}  // namespace

// Codes out of range get the width of code 0, the glyph DebugPrintDraw shows in their place, so
// measured and drawn text agree.
int DebugFontCharWidth(int code) { return code >= 0 && code < 128 ? kWidths[code] : kWidths[0]; }

const u32* DebugFontPicture() {
  // Built on the first call and kept until exit, so the returned pointer stays valid and later
  // calls do no work.
  static const std::vector<u32> picture = MakePicture();
  return picture.data();
}

void DebugPrintInitFont() {
  CVideo* video = GetVideo();
  // A repeated call gives the old texture back first; overwriting the pointer would lose it.
  if (g_fontTexture) DebugPrintReleaseFont();
  g_fontTexture = video->CreateTexture(kDebugFontWidth, kDebugFontHeight, 6, 1);
  if (!g_fontTexture) return;
  int pitch = 0;
  u8* bits = static_cast<u8*>(video->LockTexture(g_fontTexture, 0, &pitch));
  if (!bits) return;
  const size_t rowBytes = size_t(kDebugFontWidth) * 4;
  // Rows are copied one at a time because the locked pitch may exceed the 1024 bytes of a picture
  // row. With a smaller pitch the rows would overlap, so the copy is skipped, but the texture is
  // still unlocked.
  if (pitch >= static_cast<int>(rowBytes)) {
    const u32* picture = DebugFontPicture();
    for (int y = 0; y < kDebugFontHeight; ++y)
      std::memcpy(bits + size_t(y) * pitch, picture + size_t(y) * kDebugFontWidth, rowBytes);
  }
  video->UnlockTexture(g_fontTexture, 0);
}

void DebugPrintReleaseFont() {
  if (!g_fontTexture) return;
  GetVideo()->ReleaseTexture(g_fontTexture);
  // With the pointer cleared, a second release returns early and DebugPrintDraw stops using the
  // texture.
  g_fontTexture = nullptr;
}

void DebugPrintf(int x, int y, u32 colour, const char* format, ...) {
  char buffer[4096];
  va_list args;
  va_start(args, format);
  // vsnprintf stops at the buffer's size and ends the text with a zero, so at most 4095 characters
  // are drawn. A null format becomes an empty text.
  if (format)
    std::vsnprintf(buffer, sizeof buffer, format, args);
  else
    buffer[0] = 0;
  va_end(args);
  DebugPrintDraw(x + 30, y + 20, buffer, colour);
}

void DebugPrintText(int column, int row, u32 colour, const char* text) {
  // The text goes in as an argument and not as the format, so a '%' in it is printed as it stands.
  // Position (0, 0) lands at (30, 20) through DebugPrintf's offset.
  DebugPrintf(column, row, colour, "%s", text ? text : "");
}

void DebugPrintDraw(int x, int y, const char* text, u32 colour) {
  if (!g_fontTexture || !text) return;
  CVideo* video = GetVideo();
  // The drawing state is set once for the whole string and not put back afterwards, so whatever
  // draws next must set its own.
  video->SetTexture(true, g_fontTexture);
  video->SetTextureAddress(true, false, true, false);
  video->SetTextureFilter(true);
  video->SelectPixelShader(true, true, 2);
  video->SetShaderFlags(false, true, false, 1.0f, 0);
  video->SetCull(0, 0);
  video->SetDepth(0, 0);
  video->SetBlend(1, 4, 5);

  float left = static_cast<float>(x);
  const float top = static_cast<float>(y), bottom = static_cast<float>(y + kCell);
  for (const char* p = text; *p; ++p) {
    int code = static_cast<u8>(*p);
    // Control codes are not interpreted: a newline (10) shows as the glyph of code 0 and the text
    // goes on along the same line.
    if (code < 32 || code >= 128) code = 0;
    const int w = kWidths[code];
    const int g = (kCell - w) >> 1;
    const int column = code % 16, row = code / 16;
    // The quad takes just the middle w texels of the cell, one texel per pixel. For 'A' g is 3 and
    // the range runs from 19 / 256 to 29 / 256, ten texels for a quad ten wide.
    const float u0 = static_cast<float>(column * kCell + g) / kDebugFontWidth;
    const float u1 = static_cast<float>(column * kCell + kCell - g) / kDebugFontWidth;
    const float v0 = static_cast<float>(row * kCell) / kDebugFontHeight;
    const float v1 = static_cast<float>(row * kCell + kCell) / kDebugFontHeight;
    const float right = left + static_cast<float>(w);
    const VideoVertex quad[6] = {
        {left, top, 0, 1, u0, v0, colour, 0},     {right, top, 0, 1, u1, v0, colour, 0},
        {left, bottom, 0, 1, u0, v1, colour, 0},  {right, top, 0, 1, u1, v0, colour, 0},
        {right, bottom, 0, 1, u1, v1, colour, 0}, {left, bottom, 0, 1, u0, v1, colour, 0},
    };
    video->DrawPrimitiveUP(0, quad, 6, sizeof(VideoVertex));
    // The gap between characters is already part of w, so the next quad starts right where this
    // one ends.
    left = right;
  }
}
