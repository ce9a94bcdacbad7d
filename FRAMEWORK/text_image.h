// Text turned into an image texture with a bitmap font, for the overlay elements that show a line of text.
#pragma once

#include "HOST/base/types.h"

class XFont;
struct ImageTexture;

// The text's width measured with the limit (0: none), raised to a multiple of 8, is the image's width
// (16 more when a limit is given) and the font's line height its height; the text is drawn into it with
// that width as the drawing limit. The caller owns the image. Null without a font.
ImageTexture* MakeTextImage(XFont* font, const char* text, int widthLimit);
ImageTexture* MakeWideTextImage(XFont* font, const WideChar* text, int widthLimit);
