// Small drawing services the game's screens and effects share: a flat screen rectangle, two ways of
// drawing a model tree whose transformed vertices are edited between the vertex pass and the polygon
// pass (a depth scale and a screen warp), and an integer-to-text conversion for counters.
#pragma once

#include "HOST/base/types.h"

struct ObjectNode;

// Pixels of the 640x480 screen, in this order.
struct ScreenRect {
  s32 top, bottom, left, right;
};

// One translucent flat quad at the depth (its vertices get -1 / depth), stretched over the whole output.
void drawScreenRect(const ScreenRect* rect, float depth, u32 colour);

// The node, its siblings and all their children (rotation Z, X, Y; the node flags are not consulted),
// every transformed vertex's depth multiplied by 1 / -s, in Easy or in Simple mode.
void drawObjectDepthScaleEasy(ObjectNode* node, float s);
void drawObjectDepthScaleSimple(ObjectNode* node, float s);
// The same tree in Easy mode (rotation X, Y, Z) with every transformed vertex moved by (dx, dy) on the
// screen and its depth z replaced by z / (1 - z * k).
void drawObjectWarpEasy(ObjectNode* node, float dx, float dy, float k);

// The value in decimal with a leading '-' when negative, then a zero; buffer holds 12 bytes at most.
void intToDecimalText(s32 value, char* buffer);
