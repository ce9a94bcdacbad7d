#include "SRCGAME/frontend/records.h"

// Not yet built: the records screen's task. Only its closing word is here, which the menus over the
// screen read.
s32 recordsClosed = 0;
