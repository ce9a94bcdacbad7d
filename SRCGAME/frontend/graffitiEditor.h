// The graffiti editor, task 549: the painting screen of the graffiti tools, and the canvas sizes the tools
// share.
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"

constexpr TaskId kTaskIdGraffitiEditor = 549;

// One row per canvas size: 0 small, 1 large, 2 extra large.
struct GraffitiSize {
  s32 textureWidth, textureHeight;  // texels of every canvas slot
  s32 canvasWidth, canvasHeight;    // on the 640 x 480 screen at zoom 1
  float canvasLeft, canvasTop;
};
constexpr s32 kGraffitiSizes = 3;
extern const GraffitiSize graffitiSizeTable[kGraffitiSizes];

TaskRecord* graffitiEditorCreate(TaskRecord* parent);
// Back to painting after the lettering screen.
void graffitiEditorReset();
// The editor's active word (the host switches the editor on and off through it); null without task 549.
s32* graffitiEditorActive();
