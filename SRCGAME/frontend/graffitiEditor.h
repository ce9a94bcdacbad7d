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

// The four slots of the canvas texture list and what each holds.
constexpr s32 kGraffitiSlotLayer0 = 0;     // paint layer 0, the back layer
constexpr s32 kGraffitiSlotLayer1 = 1;     // paint layer 1, the front layer
constexpr s32 kGraffitiSlotWork = 2;       // the stroke being painted, or the working copy of a layer being erased
constexpr s32 kGraffitiSlotLettering = 3;  // the lettering layer, rendered by the name entry
constexpr s32 kGraffitiSlots = 4;

// 2D depth of each slot (-1 front, -65535 back); 0.0 marks the work slot, which is not a picture layer of its
// own.
extern const float graffitiSlotDepth[kGraffitiSlots];

TaskRecord* graffitiEditorCreate(TaskRecord* parent);
// Back to painting after the lettering screen.
void graffitiEditorReset();
// The editor's active word (the host switches the editor on and off through it); null without task 549.
s32* graffitiEditorActive();
