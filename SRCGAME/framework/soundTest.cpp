#include "SRCGAME/framework/soundTest.h"

// Not yet built: the debug sound test. No task is created.
void soundTestCreate() {}
