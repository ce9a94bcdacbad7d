// The per-frame collision pass: polygon geometry (object trees, mesh models, the stage grid) against
// segments, spheres and capsules, then every pair of collision models once.
#include "SRCGAME/framework/collisionCheck.h"

#include <cmath>

#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "KAPPO/kpGeometry.h"
#include "OTHERS/asmfuncs.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/framework/calcUtil.h"
#include "SRCGAME/framework/collisionList.h"
#include "SRCGAME/framework/collisionModel.h"

namespace {

// Everything passes through this shared state. Registration has filled the collider lists; the
// code here reads them and writes the contact pools and, through the registered addresses, the
// owners' heads. Polygon contacts flow from testWorld through a walk of the geometry
// (testObjectNodes, testMeshModel or testStage) to testStrip, which picks a triangle test by the
// collider's shape and links each hit. Model contacts take their own path through testModelPairs.
// Each stage rejects by masks and bounds before the costlier work below it.
CollisionState& S = collisionState;

Point3 sub(const Point3& a, const Point3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Point3 add(const Point3& a, const Point3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Point3 mul(const Point3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
Vector3 neg(const Vector3& a) { return {-a.x, -a.y, -a.z}; }
float dot(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
bool isZero(const Vector3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

// A zero vector comes back as it is, so normalizeVector is not asked to scale something without a
// length.
Vector3 unitOf(Vector3 v) {
  if (isZero(v)) return v;
  normalizeVector(&v);
  return v;
}

// (p - a) . (p - b) <= 0: p lies between a and b.
bool between(const Point3& p, const Point3& a, const Point3& b) { return dot(sub(p, a), sub(p, b)) <= 0.0f; }

// The foot may be null when the caller wants the distance alone. Which side of the plane a point
// lies on is settled by the callers with a dot product of their own.
float planeDistance(const Point3& p, const PlaneRecord& plane, Point3* foot) {
  return calcPlanePointDistance(&p, &plane, foot);
}

// Copied by value, so a contact keeps these positions even after a mesh model's vertex buffers are
// written by a later pose.
void copyVertices(const Point3* const* triangle, Point3* out) {
  for (int i = 0; i < 3; ++i) out[i] = *triangle[i];
}

// Object trees and the stage come with a null previous pose and so report no movement; mesh models
// supply the vertices of the pose before.
void surfaceMotion(const Point3& x, const Point3* const* triangle, const Point3* const* previous, Vector3* motion) {
  if (previous) {
    collisionSurfaceMotion(&x, triangle, previous, motion);
  } else {
    *motion = {0.0f, 0.0f, 0.0f};
  }
}

// ---- Contacts.

// Keeps the head in ascending distance; an equal distance goes after the records already there.
void insertSorted(ContactRecord** head, ContactRecord* record) {
  // Walking the address of the link rather than the record makes an insert at the front, in the
  // middle and at the end the same two writes. With 1.0 and 2.0 in the list, a new 2.0 stops at
  // the null link after the old 2.0.
  ContactRecord** at = head;
  while (*at && (*at)->distance <= record->distance) at = &(*at)->next;
  record->next = *at;
  *at = record;
}

// One side of a contact: its head (or null) and what its record tells of the other side.
struct Side {
  ContactRecord** head;
  s16 code;
  TaskId otherOwner;
};

// A polygon contact: one detail in its pool, shared by the records of both sides. Dropped whole when the
// detail and every record do not all fit.
template <class Detail>
void linkPolygonContact(CollisionList<Detail>& pool, const Detail& detail, s16 type, float distance, const Side& a,
                        const Side& b) {
  // A pair where neither owner listens takes no space in the pools.
  const s32 records = (a.head ? 1 : 0) + (b.head ? 1 : 0);
  if (!records) return;
  // Both reservations come before the first append. The appends below are used without a null
  // check and rely on this.
  if (!collisionListReserve(pool, 1) || !collisionListReserve(S.contacts, records)) return;
  Detail* shared = collisionListAppend(pool);
  *shared = detail;
  // Side a is linked before side b, so if both were registered with the same head, a's record
  // stands first at their common distance.
  for (const Side* side : {&a, &b}) {
    if (!side->head) continue;
    ContactRecord* r = collisionListAppend(S.contacts);
    *r = {side->code, type, side->otherOwner, distance, shared, nullptr};
    insertSorted(side->head, r);
  }
}

// Called once per side with x and y swapped, so the fields without "other" belong to the owner of
// the record that will carry this detail.
void fillDetail(ContactDetail* d, const CollisionModelNode& x, const CollisionModelNode& y) {
  Vector3 mx = sub(x.centre, x.previousCentre);
  Vector3 my = sub(y.centre, y.previousCentre);
  // normalizeVector scales its argument in place and answers the old length, so direction must be
  // stored after this. A centre that moved from (0, 0, 0) to (3, 0, 4) gives speed 5 and direction
  // (0.6, 0, 0.8).
  d->speed = isZero(mx) ? 0.0f : normalizeVector(&mx);
  d->otherSpeed = isZero(my) ? 0.0f : normalizeVector(&my);
  d->direction = mx;
  d->otherDirection = my;
  d->centre = x.centre;
  d->otherCentre = y.centre;
  d->previousCentre = x.previousCentre;
  d->otherPreviousCentre = y.previousCentre;
  // The cast to u16 stops sign extension: an attribute of -1 is stored as 0x0000FFFF, not
  // 0xFFFFFFFF.
  d->attribute = static_cast<u16>(x.attribute);
  d->otherAttribute = static_cast<u16>(y.attribute);
}

// A model contact: each side its own detail, seen from that side.
void linkModelContact(const CollisionEntry& ea, const CollisionModel& ma, const CollisionModelNode& na,
                      const CollisionEntry& eb, const CollisionModel& mb, const CollisionModelNode& nb) {
  const s32 records = (ea.head ? 1 : 0) + (eb.head ? 1 : 0);
  // Details and records are reserved in equal numbers because each listening side gets one of
  // both. testModelPairs has already skipped pairs without a head, so the number is 1 or 2.
  if (!collisionListReserve(S.modelContacts, records) || !collisionListReserve(S.contacts, records)) return;
  const float distance = calcDistance(&na.centre, &nb.centre);
  if (ea.head) {
    ContactDetail* d = collisionListAppend(S.modelContacts);
    fillDetail(d, na, nb);
    ContactRecord* r = collisionListAppend(S.contacts);
    *r = {mb.kind, kContactModel, eb.owner, distance, d, nullptr};
    insertSorted(ea.head, r);
  }
  if (eb.head) {
    ContactDetail* d = collisionListAppend(S.modelContacts);
    fillDetail(d, nb, na);
    ContactRecord* r = collisionListAppend(S.contacts);
    *r = {ma.kind, kContactModel, ea.owner, distance, d, nullptr};
    insertSorted(eb.head, r);
  }
}

// ---- Colliders against polygon geometry.

// What every face test of one world entry against one collider needs.
struct Pair {
  Side world;     // side A: the object tree, mesh model or stage
  Side collider;  // side B; its code is set per face
  s16 mask;
  // A sphere around the whole collider, used for the box rejections and, for spheres and capsules,
  // to choose the grid cells.
  const SphereRecord* bound;
  // Exactly one of these three pointers is set. boundMeetsBox and testStrip branch on which one it
  // is, and testStrip takes a pair with neither segment nor sphere to be a capsule.
  const CollisionSegment* segment;  // the collider, by shape
  const SphereRecord* sphere;
  const CollisionCapsule* capsule;
};

bool boundMeetsBox(const Pair& p, const AxisBox* box) {
  // The sphere test is a cheap first filter for all shapes. It is loose for a segment, whose bound
  // has half its length as radius (50 for a length of 100), so segments must also pass the exact
  // box test.
  if (!sphereInBox(p.bound, box)) return false;
  return !p.segment || segmentBoxTest(&p.segment->line.point, &p.segment->end, box);
}

// The triangles of one strip against the pair's collider. meshModel: the face belongs to a mesh model
// (its double-sided faces stop segments); previous: the previous pose's vertices or null.
void testStrip(Pair& p, const MeshFace& face, const Point3* v, const Point3* previous, bool meshModel) {
  const u32 triangles = face.word & kMeshFaceTriangleCount;
  const bool doubleSided = (face.word & kMeshFaceDoubleSided) != 0;
  // Neighbouring triangles of a strip run in opposite directions, so their computed normals
  // alternate. The flag turns with them: with the winding bit set, triangle 0 (indexes 0, 1, 2)
  // uses n, triangle 1 (1, 2, 3) uses -n, triangle 2 uses n again.
  bool flag = (face.word & kMeshFaceWinding) != 0;
  // Only the collider's record tells of the face, so its code changes with each strip, while the
  // world side's code stays as testWorld set it. This is why the pair is passed as mutable.
  p.collider.code = face.attribute;
  for (u32 k = 0; k < triangles; ++k) {
    const Point3* t[3] = {&v[face.indexes[k]], &v[face.indexes[k + 1]], &v[face.indexes[k + 2]]};
    const Point3* before[3] = {};
    if (previous) {
      before[0] = &previous[face.indexes[k]];
      before[1] = &previous[face.indexes[k + 1]];
      before[2] = &previous[face.indexes[k + 2]];
    }
    // The array of pointers itself is not null, so the absence of a previous pose has to be passed
    // on as a separate null.
    const Point3* const* prev = previous ? before : nullptr;
    // The normal of (T0, T1, T2); the outward normal is it or its reverse by the running winding.
    Vector3 n;
    calcPlaneNormal(t[0], t[1], t[2], &n);
    const Vector3 outward = flag ? n : neg(n);
    if (p.segment) {
      // zbPointInTriangle takes a triangle's vertices with the reverse of n; a double-sided face of the
      // stage or an object hands it n itself, so segments pass through those faces.
      const Vector3 inTriangle = neg(n);
      SegmentContact c;
      float d;
      if (!doubleSided) {
        // A single-sided face stops a segment that runs against its outward normal. With outward
        // (0, 1, 0), a direction of (0, -1, 0) gives -1 and is tested; (0, 1, 0) gives 1 and
        // passes through.
        if (dot(p.segment->line.direction, outward) <= 0.0f &&
            collisionSegmentTriangle(p.segment, t, prev, &inTriangle, &outward, &c, &d)) {
          linkPolygonContact(S.segmentContacts, c, kContactSegment, d, p.world, p.collider);
        }
        // This must happen for every triangle, hit or not; skipping one would reverse the outward
        // normal of all that follow in the strip.
        flag = !flag;
      } else {
        const Vector3 reported = (face.word & kMeshFaceWinding) ? n : neg(n);
        const Vector3 tested = meshModel ? inTriangle : n;
        if (collisionSegmentTriangle(p.segment, t, prev, &tested, &reported, &c, &d)) {
          linkPolygonContact(S.segmentContacts, c, kContactSegment, d, p.world, p.collider);
        }
      }
    } else if (p.sphere) {
      SphereContact c;
      float d;
      // The double-sided bit has no influence on spheres and capsules: both are tested against the
      // running outward normal alone.
      if (collisionSphereTriangle(p.sphere, t, prev, &outward, &c, &d)) {
        linkPolygonContact(S.sphereContacts, c, kContactSphere, d, p.world, p.collider);
      }
      flag = !flag;
    } else {
      CapsuleContact c;
      float d;
      if (collisionCapsuleTriangle(p.capsule, t, prev, &outward, &c, &d)) {
        linkPolygonContact(S.capsuleContacts, c, kContactCapsule, d, p.world, p.collider);
      }
      flag = !flag;
    }
  }
}

// One shared bit between the mask and the face's flags is enough. The mask is compared first
// because it costs less than the box test.
bool faceCounts(const Pair& p, const MeshFace& face) { return (p.mask & face.hitFlags) && boundMeetsBox(p, &face.box); }

// Siblings are walked by the loop and children by recursion, so the stack grows with the nesting
// of groups. Registration refuses trees that loop, which is what makes this walk end.
void testObjectNodes(Pair& p, const CollisionObjectNode* node) {
  for (; node; node = node->sibling) {
    // The flags of a group decide for everything below it: with mask 2 and group flags 1, the
    // children are not visited even if their own flags contain 2.
    if (!(p.mask & node->hitFlags)) continue;
    if (node->kind == kCollisionObjectGroup) {
      if (boundMeetsBox(p, &node->box)) testObjectNodes(p, node->child);
    } else if (node->kind == kCollisionObjectMesh) {
      // mesh and child share storage in a union, so either may be read only after the kind has
      // been checked.
      const ObjectMesh* mesh = node->mesh;
      // A mesh without faces, or whose faces run past the image's end, gives no contacts.
      if (!mesh || !mesh->faces || mesh->faceCount == 0) continue;
      if (!ZT_CHECK_TEXT(collisionFollows(mesh, mesh->faces, u64(mesh->faceCount) * sizeof(MeshFace)),
                         "object mesh faces lie in the image")) {
        continue;
      }
      for (u32 f = 0; f < mesh->faceCount; ++f) {
        const MeshFace& face = mesh->faces[f];
        // The validity check must stay ahead of testStrip, which follows indexes and vertices
        // without checks of its own. It comes last in the condition so that faces already rejected
        // by mask or box do not pay for it.
        if (faceCounts(p, face) && collisionImageFaceValid(&face, mesh->vertices)) {
          testStrip(p, face, mesh->vertices, nullptr, false);
        }
      }
    }
  }
}

void testMeshModel(Pair& p, const CollisionMeshModel* model) {
  if (!boundMeetsBox(p, &model->box)) return;
  for (s32 i = 0; i < model->nodeCount; ++i) {
    const MeshModelNode& node = model->nodes[i];
    if (!(p.mask & node.hitFlags) || !node.mesh) continue;
    const CollisionMesh* mesh = node.mesh;
    for (u32 f = 0; f < mesh->faceCount; ++f) {
      const MeshFace& face = mesh->faces[f];
      // Faces refused when the model was built have no index list.
      if (face.indexes && faceCounts(p, face)) {
        // One index list serves both buffers, so vertex i of the previous pose is the same corner
        // as vertex i of the current one. That pairing is what surface motion and turn are
        // computed from.
        testStrip(p, face, collisionMeshCurrent(mesh), collisionMeshPrevious(mesh), true);
      }
    }
  }
}

// floor (or ceil) of v as a 32-bit integer, when it is one.
bool cellNumber(float v, bool up, s32* out) {
  // Rounding is outward and the shift divides by 128: 127.5 gives cell 0 as a lower end and,
  // through 128, cell 1 as an upper end. A coordinate of -0.5 floors to -1 and lands in cell -1,
  // not 0. Double is used because a float cannot hold 2147483647 exactly.
  const double r = up ? std::ceil(static_cast<double>(v)) : std::floor(static_cast<double>(v));
  // Written as a negated range so that NaN, which fails every comparison, is refused too.
  // Converting a value outside the range to s32 would be undefined.
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) return false;
  *out = static_cast<s32>(r) >> kGridCellShift;
  return true;
}

void testStage(Pair& p, const StageCollisionGrid* grid) {
  Point3 lo, hi;
  if (p.segment) {
    const Point3& a = p.segment->line.point;
    const Point3& b = p.segment->end;
    // fmin and fmax would pass over a NaN end.
    if (std::isnan(a.x + a.y + a.z + b.x + b.y + b.z)) return;
    // A segment takes the box of its two ends instead of its bounding sphere. For one of 1,000
    // units along x, the sphere would also span 1,000 units in z and visit several rows
    // needlessly.
    lo = {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
    hi = {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
  } else {
    const float r = p.bound->radius;
    lo = sub(p.bound->centre, {r, r, r});
    hi = add(p.bound->centre, {r, r, r});
  }
  s32 row0, row1, col0, col1;
  // An extent that is not finite or lies beyond 32-bit cell numbers visits no cells.
  if (!cellNumber(lo.z, false, &row0) || !cellNumber(hi.z, true, &row1) || !cellNumber(lo.x, false, &col0) ||
      !cellNumber(hi.x, true, &col1) || !std::isfinite(lo.y) || !std::isfinite(hi.y)) {
    return;
  }
  // An entry's heights are whole numbers, so the collider's extent is widened to whole numbers as
  // well: 10.2 to 20.4 becomes 10 to 21. The exact face box is still tested later.
  const float yTop = std::ceil(hi.y);
  const float yBottom = std::floor(lo.y);
  for (s32 row = row0; row <= row1; ++row) {
    for (s32 col = col0; col <= col1; ++col) {
      // The mask folds the endless grid onto 32 by 32 cells. Row 33, column 5 reads cells[1 * 32 +
      // 5], and row -1 reads row 31.
      const GridCell& cell = grid->cells[(row & (kGridSide - 1)) * kGridSide + (col & (kGridSide - 1))];
      // Rows 1 and 33 share a cell, and the key tells them apart: with column 5, row 1 has key
      // 0x0000 and row 33 has 0x0100. Row -1 gives 0xFF in the high byte. Both sides are compared
      // as u16, so the sign of the stored key does not matter.
      const u16 key = static_cast<u16>(gridCellKey(row, col));
      // An empty cell may still hold a count; entries that run past the image's end are not read.
      if (!cell.entries || cell.count == 0) continue;
      // The size is computed in 64 bits because count is a full u32: 0x10000000 entries of 16
      // bytes would wrap to 0 in 32 bits and pass as an empty range.
      if (!ZT_CHECK_TEXT(collisionFollows(grid, cell.entries, u64(cell.count) * sizeof(GridCellEntry)),
                         "grid cell entries lie in the image")) {
        continue;
      }
      for (u32 e = 0; e < cell.count; ++e) {
        const GridCellEntry& entry = cell.entries[e];
        // These tests need nothing but the entry itself, so most of the rejection happens before
        // the face pointer is followed.
        if (!(p.mask & entry.hitFlags) || entry.lowY > yTop || entry.highY < yBottom ||
            static_cast<u16>(entry.key) != key) {
          continue;
        }
        if (!entry.face) continue;
        if (!ZT_CHECK_TEXT(collisionFollows(&entry, entry.face, sizeof(MeshFace)), "grid entry face inside the image"))
          continue;
        const MeshFace& face = *entry.face;
        if (faceCounts(p, face) && collisionImageFaceValid(&face, entry.vertices)) {
          testStrip(p, face, entry.vertices, nullptr, false);
        }
      }
    }
  }
}

enum class World { Object, MeshModel, Stage };

// One world entry (side A) against every live collider of the three lists, segments first.
void testWorld(World kind, const void* world, ContactRecord** head, TaskId owner) {
  // The position in this array is the shape number that the switch below relies on; the two must
  // be changed together.
  CollisionList<CollisionEntry>* lists[3] = {&S.segments, &S.spheres, &S.capsules};
  for (int shape = 0; shape < 3; ++shape) {
    const CollisionList<CollisionEntry>& list = *lists[shape];
    const s32 n = list.size();
    for (s32 i = 0; i < n; ++i) {
      const CollisionEntry& b = list.at(i);
      // The released check comes before the collider or the head is touched, since both were
      // supplied by that owner. A pair without a head on either side could produce no record.
      if (taskIdReleased(b.owner) || (!head && !b.head)) continue;
      Pair p{};
      // The collider's record names the world entry's owner. The code of 0 is replaced by
      // testStrip for each face.
      p.collider = {b.head, 0, owner};
      switch (shape) {
        case 0: {
          const auto* s = static_cast<const CollisionSegment*>(b.collider);
          // The world side's record takes its code from the owner stored in the collider at
          // allocation, but its otherOwner from this registration.
          p.world = {head, s->owner, b.owner};
          p.mask = s->hitMask;
          p.bound = &s->bound;
          p.segment = s;
          break;
        }
        case 1: {
          const auto* s = static_cast<const CollisionSphere*>(b.collider);
          p.world = {head, s->owner, b.owner};
          p.mask = s->hitMask;
          // A sphere is its own bound, so both pointers lead to the same record.
          p.bound = &s->sphere;
          p.sphere = &s->sphere;
          break;
        }
        default: {
          const auto* c = static_cast<const CollisionCapsule*>(b.collider);
          p.world = {head, c->owner, b.owner};
          p.mask = c->hitMask;
          p.bound = &c->bound;
          p.capsule = c;
          break;
        }
      }
      // The world pointer is untyped and the casts are unchecked, so the kind has to match the
      // list the entry came from.
      switch (kind) {
        case World::Object: testObjectNodes(p, static_cast<const CollisionObjectNode*>(world)); break;
        case World::MeshModel: testMeshModel(p, static_cast<const CollisionMeshModel*>(world)); break;
        case World::Stage: testStage(p, static_cast<const StageCollisionGrid*>(world)); break;
      }
    }
  }
}

void testModelPairs() {
  const CollisionList<CollisionEntry>& list = S.models;
  const s32 n = list.size();
  for (s32 i = 0; i < n; ++i) {
    const CollisionEntry& ea = list.at(i);
    if (taskIdReleased(ea.owner)) continue;
    const auto& ma = *static_cast<const CollisionModel*>(ea.collider);
    // Starting at i + 1 meets each pair once and keeps a model from being tested against itself.
    for (s32 j = i + 1; j < n; ++j) {
      const CollisionEntry& eb = list.at(j);
      if (taskIdReleased(eb.owner)) continue;
      const auto& mb = *static_cast<const CollisionModel*>(eb.collider);
      // Interest from one side is enough. With ma in group 1 and mask 2, and mb in group 2 and
      // mask 0, the pair is tested, and mb also gets a record if it has a head.
      if (!(ma.mask & mb.group) && !(mb.mask & ma.group)) continue;
      if (!ea.head && !eb.head) continue;
      if (!kpCollisionCheckSS(&ma.bound, &mb.bound)) continue;
      // Taken from the later-registered model of the pair. collisionNodesTouch uses it just for a
      // sphere of the earlier model against a box of this one.
      const bool coarse = mb.kind == kCollisionKindCoarseBoxes;
      for (s32 a = 0; a < ma.nodeCount; ++a) {
        const CollisionModelNode& na = ma.nodes[a];
        // A node without a shape, such as a mesh node, takes no part. Comparing with the other
        // model's whole bound first can save the entire inner loop.
        if (!na.shape || !kpCollisionCheckSS(&na.bound, &mb.bound)) continue;
        for (s32 b = 0; b < mb.nodeCount; ++b) {
          const CollisionModelNode& nb = mb.nodes[b];
          if (!nb.shape || !kpCollisionCheckSS(&nb.bound, &na.bound)) continue;
          // Every touching pair of nodes links its own contact, so two nodes that each touch three
          // give six records per listening side.
          if (collisionNodesTouch(&na, &nb, coarse)) linkModelContact(ea, ma, na, eb, mb, nb);
        }
      }
    }
  }
}

}  // namespace

// ---- Triangle tests.

bool collisionSegmentTriangle(const CollisionSegment* segment, const Point3* const* triangle,
                              const Point3* const* previous, const Vector3* testNormal, const Vector3* reportedNormal,
                              SegmentContact* out, float* distance) {
  // A degenerate triangle has a zero normal and defines no plane.
  if (isZero(*testNormal)) return false;
  const PlaneRecord plane{*triangle[0], *testNormal};
  // The bound's radius is half the length, so a midpoint further from the plane than that means
  // neither end can reach it: a segment of length 10 whose midpoint is 6 away is rejected.
  if (planeDistance(segment->bound.centre, plane, nullptr) > segment->bound.radius) return false;
  Point3 p;
  // A nonzero answer means there is no intersection point, as for a line parallel to the plane.
  if (calcLinePlaneIntersection(&segment->line, &plane, &p)) return false;
  // The intersection was found on the endless line, so it still has to lie on the segment. Both
  // ends count.
  if (!between(p, segment->line.point, segment->end)) return false;
  // The plane carries testNormal because this test depends on the normal's direction; the normal
  // given to the owner is passed separately for that reason.
  if (!zbPointInTriangle(triangle, &p, &plane)) return false;
  out->point = p;
  out->planePoint = *triangle[0];
  out->normal = unitOf(*reportedNormal);
  surfaceMotion(p, triangle, previous, &out->motion);
  out->turn = previous ? collisionSurfaceTurn(triangle, previous) : 0;
  copyVertices(triangle, out->vertex);
  *distance = calcDistance(&p, &segment->line.point);
  return true;
}

bool collisionSphereTriangle(const SphereRecord* sphere, const Point3* const* triangle, const Point3* const* previous,
                             const Vector3* outward, SphereContact* out, float* distance) {
  if (isZero(*outward)) return false;
  const Point3& k = sphere->centre;
  const float r = sphere->radius;
  const PlaneRecord plane{*triangle[0], *outward};
  Point3 f;
  const float d = planeDistance(k, plane, &f);
  if (d > r) return false;
  bool touches = false;
  // Corners, edges and interior are tried in turn until one touches. The interior test is needed
  // for large triangles: a sphere of radius 5 hovering 3 above the middle of a 100-unit triangle
  // is near no corner or edge.
  for (int i = 0; i < 3 && !touches; ++i) touches = calcDistance(&k, triangle[i]) < r;
  for (int i = 0; i < 3 && !touches; ++i) touches = sphereEdgeHit(triangle[i], triangle[(i + 1) % 3], sphere);
  if (!touches) touches = collisionPointInTriangle(&f, triangle);
  if (!touches) return false;
  // The centre must not be behind the face. A centre exactly on the plane gives 0 and still
  // counts.
  if (dot(sub(k, f), *outward) < 0.0f) return false;
  out->foot = f;
  out->planePoint = *triangle[0];
  out->normal = unitOf(*outward);
  surfaceMotion(f, triangle, previous, &out->motion);
  copyVertices(triangle, out->vertex);
  *distance = d;
  return true;
}

bool collisionCapsuleTriangle(const CollisionCapsule* capsule, const Point3* const* triangle,
                              const Point3* const* previous, const Vector3* outward, CapsuleContact* out,
                              float* distance) {
  if (isZero(*outward)) return false;
  const PlaneRecord plane{*triangle[0], *outward};
  Point3 f;
  planeDistance(capsule->reference, plane, &f);
  // The reference point must be strictly in front; on the plane itself it gives 0 and is refused,
  // unlike a sphere's centre. With the plane at y = 0 facing up and the reference at y = 2, the
  // foot minus the reference points down and the dot product is negative.
  if (!(dot(sub(f, capsule->reference), *outward) < 0.0f)) return false;
  const Point3& a = capsule->a;
  const Point3& b = capsule->b;
  const float r = capsule->radius;
  const Point3* ends[2] = {&a, &b};
  float depth = 0.0f;
  // Kept apart from the depth because a touch at exactly the radius is a hit with depth 0.
  bool hit = false;
  // Every finding marks a hit; the depth is the largest finding (and never below 0).
  auto found = [&](float value) {
    if (value > depth) depth = value;
    hit = true;
  };
  float dist;
  Point3 p;
  const LineRecord axis{a, sub(b, a)};
  // The first branch is for an axis longer than 1 unit that pierces the plane between its ends.
  // Shorter axes, and those that do not reach the plane, are judged by their ends in the other
  // branch.
  if (calcDistance(&a, &b) > 1.0f && !calcLinePlaneIntersection(&axis, &plane, &p) && between(p, a, b)) {
    // Where the axis pierces the triangle, the depth is how far the end behind the plane lies from
    // it, plus the radius: an end 3 behind with radius 1 gives 4.
    if (collisionPointInTriangle(&p, triangle)) found(capsuleCrossDepth(&a, &b, &p, &plane) + r);
    // The axis may pierce the plane outside the triangle and still pass within the radius of its
    // border, so edges and corners are measured against both the axis and its ends.
    for (int i = 0; i < 3; ++i) {
      const Point3* vi = triangle[i];
      const Point3* vj = triangle[(i + 1) % 3];
      if (segmentsWithin(vi, vj, &a, &b, r, &dist)) found(r - dist);
      if (pointNearSegment(vi, &a, &b, r, &dist)) found(r - dist);
      for (const Point3* end : ends) {
        if (pointNearSegment(end, vi, vj, r, &dist)) found(r - dist);
        dist = calcDistance(vi, end);
        if (dist < r) found(r - dist);
      }
    }
  } else {
    const float da = planeDistance(a, plane, nullptr);
    const float db = planeDistance(b, plane, nullptr);
    // If the axis stays on one side, its point closest to the plane is an end, so two ends further
    // away than the radius rule out contact.
    if (!(da <= r || db <= r)) return false;
    for (int i = 0; i < 3; ++i) {
      const Point3* vi = triangle[i];
      const Point3* vj = triangle[(i + 1) % 3];
      for (const Point3* end : ends) {
        dist = calcDistance(vi, end);
        if (dist < r) found(r - dist);
        if (pointNearSegment(end, vi, vj, r, &dist)) found(r - dist);
      }
      if (pointNearSegment(vi, &a, &b, r, &dist)) found(r - dist);
      if (segmentsWithin(vi, vj, &a, &b, r, &dist)) found(r - dist);
    }
    // Covers an end resting over the interior, far from every edge and corner. Its depth is the
    // radius less the height above the plane.
    for (const Point3* end : ends) {
      Point3 foot;
      const float d = planeDistance(*end, plane, &foot);
      if (collisionPointInTriangle(&foot, triangle) && d < r) found(r - d);
    }
  }
  if (!hit) return false;
  const Vector3 n = unitOf(*outward);
  // This is the foot of the reference point, not the place of deepest contact, and the surface
  // motion below is taken at the same point.
  out->foot = f;
  out->normal = n;
  // The depth is also the sort key, and insertSorted sorts ascending, so among capsule contacts
  // the shallowest comes first.
  out->depth = depth;
  out->planePoint = *triangle[0];
  out->planeNormal = n;
  surfaceMotion(f, triangle, previous, &out->motion);
  copyVertices(triangle, out->vertex);
  *distance = depth;
  return true;
}

// Handles just the stretch between the corners; a sphere touching beyond an end is left to the
// corner test in collisionSphereTriangle.
bool sphereEdgeHit(const Point3* p, const Point3* q, const SphereRecord* sphere) {
  const LineRecord line{*p, sub(*q, *p)};
  if (isZero(line.direction)) return false;
  Point3 nearest;
  if (calcLinePointDistance(&sphere->centre, &line, &nearest) > sphere->radius) return false;
  return between(nearest, *p, *q);
}

// The distance is written on success alone. For p = (0, 0, 0), q = (10, 0, 0) and the point (12,
// 1, 0), the nearest point on the line is (12, 0, 0), outside the segment, so the answer is false.
// Callers therefore also measure the end points directly.
bool pointNearSegment(const Point3* point, const Point3* p, const Point3* q, float r, float* distance) {
  const LineRecord line{*p, sub(*q, *p)};
  if (isZero(line.direction)) return false;
  Point3 nearest;
  const float d = calcLinePointDistance(point, &line, &nearest);
  if (d > r || !between(nearest, *p, *q)) return false;
  *distance = d;
  return true;
}

bool segmentsWithin(const Point3* p1, const Point3* q1, const Point3* p2, const Point3* q2, float r, float* distance) {
  const LineRecord l1{*p1, sub(*q1, *p1)};
  const LineRecord l2{*p2, sub(*q2, *p2)};
  if (isZero(l1.direction) || isZero(l2.direction)) return false;
  Point3 n1, n2;
  const float d = calcLineLineDistance(&l1, &l2, &n1, &n2);
  // The nearest points belong to endless lines, and each must fall within its own segment. When
  // one does not, the closest approach involves an end point, which the capsule test covers with
  // pointNearSegment.
  if (d > r || !between(n1, *p1, *q1) || !between(n2, *p2, *q2)) return false;
  *distance = d;
  return true;
}

// Expects p to be where the axis pierces the plane. The end on or behind the plane decides the
// result, with a tried first; the larger distance is the fallback when neither end is behind.
float capsuleCrossDepth(const Point3* a, const Point3* b, const Point3* p, const PlaneRecord* plane) {
  const float da = calcPlanePointDistance(a, plane, nullptr);
  const float db = calcPlanePointDistance(b, plane, nullptr);
  if (dot(sub(*a, *p), plane->normal) <= 0.0f) return da;
  if (dot(sub(*b, *p), plane->normal) <= 0.0f) return db;
  return da > db ? da : db;
}

// Expects a point in the triangle's plane; callers pass a foot or an intersection. Each product of
// the vectors to two successive corners then points along the normal or against it.
bool collisionPointInTriangle(const Point3* point, const Point3* const* triangle) {
  Vector3 c[3];
  for (int i = 0; i < 3; ++i) {
    const Vector3 u = sub(*triangle[i], *point);
    const Vector3 v = sub(*triangle[(i + 1) % 3], *point);
    // A zero product counts as inside at once, without looking at the remaining edges.
    if (calcOuterProduct(&u, &v, &c[i]) == 0.0f) return true;
  }
  // Inside, the three products agree and all dots are positive, whatever the winding. Outside near
  // an edge, one is reversed: signs +, +, - give dots +, -, - and the answer is false.
  const float d01 = dot(c[0], c[1]), d12 = dot(c[1], c[2]), d20 = dot(c[2], c[0]);
  return (d01 <= 0.0f && d12 <= 0.0f && d20 <= 0.0f) || (d01 >= 0.0f && d12 >= 0.0f && d20 >= 0.0f);
}

// Writes x as T0 + s * e1 + t * e2 and rebuilds the same spot on the previous triangle. For
// corners (0, 0, 0), (10, 0, 0), (0, 0, 10) and x = (5, 0, 2), s is 0.5 and t is 0.2; if the
// triangle was 3 lower before, the motion is (0, 3, 0). previous must not be null here.
void collisionSurfaceMotion(const Point3* x, const Point3* const* triangle, const Point3* const* previous,
                            Vector3* motion) {
  const Point3& t0 = *triangle[0];
  const Vector3 e1 = sub(*triangle[1], t0);
  const Vector3 e2 = sub(*triangle[2], t0);
  const Vector3 r = sub(*x, t0);
  float s, t;
  const float xy = e2.y * e1.x - e2.x * e1.y;
  const float xz = e2.z * e1.x - e2.x * e1.z;
  const float yz = e2.z * e1.y - e2.y * e1.z;
  // Each determinant is twice the triangle's area projected onto two axes. Solving needs a
  // projection that has not collapsed: a level floor has xy = 0 and goes on to xz. The threshold
  // avoids dividing by a value close to zero.
  if (std::fabs(xy) > 0.1f) {
    s = (r.x * e2.y - r.y * e2.x) / xy;
    t = (e1.x * r.y - e1.y * r.x) / xy;
  } else if (std::fabs(xz) > 0.1f) {
    s = (r.x * e2.z - r.z * e2.x) / xz;
    t = (e1.x * r.z - e1.z * r.x) / xz;
  } else if (std::fabs(yz) > 0.1f) {
    s = (r.y * e2.z - r.z * e2.y) / yz;
    t = (e1.y * r.z - e1.z * r.y) / yz;
  } else {
    // Degenerate in every projection: no coefficients to carry over, so no displacement.
    *motion = {0.0f, 0.0f, 0.0f};
    return;
  }
  const Point3& p0 = *previous[0];
  const Point3 before = add(add(p0, mul(sub(*previous[1], p0), s)), mul(sub(*previous[2], p0), t));
  *motion = sub(*x, before);
}

s32 collisionSurfaceTurn(const Point3* const* triangle, const Point3* const* previous) {
  auto heading = [](const Point3* const* t) {
    // The sum of both edges points from the first corner through the middle of the opposite edge.
    // Using x and z alone makes this a turn about the vertical axis; tilting is not measured as
    // such.
    const Vector3 s = add(sub(*t[1], *t[0]), sub(*t[2], *t[0]));
    return calcAngle2D(-s.x, -s.z);
  };
  return calcAngleDiff(heading(previous), heading(triangle));
}

bool collisionNodesTouch(const CollisionModelNode* a, const CollisionModelNode* b, bool coarseBoxes) {
  // The casts read nothing; the switch on both kinds decides which of these pointers is actually
  // used.
  const auto* sa = static_cast<const SphereRecord*>(a->shape);
  const auto* ca = static_cast<const CapsuleRecord*>(a->shape);
  const auto* ba = static_cast<const BoxCorners*>(a->shape);
  const auto* sb = static_cast<const SphereRecord*>(b->shape);
  const auto* cb = static_cast<const CapsuleRecord*>(b->shape);
  const auto* bb = static_cast<const BoxCorners*>(b->shape);
  switch (a->kind) {
    case kCollisionShapeSphere:
      switch (b->kind) {
        case kCollisionShapeSphere: return kpCollisionCheckSS(sa, sb);
        case kCollisionShapeCapsule: return kpCollisionCheckSC(sa, cb);
        case kCollisionShapeBox: return coarseBoxes ? kpCollisionCheckBSBounds(bb, sa) : kpCollisionCheckBS(bb, sa);
        default: return false;
      }
    case kCollisionShapeCapsule:
      switch (b->kind) {
        // The helpers exist for one order of shapes, so here and in the box cases the arguments
        // are swapped where b holds the shape that must come first.
        case kCollisionShapeSphere: return kpCollisionCheckSC(sb, ca);
        case kCollisionShapeCapsule: return kpCollisionCheckCC(ca, cb);
        case kCollisionShapeBox: return kpCollisionCheckBC(bb, ca);
        default: return false;
      }
    case kCollisionShapeBox:
      switch (b->kind) {
        case kCollisionShapeSphere: return kpCollisionCheckBS(ba, sb);
        case kCollisionShapeCapsule: return kpCollisionCheckBC(ba, cb);
        case kCollisionShapeBox: return kpCollisionCheckBB(ba, bb);
        default: return false;
      }
    default: return false;
  }
}

// ---- The pass.

void collisionCheckAll() {
  // Ends the life of the previous pass's records. The heads are not reset here, since registration
  // has already done that and inserting relies on it.
  collisionListClear(S.contacts);
  collisionListClear(S.segmentContacts);
  collisionListClear(S.sphereContacts);
  collisionListClear(S.capsuleContacts);
  collisionListClear(S.modelContacts);

  // The order of the passes shows in the results: at equal distance, contacts with objects precede
  // those with mesh models and the stage, and when a pool fills up the later passes lose theirs.
  for (s32 i = 0, n = S.objects.size(); i < n; ++i) {
    const CollisionEntry& e = S.objects.at(i);
    if (!taskIdReleased(e.owner)) testWorld(World::Object, e.collider, e.head, e.owner);
  }
  for (s32 i = 0, n = S.meshModels.size(); i < n; ++i) {
    const CollisionEntry& e = S.meshModels.at(i);
    if (!taskIdReleased(e.owner)) testWorld(World::MeshModel, e.collider, e.head, e.owner);
  }
  // The stage has no head: only the colliders hear of its contacts.
  if (S.stage && !taskIdReleased(S.stageOwner)) testWorld(World::Stage, S.stage, nullptr, S.stageOwner);
  // Models meet other models only; the polygon passes above do not look at this list.
  testModelPairs();
}
