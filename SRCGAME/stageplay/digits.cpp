/*
 * Draws numbers for the HUD from digit sprites and keeps the stage score. A drawer takes the row's
 * glyph width from glyph 0, splits the value with digitsSplit and places one sprite per digit;
 * sprites are looked up in the stage-play block by hudSpriteSet, which hands out a resolved copy.
 * The score lives in one global word, cleared when the score display task is initialised and read
 * by that task's draw function.
 */
#include "SRCGAME/stageplay/digits.h"

#include <cstdint>
#include <cstring>

#include "HOST/base/report.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/stageplay/stagePlayData.h"

namespace {

constexpr s32 kSceneFlagNoScore = 0x4;
// The first glyph's offset for each row; the other nine follow it, one 4-byte word apart.
constexpr u32 kRowFirstGlyph[kDigitRows] = {stageplayslot::kDigitsRow0, stageplayslot::kDigitsRow1,
                                            stageplayslot::kDigitsRow2};
// The time's hundredths are drawn smaller, and every glyph of a time overlaps its neighbour by 16 units.
constexpr float kHundredthsScale = 0.75f;
constexpr float kTimeOverlap = 16.0f;
constexpr float kSeparatorStep = 0.6f;
constexpr float kSeparatorX = 10.0f;
constexpr float kSeparatorY = 44.0f;
// Overlapping glyphs of a time each get their own depth, so that neighbours do not share one.
constexpr float kGlyphDepthStep = 0.01f;
constexpr float kFrameSeconds = 0.033333335f;

bool RowOk(s32 row) { return ZT_CHECK_TEXT(row >= 0 && row < kDigitRows, "digit font row 0..2"); }

// Glyph 0's width and height: every glyph of a row advances by that width.
bool GlyphSize(s32 row, float* width, float* height) {
  SpriteSet set;
  // The count is tested before entries[0] is read, since an empty set is accepted by hudSpriteSet.
  if (!digitGlyph(row, 0, &set) || set.count < 1) return false;
  *width = set.entries[0].width;
  *height = set.entries[0].height;
  return true;
}

void DrawGlyph(s32 row, s32 glyph, float x, float y, float depth, float scale) {
  SpriteSet set;
  // A missing glyph leaves a gap: the callers advance x whether or not something was drawn.
  if (digitGlyph(row, glyph, &set)) hudSpriteDraw(&set, x, y, depth, scale);
}

ScoreDisplayTask* Score(TaskRecord* task) { return reinterpret_cast<ScoreDisplayTask*>(task); }

}  // namespace

s32 sessionScore;

// The texture code follows the list's entries itself (console addresses included) and checks them. A
// block without the list draws untextured, unreported: every sprite asks for it.
TextureList* hudTextureList() {
  u32 word;
  std::memcpy(&word, stagePlayDataBase() + stageplayslot::kHudTextureList, sizeof word);
  return const_cast<TextureList*>(static_cast<const TextureList*>(stagePlayDataFollow(word, sizeof(TextureList))));
}

bool hudSpriteSet(u32 offset, SpriteSet* out) {
  const SpriteSet* set = stagePlayData<SpriteSet>(offset);
  if (set == nullptr || !ZT_CHECK_TEXT(set->count >= 0, "a HUD sprite set's count is not negative")) return false;
  // The address is resolved in a copy, so the block keeps its own word and a failure leaves out
  // untouched. For an empty set the entries pointer stays unresolved, so callers must check the
  // count before following it.
  SpriteSet copy = *set;
  if (set->count > 0) {
    const u32 word = static_cast<u32>(reinterpret_cast<uintptr_t>(set->entries));
    copy.entries = const_cast<SpriteEntry*>(static_cast<const SpriteEntry*>(
        stagePlayDataFollow(word, static_cast<u32>(set->count) * static_cast<u32>(sizeof(SpriteEntry)))));
    if (copy.entries == nullptr) return false;
  }
  *out = copy;
  return true;
}

bool digitGlyph(s32 row, s32 glyph, SpriteSet* out) {
  if (!RowOk(row)) return false;
  // Only the time's row has a separator.
  if (glyph == 10) return row == 2 && hudSpriteSet(stageplayslot::kDigitSeparator, out);
  if (!ZT_CHECK_TEXT(glyph >= 0 && glyph < 10, "digit glyph 0..10")) return false;
  // Digit 7 of a row is found 28 bytes after the word of its digit 0.
  return hudSpriteSet(kRowFirstGlyph[row] + 4 * static_cast<u32>(glyph), out);
}

bool digitSymbol(s32 symbol, SpriteSet* out) {
  if (!ZT_CHECK_TEXT(symbol == 0 || symbol == 1, "digit symbol 0 or 1")) return false;
  return hudSpriteSet(symbol == 0 ? stageplayslot::kDigitSymbol0 : stageplayslot::kDigitSymbol1, out);
}

void hudSpriteDraw(SpriteSet* set, float x, float y, float depth, float scale) {
  spriteSetPos(set, x, y, depth);
  spriteSetScale(set, scale, scale);
  spriteSetDraw(hudTextureList(), set);
}

s32 digitsSplit(s32 value, u8 digits[kDigitPlaces]) {
  // In 64 bits, so that the most negative value has its ten digits too.
  s64 rest = value < 0 ? -static_cast<s64>(value) : value;
  s32 n = 0;
  // The body runs at least once, so 0 gives one digit. 305 gives 5, 0, 3 and then blanks, with a
  // count of 3. The sign is lost: -42 is drawn as 42.
  do {
    digits[n++] = static_cast<u8>(rest % 10);
    rest /= 10;
  } while (rest != 0 && n < kDigitPlaces);
  for (s32 i = n; i < kDigitPlaces; ++i) digits[i] = kDigitBlank;
  return n;
}

void digitsDrawLeft(float x, float y, float depth, s32 value, float scale, s32 row) {
  float w, h;
  if (!RowOk(row) || !GlyphSize(row, &w, &h)) return;
  u8 d[kDigitPlaces];
  const s32 n = digitsSplit(value, d);
  // Runs from the most significant digit down, because the digits are stored in reverse.
  for (s32 i = n - 1; i >= 0; --i) {
    DrawGlyph(row, d[i], x, y, depth, scale);
    x += w * scale;
  }
}

void digitsDrawRight(float x, float y, float depth, s32 value, float scale, s32 row) {
  float w, h;
  if (!RowOk(row) || !GlyphSize(row, &w, &h)) return;
  u8 d[kDigitPlaces];
  const s32 n = digitsSplit(value, d);
  for (s32 i = 0; i < n; ++i) {
    // Steps left before drawing, so x is the number's right edge. With a width of 32 at scale 1,
    // 305 puts the 5 at x - 32, the 0 at x - 64 and the 3 at x - 96.
    x -= w * scale;
    DrawGlyph(row, d[i], x, y, depth, scale);
  }
}

void digitsDrawCentred(float x, float y, float depth, s32 value, float scale, s32 row) {
  float w, h;
  if (!RowOk(row) || !GlyphSize(row, &w, &h)) return;
  u8 d[kDigitPlaces];
  const s32 n = digitsSplit(value, d);
  // Three digits 32 wide at scale 1 start 48 left of x.
  digitsDrawLeft(x - static_cast<float>(n) * w * scale / 2.0f, y, depth, value, scale, row);
}

void digitsDrawWithSymbol(float x, float y, float depth, s32 value, float scale, s32 row, s32 symbol) {
  float w, h;
  if (!RowOk(row) || !GlyphSize(row, &w, &h)) return;
  SpriteSet sym;
  // Without the symbol the digits start at x itself.
  if (digitSymbol(symbol, &sym)) {
    hudSpriteDraw(&sym, x, y, depth, scale);
    if (sym.count > 0) x += sym.entries[0].width * scale;
  }
  u8 d[kDigitPlaces];
  const s32 n = digitsSplit(value, d);
  for (s32 i = n - 1; i >= 0; --i) {
    DrawGlyph(row, d[i], x, y, depth, scale);
    x += w * scale;
  }
}

void digitsMeasure(s32 value, s32 row, float scale, s32* width, s32* height) {
  float w = 0.0f, h = 0.0f;
  s32 n = 0;
  if (RowOk(row) && GlyphSize(row, &w, &h)) {
    u8 d[kDigitPlaces];
    n = digitsSplit(value, d);
  }
  // The glyph width is cut to a whole number before the multiplication. Three digits 25 wide at
  // scale 0.5 measure 36, though the drawers advance 37.5.
  if (width) *width = n * static_cast<s32>(w * scale);
  if (height) *height = n > 0 ? static_cast<s32>(h * scale) : 0;
}

void digitsDrawTime(float x, float y, float depth, s32 frames, float scale, s32 row) {
  float w, h;
  if (!RowOk(row) || !GlyphSize(row, &w, &h)) return;
  // The constant lies slightly above 1/30, so 30 frames cannot come out just under one second and
  // lose it in the cut below.
  const float seconds = static_cast<float>(frames) * kFrameSeconds;
  // In 64 bits: a time of more than about six hours has more hundredths than a 32-bit word holds.
  const s32 hundredths = static_cast<s32>(static_cast<s64>(seconds * 100.0f + 0.5f) % 100);
  const s32 whole = static_cast<s32>(seconds);
  s32 j = 0;
  const float small = kHundredthsScale * scale;
  // The height difference between the two sizes: at scale 1 and height 64 the small digits are 48
  // high and move by 16.
  const float raise = (scale - small) * h;
  // Drawn right to left, hundredths before tenths. 100 frames are 3.33 seconds, so both are 3; 2
  // frames give 7 and then 0, shown as 0.07.
  const s32 parts[2] = {hundredths % 10, hundredths / 10};
  for (s32 digit : parts) {
    x -= (w - kTimeOverlap) * small;
    DrawGlyph(row, digit, x, y + raise, depth + kGlyphDepthStep * static_cast<float>(j++), small);
  }
  x -= (w - kTimeOverlap) * scale * kSeparatorStep;
  // The offsets are in fixed units that do not follow the scale, and they are not added to x, so
  // the whole seconds are placed as if they were absent.
  DrawGlyph(row, 10, x + kSeparatorX, y + kSeparatorY, depth + kGlyphDepthStep * static_cast<float>(j++), scale);
  u8 d[kDigitPlaces];
  const s32 n = digitsSplit(whole, d);
  for (s32 i = 0; i < n; ++i) {
    x -= (w - kTimeOverlap) * scale;
    DrawGlyph(row, d[i], x, y, depth + kGlyphDepthStep * static_cast<float>(j++), scale);
  }
}

void sessionScoreAdd(s32 points) { sessionScore += points; }
s32 sessionScoreGet() { return sessionScore; }
void sessionScoreClear() { sessionScore = 0; }

TaskRecord* scoreDisplayCreate(TaskRecord* parent) {
  // An existing display is returned as it is, and its score is not cleared.
  if (TaskRecord* existing = taskGet(kTaskIdScoreDisplay)) return existing;
  return taskCreate(parent, scoreDisplayExec, scoreDisplayDraw, scoreDisplayInit, nullptr, sizeof(ScoreDisplayTask),
                    kTaskIdScoreDisplay, 0);
}

void scoreDisplayInit(TaskRecord* task) {
  ScoreDisplayTask* s = Score(task);
  s->state = 0;
  s->x = s->y = 0.0f;
  s->depth = 0.0f;
  sessionScoreClear();
}

void scoreDisplayExec(TaskRecord* task) {
  if (Score(task)->state == 0) Score(task)->state = 1;
}

void scoreDisplayDraw(TaskRecord* task) {
  // The flag hides the number only; points are still added meanwhile.
  if ((sceneRecordFlags() & kSceneFlagNoScore) != 0) return;
  const ScoreDisplayTask* s = Score(task);
  digitsDrawRight(s->x, s->y, s->depth, sessionScore, 1.0f, 0);
}

void scoreDisplaySetPosition(TaskRecord* task, float x, float y) {
  if (task == nullptr) return;
  Score(task)->x = x;
  Score(task)->y = y;
}

void scoreDisplaySetDepth(TaskRecord* task, float depth) {
  if (task != nullptr) Score(task)->depth = depth;
}
