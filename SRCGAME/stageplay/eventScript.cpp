#include "SRCGAME/stageplay/eventScript.h"

// Not yet built: the event-script manager. No script starts and event-camera mode is never asked for.
TaskRecord* eventScriptStart(s32) { return nullptr; }
TaskRecord* eventScriptStartForResults(s32) { return nullptr; }
s32 eventScriptRunning() { return 0; }
