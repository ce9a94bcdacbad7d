/*
 * Registers the colliders of a frame in the lists of collisionState. An entry call clears the
 * caller's contact head, writes or poses the collider's shape, and appends an entry holding
 * pointers to the collider and the head, so both must stay valid while the entry is listed. Model
 * colliders can also be posed without being registered, through the update functions.
 * collisionInit prepares the state once before use; collisionResetFrame then drops the frame's
 * entries and the stage, after which everything that should still collide has to be entered again.
 */
#include "SRCGAME/framework/collision.h"

#include <unordered_set>
#include <vector>

#include "BRANKEL/dvSystem.h"
#include "HOST/base/report.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/framework/collisionList.h"
#include "SRCGAME/framework/collisionModel.h"
#include "SRCGAME/framework/zbMotionCollision.h"

CollisionState collisionState;

// A hook set in collisionState takes the place of dvMemAlloc. Its memory must suit dvMemFree,
// which the collisionFree functions call whatever the source.
void* collisionAllocate(u32 size) { return collisionState.allocate ? collisionState.allocate(size) : dvMemAlloc(size); }

namespace {

CollisionState& S = collisionState;

template <class T>
T* allocCollider(TaskId owner) {
  auto* record = static_cast<T*>(collisionAllocate(sizeof(T)));
  if (!ZT_CHECK_TEXT(record != nullptr, "collider allocated")) return nullptr;
  *record = T{};
  // The collider keeps its owner in 16 bits, while the list entry made later carries the full
  // TaskId it is given.
  record->owner = static_cast<s16>(owner);
  return record;
}

// Clears the head, then answers whether the collider may be registered: a null collider (one whose
// allocation or creation failed) registers nothing.
bool startEntry(const void* collider, ContactRecord** head) {
  // Clearing comes before the check, so a caller whose collider is null or whose entry is dropped
  // finds no contacts left over from an earlier frame.
  if (head) *head = nullptr;
  return ZT_CHECK_TEXT(collider != nullptr, "collision entry has a collider");
}

// The new entry's position in its chunk from 1, or 0 when it was dropped.
s32 append(CollisionList<CollisionEntry>& list, void* collider, ContactRecord** head, TaskId owner) {
  // Taken from the count before the append: with three entries in place the new one is number 4.
  // Starting from 1 leaves 0 free to mean that nothing was added.
  const s32 position = list.count + 1;
  CollisionEntry* entry = collisionListAppend(list);
  if (!entry) return 0;
  *entry = {collider, head, owner};
  return position;
}

template <class Model, class Motion, class Poser>
void pose(Model* model, const Motion* motion, float frame, Point3* trackedOutput, Poser motionPose,
          void (*ownPose)(Model*)) {
  // The posers have no parameter for this pointer, so it travels through the shared state for the
  // length of one call.
  S.trackedOutput = trackedOutput;
  if (motion) {
    motionPose(model, motion, frame);
  } else {
    // Without a motion the model's own pose is used and frame is ignored.
    ownPose(model);
  }
  // The pointer may lead to a caller's local variable, so it must not remain set for a later pose.
  S.trackedOutput = nullptr;
}

}  // namespace

CollisionSegment* collisionAllocSegment(TaskId owner) { return allocCollider<CollisionSegment>(owner); }
CollisionSphere* collisionAllocSphere(TaskId owner) { return allocCollider<CollisionSphere>(owner); }
CollisionCapsule* collisionAllocCapsule(TaskId owner) { return allocCollider<CollisionCapsule>(owner); }
// The list entries hold bare pointers, so a collider must not be freed while an entry still names
// it.
void collisionFreeSegment(CollisionSegment* segment) { dvMemFree(segment); }
void collisionFreeSphere(CollisionSphere* sphere) { dvMemFree(sphere); }
void collisionFreeCapsule(CollisionCapsule* capsule) { dvMemFree(capsule); }
void collisionFreeModel(CollisionModel* model) { dvMemFree(model); }
void collisionFreeMeshModel(CollisionMeshModel* model) { dvMemFree(model); }

void collisionEntrySegment(CollisionSegment* segment, const Point3* start, const Point3* end, ContactRecord** head,
                           TaskId owner, s32 hitMask) {
  if (!startEntry(segment, head)) return;
  const float length = calcDistance(start, end);
  // Two equal ends give no direction to normalize, so such a segment is left out without a report
  // and its head stays null.
  if (length == 0.0f) return;
  segment->line.point = *start;
  segment->end = *end;
  segment->hitMask = static_cast<s16>(hitMask);
  // The bounding sphere sits on the midpoint and reaches both ends. From (0,0,0) to (6,0,8) the
  // length is 10, the centre (3,0,4), the radius 5 and the direction (0.6,0,0.8).
  segment->bound.centre = {(start->x + end->x) * 0.5f, (start->y + end->y) * 0.5f, (start->z + end->z) * 0.5f};
  segment->bound.radius = length * 0.5f;
  segment->line.direction = {end->x - start->x, end->y - start->y, end->z - start->z};
  normalizeVector(&segment->line.direction);
  append(S.segments, segment, head, owner);
}

void collisionEntrySphere(CollisionSphere* collider, const SphereRecord* sphere, ContactRecord** head, TaskId owner,
                          s32 hitMask) {
  if (!startEntry(collider, head)) return;
  // The sphere is copied, so the caller may reuse its record at once; the collider is what has to
  // stay in place.
  collider->sphere = *sphere;
  collider->hitMask = static_cast<s16>(hitMask);
  append(S.spheres, collider, head, owner);
}

void collisionEntryCapsule(CollisionCapsule* capsule, const Point3* reference, const Point3* a, const Point3* b,
                           float radius, ContactRecord** head, TaskId owner, s32 hitMask) {
  if (!startEntry(capsule, head)) return;
  capsule->reference = *reference;
  capsule->a = *a;
  capsule->b = *b;
  capsule->radius = radius;
  capsule->hitMask = static_cast<s16>(hitMask);
  capsule->bound.centre = {(a->x + b->x) * 0.5f, (a->y + b->y) * 0.5f, (a->z + b->z) * 0.5f};
  // Half the axis plus the radius covers the round ends: an axis of 10 with radius 2 gives 7. If a
  // and b coincide, this is just the capsule's radius, so no length check is needed.
  capsule->bound.radius = calcDistance(a, b) * 0.5f + radius;
  append(S.capsules, capsule, head, owner);
}

namespace {

// Whether the object tree can be walked: the pass walks it for every collider, so it must meet each node
// once (one that loops would be walked for ever), and every node and mesh record that loaded data names
// must lie in the image.
bool objectTreeUsable(const CollisionObjectNode* root) {
  // The root has no parent to vouch for it, so it is checked here. The other nodes are checked
  // through the node that links to them before they are pushed, so whatever is popped may be read.
  if (!ZT_CHECK_TEXT(collisionFollows(root, root, sizeof *root), "object tree node inside the image")) return false;
  // An explicit stack keeps a long sibling chain or a deep tree from using up the call stack. Null
  // links are pushed as well and skipped when popped.
  std::vector<const CollisionObjectNode*> pending{root};
  std::unordered_set<const CollisionObjectNode*> met;
  while (!pending.empty()) {
    const CollisionObjectNode* node = pending.back();
    pending.pop_back();
    if (!node) continue;
    // This refuses more than loops: a node reached from two parents also fails, even though a walk
    // over such a tree would end.
    if (!ZT_CHECK_TEXT(met.insert(node).second, "object tree meets each node once")) return false;
    const bool group = node->kind == kCollisionObjectGroup;
    // Which link counts depends on the kind: a group's child, a mesh node's mesh record, and for
    // other kinds the sibling alone.
    const bool linked =
        collisionFollows(node, node->sibling, sizeof *node) &&
        (group ? collisionFollows(node, node->child, sizeof *node)
               : node->kind != kCollisionObjectMesh || collisionFollows(node, node->mesh, sizeof(ObjectMesh)));
    if (!ZT_CHECK_TEXT(linked, "object tree node inside the image")) return false;
    pending.push_back(node->sibling);
    if (group) pending.push_back(node->child);
  }
  return true;
}

}  // namespace

void collisionEntryObject(CollisionObjectNode* root, ContactRecord** head, TaskId owner) {
  if (!startEntry(root, head)) return;
  // The whole tree is walked at each registration, so a change to its links since the last frame
  // is noticed. A refused tree leaves the head null.
  if (!objectTreeUsable(root)) return;
  append(S.objects, root, head, owner);
}

void collisionEntryModelStatic(CollisionModel* model, ContactRecord** head, TaskId owner) {
  if (!startEntry(model, head)) return;
  // No pose is worked out here; the model is registered with the shape its last update left in it.
  append(S.models, model, head, owner);
}

void collisionEntryModel(CollisionModel* model, const ZbMotion* motion, float frame, ContactRecord** head, TaskId owner,
                         Point3* trackedOutput) {
  if (!startEntry(model, head)) return;
  // Posing comes before the append, so the model is updated even if the entry is then dropped.
  collisionUpdateModel(model, motion, frame, trackedOutput);
  append(S.models, model, head, owner);
}

void collisionEntryModelKpMotion(CollisionModel* model, const MotionRecord* motion, float frame, ContactRecord** head,
                                 TaskId owner, Point3* trackedOutput) {
  if (!startEntry(model, head)) return;
  collisionUpdateModelKpMotion(model, motion, frame, trackedOutput);
  append(S.models, model, head, owner);
}

void collisionEntryMeshModelStatic(CollisionMeshModel* model, ContactRecord** head, TaskId owner) {
  if (!startEntry(model, head)) return;
  append(S.meshModels, model, head, owner);
}

s32 collisionEntryMeshModel(CollisionMeshModel* model, const ZbMotion* motion, float frame, ContactRecord** head,
                            TaskId owner, Point3* trackedOutput) {
  // A null model and a dropped entry both answer 0, so the caller cannot tell them apart by the
  // result.
  if (!startEntry(model, head)) return 0;
  collisionUpdateMeshModel(model, motion, frame, trackedOutput);
  return append(S.meshModels, model, head, owner);
}

s32 collisionEntryMeshModelKpMotion(CollisionMeshModel* model, const MotionRecord* motion, float frame,
                                    ContactRecord** head, TaskId owner, Point3* trackedOutput) {
  if (!startEntry(model, head)) return 0;
  collisionUpdateMeshModelKpMotion(model, motion, frame, trackedOutput);
  return append(S.meshModels, model, head, owner);
}

void collisionSetStage(StageCollisionGrid* grid, TaskId owner) {
  // A grid in loaded data lies whole in the image; one that does not is not walked.
  if (!ZT_CHECK_TEXT(collisionFollows(grid, grid, sizeof *grid), "stage collision grid inside the image"))
    grid = nullptr;
  // There is one stage slot, so a second call in a frame replaces the first. A refused grid clears
  // the slot too, leaving no stage instead of the previous one.
  S.stage = grid;
  S.stageOwner = owner;
}

void collisionUpdateModel(CollisionModel* model, const ZbMotion* motion, float frame, Point3* trackedOutput) {
  // The update functions can be called without an entry call, so they test the model themselves.
  if (!ZT_CHECK_TEXT(model != nullptr, "collision update has a model")) return;
  pose(model, motion, frame, trackedOutput, zbPoseCollisionModel, collisionPoseModel);
}

void collisionUpdateModelKpMotion(CollisionModel* model, const MotionRecord* motion, float frame,
                                  Point3* trackedOutput) {
  if (!ZT_CHECK_TEXT(model != nullptr, "collision update has a model")) return;
  // Differs from collisionUpdateModel in the motion poser alone; without a motion both fall back
  // to collisionPoseModel.
  pose(model, motion, frame, trackedOutput, zbCnkPoseCollisionModel, collisionPoseModel);
}

void collisionUpdateMeshModel(CollisionMeshModel* model, const ZbMotion* motion, float frame, Point3* trackedOutput) {
  if (!ZT_CHECK_TEXT(model != nullptr, "collision update has a model")) return;
  pose(model, motion, frame, trackedOutput, zbPoseCollisionMeshModel, collisionPoseMeshModel);
}

void collisionUpdateMeshModelKpMotion(CollisionMeshModel* model, const MotionRecord* motion, float frame,
                                      Point3* trackedOutput) {
  if (!ZT_CHECK_TEXT(model != nullptr, "collision update has a model")) return;
  pose(model, motion, frame, trackedOutput, zbCnkPoseCollisionMeshModel, collisionPoseMeshModel);
}

void collisionInit() {
  collisionListEmpty(S.segments);
  collisionListEmpty(S.spheres);
  collisionListEmpty(S.capsules);
  collisionListEmpty(S.objects);
  collisionListEmpty(S.meshModels);
  collisionListEmpty(S.models);
  // The contact lists are emptied here but not in collisionResetFrame, which deals with the
  // registered colliders and the stage.
  collisionListEmpty(S.contacts);
  collisionListEmpty(S.segmentContacts);
  collisionListEmpty(S.sphereContacts);
  collisionListEmpty(S.capsuleContacts);
  collisionListEmpty(S.modelContacts);
  S.stage = nullptr;
  S.stageOwner = 0;
  // The allocate hook is left alone, so one installed before this call stays in force.
  S.trackedOutput = nullptr;
}

void collisionResetFrame() {
  collisionListClear(S.segments);
  collisionListClear(S.spheres);
  collisionListClear(S.capsules);
  collisionListClear(S.objects);
  collisionListClear(S.meshModels);
  collisionListClear(S.models);
  // The stage lasts one frame like the entries, so its owner must call collisionSetStage again
  // after each reset.
  S.stage = nullptr;
  S.stageOwner = 0;
}
