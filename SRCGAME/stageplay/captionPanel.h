// The caption panel: a strip that slides in from one edge of the screen, stays a number of frames and
// slides out again, showing one half of a graffiti image between a background strip and a frame. The
// ending's demo play presents graffiti designs with it. One global record, not a task: the task system
// runs its exec step and its drawing every frame, and both do nothing while it is idle.
#pragma once

#include "HOST/base/types.h"

constexpr s32 kCaptionPanelIdle = -1;
constexpr s32 kCaptionBackgroundTexture = 702;
constexpr s32 kCaptionFirstImageTexture = 700;

struct CaptionPanel {
  s32 phase;       // 0 starting, 1 sliding in, 2 holding, 3 sliding out
  s32 side;        // -1 idle; 0 left, 1 right, 2 top, 3 bottom
  s32 holdFrames;  // frames left in phase 2
  s32 imageSlot;   // 0..2: graffiti texture 700 + slot
  s32 imageHalf;   // 0 the left half, 1 the right half of the image
  float offset;    // the slide: x for sides 0 and 1, y for sides 2 and 3
  float speed;     // offset change a frame
  float target;    // offset where the current slide stops
  s32 pattern;     // 0..3: which background strip of texture 702
};
extern CaptionPanel captionPanel;

// Starts the panel unless it is busy. A side, image slot or half outside its range is refused (reported)
// and the panel stays idle.
void captionPanelStart(s32 side, s32 holdFrames, s32 imageSlot, s32 imageHalf);
// The side, -1 when idle.
s32 captionPanelSide();
// One frame of the panel; called by the exec pass.
void captionPanelExec();
// Draws the panel; -1 when idle, else 0. Called by the display pass.
s32 captionPanelDraw();
// The offsets of a side (0..3) where the panel is hidden and where it is shown.
float captionPanelHiddenOffset(s32 side);
float captionPanelShownOffset(s32 side);
