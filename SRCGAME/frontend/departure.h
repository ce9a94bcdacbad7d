// The hideout's departure confirmation, screen 5 (task 554): the character waiting to be challenged in a
// small stage set with its waiting motion, its voice and the challenge's text, and a yes/no question that
// sends the player to the character select in select mode 2. When character 3 or 6 is announced the
// destination is fixed: both are shown and one confirmation starts the stage.
#pragma once

#include "HOST/base/types.h"
#include "KAPPO/kpView.h"
#include "SRCGAME/framework/task.h"

constexpr TaskId kTaskIdDeparture = 554;
constexpr s32 kDepartureIndices = 13;

struct DepartureRecord {
  TaskRecord task;
  s32 state;       // 0 to 6
  s32 index;       // the challenge index 0 to 12
  s32 shownIndex;  // the index whose text is shown
  s32 cancelled;   // 1 after back or no
  s32 answer;      // 0 yes, 1 no
  float setFrame;  // frame of the set's camera motion
  s32 fixed;       // 1 when character 3 or 6 is announced
};
static_assert(sizeof(DepartureRecord) == sizeof(TaskRecord) + 28);

// The fade task this screen started last, or null.
extern TaskRecord* departureFadeTask;
// The challenge texts of indices 3 to 12 (null where the string table has none).
extern const char* departureTexts[10];
extern ViewRecord departureView;

// The first of characters 3, 6, 14, 4, 5, 8, 7, 9 whose state is 2: its number, 12 for character 14; 0 for
// none.
s32 departureChallengeIndex();
// The per-index table: voice of group 3, hideout string (-1 none), chapter and mission. Index 0 has no
// mission of its own: it takes mission 0.
s32 departureVoice(s32 index);
s32 departureText(s32 index);
s32 departureChapter(s32 index);
s32 departureMission(s32 index);

TaskRecord* departureCreate(TaskRecord* parent);
void departureInit(TaskRecord* task);
void departureExec(TaskRecord* task);
void departureDisplay(TaskRecord* task);
