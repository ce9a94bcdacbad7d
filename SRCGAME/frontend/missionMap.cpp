#include "SRCGAME/frontend/missionMap.h"

#include "SRCGAME/frontend/hideout.h"

// Not yet built: a stand-in task 540 that asks to leave the hideout at its first exec.
TaskRecord* missionMapCreate(TaskRecord* parent) { return hideoutStandInCreate(parent, 540, "missionMapCreate", 12); }

// Not yet built: a stand-in task 540 that asks to leave the hideout at its first exec.
TaskRecord* missionMapBCreate(TaskRecord* parent) { return hideoutStandInCreate(parent, 540, "missionMapBCreate", 12); }
