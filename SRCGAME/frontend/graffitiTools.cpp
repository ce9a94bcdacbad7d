#include "SRCGAME/frontend/graffitiTools.h"

#include "SRCGAME/frontend/hideout.h"

// Not yet built: a stand-in task 547 that asks to leave the hideout at its first exec.
TaskRecord* graffitiToolsCreate(TaskRecord* parent) {
  return hideoutStandInCreate(parent, 547, "graffitiToolsCreate", 12);
}
