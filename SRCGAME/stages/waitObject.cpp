#include "SRCGAME/stages/waitObject.h"

// Not yet built: the wait object. None is made.
TaskRecord* waitObjectCreate(TaskRecord*, void* const*, s32) { return nullptr; }
