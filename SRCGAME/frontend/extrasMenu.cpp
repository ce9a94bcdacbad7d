#include "SRCGAME/frontend/extrasMenu.h"

#include "SRCGAME/frontend/hideout.h"

// Not yet built: a stand-in task 541 that asks for the room at its first exec.
TaskRecord* extrasMenuCreate(TaskRecord* parent) { return hideoutStandInCreate(parent, 541, "extrasMenuCreate", 1); }
