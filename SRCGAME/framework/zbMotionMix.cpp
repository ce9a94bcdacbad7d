/*
 * Combines two motions of the same family on one object tree, either onto the matrix stack while
 * drawing or into one frame slot of a work motion. A public operation checks the pair, splits both
 * frames into cursors and picks a walker from zbMotionTable by family. The walker goes depth first
 * and hands each node to an overlay, blend or sum function, which settles position, rotation and
 * scale separately. The cursors are shared through the recursion, so the tracks of all motions
 * involved must lie in the order the walk visits nodes.
 */
#include "SRCGAME/framework/zbMotionMix.h"

#include <cmath>

#include "KAPPO/kpMatrix.h"
#include "SRCGAME/framework/zbMotionWalk.h"
#include "SRCGAME/framework/zbMotionWork.h"

namespace {

// Chooses at compile time whether rotation records are three s32 or three s16 per frame. The
// four-float form is handled apart, in blendDrawRotation.
enum class Angles { k32, k16 };

// ---- One motion's channels at its record's frame.

struct Vec {
  float v[3];
};
// Holds angles of both widths as s32; the 16-bit forms narrow in mix and in writeAngles.
struct Ang {
  s32 v[3];
};

inline bool has(const ZbMotionFrame* f, u32 flag) { return (f->track->flags & flag) != 0; }

template <Angles A>
constexpr u32 angleFlag() {
  return A == Angles::k32 ? kZbAngle32 : kZbAngle16;
}

inline Vec position(const ZbMotionFrame* f) {
  Point3 p;
  zbLerpPosition(f, &p);
  return {{p.x, p.y, p.z}};
}
inline Vec scale(const ZbMotionFrame* f) {
  Vector3 s;
  zbLerpScale(f, &s);
  return {{s.x, s.y, s.z}};
}
template <Angles A>
inline Ang angles(const ZbMotionFrame* f) {
  Ang a;
  if constexpr (A == Angles::k32)
    zbLerpAngle32(f, a.v);
  else
    zbLerpAngle16(f, a.v);
  return a;
}

// ---- Missing values: what a blend or a sum takes for a channel one motion's track lacks.

inline Vec missingPosition(const ObjectNode* n) {
  if (n->flags & kNodeNoTranslate) return {{0, 0, 0}};
  return {{n->position[0], n->position[1], n->position[2]}};
}
inline Ang missingAngles(const ObjectNode* n) {
  if (n->flags & kNodeNoRotate) return {{0, 0, 0}};
  return {{n->angle[0], n->angle[1], n->angle[2]}};
}
// A blend misses 1 under node flag 4, a sum 0.
inline Vec missingScale(const ObjectNode* n, float none) {
  // A blend needs the neutral factor, since mixing towards 0 would shrink the node. A sum starts
  // from nothing, so b's scale comes through unchanged: 0 + 1.5 is 1.5.
  if (n->flags & kNodeNoScale) return {{none, none, none}};
  return {{n->scale[0], n->scale[1], n->scale[2]}};
}

// ---- Mixing.

inline Vec mix(const Vec& a, const Vec& b, float w) {
  return {{zbLerpFloat(a.v[0], b.v[0], w), zbLerpFloat(a.v[1], b.v[1], w), zbLerpFloat(a.v[2], b.v[2], w)}};
}
template <Angles A>
inline Ang mix(const Ang& a, const Ang& b, float w) {
  Ang r;
  for (int i = 0; i < 3; ++i) {
    // The 16-bit path wraps both inputs first, because they are held as s32: 70000 becomes 4464.
    if constexpr (A == Angles::k32)
      r.v[i] = zbLerpAngleLong(a.v[i], b.v[i], w);
    else
      r.v[i] = zbLerpAngleShort(static_cast<s16>(a.v[i]), static_cast<s16>(b.v[i]), w);
  }
  return r;
}
inline Vec add(const Vec& a, const Vec& b) { return {{a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2]}}; }
inline Ang add(const Ang& a, const Ang& b) {
  Ang r;
  // Adding as unsigned makes a sum beyond the s32 range wrap, where signed overflow would be
  // undefined behaviour.
  for (int i = 0; i < 3; ++i) r.v[i] = static_cast<s32>(static_cast<u32>(a.v[i]) + static_cast<u32>(b.v[i]));
  return r;
}

// ---- Applying to the current matrix.

inline void translate(const Vec& p) { kpTranslate(nullptr, p.v[0], p.v[1], p.v[2]); }
inline void rotate(const Ang& a) { kpRotate(a.v, 0); }
inline void scaleBy(const Vec& s) { kpScale(nullptr, s.v[0], s.v[1], s.v[2]); }

// ---- Writing into slot s of the work track.

inline void writePosition(ZbWorkCursor* w, const Vec& p) {
  // The flag belongs to the whole track while the value goes to one slot, so the track's other
  // slots count as having a position too. The array must already exist; nothing here allocates it.
  w->track->flags |= kZbPosition;
  w->track->position[w->slot] = {p.v[0], p.v[1], p.v[2]};
}
inline void writeScale(ZbWorkCursor* w, const Vec& s) {
  w->track->flags |= kZbScale;
  w->track->scale[w->slot] = {s.v[0], s.v[1], s.v[2]};
}
// 16-bit angles keep the low 16 bits of each value.
template <Angles A>
inline void writeAngles(ZbWorkCursor* w, const Ang& a) {
  w->track->flags |= angleFlag<A>();
  if constexpr (A == Angles::k32) {
    s32* d = static_cast<s32*>(w->track->rotation) + 3 * w->slot;
    for (int i = 0; i < 3; ++i) d[i] = a.v[i];
  } else {
    s16* d = static_cast<s16*>(w->track->rotation) + 3 * w->slot;
    // A sum of 30000 and 10000 is stored as -25536, which has the same 16 bits as 40000.
    for (int i = 0; i < 3; ++i) d[i] = static_cast<s16>(static_cast<u32>(a.v[i]) & 0xFFFFu);
  }
}
// Withdraws the channel for the whole track, not just this slot. Without it, a flag set by an
// earlier write would make the slot's old value count as part of the new pose.
inline void clearFlag(ZbWorkCursor* w, u32 flag) { w->track->flags &= ~flag; }

// ---- The operations per node. Draw forms pose the current matrix; work forms write the work track.

template <Angles A>
void overlayDraw(const ObjectNode* n, const ZbMotionFrame* a, const ZbMotionFrame* b) {
  // The choice is made channel by channel: a node whose b track holds only angles still takes
  // position and scale from a, or from the node if a lacks them too. Translate, rotate, scale must
  // stay in this order, since each acts on the matrix the last one left.
  if (has(b, kZbPosition))
    translate(position(b));
  else if (has(a, kZbPosition))
    translate(position(a));
  else
    zbNodePosition(n);
  if (has(b, angleFlag<A>()))
    rotate(angles<A>(b));
  else if (has(a, angleFlag<A>()))
    rotate(angles<A>(a));
  else
    zbNodeAngles(n);
  if (has(b, kZbScale))
    scaleBy(scale(b));
  else if (has(a, kZbScale))
    scaleBy(scale(a));
  else
    zbNodeScale(n);
}

template <Angles A>
void overlayWork(const ObjectNode*, ZbWorkCursor* w, const ZbMotionFrame* a, const ZbMotionFrame* b) {
  // The node goes unread here. A channel neither motion has is recorded as absent rather than
  // filled in, so posing from the work motion later falls back on the node's own value.
  if (has(b, kZbPosition))
    writePosition(w, position(b));
  else if (has(a, kZbPosition))
    writePosition(w, position(a));
  else
    clearFlag(w, kZbPosition);
  if (has(b, angleFlag<A>()))
    writeAngles<A>(w, angles<A>(b));
  else if (has(a, angleFlag<A>()))
    writeAngles<A>(w, angles<A>(a));
  else
    clearFlag(w, angleFlag<A>());
  if (has(b, kZbScale))
    writeScale(w, scale(b));
  else if (has(a, kZbScale))
    writeScale(w, scale(a));
  else
    clearFlag(w, kZbScale);
}

// The mixed value of a channel either motion has; the caller checks that one does.
inline Vec blendPosition(const ObjectNode* n, const ZbMotionFrame* a, const ZbMotionFrame* b, float w) {
  // The side without a value is filled from the node, so the result lies between the motion and
  // the node's own pose. With a at x 10, no position in b, the node at 2 and w 0.25, x becomes 8.
  const Vec x = has(a, kZbPosition) ? position(a) : missingPosition(n);
  const Vec y = has(b, kZbPosition) ? position(b) : missingPosition(n);
  return mix(x, y, w);
}
template <Angles A>
inline Ang blendAngles(const ObjectNode* n, const ZbMotionFrame* a, const ZbMotionFrame* b, float w) {
  const Ang x = has(a, angleFlag<A>()) ? angles<A>(a) : missingAngles(n);
  const Ang y = has(b, angleFlag<A>()) ? angles<A>(b) : missingAngles(n);
  return mix<A>(x, y, w);
}
inline Vec blendScale(const ObjectNode* n, const ZbMotionFrame* a, const ZbMotionFrame* b, float w) {
  const Vec x = has(a, kZbScale) ? scale(a) : missingScale(n, 1.0f);
  const Vec y = has(b, kZbScale) ? scale(b) : missingScale(n, 1.0f);
  return mix(x, y, w);
}
inline bool either(const ZbMotionFrame* a, const ZbMotionFrame* b, u32 flag) { return has(a, flag) || has(b, flag); }

template <Angles A>
void blendWork(const ObjectNode* n, ZbWorkCursor* w, const ZbMotionFrame* a, const ZbMotionFrame* b, float t) {
  if (either(a, b, kZbPosition))
    writePosition(w, blendPosition(n, a, b, t));
  else
    clearFlag(w, kZbPosition);
  if (either(a, b, angleFlag<A>()))
    writeAngles<A>(w, blendAngles<A>(n, a, b, t));
  else
    clearFlag(w, angleFlag<A>());
  if (either(a, b, kZbScale))
    writeScale(w, blendScale(n, a, b, t));
  else
    clearFlag(w, kZbScale);
}

inline void blendDrawPosition(const ObjectNode* n, const ZbMotionFrame* a, const ZbMotionFrame* b, float w) {
  if (either(a, b, kZbPosition))
    translate(blendPosition(n, a, b, w));
  else
    zbNodePosition(n);
}
inline void blendDrawScale(const ObjectNode* n, const ZbMotionFrame* a, const ZbMotionFrame* b, float w) {
  if (either(a, b, kZbScale))
    scaleBy(blendScale(n, a, b, w));
  else
    zbNodeScale(n);
}

template <Angles A>
void blendDraw(const ObjectNode* n, const ZbMotionFrame* a, const ZbMotionFrame* b, float w) {
  blendDrawPosition(n, a, b, w);
  if (either(a, b, angleFlag<A>()))
    rotate(blendAngles<A>(n, a, b, w));
  else
    zbNodeAngles(n);
  blendDrawScale(n, a, b, w);
}

// Four floats: mixed when both have them, one side's alone otherwise, whatever the weight.
void blendDrawRotation(const ObjectNode* n, const ZbMotionFrame* a, const ZbMotionFrame* b, float w) {
  blendDrawPosition(n, a, b, w);
  const bool ha = has(a, kZbRotation), hb = has(b, kZbRotation);
  if (ha || hb) {
    // Only the array of a motion that has the channel is filled, and the code below reads no
    // other. The mix goes component by component into qa, which is why ha alone decides what is
    // applied.
    float qa[4], qb[4];
    if (ha) zbLerpRotation(a, qa);
    if (hb) zbLerpRotation(b, qb);
    if (ha && hb)
      for (int i = 0; i < 4; ++i) qa[i] = zbLerpFloat(qa[i], qb[i], w);
    kpRotateQuaternion(ha ? qa : qb);
  } else {
    zbNodeAngles(n);
  }
  blendDrawScale(n, a, b, w);
}

template <Angles A>
void addWork(const ObjectNode* n, ZbWorkCursor* w, const ZbMotionFrame* a, const ZbMotionFrame* b) {
  if (either(a, b, kZbPosition)) {
    // The node's value stands in for a only; if b lacks the channel, nothing is added. Scales are
    // summed here as well: a at 2 and b at 1.5 store 3.5, whereas addDraw applies one after the
    // other and ends at 3.
    Vec v = has(a, kZbPosition) ? position(a) : missingPosition(n);
    if (has(b, kZbPosition)) v = add(v, position(b));
    writePosition(w, v);
  } else {
    clearFlag(w, kZbPosition);
  }
  if (either(a, b, angleFlag<A>())) {
    Ang v = has(a, angleFlag<A>()) ? angles<A>(a) : missingAngles(n);
    if (has(b, angleFlag<A>())) v = add(v, angles<A>(b));
    writeAngles<A>(w, v);
  } else {
    clearFlag(w, angleFlag<A>());
  }
  if (either(a, b, kZbScale)) {
    Vec v = has(a, kZbScale) ? scale(a) : missingScale(n, 0.0f);
    if (has(b, kZbScale)) v = add(v, scale(b));
    writeScale(w, v);
  } else {
    clearFlag(w, kZbScale);
  }
}

// Positions and scales are applied twice (so the scales multiply); the angles turn once by their sum.
template <Angles A>
void addDraw(const ObjectNode* n, const ZbMotionFrame* a, const ZbMotionFrame* b) {
  if (has(a, kZbPosition))
    translate(position(a));
  else
    zbNodePosition(n);
  if (has(b, kZbPosition)) translate(position(b));
  // The sum is taken before rotating because two three-axis rotations in turn do not in general
  // equal one by the summed angles. With no angles in either track this still turns by the node's
  // own, or by zero under its no-rotate flag.
  Ang r = has(a, angleFlag<A>()) ? angles<A>(a) : missingAngles(n);
  if (has(b, angleFlag<A>())) r = add(r, angles<A>(b));
  rotate(r);
  if (has(a, kZbScale))
    scaleBy(scale(a));
  else
    zbNodeScale(n);
  if (has(b, kZbScale)) scaleBy(scale(b));
}

// ---- Walkers: a node and its following siblings, then its children, every cursor on by one track.

template <typename Pose>
void drawWalk(ObjectNode* node, ZbMotionFrame* a, ZbMotionFrame* b, Pose pose) {
  for (; node != nullptr; node = node->sibling) {
    // Lasts until the end of the iteration, after the children: they inherit this pose, the next
    // sibling does not.
    ScopedMatrix level;
    pose(node, a, b);
    if (node->model != nullptr) zbDrawModelTable[a->drawMode](node->model);
    // The cursors move on before the children, whose tracks directly follow their parent's. Since
    // the recursion advances the same cursors, they stand at the next sibling's track on return: a
    // node with child c and sibling s reads its own track, then c's, then s's.
    ++a->track;
    ++b->track;
    if (node->child != nullptr) drawWalk(node->child, a, b, pose);
  }
}

template <typename Write>
void workWalk(ObjectNode* node, ZbWorkCursor* w, ZbMotionFrame* a, ZbMotionFrame* b, Write write) {
  for (; node != nullptr; node = node->sibling) {
    // No matrix is touched and no model drawn; the tree only sets the track order and supplies
    // values for channels a track lacks. A node without a model still uses up one track in each
    // motion.
    write(node, w, a, b);
    ++w->track;
    ++a->track;
    ++b->track;
    if (node->child != nullptr) workWalk(node->child, w, a, b, write);
  }
}

}  // namespace

void zbDrawOverlayWalkAngle32(ObjectNode* n, ZbMotionFrame* a, ZbMotionFrame* b) {
  drawWalk(n, a, b, overlayDraw<Angles::k32>);
}
void zbDrawOverlayWalkAngle16(ObjectNode* n, ZbMotionFrame* a, ZbMotionFrame* b) {
  drawWalk(n, a, b, overlayDraw<Angles::k16>);
}
void zbWorkOverlayWalkAngle32(ObjectNode* n, ZbWorkCursor* w, ZbMotionFrame* a, ZbMotionFrame* b) {
  workWalk(n, w, a, b, overlayWork<Angles::k32>);
}
void zbWorkOverlayWalkAngle16(ObjectNode* n, ZbWorkCursor* w, ZbMotionFrame* a, ZbMotionFrame* b) {
  workWalk(n, w, a, b, overlayWork<Angles::k16>);
}
void zbWorkBlendWalkAngle32(ObjectNode* n, ZbWorkCursor* w, ZbMotionFrame* a, ZbMotionFrame* b, float t) {
  workWalk(n, w, a, b, [t](const ObjectNode* x, ZbWorkCursor* c, const ZbMotionFrame* p, const ZbMotionFrame* q) {
    blendWork<Angles::k32>(x, c, p, q, t);
  });
}
void zbWorkBlendWalkAngle16(ObjectNode* n, ZbWorkCursor* w, ZbMotionFrame* a, ZbMotionFrame* b, float t) {
  workWalk(n, w, a, b, [t](const ObjectNode* x, ZbWorkCursor* c, const ZbMotionFrame* p, const ZbMotionFrame* q) {
    blendWork<Angles::k16>(x, c, p, q, t);
  });
}
void zbDrawBlendWalkAngle32(ObjectNode* n, ZbMotionFrame* a, ZbMotionFrame* b, float w) {
  drawWalk(n, a, b, [w](const ObjectNode* x, const ZbMotionFrame* p, const ZbMotionFrame* q) {
    blendDraw<Angles::k32>(x, p, q, w);
  });
}
void zbDrawBlendWalkRotation(ObjectNode* n, ZbMotionFrame* a, ZbMotionFrame* b, float w) {
  drawWalk(n, a, b,
           [w](const ObjectNode* x, const ZbMotionFrame* p, const ZbMotionFrame* q) { blendDrawRotation(x, p, q, w); });
}
void zbDrawBlendWalkAngle16(ObjectNode* n, ZbMotionFrame* a, ZbMotionFrame* b, float w) {
  drawWalk(n, a, b, [w](const ObjectNode* x, const ZbMotionFrame* p, const ZbMotionFrame* q) {
    blendDraw<Angles::k16>(x, p, q, w);
  });
}
void zbWorkAddWalkAngle32(ObjectNode* n, ZbWorkCursor* w, ZbMotionFrame* a, ZbMotionFrame* b) {
  workWalk(n, w, a, b, addWork<Angles::k32>);
}
void zbWorkAddWalkAngle16(ObjectNode* n, ZbWorkCursor* w, ZbMotionFrame* a, ZbMotionFrame* b) {
  workWalk(n, w, a, b, addWork<Angles::k16>);
}
void zbDrawAddWalkAngle32(ObjectNode* n, ZbMotionFrame* a, ZbMotionFrame* b) {
  drawWalk(n, a, b, addDraw<Angles::k32>);
}
void zbDrawAddWalkAngle16(ObjectNode* n, ZbMotionFrame* a, ZbMotionFrame* b) {
  drawWalk(n, a, b, addDraw<Angles::k16>);
}

// ---- Public operations.

namespace {

// A's family when A and B share one and both frames split; -1 otherwise.
s32 beginPair(const ZbMotion* a, float fa, const ZbMotion* b, float fb, ZbMotionFrame* ra, ZbMotionFrame* rb) {
  // When this answers kZbNoFamily, ra and rb may be unfilled, so callers test the family before
  // using them.
  if (a == nullptr || b == nullptr) return kZbNoFamily;
  const s32 family = zbMotionFamily(a->type);
  // B is read with A's layout: one of another family would be read wrongly.
  if (family == kZbNoFamily || family != zbMotionFamily(b->type)) return kZbNoFamily;
  if (!zbSplitFrame(a, fa, ra) || !zbSplitFrame(b, fb, rb)) return kZbNoFamily;
  return family;
}

// Whether the work motion can take slot s of a pose of the family: the walkers write with its layout.
bool workTakes(const ZbMotion* work, s32 slot, s32 family) {
  // The null test comes first because the rest reads through the pointer. With a frameCount of 4,
  // slots 0 to 3 are accepted.
  return work != nullptr && zbMotionFamily(work->type) == family && slot >= 0 && slot < s32(work->frameCount);
}

template <typename Walker>
s32 drawPair(ObjectNode* root, const ZbMotion* a, float fa, const ZbMotion* b, float fb, s32 drawMode,
             const Walker* group) {
  ZbMotionFrame ra, rb;
  const s32 family = beginPair(a, fa, b, fb, &ra, &rb);
  // The family is tested before it indexes the group, and the draw mode because drawWalk indexes
  // zbDrawModelTable with it. A refused pair draws nothing but still answers 1.
  if (family == kZbNoFamily || !zbValidDrawMode(drawMode)) return 1;
  ra.drawMode = rb.drawMode = drawMode;
  group[family](root, &ra, &rb);
  return 1;
}

s32 workPair(ObjectNode* root, ZbMotion* work, s32 slot, const ZbMotion* a, float fa, const ZbMotion* b, float fb,
             const ZbPairWorkWalker* group) {
  ZbMotionFrame ra, rb;
  const s32 family = beginPair(a, fa, b, fb, &ra, &rb);
  // Here a refusal is visible to the caller: 0 means the slot was not written.
  if (family == kZbNoFamily || !workTakes(work, slot, family)) return 0;
  // Starts at the first track and moves on one per node, so the work motion needs at least as many
  // tracks as the tree has nodes.
  ZbWorkCursor w{work->tracks, slot};
  group[family](root, &w, &ra, &rb);
  return 1;
}

}  // namespace

s32 zbDrawMotionOverlay(ObjectNode* root, const ZbMotion* a, float fa, const ZbMotion* b, float fb, s32 drawMode) {
  return drawPair(root, a, fa, b, fb, drawMode, zbMotionTable.drawOverlay);
}

s32 zbMotionWorkOverlay(ObjectNode* root, ZbMotion* work, s32 slot, const ZbMotion* a, float fa, const ZbMotion* b,
                        float fb) {
  return workPair(root, work, slot, a, fa, b, fb, zbMotionTable.workOverlay);
}

s32 zbDrawMotionAdd(ObjectNode* root, const ZbMotion* a, float fa, const ZbMotion* b, float fb, s32 drawMode) {
  return drawPair(root, a, fa, b, fb, drawMode, zbMotionTable.drawAdd);
}

s32 zbMotionWorkAdd(ObjectNode* root, ZbMotion* work, s32 slot, const ZbMotion* a, float fa, const ZbMotion* b,
                    float fb) {
  return workPair(root, work, slot, a, fa, b, fb, zbMotionTable.workAdd);
}

s32 zbDrawMotionBlend(ObjectNode* root, const ZbMotion* a, const ZbMotion* b, float fa, float fb, float w,
                      s32 drawMode) {
  // At either end the other motion is not looked at, so it may be null or of another family. Note
  // the argument order: both motions, then both frames, unlike the overlay and sum calls.
  if (w == 0.0f) return zbDrawMotion(root, a, fa, drawMode);
  if (w == 1.0f) return zbDrawMotion(root, b, fb, drawMode);
  ZbMotionFrame ra, rb;
  const s32 family = beginPair(a, fa, b, fb, &ra, &rb);
  if (family == kZbNoFamily || !zbValidDrawMode(drawMode)) return 1;
  ra.drawMode = rb.drawMode = drawMode;
  zbMotionTable.drawBlend[family](root, &ra, &rb, w);
  return 1;
}

s32 zbMotionWorkBlend(ObjectNode* root, ZbMotion* work, s32 slot, const ZbMotion* a, const ZbMotion* b, float fa,
                      float fb, float w) {
  // At either end one motion alone gives the slot: its own in-between pose, or a copy of its whole frame.
  if (w == 0.0f || w == 1.0f) {
    const ZbMotion* m = w == 0.0f ? a : b;
    const float f = w == 0.0f ? fa : fb;
    // The negated range test also refuses a NaN frame.
    if (m == nullptr || !(f >= 0.0f && f < static_cast<float>(m->frameCount))) return 0;
    const float whole = std::floor(f);
    if (!(f - whole > 0.0f)) return zbMotionWorkCopyFrame(root, work, slot, m, static_cast<s32>(whole));
    // The in-between pose is recast as a blend of two whole frames of one motion: 3.25 becomes
    // frames 3 and 4 with weight 0.25. In a motion of 4 frames, frame 4 falls back to frame 0
    // below, so the last frame leads into the first.
    a = b = m;
    fa = whole;
    fb = std::ceil(f);
    w = f - whole;
  }
  if (a == nullptr || b == nullptr) return 0;
  const s32 family = zbMotionFamily(a->type);
  if (family == kZbNoFamily || family != zbMotionFamily(b->type) || !workTakes(work, slot, family)) return 0;
  ZbMotionFrame ra, rb;
  if (!zbSplitFrame(a, fa, &ra) || !(fb >= 0.0f)) return 0;
  // B's frame and next fall back to index 0 at or past B's count.
  const u32 nb = b->frameCount;
  // With 4 frames, 3.5 gives records 3 and 0 with fraction 0.5, while 4.5 gives 0 and 0, which is
  // simply frame 0.
  const u32 ib = fb < static_cast<float>(nb) ? static_cast<u32>(std::floor(fb)) : 0;
  const float cb = std::ceil(fb);
  const u32 jb = cb < static_cast<float>(nb) ? static_cast<u32>(cb) : 0;
  rb = {b->tracks, ib, jb, fb - std::floor(fb), 0};
  // Without frames, even the fallback record 0 does not exist.
  if (nb == 0) return 0;
  ZbWorkCursor c{work->tracks, slot};
  zbMotionTable.workBlend[family](root, &c, &ra, &rb, w);
  return 1;
}
