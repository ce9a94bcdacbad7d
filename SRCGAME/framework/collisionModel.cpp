// Building collision models and mesh models from definition trees, their own pose at the current
// matrix, and the helpers the posing by motion shares.
#include "SRCGAME/framework/collisionModel.h"

#include <cstring>
#include <unordered_set>
#include <vector>

#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "OTHERS/asmfuncs.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/framework/collisionList.h"

namespace {

// A result of 0 doubles as the test for a kind without a simple shape: meshes and unknown kinds
// get 0, so the model builder neither reserves room for them nor gives them a shape.
u32 shapeBytes(const CollisionDefNode* d) {
  switch (d->kind) {
    case kCollisionShapeSphere: return sizeof(SphereRecord);
    case kCollisionShapeCapsule: return sizeof(CapsuleRecord);
    case kCollisionShapeBox: return sizeof(BoxCorners);
    default: return 0;
  }
}

// Size of one mesh in the model's block: the header, two full vertex buffers (one per pose) and
// the faces. With 8 vertices and 12 faces that is the header plus 16 Point3 and 12 MeshFace. The
// order and sizes must match the pointers layOutMesh sets. Index lists aren't counted, because the
// copied faces go on pointing at the definition's lists.
u32 meshBytes(const MeshDef* mesh) {
  return sizeof(CollisionMesh) + 2u * mesh->vertexCount * sizeof(Point3) + mesh->faceCount * sizeof(MeshFace);
}

// For a mesh this covers just the MeshDef record; the arrays it names are checked by hasMesh.
u32 shapeRecordBytes(const CollisionDefNode* d) {
  return d->kind == kCollisionShapeMesh ? u32{sizeof(MeshDef)} : shapeBytes(d);
}

// A shape or mesh node without its definition record carries no shape: data that names none, or names
// one outside the image, gives none.
bool hasShape(const CollisionDefNode* d) {
  if (!ZT_CHECK_TEXT(d->shape != nullptr, "collision definition node of a shape kind has its shape")) return false;
  return ZT_CHECK_TEXT(collisionFollows(d, d->shape, shapeRecordBytes(d)), "collision shape record inside the image");
}

// A mesh whose counts name arrays it lacks, or arrays that run past the image's end, gives no mesh.
bool arrayUsable(const MeshDef* mesh, const void* array, u64 bytes) {
  // An empty array passes even with a null pointer, since nothing will be read from it.
  if (bytes == 0) return true;
  return array && collisionFollows(mesh, array, bytes);
}
// The kind and the record are checked before the cast, so the counts are read only from a record
// that passed.
bool hasMesh(const CollisionDefNode* d) {
  if (d->kind != kCollisionShapeMesh || !hasShape(d)) return false;
  const auto* mesh = static_cast<const MeshDef*>(d->shape);
  // The counts are widened to u64 before multiplying, so a huge count can't wrap to a small size
  // and pass.
  return ZT_CHECK_TEXT(arrayUsable(mesh, mesh->vertices, u64(mesh->vertexCount) * sizeof(Point3)) &&
                           arrayUsable(mesh, mesh->faces, u64(mesh->faceCount) * sizeof(MeshFace)),
                       "mesh definition arrays lie in the image");
}

// Whether the tree can be walked: it meets each of its nodes once (one that loops would be counted and
// laid out for ever), and every node and tracked-point list that loaded data names lies in the image.
bool definitionUsable(const CollisionDefNode* root) {
  if (!ZT_CHECK_TEXT(collisionFollows(root, root, sizeof(CollisionDefNode)),
                     "collision definition node inside the image"))
    return false;
  // An explicit stack with a set of met nodes instead of recursion, so a looping tree ends at its
  // first repeated node.
  std::vector<const CollisionDefNode*> pending{root};
  std::unordered_set<const CollisionDefNode*> met;
  while (!pending.empty()) {
    const CollisionDefNode* d = pending.back();
    pending.pop_back();
    // Null links are pushed unfiltered below and dropped here.
    if (!d) continue;
    // Sharing fails as well as looping: a node reached once as a child and again as a sibling is
    // refused on the second insert.
    if (!ZT_CHECK_TEXT(met.insert(d).second, "collision definition meets each node once")) return false;
    // The links are checked before they are pushed, so a popped node can be read without a further
    // test.
    if (!ZT_CHECK_TEXT(collisionFollows(d, d->sibling, sizeof(CollisionDefNode)) &&
                           collisionFollows(d, d->child, sizeof(CollisionDefNode)),
                       "collision definition node inside the image"))
      return false;
    if (!ZT_CHECK_TEXT(collisionFollows(d, d->tracked, sizeof(TrackedPointList)),
                       "tracked point list inside the image"))
      return false;
    pending.push_back(d->sibling);
    pending.push_back(d->child);
  }
  return true;
}

// Adds to the caller's counters, which must start at zero. Siblings are walked by the loop and
// children by recursion. The tests that add bytes must stay the same as those in layOutModel and
// layOutMesh, or the layout would run past the block sized from this count.
void countNodes(const CollisionDefNode* d, s32* nodes, u32* bytes, bool meshes) {
  for (; d; d = d->sibling) {
    ++*nodes;
    if (!meshes && shapeBytes(d) && hasShape(d)) *bytes += shapeBytes(d);
    if (meshes && hasMesh(d)) *bytes += meshBytes(static_cast<MeshDef*>(d->shape));
    countNodes(d->child, nodes, bytes, meshes);
  }
}

// Hands out nodes and shape room in preorder: a node, its children, then its next sibling. Both
// cursors are references, so a recursive call leaves them where the next sibling continues. A root
// with child B and sibling C takes slots 0, 1 and 2 in the order root, B, C.
void layOutModel(CollisionDefNode* d, CollisionModelNode*& node, u8*& shapes) {
  for (; d; d = d->sibling) {
    CollisionModelNode* c = node++;
    c->kind = static_cast<s16>(d->kind);
    c->attribute = d->attribute;
    if (shapeBytes(d) && hasShape(d)) {
      c->shape = shapes;
      shapes += shapeBytes(d);
    } else if (shapeBytes(d)) {
      // The kind is cleared so that poseModelNodes, which switches on it, never touches the
      // unusable definition or the null shape.
      c->kind = kCollisionShapeNone;
    }
    layOutModel(d->child, node, shapes);
  }
}

// Same preorder walk as layOutModel, but each usable mesh takes a header, two vertex buffers and
// faces in one run of the mesh area.
void layOutMesh(CollisionDefNode* d, MeshModelNode*& node, u8*& meshes) {
  for (; d; d = d->sibling) {
    MeshModelNode* n = node++;
    n->kind = static_cast<s16>(d->kind);
    n->hitFlags = d->attribute;
    if (hasMesh(d)) {
      const MeshDef* def = static_cast<MeshDef*>(d->shape);
      auto* mesh = reinterpret_cast<CollisionMesh*>(meshes);
      // Each array starts where the previous one ends, with the first right behind the header.
      mesh->bufferA = reinterpret_cast<Point3*>(mesh + 1);
      mesh->bufferB = mesh->bufferA + def->vertexCount;
      mesh->faces = reinterpret_cast<MeshFace*>(mesh->bufferB + def->vertexCount);
      mesh->vertexCount = def->vertexCount;
      mesh->faceCount = def->faceCount;
      mesh->current = 0;
      // Skipped for no faces, as the definition's face pointer may then be null.
      if (def->faceCount) std::memcpy(mesh->faces, def->faces, def->faceCount * sizeof(MeshFace));
      // A face that names vertices the mesh lacks is left out for good: no index list, no hit flags.
      for (u32 f = 0; f < def->faceCount; ++f) {
        MeshFace& face = mesh->faces[f];
        if (collisionMeshFaceValid(&face, def->vertexCount)) continue;
        face.indexes = nullptr;
        face.hitFlags = 0;
        face.box = AxisBox{};
      }
      n->mesh = mesh;
      meshes += meshBytes(def);
    }
    layOutMesh(d->child, node, meshes);
  }
}

// Changes the current matrix in place, so the caller opens a ScopedMatrix first; otherwise one
// sibling's transform would carry over into the next.
void nodeTransform(const CollisionDefNode* d) {
  translateMatrixVec(&d->position);
  rotateMatrixVec(d->angles);
  scaleMatrixVec(&d->scale);
}

// Walks the definition in the same preorder as layOutModel, which is what pairs each definition
// node with its model node; a change to one walk needs the same change in the other. Shapes are
// written in world space and their bounds merged into the model's.
void poseModelNodes(CollisionModel* model, const CollisionDefNode* d, CollisionModelNode*& node) {
  for (; d; d = d->sibling) {
    CollisionModelNode* c = node++;
    // Lives to the end of the loop body, so the children posed below inherit this node's transform
    // while the next sibling starts again from the parent's.
    ScopedMatrix level;
    nodeTransform(d);
    switch (c->kind) {
      case kCollisionShapeSphere: {
        const auto* def = static_cast<const SphereRecord*>(d->shape);
        auto* world = static_cast<SphereRecord*>(c->shape);
        calcPoint(&def->centre, &world->centre);
        // Only the centre goes through the matrix; the radius is taken as defined, whatever the
        // node's scale.
        world->radius = def->radius;
        c->bound = *world;
        sphereEnclose(&model->bound, &c->bound);
        break;
      }
      case kCollisionShapeCapsule: {
        const auto* def = static_cast<const CapsuleRecord*>(d->shape);
        auto* world = static_cast<CapsuleRecord*>(c->shape);
        calcPoint(&def->a, &world->a);
        calcPoint(&def->b, &world->b);
        world->radius = def->radius;
        capsuleBoundingSphere(world, &c->bound);
        sphereEnclose(&model->bound, &c->bound);
        break;
      }
      case kCollisionShapeBox: {
        const auto* def = static_cast<const BoxCorners*>(d->shape);
        auto* world = static_cast<BoxCorners*>(c->shape);
        calcPoints(def->corner, world->corner, 8);
        cornersBoundingSphere(world->corner, &c->bound);
        sphereEnclose(&model->bound, &c->bound);
        break;
      }
      default: break;
    }
    collisionWriteTrackedPoints(d->tracked);
    // Must come before the new centre is computed, which overwrites the last pose.
    c->previousCentre = c->centre;
    calcPoint(&d->centre, &c->centre);
    poseModelNodes(model, d->child, node);
  }
}

void poseMeshNodes(CollisionMeshModel* model, const CollisionDefNode* d, MeshModelNode*& node) {
  for (; d; d = d->sibling) {
    MeshModelNode* n = node++;
    ScopedMatrix level;
    nodeTransform(d);
    if (n->mesh) {
      CollisionMesh* mesh = n->mesh;
      const MeshDef* def = static_cast<const MeshDef*>(d->shape);
      // The new pose goes into the buffer that isn't current, and the flip then makes it current,
      // leaving the last pose as the previous one. The bounds are taken after the flip because
      // they read the current buffer.
      calcPoints(def->vertices, collisionMeshPrevious(mesh), mesh->vertexCount);
      mesh->current ^= 1;
      collisionMeshFaceBounds(&model->box, mesh);
    }
    collisionWriteTrackedPoints(d->tracked);
    poseMeshNodes(model, d->child, node);
  }
}

// A face's index list lies whole in the image, on a 2-byte boundary.
bool indexesUsable(const MeshFace* face, u32 count) {
  // Indexes are 2 bytes each, so a face with 3 of them needs 6 bytes.
  return collisionInImage(face->indexes, count * 2u) && (reinterpret_cast<uintptr_t>(face->indexes) & 1) == 0;
}

const Point3 kOrigin{0.0f, 0.0f, 0.0f};

void grow(AxisBox* box, const Point3& p) {
  if (p.x < box->min.x) box->min.x = p.x;
  if (p.y < box->min.y) box->min.y = p.y;
  if (p.z < box->min.z) box->min.z = p.z;
  if (p.x > box->max.x) box->max.x = p.x;
  if (p.y > box->max.y) box->max.y = p.y;
  if (p.z > box->max.z) box->max.z = p.z;
}

}  // namespace

// The end is exclusive: a range whose last byte is the image's last byte still fits.
bool collisionInImage(const void* address, u32 bytes) {
  const u64 at = reinterpret_cast<uintptr_t>(address);
  return at >= host::kImageBase && at + bytes <= u64{host::kImageBase} + host::kImageSize;
}

// Beyond the host's own check, a target that starts inside the image must also end inside it. A
// null target, or one outside the image, rests on the host's check alone. The size is compared
// with the image's before the cast to u32, which would otherwise cut a larger value down to a
// small one.
bool collisionFollows(const void* record, const void* target, u64 bytes, uintptr_t alignment) {
  if (!host::PointerFromDataOk(record, target, bytes, alignment)) return false;
  return !target || !collisionInImage(target, 1) || (bytes <= host::kImageSize && collisionInImage(target, u32(bytes)));
}

// A face of n triangles uses n + 2 indexes, so 4 triangles read 6. The list itself is checked
// before any index is read from it.
bool collisionMeshFaceValid(const MeshFace* face, u32 vertexCount) {
  const u32 count = (face->word & kMeshFaceTriangleCount) + 2u;
  if (!ZT_CHECK_TEXT(indexesUsable(face, count), "mesh face index list lies in the image")) {
    return false;
  }
  for (u32 i = 0; i < count; ++i) {
    const s32 index = face->indexes[i];
    // The sign is tested first, since a negative index cast to u32 would turn into a large number.
    if (!ZT_CHECK_TEXT(index >= 0 && static_cast<u32>(index) < vertexCount, "mesh face index < vertex count")) {
      return false;
    }
  }
  return true;
}

// For faces whose vertex count isn't known: instead of comparing indexes with a count, each
// vertex's address is tested against the image.
bool collisionImageFaceValid(const MeshFace* face, const Point3* vertices) {
  const u32 count = (face->word & kMeshFaceTriangleCount) + 2u;
  if (!ZT_CHECK_TEXT(indexesUsable(face, count), "mesh face index list lies in the image")) {
    return false;
  }
  if (!ZT_CHECK_TEXT((reinterpret_cast<uintptr_t>(vertices) & 3) == 0, "mesh face vertices on a 4-byte boundary"))
    return false;
  const s64 base = static_cast<s64>(reinterpret_cast<uintptr_t>(vertices));
  for (u32 i = 0; i < count; ++i) {
    // Signed 64-bit arithmetic, so a negative index gives an address before the base rather than
    // wrapping; index -2 means two Point3 below it, which is accepted if still in the image.
    const s64 at = base + s64{face->indexes[i]} * s64{sizeof(Point3)};
    const bool inside =
        at >= s64{host::kImageBase} && at + s64{sizeof(Point3)} <= s64{host::kImageBase} + host::kImageSize;
    if (!ZT_CHECK_TEXT(inside, "mesh face vertex lies in the image")) return false;
  }
  return true;
}

// Builds the model in one allocation: header, then nodes, then shape records. The definition is
// kept by pointer and read again at every pose, so it must outlive the model. Returns null when
// the tree is unusable or memory runs out.
CollisionModel* collisionCreateModel(s32 group, s32 mask, s32 kind, CollisionDefNode* definition) {
  if (!definitionUsable(definition)) return nullptr;
  s32 nodes = 0;
  u32 shapes = 0;
  countNodes(definition, &nodes, &shapes, false);
  const u32 bytes = sizeof(CollisionModel) + nodes * sizeof(CollisionModelNode) + shapes;
  auto* model = static_cast<CollisionModel*>(collisionAllocate(bytes));
  if (!ZT_CHECK_TEXT(model != nullptr, "collision model allocated")) return nullptr;
  // The layout relies on this: nodes without a shape keep a null pointer because nothing else sets
  // it.
  std::memset(model, 0, bytes);
  model->group = static_cast<s16>(group);
  model->mask = static_cast<s16>(mask);
  model->kind = static_cast<s16>(kind);
  model->definition = definition;
  model->nodes = reinterpret_cast<CollisionModelNode*>(model + 1);
  model->nodeCount = nodes;
  // The cursor is a copy, since the layout advances it and model->nodes must keep pointing at the
  // first node.
  CollisionModelNode* node = model->nodes;
  u8* shapeArea = reinterpret_cast<u8*>(model->nodes + nodes);
  layOutModel(definition, node, shapeArea);
  // Posed twice at the same matrix: the first pass sets each centre, the second copies it to
  // previousCentre, so a new model shows no movement from the zeroed memory.
  collisionPoseModel(model);
  collisionPoseModel(model);
  return model;
}

// The mesh counterpart of collisionCreateModel, with the same single block, the same failure
// results and the same need for the definition to stay alive.
CollisionMeshModel* collisionCreateMeshModel(CollisionDefNode* definition) {
  if (!definitionUsable(definition)) return nullptr;
  s32 nodes = 0;
  u32 meshes = 0;
  countNodes(definition, &nodes, &meshes, true);
  const u32 bytes = sizeof(CollisionMeshModel) + nodes * sizeof(MeshModelNode) + meshes;
  auto* model = static_cast<CollisionMeshModel*>(collisionAllocate(bytes));
  if (!ZT_CHECK_TEXT(model != nullptr, "collision mesh model allocated")) return nullptr;
  std::memset(model, 0, bytes);
  model->attribute = definition ? definition->attribute : 0;
  model->definition = definition;
  model->nodes = reinterpret_cast<MeshModelNode*>(model + 1);
  model->nodeCount = nodes;
  MeshModelNode* node = model->nodes;
  u8* meshArea = reinterpret_cast<u8*>(model->nodes + nodes);
  layOutMesh(definition, node, meshArea);
  // Two poses fill both vertex buffers with the same positions; current goes 0, 1, 0, and the
  // previous pose is valid from the start.
  collisionPoseMeshModel(model);
  collisionPoseMeshModel(model);
  return model;
}

// The bound restarts as a point at the model's origin and grows as nodes are posed, so it contains
// that origin even when every shape lies away from it.
void collisionPoseModel(CollisionModel* model) {
  calcPoint(&kOrigin, &model->bound.centre);
  model->bound.radius = 0.0f;
  CollisionModelNode* node = model->nodes;
  poseModelNodes(model, model->definition, node);
}

// The box restarts at the model's origin as well, and so includes it.
void collisionPoseMeshModel(CollisionMeshModel* model) {
  calcPoint(&kOrigin, &model->box.min);
  model->box.max = model->box.min;
  MeshModelNode* node = model->nodes;
  poseMeshNodes(model, model->definition, node);
}

// Writes the points through the current matrix, so it has to be called while the owning node's
// transform is in place. Without an output array nothing is written.
void collisionWriteTrackedPoints(const TrackedPointList* list) {
  Point3* out = collisionState.trackedOutput;
  if (!list || !out) return;
  if (!ZT_CHECK_TEXT(collisionFollows(list, list, sizeof *list), "tracked point list inside the image")) return;
  if (!list->entries || list->count == 0) return;
  const u64 bytes = u64(list->count) * sizeof(TrackedPoint);
  if (!ZT_CHECK_TEXT(collisionFollows(list, list->entries, bytes), "tracked points lie in the image")) return;
  for (u32 i = 0; i < list->count; ++i) {
    // A bad entry is skipped alone; the rest of the list is still written.
    const TrackedPoint& entry = list->entries[i];
    // The output array is the caller's: an index the data gives is kept within the largest one the game
    // hands over.
    if (!ZT_CHECK_TEXT(entry.output >= 0, "tracked point output index >= 0")) continue;
    if (!ZT_CHECK_TEXT(entry.output < kCollisionTrackedOutputMax, "tracked point output index < 30")) continue;
    calcPoint(&entry.point, &out[entry.output]);
  }
}

// Grows s to the smallest sphere holding both s and t.
void sphereEnclose(SphereRecord* s, const SphereRecord* t) {
  const float d = calcDistance(&s->centre, &t->centre);
  // t already lies inside s. The next test is the reverse case, where s simply becomes t.
  if (s->radius >= t->radius + d) return;
  if (t->radius >= s->radius + d) {
    *s = *t;
    return;
  }
  // The new diameter spans both far sides, and the centre slides towards t by the growth in
  // radius. With s at x = 0, radius 1, and t at x = 5, radius 2: r = 4, f = 0.6, the centre moves
  // to x = 3 and the sphere covers -1 to 7. The division can't meet d = 0, because concentric
  // spheres return above.
  const float r = (s->radius + t->radius + d) * 0.5f;
  const float f = (r - s->radius) / d;
  s->centre = {s->centre.x + (t->centre.x - s->centre.x) * f, s->centre.y + (t->centre.y - s->centre.y) * f,
               s->centre.z + (t->centre.z - s->centre.z) * f};
  s->radius = r;
}

// Recomputes each face's box from the current buffer and widens the given box by it. That box
// isn't reset here, so the caller seeds it and several meshes can share it.
void collisionMeshFaceBounds(AxisBox* box, CollisionMesh* mesh) {
  const Point3* v = collisionMeshCurrent(mesh);
  for (u32 f = 0; f < mesh->faceCount; ++f) {
    MeshFace& face = mesh->faces[f];
    // Faces that layOutMesh ruled out have no index list and add nothing to the bounds.
    if (!face.indexes) continue;
    const u32 count = (face.word & kMeshFaceTriangleCount) + 2u;
    // Starting from the first vertex rather than zero keeps the face's box tight.
    face.box.min = face.box.max = v[face.indexes[0]];
    for (u32 i = 1; i < count; ++i) grow(&face.box, v[face.indexes[i]]);
    // The two extreme corners are enough to take in the whole face.
    grow(box, face.box.min);
    grow(box, face.box.max);
  }
}
