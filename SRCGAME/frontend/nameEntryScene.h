// The name entry's screen boxes (the screen record the letters are drawn through, by screen and canvas
// size) with their scissor cells, the keyboard fix-up of the loaded sprite sets, and the sprite sets of
// the tools block the lettering screens draw beyond those the host names.
#pragma once

#include "HOST/base/types.h"
#include "KAPPO/kpScreen.h"
#include "SRCGAME/frontend/graffitiEditor.h"
#include "SRCGAME/frontend/graffitiToolsBlock.h"

enum : s32 {
  kNameBoxKeyboard = 0,     // the keyboard and the dialogs opened from it
  kNameBoxPose = 1,         // the pose screen, letters at 75%
  kNameBoxArrangement = 2,  // the arrangement screens
  kNameBoxRender = 3,       // the render into slot 3, set unscaled
  kNameBoxPreview = 4,      // one letter on the pose screen
  kNameBoxes = 5,
};
extern const ScreenRecord nameEntryScreenBoxes[kNameBoxes][kGraffitiSizes];

// The box's 32-pixel cells: left, top, right and bottom, as kpSetScissor mode 2 takes them.
struct NameScissor {
  float left, top, right, bottom;
};
NameScissor nameEntryScissorCells(const ScreenRecord& box);

// Tools-block sprite sets the name entry reads or changes.
constexpr u32 kSetKanaKeys = 0x48;
constexpr u32 kSetKanaLabels = 0x98;
constexpr u32 kSetFontSample = 0xa4;
constexpr u32 kSetMovePicture = toolsblock::kNameMovePicture;

// When the kana keyboard's set holds 63 entries: 62, and entry 2 of its labels moved to y -200. Changes the
// loaded sets once; later calls find 62 and change nothing.
void nameEntryKeyboardFixUp();
