#include "SRCGAME/stages/stageObject.h"

// Not yet built: the stage object kinds. There are no per-module data words to clear and no motion actor
// to start.
void areaEffectSetClear() {}
void objMotionActorStart(TaskRecord*) {}
