// The records screen of the hideout's extras menu: the player's record tables, one page per table. Its
// closing word tells the edition's menus over it that the player has left the records.
#pragma once

#include "HOST/base/types.h"

// 0 while the records screen runs (cleared when it starts), 1 once the player has left it. The score
// overlay only reads it; the extras menu clears it when it closes.
extern s32 recordsClosed;
