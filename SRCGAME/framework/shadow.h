// Shadow drawing: shadows of characters and objects as modifier volumes. Draw mode 5 extrudes a shadow
// model (a closed mesh of volume strips) along the shadow light into a closed volume; draw mode 6 draws
// a prepared volume model with its apex vertex pulled along the light. Both build the volume in one
// fixed work area of the console-memory image, which the modifier-volume drawer reads during the call.
#pragma once

#include "HOST/base/types.h"
#include "KAPPO/kpCnkTypes.h"
#include "KAPPO/kpMotion.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/framework/zbMotion.h"

// The polygon chunk a shadow model's polygon list begins with: u16 head word 58, u16 size in 16-bit
// words after the size word, u16 strip count, then each strip as a s16 length (negative when the first
// triangle has the reversed winding) and that many u16 vertex indexes.
constexpr u16 kCnkVolumeStrip = 58;
// A shadow model has at most this many points (the rows and columns of the edge matrix).
constexpr s32 kShadowMaxPoints = 32;

// The work area (image addresses).
constexpr u32 kShadowWorkVertices = 0x20FC0000u;
constexpr u32 kShadowWorkTriangles = 0x20FC8000u;
constexpr u32 kShadowWorkScratch = 0x20FD0000u;
constexpr u32 kShadowWorkEnd = 0x20FE0000u;

// The shadow parameters, zero at start (the shadow scale lives in zbMotionTable).
struct ShadowState {
  Vector3 light;  // extrusion direction, in the space of the transformed points
  float length;   // extrusion length
  s32 angle;      // turn about Y before a mode 6 volume is drawn (16-bit units)
};
extern ShadowState shadowState;

// Stores the light direction and the extrusion length.
void zbSetShadowLight(const Vector3* light, float length);
void zbSetShadowAngle(s32 angle);
// The scale of the pulled vertex of draw mode 6 per axis (entries 48 to 50 of zbMotionTable).
void zbSetShadowScale(float x, float y, float z);

// Draw mode 5: the shadow model's volume, extruded along the shadow light, at the current matrix. Draws
// nothing for a model whose polygon list does not begin with a volume strip chunk, one of more than 32
// points, one whose strips name a point it lacks or run past their chunk, one with a side edge wholly
// at depths below 1, or one whose volume would not fit the work area. Answers what the modifier-volume
// drawer answers, 0 when nothing was drawn.
s32 zbDrawShadowVolume(ChunkModel* model);
// Draw mode 6: the volume model turned by the shadow angle, with its first vertex of stored x +0.0 pulled
// to the model's origin plus the shadow light scaled per axis. Draws nothing for a model whose vertex
// chunk would not fit the work area.
s32 zbDrawShadowApexModel(ChunkModel* model);

// Tree walkers. zbDrawObjectShadowVolume honours node flags 1, 2 and 4 and draws each model with
// zbDrawShadowApexModel; zbCnkShadowDrawObject applies every node's translation, rotation and scale
// whatever its flags and draws each model with zbDrawShadowVolume.
void zbDrawObjectShadowVolume(ObjectNode* root);
void zbCnkShadowDrawObject(ObjectNode* root);
// The tree posed by the keyed motion as zbCnkDrawMotion poses it, each model drawn with
// zbDrawShadowVolume. Channel flags above 7 print a message at (10, 10) and draw nothing.
void zbCnkShadowDrawMotion(ObjectNode* root, const MotionRecord* motion, float frame);

// Walkers of zbCnkShadowDrawMotion by key-list index (entries 104 to 106 of zbMotionTable): positions;
// positions and angles; positions, angles and scale.
void zbCnkShadowWalkPositions(ObjectNode* node, ZbCnkMotionFrame* frame);
void zbCnkShadowWalkAngles(ObjectNode* node, ZbCnkMotionFrame* frame);
void zbCnkShadowWalkScales(ObjectNode* node, ZbCnkMotionFrame* frame);
