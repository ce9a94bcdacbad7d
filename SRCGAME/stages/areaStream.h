// The area data streaming: the six area data slots and the area loader task that fills them.
#pragma once

#include "SRCGAME/framework/task.h"

// The id of the current area loader task (2205 or 2206 in turn); taskGet of it answers the running loader.
s32 areaLoaderTaskId();
