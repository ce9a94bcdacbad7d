/*
 * Turns specs into linked records in the image, with an arena handing out the space. Meshes,
 * definition trees, object trees and stage grids share the same helpers for vertices, index lists
 * and face records. Parts that a record points to are placed first where the record is put down
 * whole, while tree nodes are placed first and then filled in through their pointers. Nothing is
 * freed: an arena only moves forward.
 */
#include "kit/collision_writer.h"

#include <cmath>
#include <cstring>
#include <map>
#include <stdexcept>

#include "HOST/base/memory.h"

namespace kit {

ImageArena::ImageArena(u32 nominalStart, u32 nominalEnd) : next_(nominalStart), end_(nominalEnd) {}

// Hands out zeroed memory and moves on to the next multiple of 4: 6 bytes at 0x20400000 make the
// next place 0x20400008. The limit is checked before memory is touched, and running past it
// throws.
void* ImageArena::Bytes(u32 size) {
  const u32 at = next_;
  next_ = (next_ + size + 3u) & ~3u;
  if (next_ > end_) throw std::runtime_error("collision fixture outgrew its image area");
  void* p = ImagePtr(at);
  std::memset(p, 0, size);
  return p;
}

// Neither reserves nor clears anything, so a record placed by hand must keep clear of what the
// arena hands out.
void* ImageArena::At(u32 nominal) { return ImagePtr(nominal); }

namespace {

// A strip of n indexes holds n - 2 triangles, and fewer than 2 indexes count as 0. An explicit
// count is taken as given, even if it disagrees with the list.
u32 triangleCount(const StripSpec& strip) {
  if (strip.triangleCount >= 0) return static_cast<u32>(strip.triangleCount);
  return strip.indexes.size() >= 2 ? static_cast<u32>(strip.indexes.size() - 2) : 0u;
}

void grow(AxisBox* box, const Point3& p, bool* first) {
  // The first point sets both corners; growing from the zero box instead would always pull the
  // origin in.
  if (*first) {
    box->min = box->max = p;
    *first = false;
    return;
  }
  box->min = {std::fmin(box->min.x, p.x), std::fmin(box->min.y, p.y), std::fmin(box->min.z, p.z)};
  box->max = {std::fmax(box->max.x, p.x), std::fmax(box->max.y, p.y), std::fmax(box->max.z, p.z)};
}

// Indexes outside the vertex array are skipped; if none is usable the box stays all zero.
AxisBox boxOfStrip(const StripSpec& strip, const std::vector<Point3>& vertices) {
  AxisBox box{};
  bool first = true;
  for (s16 i : strip.indexes) {
    if (i >= 0 && static_cast<size_t>(i) < vertices.size()) grow(&box, vertices[i], &first);
  }
  return box;
}

Point3* placeVertices(ImageArena& arena, const std::vector<Point3>& vertices, u32 at) {
  if (!at) return arena.PutArray(vertices);
  auto* p = static_cast<Point3*>(ImageArena::At(at));
  for (size_t i = 0; i < vertices.size(); ++i) p[i] = vertices[i];
  return p;
}

// Gathers the records in a host vector first, because each strip's index list is placed in
// between; the faces then go down as one unbroken array.
MeshFace* placeFaces(ImageArena& arena, const MeshSpec& mesh) {
  std::vector<MeshFace> faces;
  for (const StripSpec& s : mesh.strips) faces.push_back(MakeFace(s, mesh.vertices, PlaceIndexes(arena, s)));
  return arena.PutArray(faces);
}

// Places the node before its shape, tracked points and children, so a parent lies ahead of its
// subtree in the arena.
CollisionDefNode* placeDef(ImageArena& arena, const DefSpec& spec) {
  auto* node = arena.Put(CollisionDefNode{});
  node->kind = spec.kind;
  node->attribute = spec.attribute;
  // With noShape the node keeps its kind but its shape pointer stays unset.
  if (!spec.noShape) {
    switch (spec.kind) {
      case kCollisionShapeSphere: node->shape = arena.Put(spec.sphere); break;
      case kCollisionShapeCapsule: node->shape = arena.Put(spec.capsule); break;
      case kCollisionShapeBox: node->shape = arena.Put(spec.box); break;
      case kCollisionShapeMesh: node->shape = PlaceMeshDef(arena, spec.mesh); break;
      default: break;
    }
  }
  if (!spec.tracked.empty()) {
    node->tracked = arena.Put(TrackedPointList{arena.PutArray(spec.tracked), static_cast<u32>(spec.tracked.size())});
  }
  node->position = spec.position;
  for (int i = 0; i < 3; ++i) node->angles[i] = spec.angles[i];
  node->scale = spec.scale;
  node->centre = spec.centre;
  // Points at the slot the next node goes into: the parent's child pointer first, then the sibling
  // pointer of the node just placed. This keeps the children in spec order.
  CollisionDefNode** link = &node->child;
  for (const DefSpec& c : spec.children) {
    *link = placeDef(arena, c);
    link = &(*link)->sibling;
  }
  return node;
}

// A group with a given box stands for its whole subtree; otherwise the walk takes in every mesh
// vertex below, including those no strip uses.
void gatherBox(const ObjectSpec& spec, AxisBox* box, bool* first) {
  if (spec.kind == kCollisionObjectGroup && spec.boxGiven) {
    grow(box, spec.box.min, first);
    grow(box, spec.box.max, first);
    return;
  }
  for (const Point3& v : spec.mesh.vertices) grow(box, v, first);
  for (const ObjectSpec& c : spec.children) gatherBox(c, box, first);
}

CollisionObjectNode* placeObject(ImageArena& arena, const ObjectSpec& spec) {
  auto* node = arena.Put(CollisionObjectNode{});
  node->kind = spec.kind;
  node->hitFlags = spec.hitFlags;
  if (spec.kind == kCollisionObjectGroup) {
    if (spec.boxGiven) {
      node->box = spec.box;
    } else {
      // Shared by all the children, so that only the very first point starts the box. A group
      // without points keeps its initial box.
      bool first = true;
      for (const ObjectSpec& c : spec.children) gatherBox(c, &node->box, &first);
    }
    CollisionObjectNode** link = &node->child;
    for (const ObjectSpec& c : spec.children) {
      *link = placeObject(arena, c);
      link = &(*link)->sibling;
    }
  } else {
    // Every kind other than a group ends up here, and children given to such a spec are not
    // placed.
    ObjectMesh mesh{};
    mesh.vertices = placeVertices(arena, spec.mesh.vertices, spec.mesh.verticesAt);
    mesh.faces = placeFaces(arena, spec.mesh);
    mesh.faceCount = static_cast<u16>(spec.mesh.strips.size());
    node->mesh = arena.Put(mesh);
  }
  return node;
}

}  // namespace

// An explicit address gets the indexes written straight there and uses no arena space; an empty
// list without one answers null.
s16* PlaceIndexes(ImageArena& arena, const StripSpec& strip) {
  if (strip.indexesAt) {
    auto* p = static_cast<s16*>(ImageArena::At(strip.indexesAt));
    for (size_t i = 0; i < strip.indexes.size(); ++i) p[i] = strip.indexes[i];
    return p;
  }
  return arena.PutArray(strip.indexes);
}

MeshFace MakeFace(const StripSpec& strip, const std::vector<Point3>& vertices, s16* indexes) {
  MeshFace face{};
  face.box = boxOfStrip(strip, vertices);
  face.indexes = indexes;
  // Packs the triangle count into the low bits and the flags into the top two: 4 indexes with
  // winding set give 0x40000002.
  face.word =
      triangleCount(strip) | (strip.winding ? kMeshFaceWinding : 0u) | (strip.doubleSided ? kMeshFaceDoubleSided : 0u);
  face.hitFlags = strip.hitFlags;
  face.attribute = strip.attribute;
  return face;
}

// Vertices and faces go down before the definition, which is put last with its pointers already
// filled in.
MeshDef* PlaceMeshDef(ImageArena& arena, const MeshSpec& mesh) {
  MeshDef def{};
  def.vertices = placeVertices(arena, mesh.vertices, mesh.verticesAt);
  def.faces = placeFaces(arena, mesh);
  def.vertexCount = static_cast<u16>(mesh.vertices.size());
  def.faceCount = static_cast<u16>(mesh.strips.size());
  return arena.Put(def);
}

// Chains the roots through their sibling pointers; an empty list answers null.
CollisionDefNode* PlaceDefTree(ImageArena& arena, const std::vector<DefSpec>& roots) {
  CollisionDefNode* first = nullptr;
  CollisionDefNode** link = &first;
  for (const DefSpec& r : roots) {
    *link = placeDef(arena, r);
    link = &(*link)->sibling;
  }
  return first;
}

BoxCorners BoxOf(const Point3& a, const Point3& b) {
  // 0 to 3 one face in order (z = min), 4 to 7 the opposite face, each opposite its counterpart.
  return BoxCorners{{{a.x, a.y, a.z},
                     {b.x, a.y, a.z},
                     {b.x, b.y, a.z},
                     {a.x, b.y, a.z},
                     {a.x, a.y, b.z},
                     {b.x, a.y, b.z},
                     {b.x, b.y, b.z},
                     {a.x, b.y, b.z}}};
}

GridWriter& GridWriter::Vertices(const std::vector<Point3>& vertices, u32 nominalAt) {
  sets_.push_back({vertices, nominalAt});
  return *this;
}

// Binds the face to the latest vertex set, so Vertices must be called before the first Face. The
// strip's indexes count from the start of that set.
GridWriter& GridWriter::Face(const StripSpec& strip, s16 entryHitFlags) {
  faces_.push_back({sets_.size() - 1, strip, entryHitFlags});
  return *this;
}

// A face whose box spans 2 rows and 3 columns gets 6 entries, all pointing to the same record.
void FileFaceInGrid(const MeshFace& face, Point3* vertices, MeshFace* record, s16 hitFlags,
                    std::map<s32, std::vector<GridCellEntry>>* cells) {
  // Rounds down before the shift, so that negative positions land in the cell below zero: -0.5
  // becomes -1 and stays -1, where a plain cast would give cell 0.
  const s32 row0 = static_cast<s32>(std::floor(face.box.min.z)) >> kGridCellShift;
  const s32 row1 = static_cast<s32>(std::floor(face.box.max.z)) >> kGridCellShift;
  const s32 col0 = static_cast<s32>(std::floor(face.box.min.x)) >> kGridCellShift;
  const s32 col1 = static_cast<s32>(std::floor(face.box.max.x)) >> kGridCellShift;
  for (s32 row = row0; row <= row1; ++row) {
    for (s32 col = col0; col <= col1; ++col) {
      GridCellEntry e{};
      e.vertices = vertices;
      e.face = record;
      // The range is rounded outward so that it encloses the box: heights 2.25 to 2.5 are stored
      // as 2 and 3. Both must fit 16 bits.
      e.lowY = static_cast<s16>(std::floor(face.box.min.y));
      e.highY = static_cast<s16>(std::ceil(face.box.max.y));
      e.hitFlags = hitFlags;
      // The cell index below is masked to the grid's side, so places kGridSide rows or columns
      // apart share a cell. The key is made from the unmasked row and column.
      e.key = gridCellKey(row, col);
      (*cells)[(row & (kGridSide - 1)) * kGridSide + (col & (kGridSide - 1))].push_back(e);
    }
  }
}

StageCollisionGrid* GridWriter::Place(ImageArena& arena) {
  auto* grid = static_cast<StageCollisionGrid*>(arena.Bytes(sizeof(StageCollisionGrid)));
  std::vector<Point3*> placed;
  for (const VertexSet& s : sets_) placed.push_back(placeVertices(arena, s.vertices, s.at));
  // Entries are collected per cell first, because each cell needs its own in one unbroken array
  // and a face may add to many cells. Within a cell they keep the order of the Face calls.
  std::map<s32, std::vector<GridCellEntry>> cells;
  for (const FaceSpec& f : faces_) {
    const std::vector<Point3>& vertices = sets_[f.set].vertices;
    const MeshFace face = MakeFace(f.strip, vertices, PlaceIndexes(arena, f.strip));
    MeshFace* record = arena.Put(face);
    FileFaceInGrid(face, placed[f.set], record, f.entryHitFlags, &cells);
  }
  // Only cells that received a face are visited; the others keep the null pointer and zero count
  // of the cleared grid.
  for (const auto& [index, entries] : cells) {
    grid->cells[index].entries = arena.PutArray(entries);
    grid->cells[index].count = static_cast<u32>(entries.size());
  }
  return grid;
}

CollisionObjectNode* PlaceObjectTree(ImageArena& arena, const std::vector<ObjectSpec>& roots) {
  CollisionObjectNode* first = nullptr;
  CollisionObjectNode** link = &first;
  for (const ObjectSpec& r : roots) {
    *link = placeObject(arena, r);
    link = &(*link)->sibling;
  }
  return first;
}

// The four corners are listed in strip order, giving the triangles 0, 1, 2 and 1, 2, 3. The quad
// faces up as long as x1 - x0 and z1 - z0 have the same sign. The group's box is not given, so it
// is worked out from these corners.
CollisionObjectNode* PlaceFloorObject(ImageArena& arena, float x0, float z0, float x1, float z1, float y00, float y10,
                                      float y01, float y11) {
  ObjectSpec mesh;
  mesh.mesh.vertices = {{x0, y00, z0}, {x1, y10, z0}, {x0, y01, z1}, {x1, y11, z1}};
  StripSpec strip;
  strip.indexes = {0, 1, 2, 3};
  strip.winding = true;  // facing up
  mesh.mesh.strips = {strip};
  ObjectSpec group;
  group.kind = kCollisionObjectGroup;
  group.children = {mesh};
  return PlaceObjectTree(arena, {group});
}

}  // namespace kit
