// collisionCheckAll with 1,000 colliders (spheres, capsules and segments) over a kit-made stage grid of
// 20,000 triangles and 50 collision models, against a plain loop that runs the same triangle and shape
// tests on the same collider-triangle and node pairs (gathered once beforehand) without the lists, the
// filters or the contact records. Figures are per collider.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "BRANKEL/dvSystem.h"
#include "KAPPO/kpGeometry.h"
#include "KAPPO/kpMatrix.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/collisionCheck.h"
#include "kit/collision_writer.h"

namespace {

constexpr int kQuads = 100;  // per side: 100 x 100 quads of 2 triangles
constexpr float kQuadSize = 20.0f;
constexpr int kColliders = 1000;
constexpr int kModels = 50;
constexpr TaskId kFirstOwner = 1181;

// A pure function of x and z between -8 and 8, so that buildColliders can ask for the ground
// height under a collider without searching the grid.
float height(float x, float z) { return 8.0f * std::sin(x * 0.013f) * std::cos(z * 0.017f); }

// Deterministic spread over the terrain.
float spread(int i, int salt) {
  // The unsigned products wrap, which scatters neighbouring values of i. The remainder becomes a
  // fraction below 1, scaled by 98 x 20 = 1,960 and moved up by 20. Results therefore run from 20
  // to just under 1,980, one quad inside the 2,000-unit terrain on every side.
  const u32 h = static_cast<u32>(i) * 2654435761u + static_cast<u32>(salt) * 40503u;
  return static_cast<float>(h % 100000u) / 100000.0f * (kQuads - 2) * kQuadSize + kQuadSize;
}

enum class Shape { Segment, Sphere, Capsule };

// One triangle the pass tests for one collider, as the plain loop runs it.
struct TrianglePair {
  Shape shape;
  const void* collider;
  const Point3* t[3];
  bool flag;  // the running winding
};

struct NodePair {
  const CollisionModelNode* a;
  const CollisionModelNode* b;
  bool coarse;
};

// Builds the scene once and keeps it for both benchmarks. The order in the constructor matters:
// the collision system is initialised before colliders and models are allocated from it, and
// gatherPairs comes last because it reads the grid, the colliders and the models.
struct Fixture {
  Fixture() {
    dvMapMemory();
    kpInitMatrix(stack, 32, 0);
    kpUnitMatrix(nullptr);
    calcAngleSetMode(0);
    collisionInit();
    buildStage();
    buildColliders();
    buildModels();
    gatherPairs();
  }

  void buildStage() {
    std::vector<Point3> v;
    // Vertices go in row by row, 101 to a row. The highest index is 101 x 101 - 1 = 10,200, which
    // fits the s16 indexes used for the strips.
    for (int z = 0; z <= kQuads; ++z)
      for (int x = 0; x <= kQuads; ++x) {
        const float px = x * kQuadSize, pz = z * kQuadSize;
        v.push_back({px, height(px, pz), pz});
      }
    kit::GridWriter writer;
    writer.Vertices(v);
    for (int z = 0; z < kQuads; ++z)
      for (int x = 0; x < kQuads; ++x) {
        kit::StripSpec s;
        // For x = 3, z = 2 this gives i0 = 2 x 101 + 3 = 205 and i2 = 306, so the strip is 205,
        // 206, 306, 307.
        const s16 i0 = static_cast<s16>(z * (kQuads + 1) + x);
        const s16 i2 = static_cast<s16>(i0 + kQuads + 1);
        // (x, z), (x + 1, z), (x, z + 1), (x + 1, z + 1): both triangles face up with the winding set.
        s.indexes = {i0, static_cast<s16>(i0 + 1), i2, static_cast<s16>(i2 + 1)};
        s.winding = true;
        s.attribute = static_cast<s16>(x & 7);
        writer.Face(s);
      }
    grid = writer.Place(arena);
  }

  void buildColliders() {
    for (int i = 0; i < kColliders; ++i) {
      const float x = spread(i, 1), z = spread(i, 2), y = height(x, z);
      // Owner ids repeat after 900 colliders: collider 900 has the same owner as collider 0.
      // registerAll must use the same formula, so that a collider is registered under the owner it
      // was allocated for.
      const TaskId owner = kFirstOwner + (i % 900);
      switch (i % 3) {
        case 0: {
          CollisionSegment* s = collisionAllocSegment(owner);
          segments.push_back(s);
          shapes.push_back(Shape::Segment);
          colliders.push_back(s);
          // The segment runs from 4 units above the ground height to 4 below it, so it passes
          // through the surface.
          starts.push_back({x, y + 4.0f, z});
          ends.push_back({x + 0.7f, y - 4.0f, z - 0.3f});
          break;
        }
        case 1: {
          CollisionSphere* s = collisionAllocSphere(owner);
          shapes.push_back(Shape::Sphere);
          colliders.push_back(s);
          // With the radius of 1.2 given in registerAll, the sphere reaches 0.4 below the ground
          // height at its centre.
          starts.push_back({x, y + 0.8f, z});
          // Spheres have no second point, but an empty one is stored so that starts and ends stay
          // indexed by collider number.
          ends.push_back({});
          break;
        }
        default: {
          CollisionCapsule* c = collisionAllocCapsule(owner);
          shapes.push_back(Shape::Capsule);
          colliders.push_back(c);
          // The lower end is 0.4 above the ground height and the radius in registerAll is 0.6, so
          // the capsule dips 0.2 below it.
          starts.push_back({x, y + 0.4f, z});
          ends.push_back({x, y + 3.0f, z});
          break;
        }
      }
    }
    // One head per collider, then one per model. registerAll hands out the addresses of these
    // elements, so the vector must not be resized afterwards.
    heads.assign(kColliders + kModels, nullptr);
  }

  void buildModels() {
    for (int m = 0; m < kModels; ++m) {
      kit::DefSpec sphere;
      sphere.kind = kCollisionShapeSphere;
      sphere.sphere = {{0, 1, 0}, 1.0f};
      kit::DefSpec capsule;
      capsule.kind = kCollisionShapeCapsule;
      capsule.capsule = {{0, 0, 0}, {0, 2, 0}, 0.6f};
      capsule.position = {1.5f, 0, 0};
      kit::DefSpec box;
      box.kind = kCollisionShapeBox;
      box.box = kit::BoxOf({-0.8f, 0, -0.8f}, {0.8f, 1.2f, 0.8f});
      box.position = {0, 0, 1.5f};
      kit::DefSpec root;
      root.children = {sphere, capsule, box};
      // Ten clusters of five models each, close enough for their shapes to meet.
      const float cx = (m / 5) * 60.0f + 200.0f, cz = 300.0f;
      // The model's place comes from the current matrix. registerAll passes no position for
      // models, so each must be created between this push and its pop, and the pop keeps one
      // model's translation out of the next.
      kpPushMatrixEx();
      kpTranslate(nullptr, cx + (m % 5) * 1.7f, 0, cz + (m % 2) * 1.1f);
      // The first argument cycles through 1, 2 and 4, all of which lie within the 7 beside it.
      // Every seventh model, from 0 to 49, is of the coarse box kind, eight in all.
      models.push_back(collisionCreateModel(1 << (m % 3), 7, m % 7 == 0 ? kCollisionKindCoarseBoxes : 0,
                                            kit::PlaceDefTree(arena, {root})));
      kpPopMatrixEx();
    }
  }

  // Registers everything and clears the heads, as the frame before a pass does.
  void registerAll() {
    collisionResetFrame();
    collisionSetStage(grid, 98);
    for (int i = 0; i < kColliders; ++i) {
      // The head's address is registered, not its value, so the timed loop can clear the heads
      // without registering again.
      ContactRecord** head = &heads[i];
      const TaskId owner = kFirstOwner + (i % 900);
      switch (shapes[i]) {
        case Shape::Segment:
          collisionEntrySegment(static_cast<CollisionSegment*>(colliders[i]), &starts[i], &ends[i], head, owner, 1);
          break;
        case Shape::Sphere: {
          const SphereRecord s{starts[i], 1.2f};
          collisionEntrySphere(static_cast<CollisionSphere*>(colliders[i]), &s, head, owner, 1);
          break;
        }
        case Shape::Capsule: {
          const Point3 ref{starts[i].x, starts[i].y + 2.0f, starts[i].z};
          collisionEntryCapsule(static_cast<CollisionCapsule*>(colliders[i]), &ref, &starts[i], &ends[i], 0.6f, head,
                                owner, 1);
          break;
        }
      }
    }
    for (int m = 0; m < kModels; ++m) collisionEntryModelStatic(models[m], &heads[kColliders + m], 2100 + m);
  }

  // The triangles the pass tests, gathered by its own filters: the cells under each collider's extent,
  // masks, y ranges and keys, the bound against each face's box, the segment's box test.
  void gatherPairs() {
    // Registration comes first because it is what gives the colliders their positions; the bounds,
    // lines and ends read below come from the colliders themselves, not from starts and ends.
    registerAll();
    for (int i = 0; i < kColliders; ++i) {
      const void* c = colliders[i];
      SphereRecord bound;
      Point3 lo, hi;
      const Point3 *a = nullptr, *b = nullptr;
      if (shapes[i] == Shape::Segment) {
        const auto* s = static_cast<const CollisionSegment*>(c);
        bound = s->bound;
        a = &s->line.point;
        b = &s->end;
        // A segment's extent is taken from its two end points, which is tighter than the box round
        // its bounding sphere and so visits no more cells than needed.
        lo = {std::fmin(a->x, b->x), std::fmin(a->y, b->y), std::fmin(a->z, b->z)};
        hi = {std::fmax(a->x, b->x), std::fmax(a->y, b->y), std::fmax(a->z, b->z)};
      } else {
        bound = shapes[i] == Shape::Sphere ? static_cast<const CollisionSphere*>(c)->sphere
                                           : static_cast<const CollisionCapsule*>(c)->bound;
        const float r = bound.radius;
        lo = {bound.centre.x - r, bound.centre.y - r, bound.centre.z - r};
        hi = {bound.centre.x + r, bound.centre.y + r, bound.centre.z + r};
      }
      // The shift by 7 makes a cell 128 units wide, so x = 1,979 falls in column 15. Rounding down
      // at the low side and up at the high side keeps an extent that touches a cell border from
      // missing the next cell.
      for (s32 row = static_cast<s32>(std::floor(lo.z)) >> 7; row <= static_cast<s32>(std::ceil(hi.z)) >> 7; ++row)
        for (s32 col = static_cast<s32>(std::floor(lo.x)) >> 7; col <= static_cast<s32>(std::ceil(hi.x)) >> 7; ++col) {
          // The table is 32 x 32 and wraps: column 33 lands in the same slot as column 1. The key
          // comparison below tells such cells apart.
          const GridCell& cell = grid->cells[(row & 31) * 32 + (col & 31)];
          for (u32 e = 0; e < cell.count; ++e) {
            const GridCellEntry& en = cell.entries[e];
            // An entry is dropped if it lies wholly above or below the collider's rounded y range,
            // or if the low 16 bits of its key belong to another cell sharing the slot.
            if (en.lowY > std::ceil(hi.y) || en.highY < std::floor(lo.y) ||
                static_cast<u16>(en.key) != static_cast<u16>(gridCellKey(row, col)))
              continue;
            const MeshFace& f = *en.face;
            // The bounding sphere is tried for all three shapes. Only segments set a, so the
            // second, narrower test is theirs alone.
            if (!sphereInBox(&bound, &f.box) || (a && !segmentBoxTest(a, b, &f.box))) continue;
            bool flag = (f.word & kMeshFaceWinding) != 0;
            // Triangle k of a strip uses indexes k, k + 1 and k + 2, and the winding turns over
            // with each step. The stage's four-index faces give two triangles, the first with the
            // flag set and the second with it clear.
            for (u32 k = 0; k < (f.word & kMeshFaceTriangleCount); ++k) {
              const Point3* v = en.vertices;
              triangles.push_back({shapes[i], c, {&v[f.indexes[k]], &v[f.indexes[k + 1]], &v[f.indexes[k + 2]]}, flag});
              flag = !flag;
            }
          }
        }
    }
    for (int i = 0; i < kModels; ++i)
      for (int j = i + 1; j < kModels; ++j) {
        const CollisionModel& ma = *models[i];
        const CollisionModel& mb = *models[j];
        // A pair is dropped only if neither model's mask accepts the other's group; one side is
        // enough to keep it.
        if (!(ma.mask & mb.group) && !(mb.mask & ma.group)) continue;
        if (!kpCollisionCheckSS(&ma.bound, &mb.bound)) continue;
        // The checks narrow step by step: model against model, a node of a against the whole of b,
        // then node against node. Nodes without a shape are passed over.
        for (s32 a = 0; a < ma.nodeCount; ++a) {
          if (!ma.nodes[a].shape || !kpCollisionCheckSS(&ma.nodes[a].bound, &mb.bound)) continue;
          for (s32 b = 0; b < mb.nodeCount; ++b) {
            if (!mb.nodes[b].shape || !kpCollisionCheckSS(&mb.nodes[b].bound, &ma.nodes[a].bound)) continue;
            nodes.push_back({&ma.nodes[a], &mb.nodes[b], mb.kind == kCollisionKindCoarseBoxes});
          }
        }
      }
  }

  // kpInitMatrix is given this array as its stack, so it has to live as long as matrices are used;
  // the static fixture sees to that.
  Matrix44 stack[32];
  kit::ImageArena arena{0x20100000u, 0x20F00000u};
  StageCollisionGrid* grid = nullptr;
  std::vector<Shape> shapes;
  std::vector<void*> colliders;
  std::vector<CollisionSegment*> segments;
  std::vector<Point3> starts, ends;
  std::vector<CollisionModel*> models;
  std::vector<ContactRecord*> heads;
  std::vector<TrianglePair> triangles;
  std::vector<NodePair> nodes;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void perCollider(benchmark::State& state) {
  // The factor 1e-9 turns the inverted rate from seconds into nanoseconds. Ten passes in 0.02 s:
  // 10 x 1,000 x 1e-9 = 1e-5, and 0.02 / 1e-5 = 2,000 ns per collider.
  state.counters["ns/collider"] = benchmark::Counter(static_cast<double>(state.iterations()) * kColliders * 1e-9,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CollisionCheckAll(benchmark::State& state) {
  Fixture& f = fixture();
  // Registered once, outside the timing; the loop repeats the pass over the same registered set.
  f.registerAll();
  size_t contacts = 0;
  for (auto _ : state) {
    // The heads still point at the previous pass's records, so they are cleared before the next
    // pass links new ones.
    for (ContactRecord*& h : f.heads) h = nullptr;
    collisionCheckAll();
    contacts = static_cast<size_t>(collisionState.contacts.size());
    benchmark::ClobberMemory();
  }
  state.counters["contact records"] = static_cast<double>(contacts);
  // The test counts are the sizes of the lists gathered beforehand, not figures counted during the
  // pass.
  state.counters["triangle tests"] = static_cast<double>(f.triangles.size());
  state.counters["node tests"] = static_cast<double>(f.nodes.size());
  perCollider(state);
}

void BM_PlainTests(benchmark::State& state) {
  Fixture& f = fixture();
  size_t hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (const TrianglePair& p : f.triangles) {
      Vector3 n;
      calcPlaneNormal(p.t[0], p.t[1], p.t[2], &n);
      // calcPlaneNormal follows vertex order, which turns over along a strip. The flag undoes
      // that, so both triangles of a quad get a normal on the same side.
      const Vector3 outward = p.flag ? n : Vector3{-n.x, -n.y, -n.z};
      float d;
      switch (p.shape) {
        case Shape::Segment: {
          const auto* s = static_cast<const CollisionSegment*>(p.collider);
          // This is the reversed vertex-order normal whatever the flag, so it equals outward when
          // the flag is clear and opposes it when the flag is set.
          const Vector3 inTriangle{-n.x, -n.y, -n.z};
          SegmentContact c;
          // A segment that runs the same way as the outward normal would meet the triangle from
          // behind, so it is not tested. One parallel to the plane gives 0 and still is.
          if (calcInnerProduct(&s->line.direction, &outward) <= 0.0f)
            hits += collisionSegmentTriangle(s, p.t, nullptr, &inTriangle, &outward, &c, &d);
          break;
        }
        case Shape::Sphere: {
          SphereContact c;
          hits += collisionSphereTriangle(&static_cast<const CollisionSphere*>(p.collider)->sphere, p.t, nullptr,
                                          &outward, &c, &d);
          break;
        }
        case Shape::Capsule: {
          CapsuleContact c;
          hits += collisionCapsuleTriangle(static_cast<const CollisionCapsule*>(p.collider), p.t, nullptr, &outward, &c,
                                           &d);
          break;
        }
      }
      benchmark::DoNotOptimize(d);
    }
    for (const NodePair& p : f.nodes) hits += collisionNodesTouch(p.a, p.b, p.coarse);
    // Using the total keeps the compiler from removing the tests as dead code.
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = static_cast<double>(hits);
  perCollider(state);
}

BENCHMARK(BM_CollisionCheckAll);
BENCHMARK(BM_PlainTests);

}  // namespace

BENCHMARK_MAIN();
