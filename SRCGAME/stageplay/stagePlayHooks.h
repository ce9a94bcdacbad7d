// What the stage play calls of the subsystems above it (the front end and the edition's menus): one entry
// per call, filled by its subsystem's install call at start-up. An empty entry reports its name once and
// does nothing.
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/services.h"

struct StagePlayHooks {
  // The front end's screen rectangle: (x0, y0) to (x1, y1) in one ARGB colour at the depth, with the
  // sprite attribute bits. Empty, no rectangle is drawn.
  ServiceEntry<"drawQuad2D", void(float x0, float y0, float x1, float y1, float depth, u32 colour, s32 attribute)>
      drawQuad2D;
};
StagePlayHooks& stagePlayHooks();
