// Collision data that names what is not there: faces with indexes outside their mesh, vertices or index
// lists outside the image, and colliders whose extent has no cell numbers. Such faces are skipped and
// reported while the others still give contacts.
#include <limits>

#include "collision_fixture.h"

namespace coltest {
namespace {

using CollisionBadDataTest = CollisionTest;

kit::StripSpec Strip(std::vector<s16> indexes, s16 attribute) {
  kit::StripSpec s;
  s.indexes = std::move(indexes);
  s.winding = true;
  s.attribute = attribute;
  return s;
}

TEST_F(CollisionBadDataTest, MeshModelFacesWithIndexesOutsideTheMeshAreSkipped) {
  kit::MeshSpec mesh = UpTriangle(false, 1);
  mesh.strips.push_back(Strip({0, 1, -1}, 2));
  mesh.strips.push_back(Strip({0, 3, 2}, 3));  // 3 is the vertex count
  mesh.strips.push_back(Strip({2, 0, 1}, 4));
  CollisionMeshModel* m = MeshModel({MeshNode(mesh)});
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("mesh face index < vertex count"));
  const CollisionMesh* cm = m->nodes[0].mesh;
  EXPECT_EQ(cm->faces[1].indexes, nullptr);
  EXPECT_EQ(cm->faces[2].indexes, nullptr);
  // Posing again reads only the faces that stayed.
  collisionUpdateMeshModel(m, nullptr, 0, nullptr);
  collisionEntryMeshModelStatic(m, nullptr, kWorldOwner);
  ContactRecord* head = nullptr;
  const SphereRecord s{{2, 0.5f, 2}, 1};
  collisionEntrySphere(Sphere(), &s, &head, kColliderOwner, 1);
  collisionCheckAll();
  std::vector<s32> codes;
  for (ContactRecord* r : Records(head)) codes.push_back(r->code);
  EXPECT_EQ(codes, (std::vector<s32>{1, 4}));
}

// Vertex arrays near either end of the image, so that an s16 index can name an address outside it, and an
// index list in the image's last 8 bytes whose triangle count runs it past the end.
constexpr u32 kNearEnd = 0x20FFFF00u;
constexpr u32 kNearStart = 0x20000100u;
constexpr u32 kLastWords = 0x20FFFFF8u;

TEST_F(CollisionBadDataTest, FacesNamingPlacesOutsideTheImageAreSkipped) {
  struct Case {
    const char* name;
    u32 verticesAt;
    std::vector<s16> indexes;
    s32 triangleCount;
    u32 indexesAt;
    const char* report;
  };
  const Case cases[] = {
      {"vertex past the end", kNearEnd, {0, 1, 30000}, -1, 0, "mesh face vertex lies in the image"},
      {"vertex before the start", kNearStart, {-100, 0, 1}, -1, 0, "mesh face vertex lies in the image"},
      {"index list past the end", 0, {0, 1, 2, 0}, 10, kLastWords, "mesh face index list lies in the image"},
  };
  for (bool stage : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(stage ? "stage: " : "object: ") + c.name);
      Empty();
      kit::RecordedReports().Clear();
      const std::vector<Point3> vertices = {{0, 0, 0}, {10, 0, 0}, {0, 0, 10}};
      kit::StripSpec bad = Strip(c.indexes, 2);
      bad.triangleCount = c.triangleCount;
      bad.indexesAt = c.indexesAt;
      const kit::StripSpec good = Strip({0, 1, 2}, 1);
      if (stage) {
        kit::GridWriter grid;
        grid.Vertices(vertices, c.verticesAt).Face(bad).Face(good);
        collisionSetStage(grid.Place(arena_), kStageOwner);
      } else {
        kit::ObjectSpec leaf;
        leaf.mesh.vertices = vertices;
        leaf.mesh.verticesAt = c.verticesAt;
        leaf.mesh.strips = {bad, good};
        collisionEntryObject(kit::PlaceObjectTree(arena_, {leaf}), nullptr, kWorldOwner);
      }
      ContactRecord* head = nullptr;
      // Over both faces' boxes (the bad face's box spans the vertices it names inside the mesh).
      const SphereRecord s{{2, 0.5f, 0.5f}, 1};
      collisionEntrySphere(Sphere(), &s, &head, kColliderOwner, 1);
      collisionCheckAll();
      ASSERT_EQ(Records(head).size(), 1u);
      EXPECT_EQ(head->code, 1);
      EXPECT_TRUE(kit::RecordedReports().HasAssertion(c.report));
    }
  }
}

// An extent without 32-bit cell numbers visits no cells; the other colliders are tested as usual.
TEST_F(CollisionBadDataTest, ExtentWithoutCellNumbersVisitsNoCells) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  kit::GridWriter grid;
  grid.Vertices({{0, 0, 0}, {10, 0, 0}, {0, 0, 10}}).Face(Strip({0, 1, 2}, 1));
  collisionSetStage(grid.Place(arena_), kStageOwner);
  ContactRecord* heads[6] = {};
  const SphereRecord lostCentre{{nan, 0.5f, 2}, 1};
  collisionEntrySphere(Sphere(), &lostCentre, &heads[0], kColliderOwner, 1);
  const SphereRecord huge{{2, 0.5f, 2}, 1e12f};
  collisionEntrySphere(Sphere(), &huge, &heads[1], kColliderOwner, 1);
  const SphereRecord endless{{2, 0.5f, 2}, inf};
  collisionEntrySphere(Sphere(), &endless, &heads[2], kColliderOwner, 1);
  const Point3 a{2, 5, 2}, far{inf, -5, 2}, lost{2, -5, nan};
  collisionEntrySegment(Segment(), &a, &far, &heads[3], kColliderOwner, 1);
  collisionEntrySegment(Segment(), &a, &lost, &heads[4], kColliderOwner, 1);
  const SphereRecord fine{{2, 0.5f, 2}, 1};
  collisionEntrySphere(Sphere(), &fine, &heads[5], kColliderOwner, 1);
  collisionCheckAll();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(heads[i], nullptr) << i;
  EXPECT_NE(heads[5], nullptr);
}

}  // namespace
}  // namespace coltest
