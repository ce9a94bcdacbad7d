/*
 * Walks an object tree depth first, poses the current matrix at each node from the matching motion
 * track, then runs an action there: drawing the model, transforming points or copying the matrix.
 * One generic walk takes the pose and the action as parameters, and the exported walkers fix the
 * rotation format. Track and request cursors advance in place across the recursion, so both lists
 * must follow visiting order. The remaining functions draw a single model in two passes, altering
 * vertices in the shared work buffer in between.
 */
#include "SRCGAME/framework/zbMotionWalk.h"

#include <cstring>

#include "BRANKEL/dvSystem.h"
#include "HOST/base/report.h"
#include "KAPPO/kpCnk.h"
#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpCnkSimple.h"
#include "KAPPO/kpCnkTiny.h"

// Read again for each vertex by warp. With these zeros a vertex passes unchanged: nothing is added
// and rhw is divided by 1.
ZbWarpParameters zbWarp = {0.0f, 0.0f, 0.0f};

namespace {

enum class Rotation { kAngle32, kQuaternion, kAngle16 };

template <Rotation R>
inline void poseNode(const ObjectNode* node, const ZbMotionFrame* f) {
  const u32 flags = f->track->flags;
  // A channel the track lacks is taken from the node itself. Position, rotation and scale must
  // keep this order, since each acts on the matrix the previous one left.
  if (flags & kZbPosition) {
    Point3 p;
    zbLerpPosition(f, &p);
    kpTranslateV(&p);
  } else {
    zbNodePosition(node);
  }
  if constexpr (R == Rotation::kAngle32) {
    if (flags & kZbAngle32) {
      s32 a[3];
      zbLerpAngle32(f, a);
      kpRotate(a, 0);
    } else {
      zbNodeAngles(node);
    }
  } else if constexpr (R == Rotation::kQuaternion) {
    if (flags & kZbRotation) {
      float q[4];
      zbLerpRotation(f, q);
      kpRotateQuaternion(q);
    } else {
      zbNodeAngles(node);
    }
  } else {
    if (flags & kZbAngle16) {
      s32 a[3];
      zbLerpAngle16(f, a);
      kpRotate(a, 0);
    } else {
      zbNodeAngles(node);
    }
  }
  if (flags & kZbScale) {
    Vector3 s;
    zbLerpScale(f, &s);
    kpScaleV(&s);
  } else {
    zbNodeScale(node);
  }
}

// The records of the whole frame itself.
template <Rotation R>
inline void poseNodeAtFrame(const ObjectNode* node, const ZbMotionFrame* f) {
  const ZbMotionTrack* t = f->track;
  // Reads the record at the frame index and ignores any fraction towards the next.
  const u32 i = f->frame;
  if (t->flags & kZbPosition)
    kpTranslateV(&t->position[i]);
  else
    zbNodePosition(node);
  if constexpr (R == Rotation::kAngle32) {
    // Records lie flat in the array: for frame 2 the three angles start at element 6, and the four
    // floats of the quaternion form at element 8.
    if (t->flags & kZbAngle32)
      kpRotate(static_cast<const s32*>(t->rotation) + 3 * i, 0);
    else
      zbNodeAngles(node);
  } else if constexpr (R == Rotation::kQuaternion) {
    if (t->flags & kZbRotation)
      kpRotateQuaternion(static_cast<const float*>(t->rotation) + 4 * i);
    else
      zbNodeAngles(node);
  } else {
    if (t->flags & kZbAngle16) {
      // These are s16, while kpRotate is given s32 angles, so the values are passed one by one
      // instead of by pointer.
      const s16* a = static_cast<const s16*>(t->rotation) + 3 * i;
      kpRotateXYZ(nullptr, a[0], a[1], a[2]);
    } else {
      zbNodeAngles(node);
    }
  }
  if (t->flags & kZbScale)
    kpScaleV(&t->scale[i]);
  else
    zbNodeScale(node);
}

// For a node and its following siblings: push, pose, the operation's node action, next track, children,
// pop. An action answering true ends the walk: its pop still runs, nothing after it is visited.
template <typename Pose, typename Action>
bool walk(ObjectNode* node, ZbMotionFrame* f, Pose pose, Action& action) {
  for (; node != nullptr; node = node->sibling) {
    ScopedMatrix level;
    pose(node, f);
    // Runs with the matrix posed for this node and before its children. The answer is kept so that
    // the track cursor still moves past the node when the walk ends here.
    const bool leave = action(node);
    ++f->track;
    if (leave) return false;
    // A false from below is passed up through each level, which stops the ancestors' siblings as
    // well.
    if (node->child != nullptr && !walk(node->child, f, pose, action)) return false;
  }
  return true;
}

template <Rotation R>
struct Posed {
  void operator()(const ObjectNode* node, const ZbMotionFrame* f) const { poseNode<R>(node, f); }
};
template <Rotation R>
struct PosedAtFrame {
  void operator()(const ObjectNode* node, const ZbMotionFrame* f) const { poseNodeAtFrame<R>(node, f); }
};

struct DrawAction {
  ZbModelDrawer draw;
  bool operator()(ObjectNode* node) const {
    // A node without a model is still posed, because its children build on that matrix.
    if (node->model != nullptr) draw(node->model);
    return false;
  }
};

struct DepthScaleAction {
  ZbDepthScaleDrawer draw;
  float s;
  bool operator()(ObjectNode* node) const {
    if (node->model != nullptr) draw(node->model, s);
    return false;
  }
};

// Matches the visited node against the request under the cursor. leaveAfterLast: the walk ends once the
// cursor has reached the list's end marker (nothing further can match).
template <typename Request, typename Act, bool LeaveAfterLast>
struct RequestAction {
  ZbRequestCursor<Request>* cursor;
  Act act;
  bool operator()(ObjectNode*) {
    bool leave = false;
    // One request is tested per visit, so the list must rise by node index with at most one entry
    // per node. With entries for 2 and 5, the other nodes pass by, and the -1 after 5 ends the
    // walk if LeaveAfterLast is set. An entry for a node already passed would hold up those behind
    // it.
    const Request* r = cursor->request;
    if (r->node == cursor->node) {
      act(*r);
      cursor->request = ++r;
      leave = LeaveAfterLast && r->node == -1;
    }
    ++cursor->node;
    return leave;
  }
};

struct CalcPoints {
  void operator()(const ZbPointRequest& r) const {
    if (r.count > 0) kpCalcPoints(nullptr, r.source, r.destination, r.count);
  }
};
struct CopyMatrix {
  void operator()(const ZbMatrixRequest& r) const { kpGetMatrix(r.destination); }
};

struct DrawThenPoints {
  ZbModelDrawer draw;
  // LeaveAfterLast is false because models after the last request still have to be drawn.
  RequestAction<ZbPointRequest, CalcPoints, false> points;
  bool operator()(ObjectNode* node) {
    if (node->model != nullptr) draw(node->model);
    return points(node);
  }
};

template <Rotation R>
void drawWalk(ObjectNode* node, ZbMotionFrame* f) {
  // The drawer is looked up once for the whole tree, so f->drawMode must already be a valid index.
  DrawAction action{zbDrawModelTable[f->drawMode]};
  walk(node, f, Posed<R>{}, action);
}

template <Rotation R>
void drawFrameWalk(ObjectNode* node, ZbMotionFrame* f) {
  DrawAction action{zbDrawModelTable[f->drawMode]};
  walk(node, f, PosedAtFrame<R>{}, action);
}

template <Rotation R>
void calcPointsWalk(ObjectNode* node, ZbMotionFrame* f, ZbPointCursor* cursor) {
  RequestAction<ZbPointRequest, CalcPoints, true> action{cursor, {}};
  walk(node, f, Posed<R>{}, action);
}

template <Rotation R>
void drawPointsWalk(ObjectNode* node, ZbMotionFrame* f, ZbPointCursor* cursor) {
  DrawThenPoints action{zbDrawModelTable[f->drawMode], {cursor, {}}};
  walk(node, f, Posed<R>{}, action);
}

template <Rotation R>
void matricesWalk(ObjectNode* node, ZbMotionFrame* f, ZbMatrixCursor* cursor) {
  RequestAction<ZbMatrixRequest, CopyMatrix, true> action{cursor, {}};
  walk(node, f, Posed<R>{}, action);
}

template <Rotation R>
void depthScaleWalk(ObjectNode* node, ZbMotionFrame* f, float s) {
  // Taken from its own table because these drawers need s as well as the model.
  DepthScaleAction action{zbMotionTable.depthScaleDrawer[f->drawMode], s};
  walk(node, f, Posed<R>{}, action);
}

// The vertex count of the model's first vertex chunk (0 for an empty list).
s32 firstChunkCount(const void* vertexList) {
  const u8* p = kpCnkTranslate<const u8>(vertexList);
  if (p == nullptr) return 0;
  // The two-byte head is checked first, so a list of just the end marker is not read beyond it.
  // Copying with memcpy makes no assumption about alignment.
  u16 head;
  std::memcpy(&head, p, sizeof head);
  if (head == kCnkEnd) return 0;
  VertexChunkHead h;
  std::memcpy(&h, p, sizeof h);
  return h.count;
}

// The two passes around an edit of the work buffer's first entries, which the first pass has just
// written. entries: how many entries of this layout the installed buffer holds.
template <typename Entry, typename Draw, typename Edit>
s32 twoPass(ChunkModel* model, Draw draw, s32 entries, Edit edit) {
  ChunkModel* m = kpCnkTranslate<ChunkModel>(model);
  if (m == nullptr) return draw(m);
  // Without polygons the first draw only runs the vertex list, which fills the work buffer;
  // without vertices the second uses the edited entries and does not overwrite them. The model
  // itself is changed meanwhile, so nothing else may use it until both pointers are restored.
  void* const polygons = m->polygonList;
  m->polygonList = nullptr;
  draw(m);
  s32 count = firstChunkCount(m->vertexList);
  // The count comes from model data, so it is cut to the buffer's size: 300 vertices against 256
  // entries edit only 256.
  if (!ZT_CHECK_TEXT(count <= entries, "first vertex chunk inside the vertex work buffer")) count = entries;
  auto* buffer = static_cast<Entry*>(kpCnkWorkBuffer());
  for (s32 i = 0; i < count; ++i) edit(buffer[i]);
  m->polygonList = polygons;
  void* const vertices = m->vertexList;
  m->vertexList = nullptr;
  const s32 result = draw(m);
  m->vertexList = vertices;
  return result;
}

template <typename Entry>
inline void warp(Entry& e) {
  const ZbWarpParameters w = zbWarp;
  e.sx += w.dx;
  e.sy += w.dy;
  // This takes k off the reciprocal: rhw 0.5 with k 1 gives 0.5 / (1 - 0.5) = 1, so 1/rhw goes
  // from 2 to 1.
  e.rhw = e.rhw / (1.0f - e.rhw * w.k);
}

}  // namespace

void zbPoseNodeAngle32(const ObjectNode* node, const ZbMotionFrame* f) { poseNode<Rotation::kAngle32>(node, f); }
void zbPoseNodeRotation(const ObjectNode* node, const ZbMotionFrame* f) { poseNode<Rotation::kQuaternion>(node, f); }
void zbPoseNodeAngle16(const ObjectNode* node, const ZbMotionFrame* f) { poseNode<Rotation::kAngle16>(node, f); }

void zbDrawWalkAngle32(ObjectNode* node, ZbMotionFrame* f) { drawWalk<Rotation::kAngle32>(node, f); }
void zbDrawWalkRotation(ObjectNode* node, ZbMotionFrame* f) { drawWalk<Rotation::kQuaternion>(node, f); }
void zbDrawWalkAngle16(ObjectNode* node, ZbMotionFrame* f) { drawWalk<Rotation::kAngle16>(node, f); }

void zbDrawFrameWalkAngle32(ObjectNode* node, ZbMotionFrame* f) { drawFrameWalk<Rotation::kAngle32>(node, f); }
void zbDrawFrameWalkRotation(ObjectNode* node, ZbMotionFrame* f) { drawFrameWalk<Rotation::kQuaternion>(node, f); }
void zbDrawFrameWalkAngle16(ObjectNode* node, ZbMotionFrame* f) { drawFrameWalk<Rotation::kAngle16>(node, f); }

void zbCalcPointsWalkAngle32(ObjectNode* node, ZbMotionFrame* f, ZbPointCursor* c) {
  calcPointsWalk<Rotation::kAngle32>(node, f, c);
}
void zbCalcPointsWalkAngle16(ObjectNode* node, ZbMotionFrame* f, ZbPointCursor* c) {
  calcPointsWalk<Rotation::kAngle16>(node, f, c);
}
void zbDrawPointsWalkAngle32(ObjectNode* node, ZbMotionFrame* f, ZbPointCursor* c) {
  drawPointsWalk<Rotation::kAngle32>(node, f, c);
}
void zbDrawPointsWalkAngle16(ObjectNode* node, ZbMotionFrame* f, ZbPointCursor* c) {
  drawPointsWalk<Rotation::kAngle16>(node, f, c);
}
void zbMatricesWalkAngle32(ObjectNode* node, ZbMotionFrame* f, ZbMatrixCursor* c) {
  matricesWalk<Rotation::kAngle32>(node, f, c);
}
void zbMatricesWalkAngle16(ObjectNode* node, ZbMotionFrame* f, ZbMatrixCursor* c) {
  matricesWalk<Rotation::kAngle16>(node, f, c);
}
void zbDepthScaleWalkAngle32(ObjectNode* node, ZbMotionFrame* f, float s) {
  depthScaleWalk<Rotation::kAngle32>(node, f, s);
}
void zbDepthScaleWalkRotation(ObjectNode* node, ZbMotionFrame* f, float s) {
  depthScaleWalk<Rotation::kQuaternion>(node, f, s);
}
void zbDepthScaleWalkAngle16(ObjectNode* node, ZbMotionFrame* f, float s) {
  depthScaleWalk<Rotation::kAngle16>(node, f, s);
}

// The entry type must be the layout this drawer writes, and the entry count must be in units of
// that layout, or the edits would land on the wrong fields.
s32 zbDrawModelWarpEasy(ChunkModel* model) {
  return twoPass<EasyWorkVertex>(model, kpCnkEasyDrawModel, kpCnkEasyWorkBufferEntries(), warp<EasyWorkVertex>);
}

s32 zbDrawModelWarpSimple(ChunkModel* model) {
  return twoPass<SimpleWorkVertex>(model, kpCnkSimpleDrawModel, kpCnkWorkBufferEntries(), warp<SimpleWorkVertex>);
}

namespace {

template <typename Entry>
s32 depthScaled(ChunkModel* model, ZbModelDrawer draw, s32 entries, float s) {
  // One division serves all vertices. The edit also flips the sign: s 2 turns rhw 0.5 into -0.25,
  // and s -2 turns it into 0.25.
  const float inverse = 1.0f / s;
  return twoPass<Entry>(model, draw, entries, [inverse](Entry& e) { e.rhw = -(e.rhw * inverse); });
}

}  // namespace

s32 zbDrawModelDepthScaleTiny(ChunkModel* model, float s) {
  return depthScaled<ProjectedVertex>(model, kpCnkTinyDrawModel, kpCnkWorkBufferEntries(), s);
}
s32 zbDrawModelDepthScaleEasy(ChunkModel* model, float s) {
  return depthScaled<EasyWorkVertex>(model, kpCnkEasyDrawModel, kpCnkEasyWorkBufferEntries(), s);
}
s32 zbDrawModelDepthScaleSimple(ChunkModel* model, float s) {
  return depthScaled<SimpleWorkVertex>(model, kpCnkSimpleDrawModel, kpCnkWorkBufferEntries(), s);
}
s32 zbDrawModelDepthScaleCnk(ChunkModel* model, float s) {
  return depthScaled<SimpleWorkVertex>(model, kpCnkDrawModel, kpCnkWorkBufferEntries(), s);
}
