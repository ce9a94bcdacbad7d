// Tables of the hideout screens that the game's files do not carry: each character's presentation view and
// which model and motion slot of the hideout data block each map marker shows. The program and the kit's
// writer of the hideout block share this header, so kit-made blocks fill the slots the program reads.
#pragma once

#include "HOST/base/types.h"

constexpr s32 kMapMarkersFirst = 24;
constexpr s32 kMapMarkersSecond = 9;

// The view the presentation of a character starts from before its camera motion poses it.
struct CharaPresentView {
  float position[3];
  float direction[3];
  s32 angle;  // 16-bit units
  float near, far;
};
extern const CharaPresentView charaPresentViews[15];

// The model and motion slot of a marker (offsets of the hideout data block, 0x140 to 0x198; a motion
// slot of 0 is none: the marker is drawn unposed).
struct MapMarkerResource {
  u32 modelSlot;
  u32 motionSlot;
};
extern const MapMarkerResource mapMarkerResourcesFirst[kMapMarkersFirst];
extern const MapMarkerResource mapMarkerResourcesSecond[kMapMarkersSecond];
