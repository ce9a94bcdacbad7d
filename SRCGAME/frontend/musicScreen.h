// The hideout's music player, screen 11 (task 2564): a record player spins its record while the player
// steps through the jukebox's tracks with left and right; each step plays the chosen track at once, and
// its title and artist are shown while the record rests. Back returns to the room with the hideout music.
#pragma once

#include <cstddef>
#include <vector>

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/frontend/menuData.h"

constexpr TaskId kTaskIdMusicScreen = 2564;

struct MusicScreenRecord {
  TaskRecord task;
  s32 state;  // 0 fade in, 1 waiting for it, 2 resting, 3 spinning back, 4 spinning on, 5 fading out, 6 done
  TaskRecord* fadeTask;
  s32 track;          // 0 to 26
  float recordFrame;  // along the record's spin motion
};
static_assert(sizeof(MusicScreenRecord) == 124 && offsetof(MusicScreenRecord, recordFrame) == 120);

// Task 2564 under the parent.
TaskRecord* musicScreenCreate(TaskRecord* parent);
MusicScreenRecord* musicScreen();
// The title and artist while the record rests, else nothing.
std::vector<MenuText> musicScreenTexts(const MusicScreenRecord* m);
