// The results of a cleared run, task 88: the run's bonuses counted into the score, the rank against the
// scene's rank table, the best results kept in the save record and sent to the store's leaderboards, and,
// when the task ends, the stage's progress applied to the save record (cleared flags, characters, owned
// designs, completion percentages, achievements). The continue menu it opens is the game-over task 89.
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/frontEndServices.h"
#include "SRCGAME/framework/task.h"

struct ResultTask {
  TaskRecord task;
  s32 state;
  s32 place;           // position taken in a best-five list (0 = new best), 5 when none
  s32 displayCounter;  // frames counted by the display; 200 once the count-up ends
  TaskRecord* letterbox;
  s32 healthBonus, timeBonus, cansBonus;  // points not yet moved into the shown total
  s32 frames;
  s32 phaseFrames;
  s32 idle;  // 1 when the last count-up frame moved nothing
  s32 newRecord;
  s32 rank;  // 0..5
  s32 resultKind;
  s32 spotChanges;
  s32 progress;
  s32 shownTotal;
  s32 finalTotal;
  s32 waitLevel;  // the opening wait's byte: + 8 a frame up to 120
};
static_assert(offsetof(ResultTask, state) == sizeof(TaskRecord));

// The continue-choice word shared with task 89: 0 game over, 1 menu open, 2 go on, 3 stop.
extern s32 continueChoiceWord;
// The run's mark byte: cleared by the placement set-up, read and cleared by the results.
extern u8 runFeatFlagByte;
u8* runFeatFlag();

// The columns of a result kind.
enum ResultColumn : s32 {
  kColumnLogo,
  kColumnScore,
  kColumnHealth,
  kColumnCans,
  kColumnTime,
  kColumnRanks,
  kColumnSpots,
  kColumnCharacter,
  kColumnTimeText,
  kResultColumns
};
constexpr s32 kResultKindTimeRun = 4;
// The kind of a scene type (0..9; any other type is kind 5, which shows nothing).
s32 resultKindOfType(s32 type);
bool resultColumn(s32 kind, ResultColumn column);

// The new character of a clear by progress and scene category, -1 when none.
s32 resultUnlockIndexOf(s32 progress, s32 category);
s32 resultUnlockIndex();
// The event script announcing character index (-1 none or outside 0..14).
s32 resultEventScript(s32 index);
// The phase frame of character n's clear voice; -1 outside 0..14 (no voice).
s32 resultVoiceFrame(s32 character);
// The character's name in the language word's table; "???" for 10..14; null outside 0..14.
const char* resultCharacterName(s32 language, s32 character);

// Bonuses: health trunc(health / maximum x 100) x 30, + 3000 at full health (0 for a maximum of 0 or
// less); time: the display's value in whole seconds (frames); cans x 100.
s32 resultHealthBonus(s32 health, s32 maximum);
s32 resultTimeBonus(s32 value);
// Rank by score (rank table -1 ended) and by time taken in frames; 0..5.
s32 resultRankByScore(const s32* table, s32 total);
s32 resultRankByTime(const s32* table, s32 taken);
// Hundredths of a second of taken frames.
s32 resultTimeHundredths(s32 frames);

// The district (leaderboard group) and the stage index of a stage data set at a progress; false for a set
// with no district.
bool resultDistrict(s32 set, s32 progress, s32* district, s32* stage);
// Keeps the result and uploads it; the place taken (5 when none). Characters above 15 keep nothing.
s32 resultRecordScore(SaveRecord* save, s32 sceneType, s32 set, s32 progress, s32 total, s32 rank, s32 character);
s32 resultRecordTime(SaveRecord* save, s32 set, s32 progress, s32 takenFrames, s32 rank, s32 character);
// The progress of a clear applied to the save record (steps 1 to 10, without the edit brackets).
void resultApplyProgressTo(SaveRecord* save, s32 progress, s32 category, s32 set, u32 missionWord);

void resultInit(TaskRecord* task);
void resultExec(TaskRecord* task);
void resultDisplay(TaskRecord* task);
void resultApplyProgress(TaskRecord* task);
