// Trigger volumes and knock-away props.
#include "SRCGAME/stages/objKnockAway.h"

// Not yet built: the trigger volumes and knock-away props (the shared kinds' issue builds them). None is
// made, nothing lies inside a volume, and the directly made prop's callbacks do nothing.
TaskRecord* triggerVolumeCreateScaled(TaskRecord*, ScaledPlacement*) { return nullptr; }
s32 triggerVolumeSphereTest(const ScaledPlacement*, const ScaledPlacement*) { return 0; }
TaskRecord* objKnockAway3Create(TaskRecord*, ScaledPlacement*, s32) { return nullptr; }
void objKnockAway3Init(TaskRecord*, s32) {}
void objKnockAwayExec(TaskRecord*) {}
void objKnockAwayDisplay(TaskRecord*) {}
void objKnockAwayDestroy(TaskRecord*) {}
