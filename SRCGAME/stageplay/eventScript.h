// The event scripts: the manager task 2390 that plays a stage's scripted scenes (its opening event, the
// events placement commands start) in event-camera mode.
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"

constexpr TaskId kTaskIdEventScripts = 2390;

// Starts event script n under the run (-1 starts none); the manager task, null when none runs.
TaskRecord* eventScriptStart(s32 event);
