// The graffiti tools' resource block, loaded before the studio opens: a table of pointer words at its start
// naming the studio's sprite sets, the tools texts, the cursor model and the design text tables. The block
// comes from the game's files: a word is used only when it is neither 0 nor -1 and names enough bytes of
// the console-memory image.
#pragma once

#include "HOST/base/types.h"

struct SpriteSet;

// Where the load leaves the block (console address 0x8C900000).
constexpr u32 kGraffitiToolsBlockAddress = 0x20900000u;

namespace toolsblock {
constexpr u32 kCursorModel = 0x000;
constexpr u32 kDesignTextsFirst = 0x004;
constexpr u32 kDesignTextsSecond = 0x008;
constexpr u32 kTexts = 0x00C;
constexpr u32 kPanel = 0x04C;
constexpr u32 kPanelHighlight = 0x068;
constexpr u32 kSizeBack = 0x114;
constexpr u32 kSizeFrame = 0x128;
constexpr u32 kSizeTitle = 0x12C;
constexpr u32 kPanelButtonsBack = 0x134;
constexpr u32 kPanelButtonLabels = 0x13C;
constexpr u32 kPanelButton = 0x140;
constexpr u32 kSizeSlots = 0x148;
constexpr u32 kSizeCursor = 0x14C;
constexpr u32 kSizeLabels = 0x154;
constexpr u32 kSizePreviewLarge = 0x158;
constexpr u32 kSizePreviewSmall = 0x15C;
constexpr u32 kSizePreviewExtraLarge = 0x160;
constexpr u32 kTopBack = 0x164;
constexpr u32 kTopItems = 0x168;
constexpr u32 kTopCursorFirst = 0x16C;
constexpr u32 kTopCursorSecond = 0x170;
constexpr u32 kTopHints = 0x174;
// The name entry's move-tool picture.
constexpr u32 kNameMovePicture = 0x17C;
// One past the last word the program reads.
constexpr u32 kTableBytes = 0x180;
}  // namespace toolsblock

// What the word at the offset names, with at least minBytes there; null when absent or unusable.
const void* graffitiToolsBlockSlot(u32 offset, u32 minBytes = 4);
// The sprite set at the offset, with its entries whole in the image; null otherwise.
SpriteSet* graffitiToolsSpriteSet(u32 offset);
// Tools text n (entry n of the text table at word 0x0C); null when absent or not ended inside the image.
const char* graffitiToolsText(s32 n);
// Entry n of a design text table (word 0x04 or 0x08), by the same rule.
const char* graffitiToolsDesignText(u32 table, s32 n);
// The sprite set at the offset at (x, y) and the depth with the current texture list; nothing when absent.
void graffitiToolsDrawSet(u32 offset, float x, float y, float depth);
