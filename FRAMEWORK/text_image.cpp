/*
 * One template serves both character types; the two public functions differ in the XFont members
 * they pass, so measuring and drawing use the same kind of text.
 */
#include "FRAMEWORK/text_image.h"

#include "FRAMEWORK/images.h"
#include "FRAMEWORK/xfont.h"
#include "HOST/base/report.h"

namespace {

template <typename Char, typename MeasureFn, typename DrawFn>
ImageTexture* Make(XFont* font, const Char* text, int widthLimit, MeasureFn measure, DrawFn draw) {
  if (!ZT_CHECK_TEXT(font != nullptr, "font")) return nullptr;
  int w = (font->*measure)(text, -1, widthLimit);
  if (w < 0) w = 0;
  // Rounds up: 13 gives 16, and 16 stays 16.
  w = (w + 7) & ~7;
  const int imageWidth = widthLimit ? w + 16 : w;
  ImageTexture* image =
      CreateImageTexture(static_cast<u32>(imageWidth), static_cast<u32>(font->GetLineHeight()), false);
  // If the lock fails, the image is still returned, with nothing drawn into it.
  if (u32* texels = static_cast<u32*>(image->Lock())) {
    (font->*draw)(texels, static_cast<int>(image->pitch), w, static_cast<int>(image->height), text, -1);
    image->Unlock();
  }
  return image;
}

}  // namespace

ImageTexture* MakeTextImage(XFont* font, const char* text, int widthLimit) {
  return Make(font, text, widthLimit, &XFont::MeasureText, &XFont::DrawText);
}

ImageTexture* MakeWideTextImage(XFont* font, const WideChar* text, int widthLimit) {
  return Make(font, text, widthLimit, &XFont::MeasureWideText, &XFont::DrawWideText);
}
