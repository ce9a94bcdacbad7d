// The debug menus: the game's own developer menus over the debug print.
#pragma once

// Closes every debug menu and forgets its selection.
void debugMenuReset();
