// Hands the stages to the layers below them: the task system's world services (warp gates, area types),
// the stage's entries of the framework's service table and of the characters' hook table. The program's
// entry calls it once before the game main starts.
#pragma once

void InstallStages();
