// Trigger volumes and knock-away props made from scaled records.
#include "SRCGAME/stages/stageObject.h"

// Not yet built: trigger volumes of the scaled records. None is made.
TaskRecord* objTriggerVolumeScaledCreate(TaskRecord*, ScaledPlacement*) { return nullptr; }
// Not yet built: the volume's sphere test. Nothing lies inside.
s32 objTriggerVolumeContains(TaskRecord*, const Point3*) { return 0; }
// Not yet built: knock-away props of the scaled records. None is made.
TaskRecord* objKnockAwayScaledCreate(TaskRecord*, ScaledPlacement*, s32, s32) { return nullptr; }
