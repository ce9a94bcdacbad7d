// Debug text drawn straight to the screen through the video object with a small font held in the
// program: 16 x 8 cells of 16 x 16 texels for the codes 0 to 127, one textured quad per character, each
// character as wide as its entry of the width table.
#pragma once

#include "HOST/base/types.h"

class CVideo;

// Creates the font texture (256 x 128, A8R8G8B8) through the current video object and fills it with the
// picture. The texture belongs to that video object; DebugPrintReleaseFont gives it back before the
// object goes (the program keeps it to the end).
void DebugPrintInitFont();
void DebugPrintReleaseFont();

// Formats into 4096 bytes (longer results are cut) and draws the text at (x + 30, y + 20).
void DebugPrintf(int x, int y, u32 colour, const char* format, ...) __attribute__((format(printf, 4, 5)));
// Draws the text with its top-left corner at (x, y); codes below 32 and from 128 up are drawn as code 0.
// Nothing is drawn before the font texture exists.
void DebugPrintDraw(int x, int y, const char* text, u32 colour);
// The graphics library's debug-text target: the text at that column and row, passed as data.
void DebugPrintText(int column, int row, u32 colour, const char* text);

// The font: advance and drawn width of a code (0..127), and the picture's texels (256 x 128, row by row).
constexpr int kDebugFontWidth = 256;
constexpr int kDebugFontHeight = 128;
int DebugFontCharWidth(int code);
const u32* DebugFontPicture();
