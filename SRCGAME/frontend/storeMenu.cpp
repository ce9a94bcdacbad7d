#include "SRCGAME/frontend/storeMenu.h"

#include "SRCGAME/frontend/hideout.h"

// Not yet built: a stand-in task 555 that asks for the room at its first exec.
TaskRecord* storeMenuCreate(TaskRecord* parent) { return hideoutStandInCreate(parent, 555, "storeMenuCreate", 1); }
