#include "SRCGAME/enemies/enemyShot.h"

// Not yet built: shots and blasts. The blast list holds no points.
void enemyBlastListSwitch() {}
