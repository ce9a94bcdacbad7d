// The how-to-play page of the options (and the help page no menu opens): a page of texts and pictures laid
// out once, when the overlay is built, from a marked-up UTF-16 text file in the player's language, and
// scrolled with up and down.
//
// The mark-up: "[" opens a block whose kind is the next character (I a picture named by the block's text,
// L a line that what follows continues, P a paragraph, T a centred title); blocks nest, an inner block
// starting as a copy of the one around it. The values ended by a block's first "|"s are its attributes, in
// order (an empty value leaves one as it is): preset (0 to 2: colour and font), colour (hexadecimal ARGB),
// x offset, y offset (both added), wrap width in characters. "]" ends the block. Text outside every block is never
// shown.
#pragma once

#include <cstdio>
#include <string>

#include "UI/Overlay.h"

class StatusBar;
class XFont;

class Instructions : public Overlay {
 public:
  enum Kind : s32 { kHowToPlay = 0, kHelp = 1 };
  static constexpr int kPresetCount = 3;
  static constexpr float kPageX = 100.0f;
  static constexpr s32 kPenStartY = 150;
  static constexpr s32 kLineStep = 30;
  static constexpr s32 kBlockStep = 50;
  static constexpr s32 kWrapWidth = 80;
  static constexpr s32 kJapaneseWrapWidth = 32;
  static constexpr s32 kMaxWrapWidth = 159;
  static constexpr float kPageBottom = 520.0f;
  static constexpr float kScrollSpeed = 500.0f;

  explicit Instructions(s32 kind);
  ~Instructions() override;
  void Update() override;
  void Render(const float* parentMatrix, float parentAlpha) override;

  // The text file of a kind in a language, null for a language without one; sets whether its layout is
  // the Japanese one.
  static const char* TextFileName(s32 kind, int language, bool* japaneseLayout);
  // The language-neutral file of a kind.
  static const char* FallbackFileName(s32 kind);

  // One open block of the mark-up.
  struct Block {
    WideChar kind = 0;
    u32 colour = 0xFFFFFFFFu;
    XFont* font = nullptr;
    s32 xOffset = 0, yOffset = 0;
    s32 wrapWidth = 0;  // 0: the default
  };
  // Reads the mark-up to the file's end and lays it out on the page with the preset fonts.
  void LayOut(FILE* file, XFont* const presetFonts[kPresetCount]);
  // Lays out one run of text with its block.
  void LayOutRun(std::u16string run, const Block& block, XFont* defaultFont);

  s32 kind = kHowToPlay;
  u8 japaneseLayout = 0;
  s32 penX = 0;
  s32 penY = kPenStartY;
  RenderElement* page = nullptr;
  StatusBar* statusBar = nullptr;
  RenderElement* frame = nullptr;
  RenderElement* title = nullptr;
};
