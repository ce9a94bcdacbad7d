#include "SRCGAME/framework/debugMenu.h"

// Not yet built: the debug menus. There is none to reset.
void debugMenuReset() {}
