/*
 * Builds, ages and draws ribbons from pairs of edge points. In each frame trailFrameStart must run
 * first to clear the fed flags, then owners call trailSetPoints, then trailDrawAll updates and
 * draws. A live emitter owns its strip until an invalid pair makes it let go; the strip then moves
 * to the loose list and ages there until it is freed. A released emitter moves from the live to
 * the dying list, which trailFrameStart counts down. The lists are intrusive, so an emitter or a
 * strip can be on one list at a time.
 */
#include "SRCGAME/framework/trail.h"

#include <cstring>

#include "BRANKEL/dvSystem.h"
#include "HOST/base/report.h"
#include "KAPPO/kpPrim.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpScreen.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/framework/task.h"

namespace {

TrailEmitter* g_live = nullptr;
TrailEmitter* g_dying = nullptr;
TrailStrip* g_loose = nullptr;
s32 g_discard = 0;

// The vertices of one strip as the queue takes them, sized for the longest strip drawn so far; the queue
// copies them at the draw call.
Vertex2DTex* g_work = nullptr;
u32 g_workVertices = 0;

constexpr s32 kVertexFloats = 6;  // per point: x, y, 1/z of edge A, then of edge B
constexpr s32 kUvFloats = 4;
constexpr s32 kColourFloats = 8;

// The new block is allocated before the old one is freed, so a failure leaves the old buffer
// usable. Contents are not carried over, because trailStripDraw rewrites the vertices on each
// call. The buffer never shrinks.
Vertex2DTex* workBuffer(u32 vertices) {
  if (vertices <= g_workVertices) return g_work;
  auto* grown = static_cast<Vertex2DTex*>(dvMemAlloc(vertices * sizeof(Vertex2DTex)));
  if (!grown) return nullptr;
  if (g_work) dvMemFree(g_work);
  g_work = grown;
  g_workVertices = vertices;
  return g_work;
}

void linkEmitter(TrailEmitter** head, TrailEmitter* emitter) {
  emitter->prev = nullptr;
  emitter->next = *head;
  if (*head) (*head)->prev = emitter;
  *head = emitter;
}

// The head must be that of the list the emitter is on; it is changed when the emitter is the first
// entry.
void unlinkEmitter(TrailEmitter** head, TrailEmitter* emitter) {
  if (emitter->prev) {
    emitter->prev->next = emitter->next;
  } else if (*head == emitter) {
    *head = emitter->next;
  }
  if (emitter->next) emitter->next->prev = emitter->prev;
  emitter->prev = emitter->next = nullptr;
}

// A strip attached to an emitter is on no list.
void freeEmitter(TrailEmitter* emitter) {
  if (emitter->strip) dvMemFree(emitter->strip);
  dvMemFree(emitter);
}

bool pairInvalid(const TrailEmitter* e, float width, float height) {
  if (!e->fed) return true;
  // Both tests are negated comparisons, so a NaN coordinate counts as out. On the screen 0 is
  // inside, while width and height are outside.
  auto depthOut = [](float z) { return !(z > kTrailNear && z < kTrailFar); };
  auto screenOut = [&](const float* p) { return !(p[0] >= 0.0f && p[0] < width && p[1] >= 0.0f && p[1] < height); };
  return depthOut(e->a.z) || depthOut(e->b.z) || screenOut(e->screenA) || screenOut(e->screenB);
}

void pushPair(TrailEmitter* e) {
  TrailStrip* s = e->strip;
  // Moves capacity - 1 points back by one, which drops the last and frees index 0 for the newest
  // pair. A full strip of 4 keeps 3 old points.
  std::memmove(s->vertices + kVertexFloats, s->vertices, sizeof(float) * kVertexFloats * (s->capacity - 1));
  const float head[kVertexFloats] = {e->screenA[0], e->screenA[1], e->a.z, e->screenB[0], e->screenB[1], e->b.z};
  std::memcpy(s->vertices, head, sizeof head);
  if (s->length < s->capacity) ++s->length;
}

void updateEmitter(TrailEmitter* e, float width, float height) {
  // The mark shares a field with the owner's direction, so a direction whose view-space z is
  // negative ends the strip just as an invalid pair does. It stays until trailSetPoints writes the
  // direction again.
  if (pairInvalid(e, width, height)) e->direction.z = -1.0f;
  if (e->direction.z >= 0.0f) {
    // From here z is no longer a depth: 50 becomes 0.02, which pairInvalid would refuse. The
    // validity test must therefore come first, and each update needs a freshly fed pair.
    e->a.z = 1.0f / e->a.z;
    e->b.z = 1.0f / e->b.z;
    // Made at the first valid pair, and again after an earlier strip was let go, so a returning
    // trail starts a new ribbon and is not joined to the old one.
    if (!e->strip) e->strip = trailStripCreate(e->length, &e->params);
    // Without memory for a strip the emitter draws nothing.
    if (e->strip) pushPair(e);
  } else if (e->strip) {
    trailStripLoose(e->strip);
    // The loose list owns the strip now; a pointer kept here would let the emitter push to it or
    // free it a second time.
    e->strip = nullptr;
  }
}

void ageLooseStrips() {
  TrailStrip* s = g_loose;
  while (s) {
    // Read before the strip can be freed.
    TrailStrip* next = s->next;
    if (s->capacity <= 2) {
      trailStripFree(s);
    } else {
      // Capacity doubles as the remaining life; the arrays keep their places because their
      // pointers were fixed at creation. A strip of capacity 5 goes to 4, 3 and 2 and is freed on
      // the fourth pass.
      --s->capacity;
      if (s->length > s->capacity) s->length = s->capacity;
      for (s32 i = 0; i < s->length; ++i) {
        // Each point takes the colour that the next index had. With a component running from 1 to
        // 0 over 5 points the step is -0.25, so 1, 0.75, 0.5, 0.25, 0 becomes 0.75, 0.5, 0.25, 0
        // on the 4 that remain.
        for (s32 k = 0; k < kColourFloats; ++k) s->colours[i * kColourFloats + k] += s->colourStep[k];
        if (s->uv) {
          for (s32 k = 0; k < kUvFloats; ++k) s->uv[i * kUvFloats + k] += s->uvStep[k];
        }
      }
    }
    s = next;
  }
}

void trailBlend() {
  kpColorBlendingMode(0, kTrailSourceBlend);
  kpColorBlendingMode(1, kTrailDestinationBlend);
}

}  // namespace

TrailEmitter* trailCreate(s32 length, const TrailParams* params) {
  if (!params) return nullptr;
  auto* e = static_cast<TrailEmitter*>(dvMemAlloc(sizeof(TrailEmitter)));
  if (!e) return nullptr;
  std::memset(e, 0, sizeof *e);
  e->params = *params;
  // The colour and texture steps divide by length - 1.
  e->length = length < 2 ? 2 : length;
  linkEmitter(&g_live, e);
  return e;
}

// Uses the current matrix, so it must be called while the one for these points is set. It
// overwrites the whole pair, including the reciprocal depths left by the last update; a second
// call in a frame replaces the first.
void trailSetPoints(TrailEmitter* emitter, const Point3* points, const Vector3* direction) {
  if (!emitter || !points) return;
  calcPoint(&points[0], &emitter->a);
  calcPoint(&points[1], &emitter->b);
  kpProjectScreen(nullptr, &points[0], &emitter->screenA[0], &emitter->screenA[1]);
  kpProjectScreen(nullptr, &points[1], &emitter->screenB[0], &emitter->screenB[1]);
  if (direction) {
    calcVector(direction, &emitter->direction);
  } else {
    // Zero passes the z >= 0 test in updateEmitter, so without a direction the points alone
    // decide.
    emitter->direction = Vector3{0.0f, 0.0f, 0.0f};
  }
  emitter->fed = 1;
}

void trailRelease(TrailEmitter* emitter) {
  // A second release would unlink the emitter against the wrong list head and restart its
  // countdown. An attached strip stays with it and is no longer drawn, since trailDrawAll walks
  // the live and loose lists.
  if (!emitter || !ZT_CHECK_TEXT(!emitter->dying, "trailRelease: emitter not yet released")) return;
  unlinkEmitter(&g_live, emitter);
  linkEmitter(&g_dying, emitter);
  emitter->countdown = kTrailDyingPasses;
  emitter->dying = 1;
}

// Empties the list heads and frees nothing. The work buffer and its size are kept for later draws.
void trailInit() {
  g_live = nullptr;
  g_dying = nullptr;
  g_loose = nullptr;
  g_discard = 0;
}

void trailFrameStart() {
  for (TrailEmitter* e = g_live; e; e = e->next) e->fed = 0;
  TrailEmitter* e = g_dying;
  while (e) {
    TrailEmitter* next = e->next;
    // From 90, ninety passes bring the countdown to 0 and the next one frees the emitter.
    if (e->countdown <= 0) {
      unlinkEmitter(&g_dying, e);
      freeEmitter(e);
    } else {
      --e->countdown;
    }
    e = next;
  }
}

void trailResetAll() { g_discard = 1; }

void trailDrawAll() {
  // Carried out even while frozen, and nothing is drawn in this pass. Attached strips join the
  // loose list so that one loop frees them all; the live emitters stay and can start new strips.
  if (g_discard) {
    for (TrailEmitter* e = g_live; e; e = e->next) {
      if (e->strip) trailStripLoose(e->strip);
      e->strip = nullptr;
    }
    while (g_loose) trailStripFree(g_loose);
    g_discard = 0;
    return;
  }
  if (!taskSystem.frozen) {
    if (g_live) {
      s32 width = 0, height = 0;
      kpGetScreenSize(&width, &height);
      for (TrailEmitter* e = g_live; e; e = e->next) {
        updateEmitter(e, static_cast<float>(width), static_cast<float>(height));
      }
    }
    // Runs after the emitters, so a strip let go in this frame already loses its first point
    // before it is drawn.
    ageLooseStrips();
  }
  for (TrailEmitter* e = g_live; e; e = e->next) {
    if (!e->strip) continue;
    // Set again for each strip, because trailStripDraw may switch to the strip's own blend codes;
    // the call at the end leaves the common codes in force.
    trailBlend();
    trailStripDraw(e->strip);
  }
  for (TrailStrip* s = g_loose; s; s = s->next) {
    trailBlend();
    trailStripDraw(s);
  }
  trailBlend();
}

void trailFreeAll() {
  while (TrailEmitter* e = g_dying) {
    unlinkEmitter(&g_dying, e);
    freeEmitter(e);
  }
}

s32 trailDyingCount() {
  s32 count = 0;
  for (const TrailEmitter* e = g_dying; e; e = e->next) ++count;
  return count;
}

TrailStrip* trailStripCreate(s32 length, const TrailParams* params) {
  if (!params) return nullptr;
  const s32 capacity = length < 2 ? 2 : length;
  const bool textured = params->textureList != nullptr;
  // Counted in 64 bits so that a huge length is refused below and does not wrap to a small
  // allocation.
  const u64 floats = u64(capacity) * (kVertexFloats + kColourFloats + (textured ? kUvFloats : 0));
  const u64 bytes = sizeof(TrailStrip) + floats * sizeof(float);
  if (bytes > 0xFFFFFFFFu) return nullptr;
  auto* s = static_cast<TrailStrip*>(dvMemAlloc(static_cast<u32>(bytes)));
  if (!s) return nullptr;
  std::memset(s, 0, static_cast<size_t>(bytes));
  s->params = *params;
  // The arrays follow the struct in the same block, so one dvMemFree releases everything. For 10
  // textured points the vertices start at float 0, the colours at 60 and the coordinates at 140.
  float* at = reinterpret_cast<float*>(s + 1);
  s->vertices = at;
  at += capacity * kVertexFloats;
  s->colours = at;
  at += capacity * kColourFloats;
  s->uv = textured ? at : nullptr;
  s->capacity = capacity;
  const float steps = static_cast<float>(capacity - 1);
  for (s32 k = 0; k < kColourFloats; ++k) s->colourStep[k] = (params->tailColour[k] - params->headColour[k]) / steps;
  for (s32 k = 0; k < kUvFloats; ++k) s->uvStep[k] = (params->tailUv[k] - params->headUv[k]) / steps;
  for (s32 i = 0; i < capacity; ++i) {
    for (s32 k = 0; k < kColourFloats; ++k) {
      s->colours[i * kColourFloats + k] = params->headColour[k] + static_cast<float>(i) * s->colourStep[k];
    }
    if (s->uv) {
      for (s32 k = 0; k < kUvFloats; ++k) {
        s->uv[i * kUvFloats + k] = params->headUv[k] + static_cast<float>(i) * s->uvStep[k];
      }
    }
  }
  return s;
}

// Also works for a strip on no list, whose links are null from creation.
void trailStripFree(TrailStrip* strip) {
  if (!strip) return;
  if (strip->prev) {
    strip->prev->next = strip->next;
  } else if (g_loose == strip) {
    g_loose = strip->next;
  }
  if (strip->next) strip->next->prev = strip->prev;
  dvMemFree(strip);
}

void trailStripDraw(const TrailStrip* strip) {
  if (!strip || strip->length < 2) return;
  const TrailParams& p = strip->params;
  if (p.blend) {
    kpColorBlendingMode(0, p.sourceBlend);
    kpColorBlendingMode(1, p.destinationBlend);
  }
  const s32 count = 2 * strip->length;
  Vertex2DTex* work = workBuffer(static_cast<u32>(count));
  if (!work) return;
  if (strip->uv) {
    kpSetTextureList(p.textureList);
    kpSetTexture(static_cast<u32>(p.textureNumber));
    // Here i counts vertices, not points: even ones are edge A, odd ones edge B. Vertex 3 is edge
    // B of point 1, at float 9 of the vertices, 6 of the coordinates and 12 of the colours.
    for (s32 i = 0; i < count; ++i) {
      const float* v = strip->vertices + i * 3;
      work[i] =
          Vertex2DTex{v[0], v[1], v[2], strip->uv[i * 2], strip->uv[i * 2 + 1], trailColorPack(strip->colours + i * 4)};
    }
    kpDrawTexture2D(work, count, kpGetTextureG(), 1, 1);
  } else {
    // These vertices have no u and v, so they fit in the buffer sized for textured ones.
    auto* flat = reinterpret_cast<Vertex2D*>(work);
    for (s32 i = 0; i < count; ++i) {
      const float* v = strip->vertices + i * 3;
      flat[i] = Vertex2D{v[0], v[1], v[2], trailColorPack(strip->colours + i * 4)};
    }
    kpDrawPolygon2DPixel(flat, count, 1);
  }
}

// Components 1.0, 0.5, 0 and 0.25 give 255, 127, 0 and 63, packed as 0xFF7F003F. A NaN fails both
// comparisons and gives 0.
u32 trailColorPack(const float* components) {
  u32 packed = 0;
  for (s32 k = 0; k < 4; ++k) {
    const float c = components[k];
    u32 byte = 0;
    if (c > 1.0f) {
      byte = 255;
    } else if (c > 0.0f) {
      byte = static_cast<u32>(c * 255.0f);
    }
    packed |= byte << (24 - 8 * k);
  }
  return packed;
}

// Meaningful between trailSetPoints and trailDrawAll, while z still holds the depth.
s32 trailPairInvalid(const TrailEmitter* emitter) {
  s32 width = 0, height = 0;
  kpGetScreenSize(&width, &height);
  return pairInvalid(emitter, static_cast<float>(width), static_cast<float>(height)) ? 1 : 0;
}

void trailStripLoose(TrailStrip* strip) {
  strip->prev = nullptr;
  strip->next = g_loose;
  if (g_loose) g_loose->prev = strip;
  g_loose = strip;
}
