// The enemies' sounds: the grouped loop-sound task and the kinds' sound requests.
#pragma once

// Creates the grouped loop-sound task 668 unless it exists.
void enemySoundTaskCreate();
