/*
 * Loads letter models and lettering fonts through short-lived tasks that start the shared loader
 * task and poll until it is gone. For a letter, the code is looked up in one of two glyph sets,
 * the matching file is loaded, and the poses found at fixed console addresses are cloned into the
 * letter. For a font, the task record holds both the requested and the loaded number, so a newer
 * request is served when the current load ends. The font table must be registered before a font
 * load can place its textures.
 */
#include "SRCGAME/frontend/nameEntryLoad.h"

#include <cstdint>

#include "BRANKEL/dvSystem.h"
#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "KAPPO/kpCnkTypes.h"
#include "SRCGAME/framework/clone.h"
#include "SRCGAME/frontend/nameEntry.h"

// A code's position here is its glyph index, which also picks the file in the load list, so
// reordering or inserting codes would pair letters with other files.
const u16 nameEntryKatakanaCodes[kKatakanaGlyphs] = {
    0x8341, 0x8343, 0x8345, 0x8347, 0x8349,
    // 0x834A to 0x8361
    0x834A, 0x834B, 0x834C, 0x834D, 0x834E, 0x834F, 0x8350, 0x8351, 0x8352, 0x8353, 0x8354, 0x8355, 0x8356, 0x8357,
    0x8358, 0x8359, 0x835A, 0x835B, 0x835C, 0x835D, 0x835E, 0x835F, 0x8360, 0x8361,
    // 0x8363 to 0x837E
    0x8363, 0x8364, 0x8365, 0x8366, 0x8367, 0x8368, 0x8369, 0x836A, 0x836B, 0x836C, 0x836D, 0x836E, 0x836F, 0x8370,
    0x8371, 0x8372, 0x8373, 0x8374, 0x8375, 0x8376, 0x8377, 0x8378, 0x8379, 0x837A, 0x837B, 0x837C, 0x837D, 0x837E,
    // the rest
    0x8380, 0x8381, 0x8382, 0x8384, 0x8386, 0x8388, 0x8389, 0x838A, 0x838B, 0x838C, 0x838D, 0x838F, 0x8392, 0x8393,
    0x815B};

const u16 nameEntryLatinCodes[kLatinGlyphs] = {
    // full-width 1 to 9, then 0
    0x8250, 0x8251, 0x8252, 0x8253, 0x8254, 0x8255, 0x8256, 0x8257, 0x8258, 0x824F,
    // full-width A to Z
    0x8260, 0x8261, 0x8262, 0x8263, 0x8264, 0x8265, 0x8266, 0x8267, 0x8268, 0x8269, 0x826A, 0x826B, 0x826C, 0x826D,
    0x826E, 0x826F, 0x8270, 0x8271, 0x8272, 0x8273, 0x8274, 0x8275, 0x8276, 0x8277, 0x8278, 0x8279,
    // ! and ?
    0x8149, 0x8148,
    // single-byte accented capitals and marks
    194, 192, 193, 196, 223, 188, 199, 202, 200, 201, 203, 206, 205, 207, 209, 212, 211, 214, 219, 217, 218, 220, 161,
    191};

// Picks the set by range, since the Latin codes stay below 0x8300 and 0x815B is the one katakana
// code that does too, then searches it linearly. 0x834A gives index 5 and 0x8260 index 10. On
// failure the outputs are left unwritten.
bool nameEntryGlyphFind(s32 code, s32* kind, s32* index) {
  const bool katakana = code >= 0x8300 || code == 0x815B;
  const u16* codes = katakana ? nameEntryKatakanaCodes : nameEntryLatinCodes;
  const s32 count = katakana ? kKatakanaGlyphs : kLatinGlyphs;
  for (s32 i = 0; i < count; ++i)
    if (s32(codes[i]) == code) {
      *kind = katakana ? kLoadKindKatakana : kLoadKindLatin;
      *index = i;
      return true;
    }
  return false;
}

const GlyphPoses* nameEntryGlyphPoses(s32 kind, s32 index) {
  // Row 0 of each set is the game's; the other rows (ours) share it.
  static constexpr GlyphPoses kKatakanaRow0 = {0x8C80486Cu, 0x8C806B7Cu, 0x8C808E8Cu, 0x8C80B1A8u, 0x8C802550u};
  static constexpr GlyphPoses kLatinRow0 = {0x8C802B1Cu, 0x8C804050u, 0x8C805584u, 0x8C806B78u, 0x8C8015F8u};
  if (kind == kLoadKindKatakana && index >= 0 && index < kKatakanaGlyphs) return &kKatakanaRow0;
  if (kind == kLoadKindLatin && index >= 0 && index < kLatinGlyphs) return &kLatinRow0;
  return nullptr;
}

NameEntryFont nameEntryFontTable[kNameEntryFonts];

namespace {

TextureNameEntry g_fontEntries[kNameEntryFonts][kNameEntryFontTextures];

// A pose model of the loaded file: null when its node does not lie whole in the console-memory image.
const ObjectNode* PoseNode(u32 console) {
  // The address is checked before use because it comes from a fixed table, not from the file that
  // was loaded.
  const void* p = TranslateConsolePtr(reinterpret_cast<const void*>(uintptr_t(console)));
  if (!ZT_CHECK_TEXT(host::InImage(p, sizeof(ObjectNode)), "glyph pose model inside the console-memory image"))
    return nullptr;
  return static_cast<const ObjectNode*>(p);
}

ObjectNode* ClonePose(ObjectNode* old, u32 console) {
  // The old model is released even when the new pose turns out to be unusable, so the caller must
  // store the result, null included, over its old pointer.
  cloneFree(old);
  const ObjectNode* node = PoseNode(console);
  ObjectNode* copy = node != nullptr ? cloneObject(node) : nullptr;
  if (copy != nullptr) copy->position[0] = copy->position[1] = copy->position[2] = 0.0f;
  return copy;
}

void StartLoader(TaskRecord* parent, s32 kind, s32 index) {
  // The end pair terminates the script. The array lives on this stack frame, so its address is
  // good only until this function returns.
  const LoadScriptPair script[2] = {{kind, index}, {kLoadKindEnd, 0}};
  taskCreateArg(parent, loaderExec, loaderDisplayNone, loaderInit, loaderDestroy, sizeof(LoaderTaskRecord),
                kTaskIdLoader, static_cast<s32>(reinterpret_cast<uintptr_t>(script)), 0);
}

GlyphLoadRecord* Glyph(TaskRecord* t) { return reinterpret_cast<GlyphLoadRecord*>(t); }
FontLoadRecord* Font(TaskRecord* t) { return reinterpret_cast<FontLoadRecord*>(t); }

void GlyphInit(TaskRecord* task, s32 argument) {
  GlyphLoadRecord* g = Glyph(task);
  g->letter = reinterpret_cast<NameEntryLetter*>(uintptr_t(u32(argument)));
  g->glyph = -1;
  s32 kind = 0;
  // A code of neither set loads nothing; the letter keeps no models.
  if (g->letter == nullptr || !nameEntryGlyphFind(g->letter->code, &kind, &g->glyph)) {
    g->glyph = -1;
    taskKill(task);
    return;
  }
  StartLoader(task, kind, g->glyph);
}

void GlyphExec(TaskRecord* task) {
  // Waits for whichever loader task is running. The letter has to outlive this task, as its
  // pointer is used again once the load ends.
  if (taskGet(kTaskIdLoader) != nullptr) return;
  GlyphLoadRecord* g = Glyph(task);
  s32 kind = 0, index = 0;
  // The record keeps the index but not the kind, so both are looked up again from the letter's
  // code.
  if (g->letter != nullptr && nameEntryGlyphFind(g->letter->code, &kind, &index))
    nameEntryGlyphTake(g->letter, kind, index);
  taskKill(task);
}

void FontStart(TaskRecord* task, s32 font) {
  FontLoadRecord* f = Font(task);
  f->requested = f->loaded = font;
  // Texture group 3 is released before the new font's load starts.
  textureGroupRelease(3);
  StartLoader(task, kLoadKindFont, font);
}

void FontInit(TaskRecord* task, s32 font) { FontStart(task, font); }

void FontExec(TaskRecord* task) {
  if (taskGet(kTaskIdLoader) != nullptr) return;
  FontLoadRecord* f = Font(task);
  // Requests made during a load collapse into the last one: if 5 and then 6 are asked for while 4
  // loads, 6 is loaded next and 5 is skipped. Asking for 4 again ends the task without a reload.
  if (f->requested == f->loaded)
    taskKill(task);
  else
    FontStart(task, f->requested);
}

}  // namespace

void nameEntryGlyphTake(NameEntryLetter* l, s32 kind, s32 index) {
  const GlyphPoses* row = nameEntryGlyphPoses(kind, index);
  // Leaves the letter's present models alone when the kind or index is outside the sets.
  if (row == nullptr) return;
  l->left = ClonePose(l->left, row->left);
  l->up = ClonePose(l->up, row->up);
  l->right = ClonePose(l->right, row->right);
  l->down = ClonePose(l->down, row->down);
  l->neutral = ClonePose(l->neutral, row->neutral);
  cloneFree(l->shape);
  // The shape is a separate clone, so changing it leaves the neutral pose as it was.
  l->shape = l->neutral != nullptr ? cloneObject(l->neutral) : nullptr;
}

void nameEntryFontsRegister() {
  for (s32 n = 0; n < kNameEntryFonts; ++n) {
    NameEntryFont& font = nameEntryFontTable[n];
    font.list = {g_fontEntries[n], kNameEntryFontTextures};
    // The three textures sit at 0x8CF00000, 0x8CF20000 and 0x8CF40000.
    for (s32 j = 0; j < kNameEntryFontTextures; ++j) font.data[j] = kFontFileConsole + u32(j) * kFontTextureStride;
    font.group[0] = {&font.list, font.data};
    font.group[1] = {nullptr, nullptr};
    LoadFileEntry* rows = loadFileList(kLoadKindFont, n);
    if (!ZT_CHECK_TEXT(rows != nullptr && rows[0].archive != kArchiveListEnd, "the load list of a lettering font"))
      continue;
    rows[0].destination = static_cast<s32>(kFontFileConsole);
    // The load list keeps a pointer into the static table, which is why the groups cannot be
    // temporaries. A font without a list is skipped and the rest still register.
    rows[0].textures = font.group;
  }
}

TaskRecord* nameEntryLoadGlyph(TaskRecord* parent, NameEntryLetter* letter) {
  return taskCreateArg(parent, GlyphExec, nullptr, GlyphInit, nullptr, sizeof(GlyphLoadRecord), kTaskIdGlyphLoad,
                       static_cast<s32>(reinterpret_cast<uintptr_t>(letter)), 0);
}

TaskRecord* nameEntryLoadFont(TaskRecord* parent, s32 font) {
  // A task that already asked to be killed would drop the request: a new one takes it.
  TaskRecord* task = taskGet(kTaskIdFontLoad);
  if (task != nullptr && (task->flags & kTaskKill) == 0) {
    // The running task keeps its first parent; the parent passed here is used only when a new task
    // is created.
    Font(task)->requested = font;
    return task;
  }
  return taskCreateArg(parent, FontExec, nullptr, FontInit, nullptr, sizeof(FontLoadRecord), kTaskIdFontLoad, font, 0);
}
