#include "SRCGAME/frontend/departure.h"

#include "SRCGAME/frontend/hideout.h"

// Not yet built: a stand-in task 554 that asks for the room at its first exec.
TaskRecord* departureCreate(TaskRecord* parent) { return hideoutStandInCreate(parent, 554, "departureCreate", 1); }
