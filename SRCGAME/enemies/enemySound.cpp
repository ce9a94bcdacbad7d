#include "SRCGAME/enemies/enemySound.h"

// Not yet built: the enemies' sounds. No loop-sound task is made.
void enemySoundTaskCreate() {}
