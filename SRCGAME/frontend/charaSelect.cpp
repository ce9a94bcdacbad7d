#include "SRCGAME/frontend/charaSelect.h"

#include "SRCGAME/frontend/hideout.h"

// Not yet built: a stand-in task 537 that asks for the room at its first exec.
TaskRecord* charaSelectCreate(TaskRecord* parent, s32 /*mode*/) {
  return hideoutStandInCreate(parent, 537, "charaSelectCreate", 1);
}

// Not yet built: a stand-in task 537 that asks for the room at its first exec.
TaskRecord* charaChoiceCreate(TaskRecord* parent) { return hideoutStandInCreate(parent, 537, "charaChoiceCreate", 1); }
