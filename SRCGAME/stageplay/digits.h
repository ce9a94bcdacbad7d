// The HUD's numbers: digit sprites of the stage-play block in three font rows (the score, the points of
// sprayed layers, the time), the stage score word the player's actions add to, and the score display
// beside the health gauge (task 85).
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/sprite.h"
#include "SRCGAME/framework/task.h"

struct TextureList;

constexpr TaskId kTaskIdScoreDisplay = 85;
constexpr s32 kDigitRows = 3;
// Places of a split number: enough for the ten digits of 2147483648.
constexpr s32 kDigitPlaces = 10;
// A place beyond the number's digits.
constexpr u8 kDigitBlank = 255;

// The HUD's common texture list (block word kHudTextureList), null while the block holds none.
TextureList* hudTextureList();

// A sprite set of the stage-play block, copied with its entries resolved into the image: false (out
// untouched) when the word names none, or its entries do not lie whole in the image.
bool hudSpriteSet(u32 offset, SpriteSet* out);
// Glyph 0 to 9 of a row (10: the separator of row 2) and symbols 0 and 1; false when absent.
bool digitGlyph(s32 row, s32 glyph, SpriteSet* out);
bool digitSymbol(s32 symbol, SpriteSet* out);
// Places the set, scales it and draws it with the HUD's texture list.
void hudSpriteDraw(SpriteSet* set, float x, float y, float depth, float scale);

// Splits |value| into its decimal digits, least significant first; places past them are kDigitBlank.
// Answers the digit count (1 for 0).
s32 digitsSplit(s32 value, u8 digits[kDigitPlaces]);

// The drawers, all at (x, y, depth) with the scale and font row (0 to 2).
void digitsDrawLeft(float x, float y, float depth, s32 value, float scale, s32 row);
void digitsDrawRight(float x, float y, float depth, s32 value, float scale, s32 row);
void digitsDrawCentred(float x, float y, float depth, s32 value, float scale, s32 row);
// Symbol 0 or 1 at x, then the digits.
void digitsDrawWithSymbol(float x, float y, float depth, s32 value, float scale, s32 row, s32 symbol);
// The number's width (digits x the whole glyph width at the scale) and the glyph's height; either out may
// be null. Both 0 when the row has no glyph 0.
void digitsMeasure(s32 value, s32 row, float scale, s32* width, s32* height);
// A time in frames (30 a second) as seconds with two decimals, ending at x.
void digitsDrawTime(float x, float y, float depth, s32 frames, float scale, s32 row);

// The stage score.
extern s32 sessionScore;
void sessionScoreAdd(s32 points);
s32 sessionScoreGet();
void sessionScoreClear();

struct ScoreDisplayTask {
  TaskRecord task;
  s32 state;
  float x, y;
  float depth;
};

// Task 85 under the parent (the existing one when there is one); its creation clears the score.
TaskRecord* scoreDisplayCreate(TaskRecord* parent);
void scoreDisplayInit(TaskRecord* task);
void scoreDisplayExec(TaskRecord* task);
void scoreDisplayDraw(TaskRecord* task);
void scoreDisplaySetPosition(TaskRecord* task, float x, float y);
void scoreDisplaySetDepth(TaskRecord* task, float depth);
