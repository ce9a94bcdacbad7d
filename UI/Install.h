// Hands the edition's menus to the layers below them: the overlay openers of the game's OpenGameOverlay,
// the game's status bar, and the achievement notice. The program's entry calls it once before the game
// main starts.
#pragma once

void InstallEditionMenus();
