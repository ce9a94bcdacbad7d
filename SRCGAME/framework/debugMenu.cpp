#include "SRCGAME/framework/debugMenu.h"

// Not yet built: the debug menus. There is none to reset.
void debugMenuReset() {}

// Not yet built: the debug stage select. None is created.
TaskRecord* debugStageSelectStart(TaskRecord*) { return nullptr; }
