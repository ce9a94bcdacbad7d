// Hands the characters to the game framework below them: the framework's entries into the character task.
// The program's entry calls it once before the game main starts.
#pragma once

void InstallCharacters();
