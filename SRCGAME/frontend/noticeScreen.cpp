#include "SRCGAME/frontend/noticeScreen.h"

#include "SRCGAME/frontend/hideout.h"

// Not yet built: a stand-in task 2561 that asks for the room at its first exec.
TaskRecord* noticeScreenCreate(TaskRecord* parent) {
  return hideoutStandInCreate(parent, 2561, "noticeScreenCreate", 1);
}
