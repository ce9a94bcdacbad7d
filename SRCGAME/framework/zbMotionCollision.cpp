/*
 * Places collision shapes in the space of the current matrix at one frame of a motion, and refits
 * the model's overall bound on the way. A public operation marks the bound as not started, splits
 * the frame and goes through zbMotionTable to a walk. The walk advances the definition node, the
 * model node and the motion's track or key lists together in depth-first pre-order, so all of them
 * must describe the same tree. A refused motion or frame leaves the shapes at their former pose,
 * but the bound stays marked.
 */
#include "SRCGAME/framework/zbMotionCollision.h"

#include "KAPPO/kpMatrix.h"
#include "OTHERS/asmfuncs.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/zbCnkMotion.h"
#include "SRCGAME/framework/zbMotionWalk.h"

namespace {

// Marks a bounding sphere or box that no node has started yet.
constexpr float kSphereStart = -1.0f;
// Recognised by exact equality in meshStep, so the public operations and the test must use this
// same constant.
constexpr float kBoxStart = 3.4e-37f;

// The origin of the current matrix.
Point3 origin() {
  // A zero point has nothing to scale or rotate, so what comes out is the matrix's translation.
  const Point3 zero{0.0f, 0.0f, 0.0f};
  Point3 p;
  kpCalcPoint(nullptr, &zero, &p);
  return p;
}

// Element 15 of the current matrix: the product of the y scales the motion applied from the root.
float radiusScale() {
  // With element 15 at 1 in the base matrix and y scales of 2 and 1.5 on the way down, this gives
  // 3, and a radius of 4 becomes 12.
  Matrix44 m;
  kpGetMatrix(&m);
  return m.m[15];
}

// The walk's cursors: the collision model's node array and the evaluation record.
template <typename Node>
struct Cursor {
  Node* node;
};

// ---- The node steps.

void meshStep(CollisionMeshModel* model, const CollisionDefNode* d, MeshModelNode* n) {
  // The first node reached starts the box at its origin, even when it carries no mesh, so that
  // point always counts towards the box.
  if (model->box.min.x == kBoxStart) model->box.min = model->box.max = origin();
  // Both conditions matter: the model node may hold no mesh, and shape may be read as a MeshDef
  // only when the definition's kind says so.
  if (n->mesh != nullptr && d->kind == kCollisionShapeMesh) {
    CollisionMesh* mesh = n->mesh;
    const MeshDef* def = static_cast<const MeshDef*>(d->shape);
    // Into the buffer that is not current, which then becomes current: the other keeps the pose before.
    kpCalcPoints(nullptr, def->vertices, collisionMeshPrevious(mesh), mesh->vertexCount);
    // The flip between 0 and 1 must follow the transform, because the destination was chosen by
    // the old value.
    mesh->current ^= 1;
    collisionMeshFaceBounds(&model->box, mesh);
  }
  // Done for nodes without a mesh too, and while this node's matrix is still the current one.
  collisionWriteTrackedPoints(d->tracked);
}

// ---- The transforms of one definition node.

// By a zb motion of the family: the track's channels, else the definition's own values.
template <bool Angle16>
void poseByTrack(const CollisionDefNode* d, const ZbMotionFrame* f) {
  // Each channel falls back on its own: a track with only positions still takes its angles and
  // scale from the definition. Translation, rotation and scale are applied in that order, as in
  // poseByKeys; another order would put the shapes elsewhere.
  const u32 flags = f->track->flags;
  if (flags & kZbPosition) {
    Point3 p;
    zbLerpPosition(f, &p);
    kpTranslateV(&p);
  } else {
    kpTranslateV(&d->position);
  }
  // Only one rotation form is looked for. A family 1 motion comes through the 32-bit version, its
  // kZbRotation flag matches nothing, and the node keeps the definition's angles.
  const u32 angleFlag = Angle16 ? kZbAngle16 : kZbAngle32;
  if (flags & angleFlag) {
    s32 a[3];
    if constexpr (Angle16)
      zbLerpAngle16(f, a);
    else
      zbLerpAngle32(f, a);
    kpRotate(a, 0);
  } else {
    kpRotate(d->angles, 0);
  }
  if (flags & kZbScale) {
    Vector3 s;
    zbLerpScale(f, &s);
    kpScaleV(&s);
    // Radii grow with the y scale only: element 15 carries the product down the tree.
    Matrix44 m;
    // The matrix is read back after the scaling and stored again with only element 15 changed.
    // Children inherit the product through the stack: 2 here and 1.5 on a child make 3 for the
    // child's shapes.
    kpGetMatrix(&m);
    m.m[15] *= s.y;
    kpSetMatrix(nullptr, &m);
  } else {
    // The definition's own scale is not multiplied into element 15, so it moves points but does
    // not change sphere and capsule radii.
    kpScaleV(&d->scale);
  }
}

// By a keyed motion of the index, always linear; element 15 is left alone.
void poseByKeys(const CollisionDefNode* d, const ZbCnkMotionFrame* f, s32 index) {
  float v[3];
  // A false result means the keys gave no value for this node, and the definition's position
  // stands in. The same rule holds for angles and scale below.
  if (zbCnkKeyPoint(zbCnkKeyList(f, index, 0), f, false, v))
    kpTranslate(nullptr, v[0], v[1], v[2]);
  else
    kpTranslateV(&d->position);
  s32 a[3];
  // The index is tested first so that a list this motion doesn't have is never looked up: index 0
  // has no angles, and only index 2 has scales.
  if (index >= 1 && zbCnkKeyAngle(zbCnkKeyList(f, index, 1), f, false, a))
    kpRotate(a, 0);
  else
    kpRotate(d->angles, 0);
  if (index == 2 && zbCnkKeyPoint(zbCnkKeyList(f, index, 2), f, false, v))
    kpScale(nullptr, v[0], v[1], v[2]);
  else
    kpScaleV(&d->scale);
}

// ---- Walks: a definition node and its following siblings, each with its children.

template <bool Angle16>
void walkModel(CollisionModel* model, const CollisionDefNode* d, CollisionModelNode*& node, ZbMotionFrame* f) {
  for (; d != nullptr; d = d->sibling) {
    // Lives for one pass of the loop, children included, so they build on this node's matrix while
    // the next sibling starts again from the parent's.
    ScopedMatrix level;
    poseByTrack<Angle16>(d, f);
    zbPoseCollisionNode(node, d, &model->bound);
    // node is a reference and the record is shared, so steps taken inside a subtree still count on
    // return. For a root with children A and B, where A has a child C, the entries are used in the
    // order root, A, C, B.
    ++node;
    ++f->track;
    walkModel<Angle16>(model, d->child, node, f);
  }
}

template <bool Angle16>
void walkMesh(CollisionMeshModel* model, const CollisionDefNode* d, MeshModelNode*& node, ZbMotionFrame* f) {
  for (; d != nullptr; d = d->sibling) {
    ScopedMatrix level;
    poseByTrack<Angle16>(d, f);
    meshStep(model, d, node);
    // Advanced whether or not the node has a mesh; skipping one would pair every later node with
    // the wrong entry and track.
    ++node;
    ++f->track;
    walkMesh<Angle16>(model, d->child, node, f);
  }
}

void walkModelKeys(CollisionModel* model, const CollisionDefNode* d, CollisionModelNode*& node, ZbCnkMotionFrame* f,
                   s32 index) {
  for (; d != nullptr; d = d->sibling) {
    ScopedMatrix level;
    poseByKeys(d, f, index);
    // With index 0 or 1, a node without a shape is passed over entirely: it doesn't start the
    // bound, write tracked points or update its centres. Its transform still applies to its
    // children.
    if (index == 2 || d->kind != kCollisionShapeNone) zbPoseCollisionNode(node, d, &model->bound);
    ++node;
    // Each node owns two entries per channel, so the step is 2, 4 or 6 for index 0, 1 or 2. A null
    // pointer is left alone, since stepping it would make it look like a real list.
    if (f->keys) f->keys += 2 * (index + 1);
    walkModelKeys(model, d->child, node, f, index);
  }
}

void walkMeshKeys(CollisionMeshModel* model, const CollisionDefNode* d, MeshModelNode*& node, ZbCnkMotionFrame* f,
                  s32 index) {
  for (; d != nullptr; d = d->sibling) {
    ScopedMatrix level;
    poseByKeys(d, f, index);
    // The same rule as in walkModelKeys: the cursors below move on even when this step is skipped.
    if (index == 2 || d->kind != kCollisionShapeNone) meshStep(model, d, node);
    ++node;
    if (f->keys) f->keys += 2 * (index + 1);
    walkMeshKeys(model, d->child, node, f, index);
  }
}

}  // namespace

void zbPoseCollisionNode(CollisionModelNode* c, const CollisionDefNode* d, SphereRecord* bound) {
  // The first node handled starts the sphere at its origin with radius 0, and the shapes then
  // enlarge it. A model without any shapes therefore ends with a sphere of radius 0 rather than
  // the negative mark.
  if (bound->radius < 0.0f) {
    bound->centre = origin();
    bound->radius = 0.0f;
  }
  // The node's kind, not the definition's: a shape node whose definition names no shape was built
  // without one.
  switch (c->kind) {
    case kCollisionShapeSphere: {
      const auto* def = static_cast<const SphereRecord*>(d->shape);
      auto* world = static_cast<SphereRecord*>(c->shape);
      kpCalcPoint(nullptr, &def->centre, &world->centre);
      // A radius is a length that transforming the centre can't scale, so the factor is applied
      // separately.
      world->radius = def->radius * radiusScale();
      c->bound = *world;
      sphereEnclose(bound, world);
      break;
    }
    case kCollisionShapeCapsule: {
      const auto* def = static_cast<const CapsuleRecord*>(d->shape);
      auto* world = static_cast<CapsuleRecord*>(c->shape);
      kpCalcPoint(nullptr, &def->a, &world->a);
      kpCalcPoint(nullptr, &def->b, &world->b);
      world->radius = def->radius * radiusScale();
      // Needs both end points and the radius in their new state, so it comes after all three.
      capsuleBoundingSphere(world, &c->bound);
      sphereEnclose(bound, &c->bound);
      break;
    }
    case kCollisionShapeBox: {
      const auto* def = static_cast<const BoxCorners*>(d->shape);
      auto* world = static_cast<BoxCorners*>(c->shape);
      // Transforming all eight corners lets the box follow rotation and uneven scale, so no radius
      // factor is needed.
      kpCalcPoints(nullptr, def->corner, world->corner, 8);
      cornersBoundingSphere(world->corner, &c->bound);
      sphereEnclose(bound, &c->bound);
      break;
    }
    default: break;
  }
  collisionWriteTrackedPoints(d->tracked);
  // The old centre has to be saved before the next line overwrites it. Posing twice at the same
  // place makes both centres equal and loses the earlier movement.
  c->previousCentre = c->centre;
  kpCalcPoint(nullptr, &d->centre, &c->centre);
}

s32 zbPoseCollisionModel(CollisionModel* model, const ZbMotion* motion, float frame) {
  // Set before the checks, so after a refusal the radius is still -1 and doesn't describe the
  // former pose.
  model->bound.radius = kSphereStart;
  ZbMotionFrame f;
  // Null is tested here because zbSplitFrame reads the motion without checking it.
  const s32 family = motion != nullptr ? zbMotionFamily(motion->type) : kZbNoFamily;
  if (family == kZbNoFamily || !zbSplitFrame(motion, frame, &f)) return 1;
  zbMotionTable.poseCollision[family](model, &f);
  return 1;
}

s32 zbPoseCollisionMeshModel(CollisionMeshModel* model, const ZbMotion* motion, float frame) {
  // Marking min.x alone is enough, as meshStep replaces both corners when it finds the mark.
  model->box.min.x = kBoxStart;
  ZbMotionFrame f;
  const s32 family = motion != nullptr ? zbMotionFamily(motion->type) : kZbNoFamily;
  if (family == kZbNoFamily || !zbSplitFrame(motion, frame, &f)) return 1;
  zbMotionTable.poseCollisionMesh[family](model, &f);
  return 1;
}

s32 zbCnkPoseCollisionModel(CollisionModel* model, const MotionRecord* motion, float frame) {
  model->bound.radius = kSphereStart;
  ZbCnkMotionFrame f;
  const s32 index = zbCnkSplitFrame(motion, frame, &f);
  // A negative index is a refusal; otherwise it selects both the table entry and the number of
  // channels read per node.
  if (index >= 0) zbMotionTable.cnkPoseCollision[index](model, &f);
  return 1;
}

s32 zbCnkPoseCollisionMeshModel(CollisionMeshModel* model, const MotionRecord* motion, float frame) {
  model->box.min.x = kBoxStart;
  ZbCnkMotionFrame f;
  const s32 index = zbCnkSplitFrame(motion, frame, &f);
  if (index >= 0) zbMotionTable.cnkPoseCollisionMesh[index](model, &f);
  return 1;
}

void zbPoseCollisionWalkAngle32(CollisionModel* m, ZbMotionFrame* f) {
  // The walk advances this local copy, so m->nodes keeps pointing at the start of the array for
  // the next pose.
  CollisionModelNode* node = m->nodes;
  walkModel<false>(m, m->definition, node, f);
}
void zbPoseCollisionWalkAngle16(CollisionModel* m, ZbMotionFrame* f) {
  CollisionModelNode* node = m->nodes;
  walkModel<true>(m, m->definition, node, f);
}
void zbPoseCollisionMeshWalkAngle32(CollisionMeshModel* m, ZbMotionFrame* f) {
  MeshModelNode* node = m->nodes;
  walkMesh<false>(m, m->definition, node, f);
}
void zbPoseCollisionMeshWalkAngle16(CollisionMeshModel* m, ZbMotionFrame* f) {
  MeshModelNode* node = m->nodes;
  walkMesh<true>(m, m->definition, node, f);
}

namespace {
void keyedModel(CollisionModel* m, ZbCnkMotionFrame* f, s32 index) {
  CollisionModelNode* node = m->nodes;
  walkModelKeys(m, m->definition, node, f, index);
}
void keyedMesh(CollisionMeshModel* m, ZbCnkMotionFrame* f, s32 index) {
  MeshModelNode* node = m->nodes;
  walkMeshKeys(m, m->definition, node, f, index);
}
}  // namespace

// Each wrapper passes the index of its own place in the table group. The two must agree, because
// the index sets how far the key lists move per node.
void zbCnkPoseCollisionWalkPositions(CollisionModel* m, ZbCnkMotionFrame* f) { keyedModel(m, f, 0); }
void zbCnkPoseCollisionWalkAngles(CollisionModel* m, ZbCnkMotionFrame* f) { keyedModel(m, f, 1); }
void zbCnkPoseCollisionWalkScales(CollisionModel* m, ZbCnkMotionFrame* f) { keyedModel(m, f, 2); }
void zbCnkPoseCollisionMeshWalkPositions(CollisionMeshModel* m, ZbCnkMotionFrame* f) { keyedMesh(m, f, 0); }
void zbCnkPoseCollisionMeshWalkAngles(CollisionMeshModel* m, ZbCnkMotionFrame* f) { keyedMesh(m, f, 1); }
void zbCnkPoseCollisionMeshWalkScales(CollisionMeshModel* m, ZbCnkMotionFrame* f) { keyedMesh(m, f, 2); }
