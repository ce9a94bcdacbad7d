// What the stages call of the subsystems above them (enemies, stage play, front end): one entry per call,
// filled by its subsystem's install call at start-up. An empty entry reports its name once and answers
// 0 or nothing.
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/services.h"

struct StageHooks {
  // 1 while the event-script manager task runs, else 0.
  ServiceEntry<"eventScriptRunning", s32()> eventScriptRunning;
  // The session's time-up end words: C in scene type 2, D in every other.
  ServiceEntry<"sessionSetFlagC", void(s32 value)> sessionSetFlagC;
  ServiceEntry<"sessionSetFlagD", void(s32 value)> sessionSetFlagD;
};
StageHooks& stageHooks();
// Puts every entry back to its start-up state (tests start over with it).
void stageHooksReset();
