// Writes the collision pass's loaded formats into the console-memory image, pointers relocated as
// loaded data has them: collision definition trees (shape nodes, meshes, tracked points), stage collision
// grids with their cell entries and keys, and object trees. The image must be mapped (dvMapMemory).
#pragma once

#include <array>
#include <map>
#include <vector>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/framework/collision.h"

namespace kit {

// Places records one after another (4-byte aligned) in the image from a nominal address on.
class ImageArena {
 public:
  explicit ImageArena(u32 nominalStart = 0x20400000u, u32 nominalEnd = 0x20E00000u);
  void* Bytes(u32 size);
  template <class T>
  T* Put(const T& value) {
    T* at = static_cast<T*>(Bytes(sizeof(T)));
    *at = value;
    return at;
  }
  template <class T>
  T* PutArray(const std::vector<T>& values) {
    if (values.empty()) return nullptr;
    T* at = static_cast<T*>(Bytes(static_cast<u32>(values.size() * sizeof(T))));
    for (size_t i = 0; i < values.size(); ++i) at[i] = values[i];
    return at;
  }
  // The image address of a nominal one (where a test wants a record placed by hand).
  static void* At(u32 nominal);

 private:
  u32 next_;
  u32 end_;
};

// One triangle strip.
struct StripSpec {
  std::vector<s16> indexes;
  bool winding = false;      // bit 30: winding of the first triangle
  bool doubleSided = false;  // bit 31
  s16 hitFlags = 1;
  s16 attribute = 0;
  s32 triangleCount = -1;  // -1: indexes - 2
  u32 indexesAt = 0;       // a nominal image address for the index list; 0: the arena's next place
};

// A face record for the strip: its box over the vertices its indexes name (those in range).
MeshFace MakeFace(const StripSpec& strip, const std::vector<Point3>& vertices, s16* indexes);
// Files a face under every grid cell its box covers: cells (by cell index) gets an entry naming the
// vertices, the face's record, its height range, the hit flags and the cell's key.
void FileFaceInGrid(const MeshFace& face, Point3* vertices, MeshFace* record, s16 hitFlags,
                    std::map<s32, std::vector<GridCellEntry>>* cells);
s16* PlaceIndexes(ImageArena& arena, const StripSpec& strip);

struct MeshSpec {
  std::vector<Point3> vertices;
  std::vector<StripSpec> strips;
  u32 verticesAt = 0;  // a nominal image address for the vertex array; 0: the arena's next place
};
MeshDef* PlaceMeshDef(ImageArena& arena, const MeshSpec& mesh);

// A definition node; the shape written is the one of its kind.
struct DefSpec {
  u16 kind = kCollisionShapeNone;
  s16 attribute = 0;
  SphereRecord sphere{};
  CapsuleRecord capsule{};
  BoxCorners box{};
  MeshSpec mesh;
  bool noShape = false;  // a shape kind without its shape record
  std::vector<TrackedPoint> tracked;
  Point3 position{0.0f, 0.0f, 0.0f};
  std::array<s32, 3> angles{0, 0, 0};
  Vector3 scale{1.0f, 1.0f, 1.0f};
  Point3 centre{0.0f, 0.0f, 0.0f};
  std::vector<DefSpec> children;
};
// The given nodes become siblings at the top; answers the first.
CollisionDefNode* PlaceDefTree(ImageArena& arena, const std::vector<DefSpec>& roots);
// The 8 corners of an axis-aligned box in the order BoxCorners takes.
BoxCorners BoxOf(const Point3& min, const Point3& max);

// A stage grid: each face goes into every cell its box covers, with the key of that cell's unmasked row
// and column.
class GridWriter {
 public:
  // A vertex array for the faces that follow.
  GridWriter& Vertices(const std::vector<Point3>& vertices, u32 nominalAt = 0);
  GridWriter& Face(const StripSpec& strip, s16 entryHitFlags = 1);
  StageCollisionGrid* Place(ImageArena& arena);
  size_t Faces() const { return faces_.size(); }

 private:
  struct VertexSet {
    std::vector<Point3> vertices;
    u32 at;
  };
  struct FaceSpec {
    size_t set;
    StripSpec strip;
    s16 entryHitFlags;
  };
  std::vector<VertexSet> sets_;
  std::vector<FaceSpec> faces_;
};

// A node of an object tree: a group (kind 1) of children with a box (the children's when not given) or a
// mesh (kind 5).
struct ObjectSpec {
  s16 kind = kCollisionObjectMesh;
  s16 hitFlags = 1;
  bool boxGiven = false;
  AxisBox box{};
  MeshSpec mesh;
  std::vector<ObjectSpec> children;
};
CollisionObjectNode* PlaceObjectTree(ImageArena& arena, const std::vector<ObjectSpec>& roots);
// An up-facing floor object: a group holding one quad mesh with the corners (x0, y00, z0), (x1, y10, z0),
// (x0, y01, z1), (x1, y11, z1) (heights by corner; a level floor gives all four the same).
CollisionObjectNode* PlaceFloorObject(ImageArena& arena, float x0, float z0, float x1, float z1, float y00 = 0.0f,
                                      float y10 = 0.0f, float y01 = 0.0f, float y11 = 0.0f);

}  // namespace kit
