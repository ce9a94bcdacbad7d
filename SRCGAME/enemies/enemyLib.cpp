#include "SRCGAME/enemies/enemyLib.h"

// Not yet built: the utility library. The angles are not turned.
void enemyLibTurnToVector(s32*, const Vector3*, s32) {}
