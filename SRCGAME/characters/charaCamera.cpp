#include "SRCGAME/characters/charaCamera.h"

#include "SRCGAME/framework/task.h"

// Not yet built: the skater camera. The main camera task is used when some other code made it, and no
// camera has a heading of its own yet.
TaskRecord* cameraTaskCreate(CharaRecord*, s32) { return taskGet(kTaskIdMainCamera); }
s32 cameraHeading(const TaskRecord*) { return 0; }
