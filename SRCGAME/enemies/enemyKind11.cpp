/*
 * Drives a path-following enemy vehicle and keeps the table of resource addresses it draws and
 * collides with. Relocation rebases those addresses to the slot the data were read into, and the
 * look-ups answer null until then. The exec step reads contacts gathered by collision entries made
 * earlier, corrects the two ground points, runs the action picked by the brain's passedValue,
 * updates the motion, and then registers new colliders under the body matrix. The pre-hook and
 * post-hook do the same for the record's position with a probe of their own. The vehicle's flags,
 * speed and motion state are what the hooks, actions, collision and display share.
 */
#include "SRCGAME/enemies/enemyKind11.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "BRANKEL/dvSystem.h"
#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpTex.h"
#include "OTHERS/asmfuncs.h"
#include "SRCGAME/enemies/enemyBrainCommon.h"
#include "SRCGAME/enemies/enemyData.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyKindData.h"
#include "SRCGAME/enemies/enemyKindSlots.h"
#include "SRCGAME/enemies/enemyLib.h"
#include "SRCGAME/enemies/enemySound.h"
#include "SRCGAME/enemies/enemyVehicle.h"
#include "SRCGAME/enemies/enemyVehicleBody.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/framework/relocate.h"
#include "SRCGAME/framework/shadow.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/sprayTarget.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/framework/zbMotionMix.h"
#include "SRCGAME/framework/zbMotionWork.h"

const VehicleParams kKind11Params{0.061728396f, 0.15432099f, 0.4f, 300.0f, 700.0f, 10.0f, 2730, 1.3333334f, 64};
const SphereRecord kKind11FadeSphere{{-0.0f, 5.2294598f, -14.75956f}, 30.0f};
const Point3 kKind11RearPoints[2] = {{-7.7f, 0.0f, -25.0f}, {7.7f, 0.0f, -25.0f}};

namespace {

constexpr s32 kKind = 11;
constexpr u32 kAbsent = 0xFFFFFFFFu;
constexpr s32 kAirborneCue = enemySoundId(kKind, 3);
constexpr s32 kSegmentKind = 3;
constexpr float kSegmentAbove = 5.0f;
constexpr float kSegmentBelow = 1.0f;
constexpr u32 kPieceControl = 0x402;
constexpr u32 kEntryPieceControl = 0x400;

EnemyVehicleSlots g_slots;
u32 g_slotsBase = 0;  // the slot offset the words last named
bool g_relocated = false;
// What the kind's EnemyKindData row points at.
ObjectNode* g_rowTree = nullptr;
TextureList* g_rowTextures = nullptr;
ObjectNode* g_rowShadow = nullptr;
TextureList* g_textures[4] = {};
EnemyKind11Prop g_props[2] = {};

// Ours: a pale ribbon behind the body; its texture list is the kind's main list.
TrailParams g_trail{nullptr,
                    0,
                    {1.0f, 1.0f, 1.0f, 0.6f, 1.0f, 1.0f, 1.0f, 0.6f},
                    {1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f},
                    {0.0f, 0.0f, 0.0f, 1.0f},
                    {1.0f, 0.0f, 1.0f, 1.0f},
                    0,
                    0,
                    0};
// Ours: the trail's two edge points at the main tree's root, behind the rear axle.
const Point3 kTrailSource[2] = {{-6.0f, 2.0f, -30.0f}, {6.0f, 2.0f, -30.0f}};
Point3 g_trailOut[2];
ZbPointRequest g_trailRequest[2] = {{0, 2, kTrailSource, g_trailOut}, {-1, 0, nullptr, nullptr}};

// Initialising this constant runs the reset at program start, so the slot words hold addresses
// before a relocation needs them. It stands below the variables the reset writes, because
// initialisers in one file run in order of definition and none of theirs can then follow it.
const bool g_started = (enemyKind11SlotsReset(), true);

// Turns a slot word into a typed pointer, or null when the data are not relocated, the word is
// zero or absent, or the record would not fit inside the image. The range test covers the head
// record of the given size, not what that record points at.
template <class T>
T* Resource(u32 word, u32 bytes) {
  if (!g_relocated || word == 0 || word == kAbsent) return nullptr;
  auto* p = reinterpret_cast<T*>(static_cast<uintptr_t>(word));
  return host::InImage(p, bytes) ? p : nullptr;
}
ObjectNode* Tree(u32 word) { return Resource<ObjectNode>(word, sizeof(ObjectNode)); }
ZbMotion* Motion(u32 word) { return Resource<ZbMotion>(word, sizeof(ZbMotion)); }
CollisionDefNode* Definition(u32 word) { return Resource<CollisionDefNode>(word, sizeof(CollisionDefNode)); }

EnemyVehicle* VehicleOf(TaskRecord* t) { return reinterpret_cast<EnemyVehicle*>(t); }
EnemyVehicle* VehicleOf(EnemyPathBrain* b) { return reinterpret_cast<EnemyVehicle*>(b->body); }
EnemyRecord* RecordOf(const EnemyVehicle* v) { return v->brain ? v->brain->record : nullptr; }
// A vehicle without a brain, or with a brain that has no parameters, falls back to the kind's own
// constants, so callers can use the reference without a test.
const VehicleParams& P(const EnemyVehicle* v) {
  return v->brain && v->brain->params ? *v->brain->params : kKind11Params;
}

bool InStates(s32 s, s32 first, s32 last) { return s >= first && s <= last; }
bool Moving(const EnemyRecord* r) { return r->speed != 0.0f || r->fallSpeed != 0.0f; }

Point3& Ground(EnemyVehicle* v, s32 i) { return i == 0 ? v->groundA : v->groundB; }
float& GroundHeight(EnemyVehicle* v, s32 i) { return i == 0 ? v->groundHeightA : v->groundHeightB; }
float& PreviousY(EnemyVehicle* v, s32 i) { return i == 0 ? v->previousYA : v->previousYB; }
float& Fall(EnemyVehicle* v, s32 i) { return i == 0 ? v->fallA : v->fallB; }
ContactRecord*& Contacts(EnemyVehicle* v, s32 i) { return i == 0 ? v->contactsA : v->contactsB; }
CollisionSegment* Segment(EnemyVehicle* v, s32 i) { return i == 0 ? v->segmentA : v->segmentB; }

// The point takes the ground its probe found.
void OnGround(EnemyVehicle* v, s32 i, const ContactRecord* c) {
  const auto* d = static_cast<const SegmentContact*>(c->detail);
  // The fall is the step from the old height to the new one, so it has to be taken before the
  // height is overwritten. With an old height of 10 and a contact at 9.5 the fall becomes -0.5,
  // and both the point and its height become 9.5.
  Fall(v, i) = d->point.y - GroundHeight(v, i);
  Ground(v, i).y = d->point.y;
  GroundHeight(v, i) = d->point.y;
}

// Pitch from the points' midpoint to the record, roll from point B to point A.
void PitchAndRoll(EnemyVehicle* v) {
  EnemyRecord* r = RecordOf(v);
  const Point3 mid{(v->groundA.x + v->groundB.x) * 0.5f, (v->groundA.y + v->groundB.y) * 0.5f,
                   (v->groundA.z + v->groundB.z) * 0.5f};
  const Vector3 toRecord{r->position.x - mid.x, r->position.y - mid.y, r->position.z - mid.z};
  v->pitch = enemyVehiclePitchToward(toRecord, v->pitch, v->yaw);
  const Vector3 line{v->groundA.x - v->groundB.x, v->groundA.y - v->groundB.y, v->groundA.z - v->groundB.z};
  // The roll is worked out against the pitch stored just above, so the two steps cannot change
  // places.
  v->roll = enemyVehicleRollOf(line, v->pitch, v->yaw);
}

// Lets a stopped vehicle drop until it stands. One point with ground under it is enough to set the
// landed flag, after which enemyVehicleGroundStep no longer comes here and enemyVehicleCollision
// stops sending the two probes.
void Settle(EnemyVehicle* v) {
  EnemyRecord* r = RecordOf(v);
  const VehicleParams& p = P(v);
  bool found = false;
  for (s32 i = 0; i < 2; ++i) {
    if (const ContactRecord* c = enemyVehicleGroundContact(Contacts(v, i), v->task.id)) {
      OnGround(v, i, c);
      found = true;
    } else {
      // Kept as the vehicle does it: the fall has no bound until a point finds ground.
      Ground(v, i).y = GroundHeight(v, i);
      // The point trails its height by one step, so the next probe spans the gap between them and
      // a fast fall cannot jump over the ground. From height 10, fall 0 and a gravity of 0.1, the
      // point stands at 10, 10 and 9.9 in three passes while the height goes to 10, 9.9 and 9.7.
      GroundHeight(v, i) += Fall(v, i);
      Fall(v, i) -= p.gravity;
    }
    PreviousY(v, i) = Ground(v, i).y;
  }
  PitchAndRoll(v);
  if (found) r->flags |= kVehicleLanded;
}

// Through the body matrix.
Point3 RearPoint(s32 i) {
  // Uses the current matrix, so the result is a world point just while the exec has the body
  // matrix pushed.
  Point3 w;
  kpCalcPoint(nullptr, &kKind11RearPoints[i], &w);
  return w;
}

// Registers a vertical segment through the given x and z, from the given top to one unit below the
// point's expected height. The contacts arrive in the vehicle's own list, which the ground step
// reads on its next run. A top of 15 and a height of 10 give a segment from 15 down to 9.
void Probe(EnemyVehicle* v, s32 i, const Point3& at, float top) {
  const Point3 start{at.x, top, at.z};
  const Point3 end{at.x, GroundHeight(v, i) - kSegmentBelow, at.z};
  if (CollisionSegment* s = Segment(v, i))
    collisionEntrySegment(s, &start, &end, &Contacts(v, i), v->task.id, kSegmentKind);
}

u8 IndexOf(const ZbMotion* m, ZbMotion* (*at)(s32), s32 count) {
  // The look-up can itself answer null for an absent motion, so without this test a null motion
  // could match such a slot and be stored as a real index.
  if (!m) return kKind11EntryNone;
  for (s32 i = 0; i < count; ++i)
    if (at(i) == m) return static_cast<u8>(i);
  return kKind11EntryNone;
}

// Caches resolved pointers, so it has to run again after each relocation, and as its last step:
// before that the look-ups still answer null or old addresses and the texture lists are not set.
void FillProps() {
  g_props[0] = EnemyKind11Prop{enemyKind11BodyTree(0), enemyKind11ShadowTree(), enemyKind11BodyMotion(11),
                               enemyKind11MeshDefinition(), g_textures[kKind11MainTextures]};
  // Ours, to be confirmed against data: the second further tree is the first one's shadow; the third is
  // not used.
  g_props[1] = EnemyKind11Prop{enemyKind11FurtherTree(0), enemyKind11FurtherTree(1), enemyKind11FurtherMotion(),
                               enemyKind11FurtherDefinition(), g_textures[kKind11FurtherTextures]};
}

}  // namespace

// ---- Data.

EnemyVehicleSlots* enemyKind11Slots() { return &g_slots; }

// Writes the addresses as if the block lay at the start of the enemy data, so the main tree's word
// is that base plus 0x8C78. Everything derived from a relocation is cleared along with them,
// including the kind's data row, whose pointers lead to variables in this file.
void enemyKind11SlotsReset() {
  const u32 base = ImageAddress(kEnemyDataBase);
  for (s32 i = 0; i < 4; ++i) g_slots.bodyTrees[i] = base + kKind11BodyTreeOffsets[i];
  g_slots.shadowTree = base + kKind11ShadowTreeOffset;
  g_slots.modelDefinition = base + kKind11ModelDefinitionOffset;
  for (s32 i = 0; i < kKind11BodyMotions; ++i) g_slots.bodyMotions[i] = base + kKind11BodyMotionOffsets[i];
  g_slots.bodyMotionsEnd = 0;
  g_slots.meshDefinition = base + kKind11MeshDefinitionOffset;
  g_slots.thirdDefinition = base + kKind11ThirdDefinitionOffset;
  for (s32 i = 0; i < kKind11Parts; ++i) {
    g_slots.partTrees[i] = base + kKind11PartTreeOffsets[i];
    g_slots.partMotions[i] = base + kKind11PartMotionOffsets[i];
  }
  g_slots.partTreesEnd = g_slots.partMotionsEnd = 0;
  g_slots.pieceTree = base + kKind11PieceTreeOffset;
  g_slots.pieceMotion = base + kKind11PieceMotionOffset;
  for (s32 i = 0; i < 3; ++i) g_slots.furtherTrees[i] = base + kKind11FurtherTreeOffsets[i];
  g_slots.furtherMotion = base + kKind11FurtherMotionOffset;
  g_slots.furtherDefinition = base + kKind11FurtherDefinitionOffset;
  // Has to return to 0 together with the words, because the next relocation takes its starting
  // address from it.
  g_slotsBase = 0;
  g_relocated = false;
  g_rowTree = nullptr;
  g_rowTextures = nullptr;
  g_rowShadow = nullptr;
  for (TextureList*& t : g_textures) t = nullptr;
  g_trail.textureList = nullptr;
  g_props[0] = g_props[1] = EnemyKind11Prop{};
  if (EnemyKindData* row = enemyKindDataRow(kKind)) *row = EnemyKindData{};
}

ObjectNode* enemyKind11BodyTree(s32 n) { return n >= 0 && n < 4 ? Tree(g_slots.bodyTrees[n]) : nullptr; }
ObjectNode* enemyKind11ShadowTree() { return Tree(g_slots.shadowTree); }
// An index outside the range gives null instead of a read past the table. The deferred draw
// depends on this: its index for none is 255, which comes back as null and skips the draw.
ZbMotion* enemyKind11BodyMotion(s32 n) {
  return n >= 0 && n < kKind11BodyMotions ? Motion(g_slots.bodyMotions[n]) : nullptr;
}
ObjectNode* enemyKind11PartTree(s32 n) { return n >= 0 && n < kKind11Parts ? Tree(g_slots.partTrees[n]) : nullptr; }
ZbMotion* enemyKind11PartMotion(s32 n) { return n >= 0 && n < kKind11Parts ? Motion(g_slots.partMotions[n]) : nullptr; }
ObjectNode* enemyKind11PieceTree() { return Tree(g_slots.pieceTree); }
ZbMotion* enemyKind11PieceMotion() { return Motion(g_slots.pieceMotion); }
ObjectNode* enemyKind11FurtherTree(s32 n) { return n >= 0 && n < 3 ? Tree(g_slots.furtherTrees[n]) : nullptr; }
ZbMotion* enemyKind11FurtherMotion() { return Motion(g_slots.furtherMotion); }
CollisionDefNode* enemyKind11ModelDefinition() { return Definition(g_slots.modelDefinition); }
CollisionDefNode* enemyKind11MeshDefinition() { return Definition(g_slots.meshDefinition); }
CollisionDefNode* enemyKind11FurtherDefinition() { return Definition(g_slots.furtherDefinition); }
TextureList* enemyKind11TextureList(s32 n) { return n >= 0 && n < 4 ? g_textures[n] : nullptr; }

const EnemyKind11Prop* enemyKind11Prop(s32 set) {
  // The cached props stay filled after the data go out of use, so the loaded test is what keeps
  // old pointers from being handed out. Sets count from 1, so set 2 reads entry 1.
  if ((set != 1 && set != 2) || !g_relocated || !enemyKindLoaded(kKind)) return nullptr;
  return &g_props[set - 1];
}

const TrailParams* enemyKind11TrailParams() { return &g_trail; }

// Rebases the slot words and then refreshes what was derived from them. Trees go before the
// motions that belong to them, since motionRelocate is given the already rebased tree. The
// caller's old base is not read; g_slotsBase stands in for it.
void enemyRelocateKind11(u32, u32 newBase) {
  // The words are rebased from the slot they last named, which is the old base the loader passes once
  // they were relocated; before that they name slot 0.
  const u32 from = ImageAddress(kEnemyDataBase + g_slotsBase);
  const u32 to = ImageAddress(kEnemyDataBase + newBase);
  const auto tree = [&](u32& w) { nodeTreeRelocate(&w, from, to); };
  const auto definition = [&](u32& w) {
    // An absent definition keeps its mark, which Resource turns into null. Rebased, it would no
    // longer equal the mark and would look like an address.
    if (w != kAbsent) dataTreeRelocate(&w, from, to);
  };
  for (u32& w : g_slots.bodyTrees) tree(w);
  tree(g_slots.shadowTree);
  definition(g_slots.modelDefinition);
  g_relocated = true;  // for the look-ups below
  // This look-up gives null unless the tree's word has been rebased and g_relocated is set, so
  // both steps come first. The body motions are all relocated against this one tree, whichever
  // body later plays them.
  ObjectNode* mainTree = enemyKind11BodyTree(0);
  for (s32 i = 0; i < kKind11BodyMotions && g_slots.bodyMotions[i] != 0; ++i)
    motionRelocate(mainTree, &g_slots.bodyMotions[i], from, to);
  definition(g_slots.meshDefinition);
  definition(g_slots.thirdDefinition);
  for (s32 i = 0; i < kKind11Parts && g_slots.partTrees[i] != 0; ++i) tree(g_slots.partTrees[i]);
  for (s32 i = 0; i < kKind11Parts && g_slots.partMotions[i] != 0; ++i)
    motionRelocate(enemyKind11PartTree(i), &g_slots.partMotions[i], from, to);
  tree(g_slots.pieceTree);
  motionRelocate(enemyKind11PieceTree(), &g_slots.pieceMotion, from, to);
  for (u32& w : g_slots.furtherTrees) tree(w);
  motionRelocate(enemyKind11FurtherTree(0), &g_slots.furtherMotion, from, to);
  definition(g_slots.furtherDefinition);
  // Recorded once the words have moved, so a further relocation starts from the slot they now
  // name.
  g_slotsBase = newBase;
  TextureGroupItem* group = enemyKindTextureGroup(kKind);
  for (TextureList*& t : g_textures) t = group ? group->list : nullptr;
  g_trail.textureList = g_textures[kKind11MainTextures];
  g_rowTree = enemyKind11BodyTree(0);
  g_rowTextures = g_textures[kKind11MainTextures];
  g_rowShadow = enemyKind11ShadowTree();
  // The row receives the addresses of the three variables, not the pointers in them. They
  // therefore have to live as long as the row, and a later relocation changes what the row leads
  // to by assigning them.
  if (EnemyKindData* row = enemyKindDataRow(kKind))
    *row = EnemyKindData{&g_rowTree, &g_rowTextures, &g_rowShadow, 0, nullptr};
  FillProps();
}

// ---- The tasks.

void enemyCreateKind11(EnemyRecord* record, const EnemyPlacement* placement) {
  if (!record) return;
  enemyVehicleCreate<EnemyVehicle>(record, placement, &kKind11Params, enemyVehiclePreHook, enemyVehiclePostHook,
                                   enemyVehicleExec, enemyVehicleDisplay, enemyVehicleInit, enemyVehicleDestroy);
}

void enemyVehicleInit(TaskRecord* task) {
  EnemyVehicle* v = VehicleOf(task);
  v->textureList = g_textures[kKind11MainTextures];
  v->partTextureList = g_textures[kKind11PartTextures];
  v->bodyTree = enemyKind11BodyTree(0);
  v->secondTree = enemyKind11BodyTree(1);
  v->pieceTree = enemyKind11PieceTree();
  v->shadowTree = enemyKind11ShadowTree();
  v->partTree = nullptr;
  v->motionState = 0;
  v->lastMotionState = -1;  // state 0 starts on the first update
  v->pitch = v->yaw = v->roll = 0;
  // Stands for no marker handled yet, so the first one met is not skipped as a repeat.
  v->lastMarkerOwner = -1;
  // A negative frame means that no falling part is shown; the display and the deferred entry both
  // test for zero or more.
  v->pieceFrame = -1.0f;
  ZbMotion* first = enemyKind11BodyMotion(0);
  // The pose buffer needs both the tree and a first motion. Without either it stays null, and the
  // display then draws neither body nor shadow.
  v->work = v->bodyTree && first ? zbCreateMotionWork(v->bodyTree, first, 1) : nullptr;
  v->probe = collisionAllocSegment(task->id);
  v->segmentA = collisionAllocSegment(task->id);
  v->segmentB = collisionAllocSegment(task->id);
  if (CollisionDefNode* d = enemyKind11ModelDefinition()) v->collisionModel = collisionCreateModel(64, 448, 0, d);
  if (CollisionDefNode* d = enemyKind11MeshDefinition()) v->collisionMesh = collisionCreateMeshModel(d);
  v->trail = trailCreate(kKind11TrailLength, &g_trail);
}

// Releases what the init step made and clears each pointer, so a second pass over the record would
// find nothing to free. The task id is given back last, after the segments that were allocated
// under it.
void enemyVehicleDestroy(TaskRecord* task) {
  EnemyVehicle* v = VehicleOf(task);
  if (v->work) dvMemFree(v->work);
  v->work = nullptr;
  for (CollisionSegment** s : {&v->probe, &v->segmentA, &v->segmentB}) {
    if (*s) collisionFreeSegment(*s);
    *s = nullptr;
  }
  if (v->collisionModel) collisionFreeModel(v->collisionModel);
  if (v->collisionMesh) collisionFreeMeshModel(v->collisionMesh);
  v->collisionModel = nullptr;
  v->collisionMesh = nullptr;
  if (v->trail) trailRelease(v->trail);
  v->trail = nullptr;
  enemyFreeTaskId(task->id);
}

void enemyVehicleExec(TaskRecord* task) {
  EnemyVehicle* v = VehicleOf(task);
  EnemyRecord* r = RecordOf(v);
  if (!r || (r->flags & kEnemyFinished)) return;
  enemyVehicleGroundStep(v);
  // Once the vehicle is stopped at speed 0 its action no longer runs, so a late waypoint value
  // cannot start it again. Ground, motion and collision steps go on.
  if (!((r->flags & kVehicleStopped) && r->speed == 0.0f)) {
    // Entry 13 of the action table is ActionStop. Writing it here on each frame the blocked flag
    // is set overrides whatever value the waypoint gave.
    if (r->flags & kVehicleBlocked) v->brain->passedValue = 13;
    enemyVehicleRunAction(v);
  }
  enemyVehicleMotionUpdate(v);
  // The pre-hook adds one to this counter for each pass without ground and sets it to 0 on
  // contact. Testing for exactly 5 starts the sound as the fall reaches that length, not on the
  // later passes. The horn shares this sound handle, so a sound still held there is dropped first.
  if (v->brain->hookCounter == 5) {
    enemySoundDrop(v->soundB);
    v->soundB = enemyPlaySoundAt(task, &r->position, kAirborneCue);
  }
  const s32 attitude[3] = {v->pitch, v->yaw, v->roll};
  // The attitude comes from the ground and motion steps above, so the matrix is pushed after them.
  // The collision step and the trail points both need it, and the pop below has to follow both.
  enemyVehiclePushMatrix(task, r, attitude);
  enemyVehicleCollision(v);
  if (!(r->flags & kVehicleHidden) && v->bodyTree && v->bodyTree == enemyKind11BodyTree(0) && v->work) {
    // Posed under the body's matrix: world points.
    ZbPointRequest* list = g_trailRequest;
    // The trail follows the main body alone. With another body, a hidden vehicle or a failed
    // calculation, the previous points stay in place. The list pointer is a local copy, so a
    // change to it through its address does not move the request table itself.
    if (zbCalcMotionPoints(v->bodyTree, v->work, 0.0f, &list)) {
      v->trailPoints[0] = g_trailOut[0];
      v->trailPoints[1] = g_trailOut[1];
    }
  }
  kpPopMatrix(1);
  enemyVehicleRunningEntry(task, r, enemyVehicleEntryDraw, enemyVehicleEntryInit, enemyVehicleEntryRelease,
                           sizeof(EnemyVehicleEntry));
}

// Takes the contacts of the two probes into the ground points and derives pitch and roll. A
// stopped vehicle settles until it has landed, and one at rest is left as it is. Motion state 3 is
// held level, while states 4 to 8 keep the attitude they have.
void enemyVehicleGroundStep(EnemyVehicle* v) {
  EnemyRecord* r = RecordOf(v);
  if (!r || (r->flags & kVehicleDormant)) return;
  if ((r->flags & kVehicleStopped) && !(r->flags & kVehicleLanded)) {
    Settle(v);
    return;
  }
  if (!Moving(r)) return;
  const s32 s = v->motionState;
  if (s == 3) {
    v->pitch = v->roll = 0;
    return;
  }
  if (InStates(s, 4, 8)) {
    v->fallA = v->fallB = 0.0f;
    return;
  }
  const VehicleParams& p = P(v);
  // In these states a point without contact is not made to fall, and just the pitch is taken from
  // the ground, from the lower of the two points. The roll keeps its value.
  const bool hanging = s == 9 || s == 10 || s == 11 || s == 12 || s == 14 || s == 15;
  for (s32 i = 0; i < 2; ++i) {
    if (const ContactRecord* c = enemyVehicleGroundContact(Contacts(v, i), v->task.id)) {
      OnGround(v, i, c);
    } else if (!hanging) {
      // This is how far the point moved since the end of the last ground step, which the collision
      // step's tracked output can cause. From 10 to 9.8 it is -0.2: the height drops by 0.2 and
      // the fall becomes -0.2 less gravity, capped so that a sudden rise cannot throw the point
      // upward.
      const float d = Ground(v, i).y - PreviousY(v, i);
      GroundHeight(v, i) += d;
      Fall(v, i) = std::fmin(d - p.gravity, kVehicleRiseLimit);
    }
    PreviousY(v, i) = Ground(v, i).y;
  }
  if (hanging) {
    const Point3& lower = v->groundB.y > v->groundA.y ? v->groundA : v->groundB;
    const Vector3 toRecord{r->position.x - lower.x, r->position.y - lower.y, r->position.z - lower.z};
    v->pitch = enemyVehiclePitchToward(toRecord, v->pitch, v->yaw);
  } else {
    PitchAndRoll(v);
  }
}

// Registers the colliders that fit the vehicle's condition: none when dormant, the mesh when
// stopped, otherwise the model and, while it moves or falls, the two ground probes. It has to run
// under the body matrix because the rear points are transformed by it.
void enemyVehicleCollision(EnemyVehicle* v) {
  EnemyRecord* r = RecordOf(v);
  // Contacts hold for the frame their collider was registered in (the collision pass frees them after the
  // next one): a probe or model left unregistered this frame has none.
  v->contactsA = v->contactsB = nullptr;
  if (r->flags & kVehicleDormant) {
    v->modelContacts = nullptr;
    // Resting both points and heights on the record's height gives the ground step a sound start
    // when the vehicle leaves the dormant state, instead of values from an earlier place.
    v->groundA.y = v->groundB.y = r->position.y;
    v->groundHeightA = v->groundHeightB = r->position.y;
    return;
  }
  if (r->flags & kVehicleStopped) {
    if (v->collisionMesh)
      collisionEntryMeshModel(v->collisionMesh, v->work, 0.0f, &v->meshContacts, v->task.id, nullptr);
    v->modelContacts = nullptr;
    if (!(r->flags & kVehicleLanded)) {
      for (s32 i = 0; i < 2; ++i) {
        const Point3 rear = RearPoint(i);
        // Just x and z follow the body here. The height belongs to Settle, which lowers it step by
        // step, and copying the body's would undo the fall.
        Ground(v, i).x = rear.x;
        Ground(v, i).z = rear.z;
        Probe(v, i, rear, Ground(v, i).y + kSegmentAbove);
      }
    }
    return;
  }
  if (v->collisionModel) {
    // The model's tracked points are the two ground points; the output holds as many as a list may name.
    Point3 tracked[kCollisionTrackedOutputMax] = {};
    // The points are copied in before the call and back out after it, so a point the call does not
    // write keeps its value.
    tracked[0] = v->groundA;
    tracked[1] = v->groundB;
    collisionEntryModel(v->collisionModel, v->work, 0.0f, &v->modelContacts, v->task.id, tracked);
    v->groundA = tracked[0];
    v->groundB = tracked[1];
  }
  const s32 s = v->motionState;
  if ((!Moving(r) && v->fallA == 0.0f && v->fallB == 0.0f) || s == 3) return;
  if (InStates(s, 4, 8)) {
    // No probe is sent in these states, so the heights follow the body itself and the probes that
    // come after them start near the right level.
    v->groundHeightA = RearPoint(0).y;
    v->groundHeightB = RearPoint(1).y;
    return;
  }
  for (s32 i = 0; i < 2; ++i) {
    const Point3& g = Ground(v, i);
    // Starting above the higher of the two values keeps the whole stretch between point and
    // expected height covered. A point at 12 with a height of 10 is probed from 17 down to 9.
    Probe(v, i, g, std::fmax(g.y, GroundHeight(v, i)) + kSegmentAbove);
  }
}

// ---- The path brain's hooks.

void enemyVehiclePreHook(EnemyPathBrain* brain) {
  EnemyVehicle* v = VehicleOf(brain);
  EnemyRecord* r = brain->record;
  if (!v || !r) return;
  const Point3 before = r->position;
  if (!(r->flags & kVehicleAirborne) && !Moving(r)) return;
  const VehicleParams& p = P(v);
  const ContactRecord* ground = nullptr;
  if (const ContactRecord* first = enemyVehicleGroundContact(v->probeContacts, v->task.id)) {
    const auto* d = static_cast<const SegmentContact*>(first->detail);
    // The first contact fixes x and z even when it is a wall, while the height waits for a contact
    // that is not one. A wall listed before the ground therefore leaves the record at the wall's x
    // and z, at the ground's height and marked as blocked.
    r->position.x = d->point.x;
    r->position.z = d->point.z;
    r->flags &= ~kVehicleBlocked;
    brain->displacement = d->normal;
    for (const ContactRecord* c = first; c; c = c->next) {
      if (c->type != kContactSegment || !c->detail || c->otherOwner == v->task.id) continue;
      if (enemyLibIsWallKind(c->code)) {
        r->flags |= kVehicleBlocked;
        continue;
      }
      ground = c;
      break;
    }
  }
  if (ground) {
    const auto* d = static_cast<const SegmentContact*>(ground->detail);
    r->flags &= ~kVehicleAirborne;
    r->position.y = d->point.y;
    // The fall speed is the height change of this pass, so it needs the position saved at the top.
    // From 10 to 9.7 it is -0.3, and on level ground it is 0, which lets Moving answer false once
    // the speed is 0 too.
    r->fallSpeed = d->point.y - before.y;
    brain->hookCounter = 0;
    brain->displacement = d->normal;
  } else {
    // Has to be computed before the next line moves the record, as it measures the drop to the
    // lead point. A record at 10 with its lead point at 9.5 gets -0.5 less gravity, with the same
    // cap on rising as the ground points.
    r->fallSpeed = std::fmin(brain->leadPoint.y - r->position.y - p.gravity, kVehicleRiseLimit);
    r->position = brain->leadPoint;
    r->flags |= kVehicleAirborne;
    ++brain->hookCounter;
  }
  // With model contacts present the marker reaction takes over the heading, and the turn along the
  // movement is left out for this pass even if no marker is among them.
  if (v->modelContacts) {
    enemyVehicleMarkerReaction(v);
    return;
  }
  const Vector3 moved{r->position.x - before.x, r->position.y - before.y, r->position.z - before.z};
  enemyLibTurnToVector(r->angles, &moved, p.greatestTurn);
}

void enemyVehiclePostHook(EnemyPathBrain* brain) {
  EnemyVehicle* v = VehicleOf(brain);
  EnemyRecord* r = brain->record;
  if (!v || !r) return;
  if (!(r->flags & kVehicleAirborne) && !Moving(r)) {
    // The post-hook registers no segment for a vehicle at rest, so the old list is dropped here
    // before the pre-hook could read contacts that no longer hold.
    v->probeContacts = nullptr;
    return;
  }
  // The segment runs from above the present position to just below the lead point, so it can meet
  // both a wall in the way and the ground ahead. At height 10 with a lead point at 9.5 it goes
  // from 13 to 8.5.
  Point3 start{r->position.x, r->position.y + 3.0f, r->position.z};
  Point3 end{brain->leadPoint.x, brain->leadPoint.y - 1.0f, brain->leadPoint.z};
  if (r->flags & kVehicleBlocked) {
    // After a wall the segment is shifted along the stored contact normal instead of upward, so
    // that it starts in front of the surface and ends slightly behind the lead point.
    const Vector3& n = brain->displacement;
    start = {r->position.x + 3.0f * n.x, r->position.y + 3.0f * n.y, r->position.z + 3.0f * n.z};
    end = {brain->leadPoint.x - n.x, brain->leadPoint.y - n.y, brain->leadPoint.z - n.z};
  }
  if (v->probe) collisionEntrySegment(v->probe, &start, &end, &v->probeContacts, v->task.id, kSegmentKind);
}

// Takes the first marker whose code is 30 to 32 and whose owner differs from the last one handled,
// so a contact that lasts several frames acts once. Each code builds a push vector, which then
// gives the vehicle its new speed and heading; codes 30 and 32 also choose an action.
bool enemyVehicleMarkerReaction(EnemyVehicle* v) {
  EnemyRecord* r = RecordOf(v);
  const ContactRecord* marker = nullptr;
  for (const ContactRecord* c = v->modelContacts; c && !marker; c = c->next)
    if (c->type == kContactModel && c->detail && c->otherOwner != v->lastMarkerOwner && c->code >= 30 && c->code <= 32)
      marker = c;
  if (!marker) return false;
  const auto* d = static_cast<const ContactDetail*>(marker->detail);
  Vector3 push{};
  if (marker->code == 30) {
    enemyLibKnockVector(&push, d, 0.5f);
    // The marker's bearing from the vehicle's direction.
    Vector3 direction;
    const s32 heading[3] = {0, r->angles[1], 0};
    asmEnemyLibCalcVector(heading, &direction);
    direction.y = 0.0f;
    const Vector3 toMarker{d->otherCentre.x - d->centre.x, 0.0f, d->otherCentre.z - d->centre.z};
    const s32 a = enemyVehicleAngleBetween(direction, toMarker);
    // Side 0 is a marker close to straight ahead, 1 one almost directly behind, and 2 or 3 one to
    // either side by the sign of the cross product. An angle of 10000 with a negative cross
    // product gives side 2: manoeuvre 6 when driving, or 8 when in turning state 14 or 15.
    s32 side = 0;
    if (a > 31857)
      side = 1;
    else if (a >= 2730)
      side = enemyVehicleCrossY(direction, toMarker) < 0.0f ? 2 : 3;
    static constexpr s32 kTurning[4] = {9, 10, 8, 7};
    static constexpr s32 kDriving[4] = {2, 2, 6, 5};
    // The values in both tables are motion states that StopStates accepts. ActionManoeuvre relies
    // on this: once it has set one, its later runs brake, whereas a value outside that set would
    // be set again and again without braking.
    v->manoeuvre = (v->motionState == 14 || v->motionState == 15) ? kTurning[side] : kDriving[side];
    v->brain->passedValue = 14;
  } else if (marker->code == 31) {
    enemyLibKnockVector(&push, d, 0.88f);
  } else {
    push = {-d->direction.x, 0.0f, -d->direction.z};
    v->brain->passedValue = 13;
    r->flags |= kVehicleBlocked;
  }
  // Speed is the horizontal length of the push, so a push of 3 and 4 along x and z gives 5. The
  // vehicle's former speed is replaced, not added to.
  r->speed = std::sqrt(push.x * push.x + push.z * push.z);
  enemyLibTurnToVector(r->angles, &push, 0x8000);
  v->lastMarkerOwner = marker->otherOwner;
  return true;
}

// Binds the shared coasting step to this kind's constants and so gives the brain's halt hook the
// one-argument form it takes.
void enemyVehicleCoast(EnemyPathBrain* brain) { enemyVehicleCoast(brain, kKind11Params); }

// ---- Actions.

namespace {

// Begins or renews a halt by marking the record and installing the coasting hook. The actions that
// call it end the halt themselves by clearing the hook once the vehicle has come to rest.
void Halt(EnemyVehicle* v, u32 flags) {
  RecordOf(v)->flags |= kVehicleStopping | flags;
  v->brain->haltHook = enemyVehicleCoast;
}
void Brake(EnemyVehicle* v, float factor = 1.0f) {
  EnemyRecord* r = RecordOf(v);
  // Holding the speed at 0 lets the callers compare with exactly 0. With a braking step of 0.4, a
  // speed of 0.5 goes to 0.1 and then to 0, not to -0.3.
  r->speed = std::fmax(r->speed - P(v).braking * factor, 0.0f);
}
bool StopStates(s32 s) { return s == 2 || InStates(s, 5, 10); }

void ActionNothing(EnemyVehicle*) {}

void ActionTurn(EnemyVehicle* v) {
  if (v->motionState == 14 || v->motionState == 15) return;
  // Odd values turn one way and even ones the other: 3 gives state 14 and 4 gives state 15. The
  // value stays in force over many frames, so the test above keeps a turn under way from being
  // restarted.
  v->motionState = (v->brain->passedValue & 1) ? 14 : 15;
  RecordOf(v)->flags |= kVehicleTurning;
}

// Works in stages over several frames: it starts a turn and the halt, does nothing while state 14
// or 15 lasts, and in state 7 or 8 ends the turning and brakes until the speed is 0.
void ActionSkid(EnemyVehicle* v) {
  EnemyRecord* r = RecordOf(v);
  const s32 s = v->motionState;
  if (s == 7 || s == 8) {
    r->flags &= ~kVehicleTurning;
    r->flags |= kVehicleStopAnimation;
    Brake(v);
    if (r->speed == 0.0f) v->brain->haltHook = nullptr;
  } else if (s != 14 && s != 15) {
    v->motionState = (v->brain->passedValue & 1) ? 14 : 15;
    Halt(v, kVehicleTurning);
  }
}

void ActionTurnOut(EnemyVehicle* v) {
  if (v->motionState == 15) {
    v->motionState = 12;
    RecordOf(v)->flags &= ~kVehicleTurning;
  } else if (v->motionState == 14) {
    v->motionState = 11;
    RecordOf(v)->flags &= ~kVehicleTurning;
  }
}

// The last branch comes first in time: it halts the vehicle and waits until more than three passes
// without ground have gone by, then enters state 3. Touching ground leads to state 4, which brakes
// at three times the usual rate and clears the hook at speed 0.
void ActionJump(EnemyVehicle* v) {
  EnemyRecord* r = RecordOf(v);
  if (v->motionState == 3) {
    if (!(r->flags & kVehicleAirborne)) {
      v->motionState = 4;
      // A fall speed other than 0 makes Moving true, so a vehicle that lands without speed is
      // still treated as moving until the pre-hook writes a new value.
      r->fallSpeed = 0.2f;
    }
  } else if (v->motionState == 4) {
    Brake(v, 3.0f);
    if (r->speed == 0.0f) v->brain->haltHook = nullptr;
  } else {
    Halt(v, kVehicleStopAnimation);
    if (v->brain->hookCounter > 3) v->motionState = 3;
  }
}

// Actions 13 and 14 in a stop motion: brake until the vehicle stands on the ground.
void BrakeToStand(EnemyVehicle* v) {
  EnemyRecord* r = RecordOf(v);
  Brake(v);
  if (!(r->flags & kVehicleAirborne) && r->speed == 0.0f && r->fallSpeed == 0.0f) v->brain->haltHook = nullptr;
}
void BlockedSpeed(EnemyVehicle* v) {
  EnemyRecord* r = RecordOf(v);
  // Comes after the braking of the same run and replaces its result, so a blocked vehicle leaves
  // the action with speed 3 however much was taken off before.
  if (r->flags & kVehicleBlocked) r->speed = 3.0f;
}

void ActionStop(EnemyVehicle* v) {
  EnemyRecord* r = RecordOf(v);
  if (StopStates(v->motionState)) {
    BrakeToStand(v);
  } else {
    // The flag has to be tested before Halt sets it. A stop animation that another action has
    // already begun therefore keeps its motion state instead of being put into state 2.
    if (!(r->flags & kVehicleStopAnimation)) v->motionState = 2;
    Halt(v, kVehicleStopAnimation);
  }
  BlockedSpeed(v);
}

void ActionManoeuvre(EnemyVehicle* v) {
  if (StopStates(v->motionState)) {
    BrakeToStand(v);
    BlockedSpeed(v);
    return;
  }
  Halt(v, kVehicleStopAnimation);
  v->motionState = v->manoeuvre;
}

void ActionEnd(EnemyVehicle* v) {
  EnemyRecord* r = RecordOf(v);
  Halt(v, 0);
  if (r->speed == 0.0f) {
    // From here on the exec skips the actions, the ground step lets the vehicle settle, and the
    // collision step registers the mesh in place of the model.
    r->flags |= kVehicleStopped;
    v->brain->haltHook = nullptr;
  } else {
    Brake(v);
  }
}

void ActionHorn(EnemyVehicle* v) {
  EnemyRecord* r = RecordOf(v);
  if (!v->soundB) {
    const float draw = static_cast<float>(std::rand() & 0x7FFF) / 32767.0f;
    // The draw lies between 0 and 1, both included, and splits the three sounds about evenly. A
    // masked random value of 16384 gives 0.5 and so cue 1.
    const s32 cue = draw < 0.33f ? 0 : draw < 0.67f ? 1 : 2;
    v->soundB = enemyPlaySoundAt(&v->task, &r->position, enemySoundId(kKind, cue));
  }
  // Without this the action would run again on the next frame and sound the horn anew as soon as
  // the handle was empty. Value 0 picks the action that does nothing.
  v->brain->passedValue = 0;
}

}  // namespace

// The position in the table is the waypoint value, so the order must not change. The exec and the
// marker reaction also write 13 and 14 as fixed numbers, and the turning actions read the value's
// lowest bit.
const EnemyVehicleAction enemyVehicleActions[kKind11Actions] = {
    ActionNothing, ActionTurn, ActionTurn,      ActionTurn, ActionTurn, ActionTurn,
    ActionTurn,    ActionTurn, ActionTurn,      ActionSkid, ActionSkid, ActionTurnOut,
    ActionJump,    ActionStop, ActionManoeuvre, ActionEnd,  ActionHorn,
};

void enemyVehicleRunAction(EnemyVehicle* v) {
  if (!v->brain) return;
  // An unknown value is replaced in this local copy alone. The brain keeps its own, and
  // actionReported limits the report to one per vehicle.
  s32 value = v->brain->passedValue;
  if (value < 0 || value >= kKind11Actions) {
    // Waypoint values are placement data: one outside the table runs nothing.
    if (!v->actionReported) ZT_CHECK_TEXT(false, "kind 11 waypoint value 0 to 16");
    v->actionReported = 1;
    value = 0;
  }
  enemyVehicleActions[value](v);
}

// ---- Display.

void enemyVehicleDisplay(TaskRecord* task) {
  EnemyVehicle* v = VehicleOf(task);
  EnemyRecord* r = RecordOf(v);
  if (!r || (r->flags & (kEnemyFinished | kVehicleNotStarted))) return;
  const VehicleParams& p = P(v);
  if (enemyLibDepthFade(&kKind11FadeSphere, p.fadeNear, p.fadeFar) == 0) {
    // A fade result of 0 hides the vehicle, which also stops the exec from updating the trail
    // points. A vehicle marked to retire is finished here and not earlier, so it does not vanish
    // while it is still being drawn.
    r->flags |= kVehicleHidden;
    if (r->flags & kEnemyRetire) r->flags |= kEnemyFinished;
    return;
  }
  r->flags &= ~kVehicleHidden;
  if (v->work && v->shadowTree) {
    zbSetShadowAngle(0);
    zbDrawMotionFrame(v->shadowTree, v->work, 0, kZbDrawShadowApex);
  }
  if (v->textureList) kpSetTextureList(v->textureList);
  if (v->work && v->bodyTree) zbDrawMotionFrame(v->bodyTree, v->work, 0, kZbDrawTiny);
  if (v->trail) {
    // The edge points are world points; the display runs under the body's matrix.
    Matrix44 undo = task->matrix;
    // Multiplying by the inverse cancels the body matrix, so the world points come through
    // unchanged. If the inversion fails, the trail gets no new points for this frame. The push and
    // pop keep the body matrix intact for the parts drawn below.
    if (kpInvertMatrix(&undo)) {
      kpPushMatrix(nullptr);
      kpMultiMatrix(nullptr, &undo);
      trailSetPoints(v->trail, v->trailPoints, nullptr);
      kpPopMatrix(1);
    }
  }
  if (v->partTree && v->partMotion) {
    if (v->partTextureList) kpSetTextureList(v->partTextureList);
    zbDrawMotion(v->partTree, v->partMotion, v->partFrame, kZbDrawEasy);
  }
  if (v->pieceMotion && v->pieceFrame >= 0.0f)
    enemyVehicleDrawPart(v->pieceTree, v->pieceMotion, v->pieceFrame, v->pitch, v->roll, v->piecePoint, kPieceControl);
}

// ---- The deferred near draw.

void enemyVehicleEntryInit(TaskRecord* task, DisplayEntry* entry) {
  EnemyVehicle* v = VehicleOf(task);
  auto* e = reinterpret_cast<EnemyVehicleEntry*>(entry);
  // The null test matters because a missing alternate tree also looks up as null, and a vehicle
  // without a body would otherwise match it.
  e->bodySet = v->bodyTree && v->bodyTree == enemyKind11BodyTree(2) ? 1 : 0;
  e->partTree = kKind11EntryNone;
  for (s32 i = 0; i < kKind11Parts; ++i)
    if (v->partTree && v->partTree == enemyKind11PartTree(i)) e->partTree = static_cast<u8>(i);
  e->mainMotion = IndexOf(v->motionA, enemyKind11BodyMotion, kKind11BodyMotions);
  e->overlay = v->overlayMotion && v->overlayMotion == enemyKind11BodyMotion(14) ? 1 : 0;
  e->partMotion = IndexOf(v->partMotion, enemyKind11PartMotion, kKind11Parts);
  e->pieceShown = v->pieceMotion && v->pieceFrame >= 0.0f ? 1 : 0;
  e->mainFrame = v->frameA;
  e->overlayFrame = v->overlayFrame;
  e->partFrame = v->partFrame;
  e->pieceFrame = v->pieceFrame;
  e->piecePoint = v->piecePoint;
  // The narrowing keeps the low 16 bits, so an angle of 40000 is stored as -25536, which is 65536
  // less.
  e->pitch = static_cast<s16>(v->pitch);
  e->roll = static_cast<s16>(v->roll);
  // Balanced by the subtraction in enemyVehicleEntryRelease, so an entry has to go through both or
  // the kind's count drifts.
  enemyKindCountAdd(kKind);
}

// Rebuilds the picture from the entry's numbers and the kind's tables without touching the
// vehicle. Indices are resolved again at draw time, and one that no longer yields a resource
// leaves out that piece of the drawing.
void enemyVehicleEntryDraw(DisplayEntry* entry) {
  auto* e = reinterpret_cast<EnemyVehicleEntry*>(entry);
  if (!viewTestFront(&kKind11FadeSphere.centre, kKind11FadeSphere.radius, kVehicleDrawRange, nullptr)) return;
  const u32 before = kpGet3DControl();
  kpSet3DControl(0);
  ObjectNode* body = enemyKind11BodyTree(e->bodySet ? 2 : 0);
  ZbMotion* motion = enemyKind11BodyMotion(e->mainMotion);
  ZbMotion* overlay = e->overlay ? enemyKind11BodyMotion(14) : nullptr;
  if (body && motion) {
    // The same flag picks both the tree and its texture list, so an alternate body is not drawn
    // with the main body's textures. With no list the one already set stays in use.
    if (TextureList* t = g_textures[e->bodySet ? kKind11AlternateTextures : kKind11MainTextures]) kpSetTextureList(t);
    if (overlay)
      zbDrawMotionOverlay(body, motion, e->mainFrame, overlay, e->overlayFrame, kZbDrawTiny);
    else
      zbDrawMotion(body, motion, e->mainFrame, kZbDrawTiny);
  }
  ObjectNode* part = enemyKind11PartTree(e->partTree);
  ZbMotion* partMotion = enemyKind11PartMotion(e->partMotion);
  if (part && partMotion) {
    if (TextureList* t = g_textures[kKind11PartTextures]) kpSetTextureList(t);
    zbDrawMotion(part, partMotion, e->partFrame, kZbDrawEasy);
  }
  // The saved control word is put back before the falling part is drawn, since that call brings
  // its own control value. Nothing above returns between the save and this line, so the state is
  // not left at 0.
  kpSet3DControl(before);
  if (e->pieceShown)
    enemyVehicleDrawPart(enemyKind11PieceTree(), enemyKind11PieceMotion(), e->pieceFrame, e->pitch, e->roll,
                         e->piecePoint, kEntryPieceControl);
}

void enemyVehicleEntryRelease(DisplayEntry*) { enemyKindCountSub(kKind); }
