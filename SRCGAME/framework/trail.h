// Trails: ribbons drawn behind moving things (limbs, weapons, projectiles). An owner creates an emitter,
// feeds it two edge points every frame and releases it when done. Once a frame, after the display walk,
// every fed emitter pushes its pair, projected to the screen, onto the front of its strip; an emitter
// not fed, or whose points leave the screen or the depth range, lets its strip go, and the loose strip
// fades and shortens by one point a frame until it is gone. Strips are 2D triangle strips in output
// pixels, coloured (and optionally textured) from head to tail.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpTex.h"
#include "KAPPO/kpTypes.h"

// A colour is four components in the order of the packed colour's bytes from the top down.
struct TrailParams {
  TextureList* textureList;  // null: untextured
  s32 textureNumber;         // entry of the list
  float headColour[8];       // edge A, then edge B, of the first point
  float tailColour[8];       // the same for the last point
  float headUv[4];           // u, v of edge A, then of edge B
  float tailUv[4];
  s32 blend;  // nonzero: the strip sets its own blend codes
  s32 sourceBlend;
  s32 destinationBlend;
};
static_assert(sizeof(TrailParams) == 116 && offsetof(TrailParams, headColour) == 8 &&
              offsetof(TrailParams, tailColour) == 40 && offsetof(TrailParams, headUv) == 72 &&
              offsetof(TrailParams, tailUv) == 88 && offsetof(TrailParams, blend) == 104);

struct TrailStrip;

struct TrailEmitter {
  s32 fed;   // set by trailSetPoints, cleared at the start of every exec pass
  Point3 a;  // view space; z becomes 1/z when the pair is pushed
  Point3 b;
  float screenA[2];
  float screenB[2];
  Vector3 direction;  // view space; a z of -1 marks the pair invalid
  TrailParams params;
  TrailStrip* strip;  // or null
  s32 length;         // strip length in points
  s32 countdown;      // passes left once released
  s32 dying;          // released: no longer updated or drawn
  TrailEmitter* prev;
  TrailEmitter* next;
};

// Per point two vertices (edge A, edge B): screen x, screen y, 1/depth; their texture coordinates and
// colours beside them. The colours and coordinates belong to the index and stay when points are pushed.
struct TrailStrip {
  TrailParams params;
  float* vertices;  // capacity x 6
  float* uv;        // capacity x 4, textured strips only
  float* colours;   // capacity x 8
  s32 capacity;     // for a loose strip also its remaining life
  s32 length;       // points in use
  float uvStep[4];  // (tail - head) / (capacity - 1)
  float colourStep[8];
  TrailStrip* prev;
  TrailStrip* next;
};

constexpr s32 kTrailDyingPasses = 90;
constexpr float kTrailNear = 1.0f;
constexpr float kTrailFar = 500.0f;
// Source and destination codes of kpColorBlendingMode set around every strip.
constexpr s32 kTrailSourceBlend = 8;
constexpr s32 kTrailDestinationBlend = 6;

// Null when memory runs out. A length below 2 is raised to 2.
TrailEmitter* trailCreate(s32 length, const TrailParams* params);
// points: A then B. Both through the current matrix into view space and onto the screen; the direction
// (zero when null) through it as a direction.
void trailSetPoints(TrailEmitter* emitter, const Point3* points, const Vector3* direction);
// The emitter is freed 91 exec passes later, with any strip still attached to it.
void trailRelease(TrailEmitter* emitter);

// All lists empty (from taskInit).
void trailInit();
// Start of every exec pass: clears the fed flags, counts the dying emitters down and frees those whose
// countdown is over.
void trailFrameStart();
// Every strip is discarded at the next trailDrawAll; the request holds until a display pass carries it out.
void trailResetAll();
// The per-frame update and drawing (after the display walk); nothing is updated while frozen.
void trailDrawAll();
// Frees every dying emitter at once, whatever its countdown (when the task system is torn down).
void trailFreeAll();

// Released emitters not yet freed (for the debug display and tests).
s32 trailDyingCount();

// The pieces of trailDrawAll.
TrailStrip* trailStripCreate(s32 length, const TrailParams* params);
// Unlinks a loose strip and frees it.
void trailStripFree(TrailStrip* strip);
// Strips of fewer than 2 points draw nothing.
void trailStripDraw(const TrailStrip* strip);
// Each component clamped to [0, 1] and scaled to 255 (truncated); the first in the top byte.
u32 trailColorPack(const float* components);
// 1 unless the emitter was fed this frame with both depths strictly between 1 and 500 and both points on
// the output.
s32 trailPairInvalid(const TrailEmitter* emitter);
// Links the strip at the head of the loose list.
void trailStripLoose(TrailStrip* strip);
