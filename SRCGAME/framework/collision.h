// Collision: the per-frame registry of colliders and the contacts found between them and the world.
//
// During the exec pass owners register their colliders (segments, spheres, capsules, collision models)
// and the world its polygon geometry (object trees, mesh models, the stage's collision grid), each with
// the address of the owner's contact-list head. collisionCheckAll runs once after the task walk, tests
// what was registered and links ContactRecords into the heads, nearest first. Owners read their heads in
// their next exec callback, before they register again (registration clears the head); the records live
// until the start of the next pass.
//
// Loaded records (definition trees, meshes, the grid, object trees) lie in the console-memory image with
// their pointers already relocated; their layout is fixed. Main thread only.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"
#include "OTHERS/asmfuncs.h"
#include "SRCGAME/framework/task.h"

struct ZbMotion;
struct MotionRecord;

// ---- Contacts: one contact as one side sees it.

enum : s16 {
  kContactSegment = 0,  // detail: SegmentContact
  kContactSphere = 1,   // detail: SphereContact
  kContactCapsule = 2,  // detail: CapsuleContact
  kContactModel = 4,    // detail: ContactDetail
};

struct ContactRecord {
  s16 code;        // the other side: a face's attribute, a collider's owner id, or a model's kind
  s16 type;        // kContact...
  s32 otherOwner;  // the TaskId the other side was registered under (the stage's for the stage)
  float distance;  // sort key; what it measures depends on the type
  void* detail;    // both sides of a polygon contact share one detail; a model contact has one each
  ContactRecord* next;
};
static_assert(sizeof(ContactRecord) == 20 && offsetof(ContactRecord, otherOwner) == 4 &&
              offsetof(ContactRecord, distance) == 8 && offsetof(ContactRecord, detail) == 12 &&
              offsetof(ContactRecord, next) == 16);

// Distance: from the segment's start to the contact point.
struct SegmentContact {
  Point3 point;
  Point3 planePoint;  // the triangle's first vertex
  Vector3 normal;     // unit; a single-sided face's outward normal faces where the segment came from
  Vector3 motion;     // how far the surface under the point moved since the polygon's previous pose
  s32 turn;           // change of the triangle's heading since its previous pose (16-bit units)
  Point3 vertex[3];
};
static_assert(sizeof(SegmentContact) == 88 && offsetof(SegmentContact, turn) == 48 &&
              offsetof(SegmentContact, vertex) == 52);

// Distance: from the centre to the triangle's plane.
struct SphereContact {
  Point3 foot;  // the centre projected onto the plane
  Point3 planePoint;
  Vector3 normal;
  Vector3 motion;
  Point3 vertex[3];
};
static_assert(sizeof(SphereContact) == 84 && offsetof(SphereContact, vertex) == 48);

// Distance: the depth.
struct CapsuleContact {
  Point3 foot;  // the reference point projected onto the plane
  Vector3 normal;
  float depth;  // how far the capsule reaches into the triangle
  Point3 planePoint;
  Vector3 planeNormal;
  Vector3 motion;  // at the foot
  Point3 vertex[3];
};
static_assert(sizeof(CapsuleContact) == 100 && offsetof(CapsuleContact, depth) == 24 &&
              offsetof(CapsuleContact, vertex) == 64);

// A model contact seen from side X (this record's owner) against side Y. Distance: between the centres
// of the two nodes that touch.
struct ContactDetail {
  Vector3 direction;       // X's node centre minus its previous centre, unit; zero when it did not move
  Vector3 otherDirection;  // Y's
  float speed;             // the lengths of those movements
  float otherSpeed;
  Point3 centre;
  Point3 otherCentre;
  Point3 previousCentre;
  Point3 otherPreviousCentre;
  u32 attribute;  // the node attributes, zero-extended
  u32 otherAttribute;
};
static_assert(sizeof(ContactDetail) == 88 && offsetof(ContactDetail, speed) == 24 &&
              offsetof(ContactDetail, centre) == 32 && offsetof(ContactDetail, attribute) == 80);

// ---- Colliders.

// One registration.
struct CollisionEntry {
  void* collider;        // segment, sphere, capsule, object tree root, mesh model or model
  ContactRecord** head;  // the owner's contact-list head, or null for no contacts
  TaskId owner;
};
static_assert(sizeof(CollisionEntry) == 12);

struct CollisionSegment {
  LineRecord line;  // the start point and the unit direction
  Point3 end;
  s16 hitMask;         // set at each registration
  s16 owner;           // set at allocation
  SphereRecord bound;  // midpoint and half length
};
static_assert(sizeof(CollisionSegment) == 56 && offsetof(CollisionSegment, end) == 24 &&
              offsetof(CollisionSegment, hitMask) == 36 && offsetof(CollisionSegment, bound) == 40);

struct CollisionSphere {
  SphereRecord sphere;
  s16 hitMask;
  s16 owner;
};
static_assert(sizeof(CollisionSphere) == 20 && offsetof(CollisionSphere, hitMask) == 16);

struct CollisionCapsule {
  Point3 a;  // the axis
  Point3 b;
  Point3 reference;  // a point of the owner that must lie in front of a polygon for it to count
  float radius;
  s16 hitMask;
  s16 owner;
  SphereRecord bound;  // midpoint of the axis, half its length plus the radius
};
static_assert(sizeof(CollisionCapsule) == 60 && offsetof(CollisionCapsule, reference) == 24 &&
              offsetof(CollisionCapsule, hitMask) == 40 && offsetof(CollisionCapsule, bound) == 44);

// ---- Loaded formats.

enum : u16 {
  kCollisionShapeNone = 0,
  kCollisionShapeSphere = 2,
  kCollisionShapeCapsule = 3,
  kCollisionShapeBox = 4,
  kCollisionShapeMesh = 6,
};

struct TrackedPoint {
  Point3 point;  // in the node's own space
  s32 output;    // element of the caller's Point3 output array
};
struct TrackedPointList {
  TrackedPoint* entries;
  u32 count;
};
// Tracked points go into an output array of at most this many points (a character's posed points); an
// entry whose output index lies outside it is refused.
constexpr s32 kCollisionTrackedOutputMax = 30;
static_assert(sizeof(TrackedPoint) == 16 && sizeof(TrackedPointList) == 8);

// One triangle strip: triangle k is the vertices of indexes k, k+1, k+2.
struct MeshFace {
  AxisBox box;   // of the strip; recomputed from the world vertices when a mesh model is posed
  s16* indexes;  // triangle count + 2 of them
  u32 word;      // kMeshFace... bits and the triangle count in the low 16 bits
  s16 hitFlags;
  s16 attribute;  // the code of a contact for the collider
};
static_assert(sizeof(MeshFace) == 36 && offsetof(MeshFace, indexes) == 24 && offsetof(MeshFace, word) == 28 &&
              offsetof(MeshFace, hitFlags) == 32 && offsetof(MeshFace, attribute) == 34);
enum : u32 {
  kMeshFaceTriangleCount = 0xFFFFu,
  kMeshFaceWinding = 1u << 30,  // winding of the first triangle
  kMeshFaceDoubleSided = 1u << 31,
};

struct MeshDef {
  Point3* vertices;
  MeshFace* faces;
  u16 vertexCount;
  u16 faceCount;
};
static_assert(sizeof(MeshDef) == 12 && offsetof(MeshDef, vertexCount) == 8);

// A node of a collision definition tree.
struct CollisionDefNode {
  u16 kind;  // kCollisionShape...
  s16 attribute;
  void* shape;  // SphereRecord, CapsuleRecord, BoxCorners or MeshDef by kind
  TrackedPointList* tracked;
  Point3 position;
  s32 angles[3];  // turned X, then Y, then Z
  Vector3 scale;
  Point3 centre;  // in the node's own space
  CollisionDefNode* child;
  CollisionDefNode* sibling;
};
static_assert(sizeof(CollisionDefNode) == 68 && offsetof(CollisionDefNode, shape) == 4 &&
              offsetof(CollisionDefNode, tracked) == 8 && offsetof(CollisionDefNode, position) == 12 &&
              offsetof(CollisionDefNode, angles) == 24 && offsetof(CollisionDefNode, scale) == 36 &&
              offsetof(CollisionDefNode, centre) == 48 && offsetof(CollisionDefNode, child) == 60 &&
              offsetof(CollisionDefNode, sibling) == 64);

// The stage's grid: 32 rows of 32 cells, 128 units square, repeating every 4,096 units; an entry's key
// names the repetition it belongs to.
constexpr s32 kGridCellShift = 7;
constexpr s32 kGridSide = 32;
struct GridCellEntry {
  Point3* vertices;
  MeshFace* face;
  s16 lowY;
  s16 highY;
  s16 hitFlags;
  s16 key;  // ((row >> 5) & 0xFF) << 8 | ((column >> 5) & 0xFF) of the unmasked row and column
};
static_assert(sizeof(GridCellEntry) == 16 && offsetof(GridCellEntry, lowY) == 8 &&
              offsetof(GridCellEntry, hitFlags) == 12 && offsetof(GridCellEntry, key) == 14);
struct GridCell {
  GridCellEntry* entries;  // null for an empty cell
  u32 count;
};
// Cell (row, column) is cells[row * 32 + column].
struct StageCollisionGrid {
  GridCell cells[kGridSide * kGridSide];
};
static_assert(sizeof(GridCell) == 8 && sizeof(StageCollisionGrid) == 8192);
// The key of an entry under the unmasked row and column.
inline s16 gridCellKey(s32 row, s32 column) {
  return static_cast<s16>((((row >> 5) & 0xFF) << 8) | ((column >> 5) & 0xFF));
}

struct ObjectMesh {
  Point3* vertices;
  MeshFace* faces;
  u16 unused;
  u16 faceCount;
};
static_assert(sizeof(ObjectMesh) == 12 && offsetof(ObjectMesh, faceCount) == 10);

enum : s16 {
  kCollisionObjectGroup = 1,
  kCollisionObjectMesh = 5,
};
// A tree of polygon objects.
struct CollisionObjectNode {
  s16 kind;
  s16 hitFlags;
  union {
    CollisionObjectNode* child;  // group
    ObjectMesh* mesh;            // mesh
  };
  CollisionObjectNode* sibling;
  AxisBox box;  // of a group
};
static_assert(sizeof(CollisionObjectNode) == 36 && offsetof(CollisionObjectNode, child) == 4 &&
              offsetof(CollisionObjectNode, sibling) == 8 && offsetof(CollisionObjectNode, box) == 12);

// ---- Collision models, built once from a definition tree and posed at each registration.

// One per definition node, in depth-first order (a node, its children, then its next sibling).
struct CollisionModelNode {
  s16 kind;  // kCollisionShape...; 0 and unknown kinds carry no shape
  s16 attribute;
  void* shape;  // world SphereRecord, CapsuleRecord or BoxCorners by kind, else null
  Point3 centre;
  Point3 previousCentre;
  SphereRecord bound;  // of the world shape
};
static_assert(sizeof(CollisionModelNode) == 48 && offsetof(CollisionModelNode, centre) == 8 &&
              offsetof(CollisionModelNode, previousCentre) == 20 && offsetof(CollisionModelNode, bound) == 32);

// The kind of a model whose boxes a later-registered model's spheres meet by the coarse test.
constexpr s16 kCollisionKindCoarseBoxes = 0x5555;

// Header, nodes and world shapes in one block.
struct CollisionModel {
  s16 group;  // one bit: the model's collision group
  s16 mask;   // the groups it collides with
  s16 kind;   // told to the other model of a contact
  s16 reserved;
  CollisionDefNode* definition;
  CollisionModelNode* nodes;
  s32 nodeCount;
  SphereRecord bound;  // of the whole model, world space
};
static_assert(sizeof(CollisionModel) == 36 && offsetof(CollisionModel, definition) == 8 &&
              offsetof(CollisionModel, bound) == 20);

// A posed mesh. One buffer holds the latest pose, the other the one before it, so a moving mesh knows
// where each of its points was one registration earlier.
struct CollisionMesh {
  Point3* bufferA;
  Point3* bufferB;
  MeshFace* faces;  // copies of the definition's faces
  u16 vertexCount;
  u16 faceCount;
  s32 current;  // 0: buffer A holds the latest pose, 1: buffer B
};
static_assert(sizeof(CollisionMesh) == 20 && offsetof(CollisionMesh, current) == 16);
inline Point3* collisionMeshCurrent(const CollisionMesh* mesh) { return mesh->current ? mesh->bufferB : mesh->bufferA; }
inline Point3* collisionMeshPrevious(const CollisionMesh* mesh) {
  return mesh->current ? mesh->bufferA : mesh->bufferB;
}

struct MeshModelNode {
  s16 kind;
  s16 hitFlags;         // the definition node's attribute
  CollisionMesh* mesh;  // null unless the kind is 6
};
static_assert(sizeof(MeshModelNode) == 8);

// Header, nodes, then per mesh its header, two vertex buffers and its faces, in one block.
struct CollisionMeshModel {
  s16 attribute;  // of the root definition node
  s16 reserved;
  CollisionDefNode* definition;
  MeshModelNode* nodes;
  s32 nodeCount;
  AxisBox box;  // world space
};
static_assert(sizeof(CollisionMeshModel) == 40 && offsetof(CollisionMeshModel, box) == 16);

// ---- The lists: chunks of 50 entries allocated on demand, at most 50 chunks (2,500 entries a frame).

constexpr s32 kCollisionChunkEntries = 50;
constexpr s32 kCollisionListChunks = 50;
constexpr s32 kCollisionListCapacity = kCollisionChunkEntries * kCollisionListChunks;

template <class T>
struct CollisionList {
  T* chunks[kCollisionListChunks];
  s32 index;  // the current chunk; kCollisionListChunks once the list is full
  s32 count;  // entries in the current chunk, 0 to 49
  s32 size() const { return index * kCollisionChunkEntries + count; }
  // In append order, 0 to size() - 1.
  T& at(s32 i) const { return chunks[i / kCollisionChunkEntries][i % kCollisionChunkEntries]; }
};

struct CollisionState {
  CollisionList<CollisionEntry> segments;
  CollisionList<CollisionEntry> spheres;
  CollisionList<CollisionEntry> capsules;
  CollisionList<CollisionEntry> objects;
  CollisionList<CollisionEntry> meshModels;
  CollisionList<CollisionEntry> models;
  CollisionList<ContactRecord> contacts;
  CollisionList<SegmentContact> segmentContacts;
  CollisionList<SphereContact> sphereContacts;
  CollisionList<CapsuleContact> capsuleContacts;
  CollisionList<ContactDetail> modelContacts;
  StageCollisionGrid* stage;  // this frame's, or null
  TaskId stageOwner;
  Point3* trackedOutput;  // where the pose in progress writes tracked points, or null
  // Where chunks, colliders and models come from; null means dvMemAlloc. What it answers is freed with
  // dvMemFree (tests put a failing one here).
  void* (*allocate)(u32 size);
};
extern CollisionState collisionState;

// ---- Allocation. Null when memory runs out.
CollisionSegment* collisionAllocSegment(TaskId owner);
CollisionSphere* collisionAllocSphere(TaskId owner);
CollisionCapsule* collisionAllocCapsule(TaskId owner);
void collisionFreeSegment(CollisionSegment* segment);
void collisionFreeSphere(CollisionSphere* sphere);
void collisionFreeCapsule(CollisionCapsule* capsule);
void collisionFreeModel(CollisionModel* model);
void collisionFreeMeshModel(CollisionMeshModel* model);

// ---- Registration. Each first clears the contact head (when given), then appends one entry; an entry
// beyond a list's 2,500 of a frame is dropped and reported.

// Two coincident points register nothing (the head is still cleared).
void collisionEntrySegment(CollisionSegment* segment, const Point3* start, const Point3* end, ContactRecord** head,
                           TaskId owner, s32 hitMask);
void collisionEntrySphere(CollisionSphere* collider, const SphereRecord* sphere, ContactRecord** head, TaskId owner,
                          s32 hitMask);
void collisionEntryCapsule(CollisionCapsule* capsule, const Point3* reference, const Point3* a, const Point3* b,
                           float radius, ContactRecord** head, TaskId owner, s32 hitMask);
// An object tree that meets a node twice (one that loops) is not registered.
void collisionEntryObject(CollisionObjectNode* root, ContactRecord** head, TaskId owner);
// The model keeps its last pose.
void collisionEntryModelStatic(CollisionModel* model, ContactRecord** head, TaskId owner);
// Posed first: by the motion at the frame, or at the current matrix without one; tracked points go to
// the output array when one is given.
void collisionEntryModel(CollisionModel* model, const ZbMotion* motion, float frame, ContactRecord** head, TaskId owner,
                         Point3* trackedOutput);
void collisionEntryModelKpMotion(CollisionModel* model, const MotionRecord* motion, float frame, ContactRecord** head,
                                 TaskId owner, Point3* trackedOutput);
void collisionEntryMeshModelStatic(CollisionMeshModel* model, ContactRecord** head, TaskId owner);
// Answers the new entry's position in its chunk, counting from 1 (0 when it was dropped).
s32 collisionEntryMeshModel(CollisionMeshModel* model, const ZbMotion* motion, float frame, ContactRecord** head,
                            TaskId owner, Point3* trackedOutput);
s32 collisionEntryMeshModelKpMotion(CollisionMeshModel* model, const MotionRecord* motion, float frame,
                                    ContactRecord** head, TaskId owner, Point3* trackedOutput);
// This frame's stage grid (the area task registers with its own id).
void collisionSetStage(StageCollisionGrid* grid, TaskId owner);

// ---- Posing without registering.
void collisionUpdateModel(CollisionModel* model, const ZbMotion* motion, float frame, Point3* trackedOutput);
void collisionUpdateModelKpMotion(CollisionModel* model, const MotionRecord* motion, float frame,
                                  Point3* trackedOutput);
void collisionUpdateMeshModel(CollisionMeshModel* model, const ZbMotion* motion, float frame, Point3* trackedOutput);
void collisionUpdateMeshModelKpMotion(CollisionMeshModel* model, const MotionRecord* motion, float frame,
                                      Point3* trackedOutput);

// ---- Building: one block each, posed twice at the current matrix (previous pose equal to the current).
// Null when memory runs out, and for a definition tree that meets a node twice (one that loops). A mesh
// whose vertex or face array is missing or runs past the image's end gives no mesh.
CollisionModel* collisionCreateModel(s32 group, s32 mask, s32 kind, CollisionDefNode* definition);
CollisionMeshModel* collisionCreateMeshModel(CollisionDefNode* definition);

// ---- Shared with the posing by motion.
// The list's points through the current matrix into the output of the pose in progress (none without one).
void collisionWriteTrackedPoints(const TrackedPointList* list);
// Grows s to enclose t.
void sphereEnclose(SphereRecord* s, const SphereRecord* t);
// Each face's box from the mesh's current buffer; the model's box grows to include them.
void collisionMeshFaceBounds(AxisBox* box, CollisionMesh* mesh);

// ---- Kernel hooks.
// Empties all lists without freeing (from taskInit).
void collisionInit();
// Clears the collider lists and the stage slot (before the tasks of a normal exec pass run).
void collisionResetFrame();
// Tests everything registered this pass and links the contacts (after the task walk).
void collisionCheckAll();
