// The graffiti spraying of a skater: the spray press of the ground modes (tags and one-press pieces at
// once), the fill tasks that finish them, the spraying mode that paints a piece layer by layer from stick
// strokes, and the character data's shared tables in the common data block.
#pragma once

#include "HOST/base/types.h"

struct CharaRecord;
struct SprayTarget;
struct TaskRecord;

// The tables of the character data that charaStageModel reads, and the item of a row.
enum CharaStageTable : s32 { kStagePickups = 0, kStageMarkers = 1, kStageTokens = 2 };
enum CharaStageItem : s32 { kStageItemModel = 0, kStageItemMotion = 1, kStageItemCollision = 2 };

// The model, motion or collision definition of a row of one of the tables; null when there is none.
void* charaStageModel(s32 table, s32 row, s32 item);
// Model n (0..40) of the common effect model table; null outside it or when absent.
void* charaCommonModel(s32 n);
// Entry n of the common data block (commonDataEntry).
void* charaCommonEntry(s32 n);
// Pointer i of the array of count pointers that common entry holds; null when absent or outside the image.
void* charaCommonTableItem(s32 entry, s32 count, s32 i);

// The stroke table: rows 1..10 (row 0 unused). Kinds: 0 flick, 1 rising turn, 2 falling turn.
enum SprayStrokeKind : s32 { kStrokeFlick = 0, kStrokeRising = 1, kStrokeFalling = 2 };
struct SprayStrokeRow {
  s32 sectorLow;
  s32 sectorHigh;
  s32 middle;
  s32 end;
  s32 points;
  s32 kind;
};
constexpr s32 kSprayStrokeRowCount = 11;
extern const SprayStrokeRow sprayStrokeTable[kSprayStrokeRowCount];

// The gesture table: 3 sets x 7 levels, each row up to 3 strokes.
constexpr s32 kSprayGestureLevels = 7;
struct SprayGestureRow {
  s32 count;
  s32 strokes[3];
};
extern const SprayGestureRow sprayGestureTable[3 * kSprayGestureLevels];
// The gesture row of the character's set and level (both held to the table).
const SprayGestureRow& sprayGestureRow(const CharaRecord* chara);

// The paint progress of one layer of a spot.
constexpr s32 kSprayLayerProgress = 288;
// Spray target words of the spraying code: the in-use word, and the layer-finished word that the stage
// code may read.
constexpr s32 kSprayWordInUse = 0;
constexpr s32 kSprayWordLayerFinished = 1;

// The spot's size level (the template's first word): 0 a tag, 1..3 pieces.
s32 spraySpotLevel(const SprayTarget* spot);
// The spot's paint state as the spraying reads it.
bool spraySpotStarted(const SprayTarget* spot);
bool spraySpotComplete(const SprayTarget* spot);
bool spraySpotInUse(const SprayTarget* spot);

// The spray button's step in the base and air modes; 1 when a piece of several layers must start the
// spraying mode.
s32 charaSprayPress(CharaRecord* chara);
// The fill tasks (ids 473..523 under task 26) that finish a tag and a one-press piece; null when no id
// is free.
TaskRecord* sprayTagFinishCreate(SprayTarget* spot);
TaskRecord* sprayPieceAutoCreate(SprayTarget* spot);
TaskRecord* sprayPieceAutoCreateFlagged(SprayTarget* spot);

// Enters the spraying mode on the spray target in reach.
void sprayStart(CharaRecord* chara);
// The spraying mode's function (mode 5).
void charaModeSpray(CharaRecord* chara);
// The stroke check: 0 not begun, 1 going on, 2 layer done, 3 failed.
s32 sprayCheckStick(CharaRecord* chara);
void sprayPickMotion(CharaRecord* chara);
void sprayIdleMotion(CharaRecord* chara);
void sprayAdvanceProgress(CharaRecord* chara);
void sprayNextLayer(CharaRecord* chara);
void sprayFailLayer(CharaRecord* chara);
void sprayStrokeVoice(CharaRecord* chara);
// End the mode: sprayLeave changes the mode (take-off or the base mode), sprayAbort does not.
void sprayLeave(CharaRecord* chara, s32 takeOff);
void sprayAbort(CharaRecord* chara);
// The action of a motion bit for a shot: family A 102 + bit, family B (shots 11..13) 113 + bit.
s32 sprayMotionAction(s32 shot, s32 bit);
