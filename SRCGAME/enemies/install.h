// Hands the enemies to the layers below them: the enemy manager's entries of the stages' hook table and
// the framework's enemy entries. The program's entry calls it once before the game main starts.
#pragma once

void InstallEnemies();
