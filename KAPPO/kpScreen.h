// The screen, view and camera records of the graphics library.
#pragma once

#include "HOST/base/types.h"
#include "KAPPO/kpViewRecord.h"

// Width of the output in pixels.
int kpScreenOutputWidth();

// Views.
void kpSetView(const ViewRecord* view);
void kpSetViewAngle(ViewRecord* view, s32 angle);
// Points the view at the target and brings side and up along.
void kpLookAtView(ViewRecord* view, float x, float y, float z);
// Adds to the roll and turns side and up about the direction.
void kpRollView(ViewRecord* view, s32 angle);
