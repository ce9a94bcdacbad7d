// The enemy utility library: angle and vector helpers the kinds and the manager share.
#pragma once

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"

// Turns pitch and yaw of the angle triple toward the vector by at most step each and clears the roll;
// nothing while both the vector's x and z are below 0.1 in size.
void enemyLibTurnToVector(s32* angles, const Vector3* vector, s32 step);
