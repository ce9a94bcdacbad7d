#include "SRCGAME/frontend/musicScreen.h"

#include "SRCGAME/frontend/hideout.h"

// Not yet built: a stand-in task 2564 that asks for the room at its first exec.
TaskRecord* musicScreenCreate(TaskRecord* parent) { return hideoutStandInCreate(parent, 2564, "musicScreenCreate", 1); }
