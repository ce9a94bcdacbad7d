// Hooks around the saving of the game's settings: the save code calls the first while it packs the save
// record and the other two around every change of the saved settings. This edition has nothing to do in
// them.
#pragma once

void savedDataPackHook();
void savedDataEditBegin();
void savedDataEditEnd();
