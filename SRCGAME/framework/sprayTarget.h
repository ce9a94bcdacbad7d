// Spray targets: the run-time instances of graffiti spots. A target owns a paintable copy of the spot's
// model tree (its own vertex colours over the shared polygon data), the spot's outer volume in which a
// character can spray it, and the stroke points and sub-volumes the spraying uses, posed at the owner's
// matrix. The per-frame check tells characters which target they stand in and each target whether
// someone is in it; a probe finds, for the target being sprayed, the sub-volume holding the registered
// point nearest to the sprayer. The spraying code advances the paint state and asks for the colours.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpCnkTypes.h"
#include "KAPPO/kpTypes.h"
#include "OTHERS/asmfuncs.h"

// A stroke point of the spot (template and target alike); the words belong to the spraying code.
struct SprayItem {
  Point3 point;
  u32 words[5];
};
static_assert(sizeof(SprayItem) == 32);

// A sub-volume of the spot (template and target alike); the probe writes the hit point.
struct SprayVolume {
  PlaneVolume volume;
  Point3 centre;
  Point3 hit;
  u32 words[2];
};
static_assert(sizeof(SprayVolume) == 176 && offsetof(SprayVolume, centre) == 144 && offsetof(SprayVolume, hit) == 156 &&
              offsetof(SprayVolume, words) == 168);

// A node of the step-code tree, shaped like the spot's node tree. Each code is layer << 16 | offset: the
// layer (from 0) in which the vertex gets paint, and the progress in that layer at which it starts to
// appear. codes is null for a node without a model.
struct SprayStepNode {
  const u32* codes;
  const SprayStepNode* child;
  const SprayStepNode* sibling;
};
static_assert(sizeof(SprayStepNode) == 12);

// The loaded description of a spot.
struct SprayTemplate {
  s32 unused0;
  float translation[3];  // the spot's own transform
  s32 angle[3];          // X, Y, Z order
  float scale[3];
  Point3 reference;
  Vector3 direction;
  u8 unused64[24];
  PlaneVolume outer;
  u32 unused232;
  const SprayItem* items;
  s32 itemCount;
  const SprayVolume* volumes;
  s32 volumeCount;
  const ObjectNode* nodes;
  const SprayStepNode* steps;
};
static_assert(sizeof(SprayTemplate) == 260);
static_assert(offsetof(SprayTemplate, translation) == 4 && offsetof(SprayTemplate, angle) == 16 &&
              offsetof(SprayTemplate, scale) == 28 && offsetof(SprayTemplate, reference) == 40 &&
              offsetof(SprayTemplate, direction) == 52 && offsetof(SprayTemplate, outer) == 88);
static_assert(offsetof(SprayTemplate, unused232) == 232 && offsetof(SprayTemplate, items) == 236 &&
              offsetof(SprayTemplate, itemCount) == 240 && offsetof(SprayTemplate, volumes) == 244 &&
              offsetof(SprayTemplate, volumeCount) == 248 && offsetof(SprayTemplate, nodes) == 252 &&
              offsetof(SprayTemplate, steps) == 256);

// One allocation: this record, its items, its volumes, then the copied node tree.
struct SprayTarget {
  Point3 reference;
  Vector3 direction;
  PlaneVolume outer;
  SprayItem* items;
  s32 itemCount;
  SprayVolume* volumes;
  s32 volumeCount;
  const SprayTemplate* source;
  ObjectNode* nodes;    // the target's own copy of the spot's tree
  Matrix44 matrix;      // the owner's matrix combined with the spot's own transform
  Matrix44 baseMatrix;  // the owner's matrix alone
  s32 layersDone;
  s32 progress;       // in the current layer
  s32 layerComplete;  // nonzero: open-only queries pass the target by
  s32 sprayWords[2];  // the spraying code's
  s32 outline;        // layer 25 stays opaque
};

constexpr s32 kSprayQueryMax = 10;
constexpr s32 kSprayTargetMax = 50;
constexpr s32 kSprayProbePointMax = 50;
constexpr s32 kSprayFadeLength = 32;  // progress units over which a vertex fades in
constexpr s32 kSprayOutlineLayer = 25;

// Null when memory runs out or without a template. The target is posed at the current matrix and
// coloured from its (zero) paint state.
SprayTarget* sprayTargetCreatePlain(const SprayTemplate* source);
SprayTarget* sprayTargetCreateOutlined(const SprayTemplate* source);
SprayTarget* sprayTargetCreate(const SprayTemplate* source, s32 outline);
void sprayTargetFree(SprayTarget* target);
// The world data again at the current matrix.
void sprayTargetUpdate(SprayTarget* target);
// The vertex colours of the copied tree from the paint state.
void sprayTargetUpdateColors(SprayTarget* target);

// Registers the target for this pass and sets the flag to 0; the check sets it to 1 when a query point
// lies in the target.
void sprayTargetEntry(SprayTarget* target, s32* flag);
// Sets the slot to null and keeps a copy of the point; answers the number of query points (0 and
// nothing for a null point).
s32 sprayTargetAddQuery(const Point3* point, SprayTarget** slot);
// As sprayTargetAddQuery, matching only targets whose layer-complete word is 0.
s32 sprayTargetAddQueryOpen(const Point3* point, SprayTarget** slot);
// A point for the probe; answers the number of probe points (0 for a null point).
s32 sprayProbeAddPoint(const Point3* point);
// Sets the slot to -1; with a target, switches the probe on for this pass. The slot receives the index of
// the target's volume holding the probe point nearest to the given point.
void sprayProbeSet(const Point3* point, SprayTarget* target, s32* slot);
void sprayCopyPoint(const Point3* source, Point3* destination);

// Empties the registry and switches the probe off.
void sprayTargetReset();
// Answers the query points registered this pass, then the probe.
void sprayTargetCheckAll();
