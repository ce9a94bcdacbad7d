// The records screen of the hideout's extras menu, task 544: one page per record table of the save record,
// chosen with up and down, with the district's title and completion percentage, the table's entries
// (grade, character, value) and, in the long list, a 3D list of the tables at the side. It runs beneath
// the edition's score view; its closing word tells the menus over it that the player has left.
#pragma once

#include <cstddef>
#include <vector>

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/frontend/menuData.h"

struct ImageTexture;

constexpr TaskId kTaskIdRecords = 544;

struct RecordsRecord {
  TaskRecord task;
  s32 state;               // 0 new, 5 opening animation, 1 browsing, 2 scrolling up, 3 scrolling down, 4 closing
  s32 cursor;              // the record table shown: 0 to 11, or 0 to 19 in the long list
  float setX, setY, setZ;  // (0, 0, -44)
  float setScale;          // 1.0
  float frame;             // grows by 1.0 every frame; drives every model motion
  float scroll;            // the side list's vertical offset
  float scrollTarget;      // the current page's offset
  float scrollStep;        // 1.0, or 2.0 after wrapping
  ImageTexture* background;
};
static_assert(sizeof(RecordsRecord) == 152 && offsetof(RecordsRecord, background) == 148);

// 0 while the records screen runs (cleared when it starts), 1 once the player has left it. The score
// overlay only reads it; the extras menu clears it when it closes.
extern s32 recordsClosed;
// The stick of the previous frame, for the flick test of up and down.
extern s32 recordsPreviousStickAngle;
extern float recordsPreviousStickMagnitude;

// Task 544 under the parent (the argument is not used).
TaskRecord* recordsCreate(TaskRecord* parent, s32 argument);
RecordsRecord* records();
// The long list (20 tables on 5 pages) once the story is far enough on, else the short one (12 on 3).
bool recordsLongList();
// The texts of the page the cursor shows, each preceded by its shadow copy, as the display draws them.
std::vector<MenuText> recordsTexts(const RecordsRecord* r);
