// The event scripts: the manager task 2390 that plays a stage's scripted scenes (its opening event, the
// events placement commands start) in event-camera mode.
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"

constexpr TaskId kTaskIdEventScripts = 2390;

// Starts event script n under the run (-1 starts none); the manager task, null when none runs.
TaskRecord* eventScriptStart(s32 event);
// The event announcing a new character after the results (-1 starts none); null when none runs.
TaskRecord* eventScriptStartForResults(s32 event);
// 1 while an event script runs.
s32 eventScriptRunning();
