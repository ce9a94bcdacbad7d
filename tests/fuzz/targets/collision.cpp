// The collision pass over loaded collision data: a collision model and a mesh model built from definition
// trees, an object tree and a stage grid, all in one loaded block (common/console_block.h), registered
// with a sphere, a segment and a capsule and tested against each other; the models' tracked points are
// written into an output array of 30 points, as a character's posed points are.
// Input: a flag byte (1 model, 2 mesh model, 4 object tree, 8 stage grid, 16 tracked-point output), the
// block offsets of the model's and the mesh model's definitions, the object tree and the grid, the
// sphere (centre, radius), the segment's ends and the capsule's ends and radius (floats), then the block.
#include "SRCGAME/framework/collision.h"

#include <algorithm>
#include <cmath>

#include "KAPPO/kpMatrix.h"
#include "common/console_block.h"
#include "common/fuzz_input.h"
#include "common/fuzz_support.h"

namespace {

// The colliders are the program's own: their points and sizes stay within a stage's extent (a collider
// as large as the world would only make the grid walk long).
float ReadFloat(fuzz::FuzzInput& in) {
  const float f = in.Float();
  return std::isfinite(f) ? std::clamp(f, -4096.0f, 4096.0f) : 0.0f;
}
Point3 ReadPoint(fuzz::FuzzInput& in) {
  Point3 p;
  p.x = ReadFloat(in);
  p.y = ReadFloat(in);
  p.z = ReadFloat(in);
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Install::Get();
  fuzz::MapImage();
  fuzz::FuzzInput in(data, size);
  const uint8_t flags = in.Byte();
  const u32 modelAt = in.Word(), meshAt = in.Word(), objectAt = in.Word(), gridAt = in.Word();
  SphereRecord sphere;
  sphere.centre = ReadPoint(in);
  sphere.radius = std::fabs(ReadFloat(in)) / 8.0f;
  const Point3 start = ReadPoint(in), end = ReadPoint(in);
  const Point3 a = ReadPoint(in), b = ReadPoint(in);
  const float radius = std::fabs(ReadFloat(in)) / 8.0f;
  // Every pointer word stays as the block has it: the readers refuse those that leave the image.
  fuzz::ConsoleBlock block(in.Rest());
  if (!block.size()) return 0;

  static Matrix44 stack[32];
  kpInitMatrix(stack, 32, 0);
  kpUnitMatrix(nullptr);
  collisionState.allocate = nullptr;
  collisionResetFrame();
  static Point3 tracked[30];
  Point3* output = (flags & 16) ? tracked : nullptr;

  CollisionModel* model =
      (flags & 1) ? collisionCreateModel(1, 1, 0, static_cast<CollisionDefNode*>(block.At(modelAt))) : nullptr;
  CollisionMeshModel* mesh =
      (flags & 2) ? collisionCreateMeshModel(static_cast<CollisionDefNode*>(block.At(meshAt))) : nullptr;
  CollisionSphere* sphereCollider = collisionAllocSphere(1200);
  CollisionSegment* segment = collisionAllocSegment(1200);
  CollisionCapsule* capsule = collisionAllocCapsule(1200);

  ContactRecord* heads[6] = {};
  if (model) collisionEntryModel(model, nullptr, 0.0f, &heads[0], 1190, output);
  if (mesh) collisionEntryMeshModel(mesh, nullptr, 0.0f, &heads[1], 1191, output);
  if (flags & 4) collisionEntryObject(static_cast<CollisionObjectNode*>(block.At(objectAt)), &heads[2], 1192);
  if (flags & 8) collisionSetStage(static_cast<StageCollisionGrid*>(block.At(gridAt)), 98);
  if (sphereCollider) collisionEntrySphere(sphereCollider, &sphere, &heads[3], 1200, 0xFFFF);
  if (segment) collisionEntrySegment(segment, &start, &end, &heads[4], 1200, 0xFFFF);
  if (capsule) collisionEntryCapsule(capsule, &start, &a, &b, radius, &heads[5], 1200, 0xFFFF);
  collisionCheckAll();
  volatile s32 contacts = 0;
  for (ContactRecord* head : heads)
    for (ContactRecord* r = head; r; r = r->next) contacts = contacts + r->code;

  // Every chunk and pool is given back for the next input.
  collisionResetFrame();
  collisionCheckAll();
  if (model) collisionFreeModel(model);
  if (mesh) collisionFreeMeshModel(mesh);
  if (sphereCollider) collisionFreeSphere(sphereCollider);
  if (segment) collisionFreeSegment(segment);
  if (capsule) collisionFreeCapsule(capsule);
  collisionResetFrame();
  collisionCheckAll();
  return 0;
}
