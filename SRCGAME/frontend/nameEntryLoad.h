// The name entry's two loader tasks and their tables: task 551 loads one letter's glyph file (its five pose
// models) through the loader task 7 and clones the poses into the letter; task 552 keeps one of the 128
// lettering fonts loaded, a request made while a font loads being loaded next. The glyph sets, the glyph
// pose table and the font texture lists are shared with the kit's writers, so kit-made glyph and font
// files and the program agree.
#pragma once

#include "HOST/base/types.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/framework/loader.h"
#include "SRCGAME/framework/task.h"

struct NameEntryLetter;

constexpr TaskId kTaskIdGlyphLoad = 551;
constexpr TaskId kTaskIdFontLoad = 552;

constexpr s32 kLoadKindFont = 23;
constexpr s32 kLoadKindKatakana = 24;
constexpr s32 kLoadKindLatin = 25;
constexpr s32 kKatakanaGlyphs = 72;
constexpr s32 kLatinGlyphs = 62;
constexpr s32 kNameEntryFonts = 128;
constexpr s32 kNameEntryFontTextures = 3;

// Where the glyph files land (console address).
constexpr u32 kGlyphFileConsole = 0x8C800000u;

struct GlyphLoadRecord {
  TaskRecord task;
  NameEntryLetter* letter;
  s32 glyph;  // index in the letter's glyph set, -1 for a code of neither set
};
struct FontLoadRecord {
  TaskRecord task;
  s32 requested;
  s32 loaded;
};

// The glyph sets, in index order.
extern const u16 nameEntryKatakanaCodes[kKatakanaGlyphs];
extern const u16 nameEntryLatinCodes[kLatinGlyphs];
// The set (load kind 24 or 25) and index of a code; false for a code of neither set.
bool nameEntryGlyphFind(s32 code, s32* kind, s32* index);

// The console addresses of a glyph's pose models inside its loaded file.
struct GlyphPoses {
  u32 left, up, right, down, neutral;
};
// Rows 0 of both sets are the game's; every other row is ours: the glyph files of a set share row 0's
// layout. Null outside the set.
const GlyphPoses* nameEntryGlyphPoses(s32 kind, s32 index);

// Task 551's last step, once the glyph file is loaded: the letter's old models go back to the pool, the five
// poses of the glyph's row are cloned at (0, 0, 0) and the shape is cloned from the neutral pose. A pose
// whose node does not lie in the console-memory image, or that the pool refuses, stays null.
void nameEntryGlyphTake(NameEntryLetter* letter, s32 kind, s32 index);

// A lettering font: its three-texture list first, then the loader's naming data and group.
struct NameEntryFont {
  TextureList list;
  u32 data[kNameEntryFontTextures];  // console address of each texture in the loaded file
  TextureGroupItem group[2];         // the list, then the end item
};
static_assert(sizeof(NameEntryFont) == 36);
extern NameEntryFont nameEntryFontTable[kNameEntryFonts];
// Ours: the font file's textures start on 0x20000-byte steps from the place the file is read to.
constexpr u32 kFontTextureStride = 0x20000u;
constexpr u32 kFontFileConsole = 0x8CF00000u;
// Hands each font's group to its load kind 23 list (the install call; the lists must exist).
void nameEntryFontsRegister();

// Task 551 for the letter, under the parent.
TaskRecord* nameEntryLoadGlyph(TaskRecord* parent, NameEntryLetter* letter);
// Gives a running task 552 the font, or starts it; the task.
TaskRecord* nameEntryLoadFont(TaskRecord* parent, s32 font);
