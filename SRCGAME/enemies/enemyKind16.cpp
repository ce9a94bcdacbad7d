/*
 * Runs a sniper enemy as a nine-state machine: it watches from its post, aims a visible beam at
 * the player's recorded track, fires, and, when the player comes close or it is told to retire,
 * turns and runs until out of view. Creation picks one of two body variants. Exec first reacts to
 * last frame's contacts, then runs the state function, the motion step, the matrix and the new
 * collision entries, in that order. Display draws the result and sets the out-of-view flag that
 * the next Exec reads. The model and motion words must be relocated before a sniper is
 * initialised, or it has nothing to draw.
 */
#include "SRCGAME/enemies/enemyKind16.h"

#include <cmath>

#include "BRANKEL/dvSystem.h"
#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpPrim.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpTex.h"
#include "OTHERS/asmfuncs.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/enemies/enemyBoxMap.h"
#include "SRCGAME/enemies/enemyData.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyKindData.h"
#include "SRCGAME/enemies/enemyKindSlots.h"
#include "SRCGAME/enemies/enemyLib.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "SRCGAME/enemies/enemyShot.h"
#include "SRCGAME/enemies/enemySound.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/relocate.h"
#include "SRCGAME/framework/shadow.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/sprayTarget.h"
#include "SRCGAME/framework/zbMotionMix.h"
#include "SRCGAME/framework/zbMotionWork.h"
#include "SRCGAME/stages/stageState.h"

// The first two entries repeat g_fadeSphere. Display's fade test reads that sphere and takes just
// the near and far distances from here, so a change of centre or radius belongs in both places.
const EnemySniperParams kSniperParams = {
    {0.0f, 10.342f, 0.0f}, 10.0f, 400.0f, 500.0f, 5461, 2.7777777f, 0.2f, 2.0f, 3.7037036f,
    0.18518518f,           50.0f, 150.0f, 60,     120,  45,
};

namespace {

constexpr s32 kKind = 16;
constexpr s32 kProbeMask = 99;
// Below this speed the run motion is blended with motion 7. The weight 1 - speed * 0.72 reaches 0
// at 1.3888888, so the blend ends without a jump; change the two numbers together.
constexpr float kSlowSpeed = 1.3888888f;

SphereRecord g_fadeSphere{{0.0f, 10.342f, 0.0f}, 10.0f};
CapsuleRecord g_bodyCapsule{{0.0f, 2.7153f, 0.4149f}, {0.0f, 17.6098f, 0.1778f}, 2.628f};
CollisionDefNode g_bodyDefinition{
    kCollisionShapeCapsule, 23, &g_bodyCapsule, nullptr, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, nullptr, nullptr};
// Variant 1's body when the common data hold no shared body definition: the shared body's capsule (ours).
CapsuleRecord g_sharedCapsule{{0.0f, 2.4188f, 0.1778f}, {0.0f, 15.2972f, 0.2371f}, 2.3625f};
CollisionDefNode g_sharedDefinition{kCollisionShapeCapsule,
                                    23,
                                    &g_sharedCapsule,
                                    nullptr,
                                    {0, 0, 0},
                                    {0, 0, 0},
                                    {1, 1, 1},
                                    {0, 0, 0},
                                    nullptr,
                                    nullptr};
// The sight beam's capsule: its ends are rewritten every aiming frame (so one sniper aims at a time).
CapsuleRecord g_beamCapsule{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 1.0f};
CollisionDefNode g_beamDefinition{
    kCollisionShapeCapsule, 25, &g_beamCapsule, nullptr, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, nullptr, nullptr};

const Point3 kMuzzleSource[2] = {{-2.1204f, -13.2194f, 1.2148f}, {-1.6458f, 11.1784f, 1.2148f}};
Point3 g_muzzlePair[2];
// One request for two points on the muzzle node, closed by a node of -1. All snipers share the
// result pair, so it holds good just until the next sniper's calculation; Muzzle copies its first
// point out at once.
ZbPointRequest g_muzzleRequest[2] = {{kSniperMuzzleNode, 2, kMuzzleSource, g_muzzlePair}, {-1, 0, nullptr, nullptr}};

EnemySniperSlots g_slots;
// The offset the slot words were last rebased to; enemyRelocateKind16 subtracts it before adding
// the new one.
u32 g_slotsBase = 0;
bool g_relocated = false;
ObjectNode* g_rowTree = nullptr;
TextureList* g_rowTextures = nullptr;
ObjectNode* g_rowShadow = nullptr;

// Fills the slot words during static initialisation. It stands after the globals the reset writes.
const bool g_started = (enemyKind16SlotsReset(), true);

EnemySniper* SniperOf(TaskRecord* task) { return reinterpret_cast<EnemySniper*>(task); }
const EnemySniperParams& P() { return kSniperParams; }

// Prefers the player stored in the record and falls back to the task lookup. The result may be
// null, and callers test it.
CharaRecord* PlayerOf(const EnemySniper* e) {
  TaskRecord* p = e->record ? e->record->player : nullptr;
  return reinterpret_cast<CharaRecord*>(p ? p : taskGet(kTaskIdPlayer));
}

Vector3 HeadingOf(s32 yaw) {
  const s32 angles[3] = {0, yaw, 0};
  Vector3 v;
  asmEnemyLibCalcVector(angles, &v);
  v.y = 0.0f;
  return v;
}

s32 YawToward(const Point3& from, const Point3& to) { return calcAngle2D(to.x - from.x, to.z - from.z); }

const Point3& LatestTrack() { return enemyPlayerTrack[enemyPlayerTrackIndex % kEnemyTrackLength]; }

// Walks the whole contact list, since the player's contact may sit behind others. An empty list
// gives false.
bool PlayerTouches(const ContactRecord* c) {
  for (; c; c = c->next)
    if (c->otherOwner == kTaskIdPlayer) return true;
  return false;
}

// Sets the finished flag as well as killing the task, because Exec tests the flag right after the
// state function and skips the rest of the frame.
void Finish(EnemySniper* e) {
  e->record->flags |= kEnemyFinished;
  taskKill(&e->task);
}

// Requests motion 2, which leads into the run motion 3 when it ends; StateTurn waits for that
// change before it lets the sniper run.
void ToAlert(EnemySniper* e) {
  e->state = 6;
  e->motionRequest = 2;
}

// ---- States.

void StateStart(EnemySniper* e) {
  // Creates the collision body for the variant, one kind of model for each, and the null tests
  // keep a second pass from creating another. The direction computed here is not updated later, so
  // "in front" in enemyKind16PlayerInFront refers to the placement's facing, whatever way the
  // sniper has turned since.
  EnemyRecord* r = e->record;
  if (e->variant == 0) {
    if (!e->collisionModel) e->collisionModel = collisionCreateModel(4, 5, 0, &g_bodyDefinition);
  } else if (!e->collisionMesh) {
    auto* d = static_cast<CollisionDefNode*>(enemyCommonEntry(kEnemyCommonBodyCapsule1));
    e->collisionMesh = collisionCreateMeshModel(d ? d : &g_sharedDefinition);
  }
  asmEnemyLibCalcVector(r->angles, &e->direction);
  // Starts as out of view, so Collision enters nothing until Display's fade test has passed once.
  r->flags |= kSniperOutOfView | kEnemyHidden;
  for (s32 i = 0; i < 3; ++i) e->ownAngles[i] = r->angles[i];
  e->watchYaw = r->angles[1];
  e->state = 1;
}

void StateShow(EnemySniper* e) {
  EnemyRecord* r = e->record;
  if (r->flags & kEnemyHidden) {
    r->flags &= ~static_cast<u32>(kEnemyHidden);
    // A zero count makes StateWatch test its trigger on its first frame instead of waiting out an
    // interval.
    r->stepCount = 0;
    e->state = 2;
  } else if (r->flags & kEnemyRetire) {
    Finish(e);
  }
}

// Tests the trigger when the count has run down and reloads it each time, so with an interval of N
// the test comes every N + 1 frames. The check for retirement or a near player comes before the
// countdown and so is not delayed by it.
void StateWatch(EnemySniper* e) {
  EnemyRecord* r = e->record;
  if ((r->flags & kEnemyRetire) || enemyKind16PlayerInFront(e)) {
    ToAlert(e);
    return;
  }
  e->watchYaw = r->angles[1];
  if (r->stepCount > 0) {
    --r->stepCount;
    return;
  }
  // The reloaded count is also the length of the aim: StateAim goes on counting down from it when
  // the trigger passes.
  r->stepCount = static_cast<u32>(P().watchInterval);
  if (enemyRecordTriggerTest(r)) {
    e->state = 3;
    e->aimIndex = static_cast<s16>(enemyPlayerTrackIndex);
  }
}

// Once the countdown is down to sightTime, sends one probe shot per aim and provisionally holds
// the aim on the player's latest position. Later frames drop the hold if the probe's result is
// nonzero, the player is sheltered or the player state check fails. A dropped hold does not come
// back during the same aim, because the probe-sent flag stays set.
void SightSteps(EnemySniper* e) {
  EnemyRecord* r = e->record;
  const CharaRecord* p = PlayerOf(e);
  if (r->stepCount <= static_cast<u32>(P().sightTime) && !(r->flags & kSniperProbeSent)) {
    r->flags |= kSniperProbeSent | kSniperAimHeld;
    const Point3 target = LatestTrack();
    enemyShotCreate(&e->muzzle, &target, 2, kKind, &e->sightResult);
    return;
  }
  if (!(r->flags & kSniperAimHeld)) return;
  const bool sheltered = p && p->modeNumber == 1 && p->slowDownCountdown > 0;
  if (e->sightResult != 0 || sheltered || !enemyLibCheckPlayerState())
    r->flags &= ~kSniperAimHeld;
  else
    enemyTargetSignal = 1;
}

// Counts down to the shot while the beam follows the player. Losing the trigger returns to
// watching with a zero count, so the trigger is tested again on the next frame.
void StateAim(EnemySniper* e) {
  EnemyRecord* r = e->record;
  enemyFiringSignal = 1;
  enemyKind16AimStep(e);
  if (!enemyRecordTriggerTest(r)) {
    r->flags &= ~(kSniperProbeSent | kSniperAimHeld);
    r->stepCount = 0;
    e->state = 2;
    return;
  }
  if (enemyKind16PlayerInFront(e)) {
    ToAlert(e);
    return;
  }
  if (r->stepCount > 0) --r->stepCount;
  SightSteps(e);
  if (r->stepCount == 0) {
    e->state = 4;
    // StateShoot and StateRecover leave this count alone, so the pause is spent in StateWatch
    // before its next trigger test.
    r->stepCount = static_cast<u32>(P().pauseLength);
  }
  // These contacts come from the beam entered in an earlier frame. The flag tells BeamDraw to end
  // the line at the player's latest track point.
  if (e->beamContacts)
    r->flags |= kSniperBeamTouches;
  else
    r->flags &= ~kSniperBeamTouches;
  // Comes after SightSteps because the aim point depends on the held flag, which SightSteps may
  // just have changed.
  enemyKind16Face(e);
}

// Lasts one frame. A held aim fires shot type 1 at the latest track point; otherwise type 0 goes
// to the track entry after the one last aimed at, so index 5 becomes 6 and the last index wraps to
// 0. The muzzle is refreshed just in state 3, so the shot starts from the last aiming frame's
// muzzle.
void StateShoot(EnemySniper* e) {
  EnemyRecord* r = e->record;
  e->aimIndex = static_cast<s16>((e->aimIndex + 1) % kEnemyTrackLength);
  if (r->flags & kSniperAimHeld) {
    enemyTargetSignal = 1;
    const Point3 target = LatestTrack();
    enemyShotCreate(&e->muzzle, &target, 1, kKind, nullptr);
  } else {
    enemyFiringSignal = 1;
    const Point3 target = enemyPlayerTrack[e->aimIndex];
    enemyShotCreate(&e->muzzle, &target, 0, kKind, nullptr);
  }
  r->flags &= ~(kSniperProbeSent | kSniperAimHeld);
  e->state = 5;
  e->motionRequest = 1;
}

// Waits for the shooting motion to give way to motion 0. The request made in StateShoot is taken
// up by the motion update of the same frame, so the first call here already sees motion 1.
void StateRecover(EnemySniper* e) {
  if (e->motionState == 1) return;
  for (s32 i = 0; i < 3; ++i) e->ownAngles[i] = e->record->angles[i];
  e->state = 2;
}

// Takes the player's bearing once; StateTurn does not follow later movement. Without a player the
// old target stays.
void StateAlert(EnemySniper* e) {
  EnemyRecord* r = e->record;
  if (const CharaRecord* p = PlayerOf(e)) e->turnTarget = YawToward(r->position, p->position);
  e->state = 7;
}

void StateTurn(EnemySniper* e) {
  EnemyRecord* r = e->record;
  const s32 diff = enemyLibAngleDiff(e->turnTarget, r->angles[1]);
  const s32 step = P().turnStep;
  // Turns by at most one step and lands exactly on the target: with a step of 100 and a difference
  // of 250 it turns 100, 100, then 50.
  r->angles[1] += diff > step ? step : diff < -step ? -step : diff;
  // The run starts when motion 2 is over, not when the turn is complete. The request is tested
  // too, so a newly requested motion 2 that is not yet playing also holds the sniper here.
  if (e->motionState != 2 && e->motionRequest != 2) {
    // The run moves leadPoint and the ground step copies it back to the position, so it must start
    // at the sniper's place.
    e->leadPoint = r->position;
    r->stepCount = 0;
    e->state = 8;
  }
  e->ownAngles[1] = r->angles[1];
}

void StateRunOff(EnemySniper* e) {
  EnemyRecord* r = e->record;
  if (r->flags & kSniperOutOfView) {
    Finish(e);
    return;
  }
  enemyKind16Run(e);
  e->ownAngles[1] = r->angles[1];
}

using StateFn = void (*)(EnemySniper*);
// Indexed by the state number. Other functions test 3 (aim) and 8 (run) as literals, so a
// reordering must change those too; Exec checks the range before the call.
constexpr StateFn kStates[9] = {StateStart,   StateShow,  StateWatch, StateAim,   StateShoot,
                                StateRecover, StateAlert, StateTurn,  StateRunOff};

// Enters the shape whose contacts the next Exec reads: the body at its post, or a probe segment
// while running. The probe goes from 3 above the present position to 1 below the wanted one, so
// with both at height 10 it runs from 13 down to 9 and meets walls on the way as well as the
// ground.
void Collision(EnemySniper* e) {
  EnemyRecord* r = e->record;
  const TaskId id = e->task.id;
  if (r->flags & (kSniperOutOfView | kEnemyHidden)) {
    // Nothing is entered this frame, so the old lists are dropped and the next Exec cannot react
    // to them.
    e->contacts = e->probeContacts = nullptr;
    return;
  }
  if (e->state == 8) {
    const Point3 top{r->position.x, r->position.y + 3.0f, r->position.z};
    const Point3 bottom{e->leadPoint.x, e->leadPoint.y - 1.0f, e->leadPoint.z};
    if (e->probeSegment) collisionEntrySegment(e->probeSegment, &top, &bottom, &e->probeContacts, id, kProbeMask);
    return;
  }
  if (e->variant == 0 && e->collisionModel)
    collisionEntryModel(e->collisionModel, e->workMotion, 0.0f, &e->contacts, id, nullptr);
  else if (e->variant == 1 && e->collisionMesh)
    collisionEntryMeshModel(e->collisionMesh, e->workMotion, 0.0f, &e->contacts, id, nullptr);
}

// The muzzle through the sniper's matrix (current when called).
void Muzzle(EnemySniper* e) {
  // Without a tree, a pose or a result, the previous muzzle stays in use.
  if (!e->mainTree || !e->workMotion) return;
  ZbPointRequest* list = g_muzzleRequest;
  if (zbCalcMotionPoints(e->mainTree, e->workMotion, 0.0f, &list)) e->muzzle = g_muzzlePair[0];
}

void Beam(EnemySniper* e) {
  g_beamCapsule.a = e->muzzle;
  g_beamCapsule.b = enemyKind16AimPoint(e);
  if (!e->beamModel) return;
  kpPushMatrix(nullptr);
  // The capsule's ends are already world points, so the entry must not pass through a sniper's
  // matrix.
  kpUnitMatrix(nullptr);
  collisionEntryModel(e->beamModel, nullptr, 0.0f, &e->beamContacts, e->task.id, nullptr);
  kpPopMatrix(1);
}

// Draws the beam as a flat ribbon turned toward the view. When it touches the player it ends at
// the latest track point with four vertices; otherwise two more, 50 units further on, let it fade
// out. A beam of no length is skipped, which also avoids dividing by zero.
void BeamDraw(EnemySniper* e) {
  const EnemyRecord* r = e->record;
  const Point3 a = e->muzzle;
  Point3 b = enemyKind16AimPoint(e);
  const bool touches = (r->flags & kSniperBeamTouches) != 0;
  if (touches) b = LatestTrack();
  Vector3 d{b.x - a.x, b.y - a.y, b.z - a.z};
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (length <= 0.0f) return;
  d = {d.x / length, d.y / length, d.z / length};
  // The ribbon's width lies across the line and the view direction.
  const ViewRecord* view = stageDisplayView();
  const Vector3 v = view ? view->direction : Vector3{0.0f, 0.0f, 1.0f};
  // The cross product of line and view direction, scaled to 0.1 to each side. A line along x seen
  // along z gives (0, -1, 0), hence a ribbon 0.2 high. A line parallel to the view gives zero, and
  // the x axis stands in.
  Vector3 w{d.y * v.z - d.z * v.y, d.z * v.x - d.x * v.z, d.x * v.y - d.y * v.x};
  const float wl = std::sqrt(w.x * w.x + w.y * w.y + w.z * w.z);
  w = wl > 0.0f ? Vector3{0.1f * w.x / wl, 0.1f * w.y / wl, 0.1f * w.z / wl} : Vector3{0.1f, 0.0f, 0.0f};
  const u32 red = kSniperBeamColour, clear = kSniperBeamColour & 0x00FFFFFFu;
  const Point3 c{b.x + 50.0f * d.x, b.y + 50.0f * d.y, b.z + 50.0f * d.z};
  const Point3 world[6] = {
      {a.x + w.x, a.y + w.y, a.z + w.z}, {a.x - w.x, a.y - w.y, a.z - w.z}, {b.x + w.x, b.y + w.y, b.z + w.z},
      {b.x - w.x, b.y - w.y, b.z - w.z}, {c.x + w.x, c.y + w.y, c.z + w.z}, {c.x - w.x, c.y - w.y, c.z - w.z},
  };
  const s32 count = touches ? 4 : 6;
  // The display draws through the sniper's own matrix; the beam's points are in the world.
  Matrix44 back = e->task.matrix;
  // Moves the points back through the inverse matrix so that the drawing matrix returns them to
  // their world places. If the matrix is not valid or cannot be inverted, they are passed on
  // unchanged.
  const bool own = (e->task.flags & kTaskMatrixValid) && kpInvertMatrix(&back);
  Vertex3D strip[6];
  for (s32 i = 0; i < count; ++i) {
    Point3 q = world[i];
    if (own) kpCalcPoint(&back, &world[i], &q);
    strip[i] = {q.x, q.y, q.z, i < 4 ? red : clear};
  }
  kpColorBlendingMode(0, 8);
  kpColorBlendingMode(1, 10);
  kpDrawPolygon3D(strip, count, 1);
  e->beamVertices = count;
}

}  // namespace

// ---- Data.

EnemySniperSlots* enemyKind16Slots() { return &g_slots; }

// Points the words at the data's place in slot 0 and forgets any relocation. The tree and motion
// getters return null until enemyRelocateKind16 runs again.
void enemyKind16SlotsReset() {
  const u32 base = ImageAddress(kEnemyDataBase);
  g_slots.texture = base + kSniperTextureOffset;
  for (s32 i = 0; i < 2; ++i) g_slots.trees[i] = base + kSniperTreeOffsets[i];
  for (s32 i = 0; i < kSniperMotionCount; ++i) g_slots.motions[i] = base + kSniperMotionOffsets[i];
  // The zero word ends the relocation's walk over the motion words.
  g_slots.end = 0;
  g_slotsBase = 0;
  g_relocated = false;
  g_rowTree = nullptr;
  g_rowTextures = nullptr;
  g_rowShadow = nullptr;
  if (EnemyKindData* row = enemyKindDataRow(kKind)) *row = EnemyKindData{};
}

ObjectNode* enemyKind16Tree(s32 n) {
  if (!g_relocated || n < 0 || n >= 2) return nullptr;
  return enemySlotTree(g_slots.trees[n]);
}

ZbMotion* enemyKind16Motion(s32 n) {
  if (!g_relocated || n < 0 || n >= kSniperMotionCount) return nullptr;
  return enemySlotMotion(g_slots.motions[n]);
}

// Rebases by the difference between the last base and the new one, ignoring the old base passed
// in. After a move to 0x1000, a move to 0x3000 adds 0x2000 to each address. The trees go first,
// because motionRelocate is given the first tree.
void enemyRelocateKind16(u32, u32 newBase) {
  // The words are rebased from the slot they last named; before the first relocation that is slot 0.
  const u32 from = ImageAddress(kEnemyDataBase + g_slotsBase);
  const u32 to = ImageAddress(kEnemyDataBase + newBase);
  g_slots.texture = g_slots.texture - from + to;
  nodeTreeRelocate(&g_slots.trees[0], from, to);
  nodeTreeRelocate(&g_slots.trees[1], from, to);
  auto* tree0 = reinterpret_cast<ObjectNode*>(static_cast<uintptr_t>(g_slots.trees[0]));
  if (!host::InImage(tree0, sizeof(ObjectNode))) tree0 = nullptr;
  for (u32* m = g_slots.motions; *m != 0; ++m) motionRelocate(tree0, m, from, to);
  g_slotsBase = newBase;
  // Must be set before the next line, since enemyKind16Tree returns null while it is clear.
  g_relocated = true;
  g_rowTree = enemyKind16Tree(0);
  TextureGroupItem* group = enemyKindTextureGroup(kKind);
  g_rowTextures = group ? group->list : nullptr;
  g_rowShadow = static_cast<ObjectNode*>(enemyCommonEntry(kEnemyCommonShadowModel));
  // The row stores the addresses of these globals, not their values, so they must outlive it.
  if (EnemyKindData* row = enemyKindDataRow(kKind))
    *row = EnemyKindData{&g_rowTree, &g_rowTextures, &g_rowShadow, 0, nullptr};
}

s32 enemySoundIdKind16(s32 event, s32) {
  switch (event) {
    case 0: return 0x100000;
    case 5: return static_cast<s32>(0xFFFF0003u);
    case 6: return 0x100002;
    default: return -1;
  }
}

// ---- The task.

void enemyCreateKind16(EnemyRecord* record, const EnemyPlacement*) {
  if (!record) return;
  const s32 variant = record->memberCount - 1;
  // Only counts 1 and 2 name a body; another count would register a null model.
  if (!ZT_CHECK_TEXT(variant == 0 || variant == 1, "a sniper placement of member count 1 or 2")) {
    record->flags |= kEnemyFinished;
    return;
  }
  auto* e = SniperOf(enemyTaskCreate(&record->task, enemyKind16Exec, enemyKind16Display, enemyKind16Init,
                                     enemyKind16Destroy, sizeof(EnemySniper), 0));
  if (!ZT_CHECK_TEXT(e, "a task for the sniper")) return;
  e->record = record;
  e->variant = static_cast<s16>(variant);
  // The count has done its work as a selector; the record now stands for one sniper.
  record->memberCount = 1;
}

// Fetches the shared data and allocates what the sniper owns. The body's collision model is left
// to StateStart, since it depends on the variant, which is stored after enemyTaskCreate returns. A
// missing tree or motion leaves no work motion, and later steps test for that.
void enemyKind16Init(TaskRecord* task) {
  EnemySniper* e = SniperOf(task);
  e->mainTree = enemyKind16Tree(0);
  e->secondTree = enemyKind16Tree(1);
  TextureGroupItem* group = enemyKindTextureGroup(kKind);
  e->textureList = group ? group->list : nullptr;
  e->flashTree = static_cast<ObjectNode*>(enemyCommonEntry(kEnemyCommonFlashModel1));
  e->shadowModel = static_cast<ObjectNode*>(enemyCommonEntry(kEnemyCommonShadowModel));
  e->state = 0;
  e->motionRequest = e->motionState = e->motionStarted = 0;
  ZbMotion* m0 = enemyKind16Motion(0);
  if (e->mainTree && m0) e->workMotion = zbCreateMotionWork(e->mainTree, m0, 1);
  e->probeSegment = collisionAllocSegment(task->id);
  e->beamModel = collisionCreateModel(16, 1, 0, &g_beamDefinition);
}

// Releases what this sniper owns. Trees, textures and the shadow are shared data and are left
// alone.
void enemyKind16Destroy(TaskRecord* task) {
  EnemySniper* e = SniperOf(task);
  if (e->workMotion) dvMemFree(e->workMotion);
  e->workMotion = nullptr;
  if (e->probeSegment) collisionFreeSegment(e->probeSegment);
  e->probeSegment = nullptr;
  if (e->beamModel) collisionFreeModel(e->beamModel);
  e->beamModel = nullptr;
  if (e->collisionModel) collisionFreeModel(e->collisionModel);
  e->collisionModel = nullptr;
  if (e->collisionMesh) collisionFreeMeshModel(e->collisionMesh);
  e->collisionMesh = nullptr;
  enemyFreeTaskId(task->id);
}

void enemyKind16Exec(TaskRecord* task) {
  EnemySniper* e = SniperOf(task);
  EnemyRecord* r = e->record;
  if (!r || (r->flags & kEnemyFinished)) return;
  enemySoundFollow(e->sound, &r->position);
  if (!(r->flags & kEnemyHidden)) {
    // The ground step settles last frame's probe before StateRunOff moves the lead point again.
    // Aiming is left out of the touch test; StateAim checks for a near player itself.
    if (e->state == 8)
      enemyKind16Ground(e);
    else if (e->state != 3 && PlayerTouches(e->contacts))
      ToAlert(e);
  }
  if (e->state >= 0 && e->state < 9) kStates[e->state](e);
  if (r->flags & kEnemyFinished) return;
  if (const CharaRecord* p = PlayerOf(e)) r->playerDistance = calcDistance(&r->position, &p->position);
  // Runs after the state function so a new request shows in the same frame, and before Collision
  // so the shape is entered with the current pose.
  enemyKind16MotionUpdate(e);

  kpPushMatrix(nullptr);
  kpTranslate(nullptr, r->position.x, r->position.y, r->position.z);
  kpRotateY(nullptr, e->ownAngles[1]);
  kpRotateX(nullptr, -r->angles[0]);
  kpRotateZ(nullptr, -r->angles[2]);
  task->flags |= kTaskMatrixValid;
  // The kept matrix is the one BeamDraw inverts. It uses ownAngles for the yaw, which may differ
  // from the record's while aiming.
  kpGetMatrix(&task->matrix);
  Collision(e);
  // Needs the sniper's matrix, so it comes before the pop; Beam then reads the new muzzle.
  if (e->state == 3) Muzzle(e);
  kpPopMatrix(1);
  if (e->state == 3) Beam(e);
  if (r->sprayTarget) {
    sprayTargetUpdate(r->sprayTarget);
    sprayTargetEntry(r->sprayTarget, nullptr);
  }
}

void enemyKind16Display(TaskRecord* task) {
  EnemySniper* e = SniperOf(task);
  EnemyRecord* r = e->record;
  if (!r || (r->flags & kEnemyFinished)) return;
  e->beamVertices = 0;
  // Runs even for a hidden sniper, so the out-of-view flag stays current. That flag stops
  // Collision and lets StateRunOff finish the sniper.
  if (enemyLibDepthFade(&g_fadeSphere, P().fadeNear, P().fadeFar)) {
    r->flags &= ~kSniperOutOfView;
  } else {
    r->flags |= kSniperOutOfView;
    return;
  }
  if (r->flags & kEnemyHidden) return;
  if (e->mainTree && e->workMotion) {
    if (e->shadowModel) {
      zbSetShadowAngle(enemyShadowYaw - r->angles[1]);
      zbDrawMotion(e->shadowModel, e->workMotion, 0.0f, kZbDrawShadowApex);
    }
    if (r->sprayTarget && enemyLibDrawPaintEffect(r->sprayTarget, &r->markerFrame)) {
      if (r->sprayTextures)
        kpSetTextureList(const_cast<TextureList*>(static_cast<const TextureList*>(r->sprayTextures)));
      if (r->sprayTarget->nodes) zbDrawMotion(r->sprayTarget->nodes, e->workMotion, 0.0f, kZbDrawSimple);
    }
    if (e->textureList) kpSetTextureList(e->textureList);
    // With a flash playing, the body is drawn by the call that also yields the muzzle points, so
    // the flash sits on the pose just drawn.
    if (e->flashMotion) {
      ZbPointRequest* list = g_muzzleRequest;
      zbDrawMotionPoints(e->mainTree, e->workMotion, 0.0f, kZbDrawTiny, &list);
      if (auto* t = static_cast<TextureList*>(enemyCommonEntry(kEnemyCommonEffectTextures))) kpSetTextureList(t);
      if (e->flashTree) enemyLibDrawCarried(e->flashTree, e->flashMotion, e->flashFrame, g_muzzlePair);
    } else {
      zbDrawMotion(e->mainTree, e->workMotion, 0.0f, kZbDrawTiny);
    }
  }
  if (e->state == 3) BeamDraw(e);
}

// ---- Steps.

s32 enemyKind16PlayerInFront(EnemySniper* e) {
  const CharaRecord* p = PlayerOf(e);
  if (!p) return 0;
  const EnemyRecord* r = e->record;
  const Vector3 v{p->position.x - r->position.x, p->position.y - r->position.y, p->position.z - r->position.z};
  if (std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) >= P().nearDistance) return 0;
  return e->direction.x * v.x + e->direction.y * v.y + e->direction.z * v.z > 0.0f ? 1 : 0;
}

// Lets the aim trail the player by speed times leadFactor, cut to whole track entries, so a faster
// player is aimed at further back. With the latest entry at 2 and a lag of 5, the index wraps to
// the track length minus 3. A lag outside the track takes the entry after the latest, the furthest
// back in the ring.
void enemyKind16AimStep(EnemySniper* e) {
  const CharaRecord* p = PlayerOf(e);
  const s32 d = static_cast<s32>((p ? p->speed : 0.0f) * P().leadFactor);
  const s32 latest = enemyPlayerTrackIndex % kEnemyTrackLength;
  if (d >= 0 && d < kEnemyTrackLength) {
    s32 i = latest - d;
    if (i < 0) i += kEnemyTrackLength;
    e->aimIndex = static_cast<s16>(i);
  } else {
    e->aimIndex = static_cast<s16>((latest + 1) % kEnemyTrackLength);
  }
}

// Body, beam and its collision all take their target here, so they agree on it. An index outside
// the track falls back to entry 0.
Point3 enemyKind16AimPoint(const EnemySniper* e) {
  if (e->record->flags & kSniperAimHeld) return LatestTrack();
  const s32 i = e->aimIndex >= 0 && e->aimIndex < kEnemyTrackLength ? e->aimIndex : 0;
  return enemyPlayerTrack[i];
}

// Leaves a difference between ownAngles and watchYaw for the motion step to show. Variant 0 turns
// its whole body and keeps the previous yaw in watchYaw; variant 1 keeps its body still and puts
// the aim's yaw there, which becomes an overlay.
void enemyKind16Face(EnemySniper* e) {
  const Point3 aim = enemyKind16AimPoint(e);
  const s32 toward = YawToward(e->record->position, aim);
  if (e->variant == 0) {
    e->watchYaw = e->ownAngles[1];
    e->ownAngles[1] = toward;
  } else {
    e->watchYaw = toward;
  }
}

// Moves just the lead point; the position follows in the next frame's enemyKind16Ground, once the
// probe has been tested. Against a wall the yaw is first slid along it, with a random bit passed
// to choose between two ways.
void enemyKind16Run(EnemySniper* e) {
  EnemyRecord* r = e->record;
  const EnemySniperParams& p = P();
  r->speed += p.acceleration;
  if (r->speed > p.topSpeed) r->speed = p.topSpeed;
  if (r->flags & kEnemyAgainstWall) enemyLibSlideYaw(&e->sideVector, r->angles, std::rand() & 1);
  const Vector3 h = HeadingOf(r->angles[1]);
  e->leadPoint.x += r->speed * h.x;
  e->leadPoint.z += r->speed * h.z;
  e->leadPoint.y += e->fallSpeed;
}

// Settles the lead point against last frame's probe contacts, then makes it the position. The
// first usable contact fixes x and z, walls are noted and passed over, and the first contact that
// is not a wall gives the height and ends the search. With no ground the sniper falls, gaining
// speed up to fallLimit.
void enemyKind16Ground(EnemySniper* e) {
  EnemyRecord* r = e->record;
  const EnemySniperParams& p = P();
  u32& flags = r->flags;
  // At the start of the run nothing has moved yet, so there is no contact to settle.
  if (r->speed == 0.0f && e->fallSpeed == 0.0f) {
    r->position = e->leadPoint;
    return;
  }
  bool first = true, ground = false;
  flags &= ~static_cast<u32>(kEnemyAgainstWall);
  for (ContactRecord* c = e->probeContacts; c && !ground; c = c->next) {
    if (c->type != kContactSegment || !c->detail || c->otherOwner == e->task.id) continue;
    const auto* s = static_cast<const SegmentContact*>(c->detail);
    const bool wall = enemyLibIsWallKind(c->code) != 0;
    if (first) {
      e->leadPoint.x = s->point.x;
      e->leadPoint.z = s->point.z;
      if (wall) {
        // Pushes the point off the wall by the length of the normal and keeps the normal for the
        // slide in enemyKind16Run.
        e->leadPoint.x += s->normal.x;
        e->leadPoint.z += s->normal.z;
        e->sideVector = s->normal;
      }
      first = false;
    }
    if (wall) {
      flags |= kEnemyAgainstWall;
      continue;
    }
    ground = true;
    e->leadPoint.y = s->point.y;
    // Keeps the height change as the next vertical step, so the run follows a slope: from 5 to
    // ground at 4.8 gives -0.2.
    e->fallSpeed = s->point.y - r->position.y;
    const Vector3 v{e->leadPoint.x - r->position.x, 0.0f, e->leadPoint.z - r->position.z};
    if (v.x != 0.0f || v.z != 0.0f) enemyLibTurnToVector(r->angles, &v, p.turnStep);
    flags &= ~static_cast<u32>(kEnemyAirborne);
  }
  if (!ground) {
    // Drops the climb left from an upward slope, so that leaving its top starts a fall at once.
    if (e->fallSpeed > 0.0f) e->fallSpeed = 0.0f;
    e->fallSpeed -= p.gravity;
    if (e->fallSpeed < -p.fallLimit) e->fallSpeed = -p.fallLimit;
    r->angles[0] = 0;
    flags |= kEnemyAirborne;
  }
  r->position = e->leadPoint;
}

// Takes up a new motion request, steps the frames and builds the pose in workMotion. Motion 0 is
// the idle loop, 1 the shot, 2 the change before the run and 3 the run; 1 goes back to 0 and 2 on
// to 3 by themselves.
void enemyKind16MotionUpdate(EnemySniper* e) {
  EnemyRecord* r = e->record;
  if (r->flags & (kEnemyFinished | kEnemyHidden)) return;
  if (e->motionRequest != e->motionState) {
    e->motionState = e->motionRequest;
    e->motionStarted = 0;
    e->blendMotion = nullptr;
    e->overlayMotion = nullptr;
  }
  const bool v1 = e->variant == 1;
  // Shows the turn left by enemyKind16Face. Variant 0 swaps its base motion by direction. Variant
  // 1 overlays motion 11 or 12 at a frame set by the angle: 4096 gives 0.5 of motion 11, and
  // -12000 is capped at frame 1 of motion 12.
  auto Turn = [e, v1]() {
    if (e->ownAngles[1] == e->watchYaw) {
      if (v1)
        e->overlayMotion = nullptr;
      else
        e->baseMotion = enemyKind16Motion(0);
      return;
    }
    const s32 c = enemyLibAngleDiff(e->ownAngles[1], e->watchYaw);
    if (v1) {
      e->overlayMotion = enemyKind16Motion(c < 0 ? 12 : 11);
      const float f = static_cast<float>(c < 0 ? -c : c) / 8192.0f;
      e->overlayFrame = f < 1.0f ? f : 1.0f;
    } else {
      e->baseMotion = enemyKind16Motion(c < 0 ? 9 : 10);
    }
  };
  const bool first = !e->motionStarted;
  e->motionStarted = 1;
  switch (e->motionState) {
    case 0:
      if (first) {
        e->baseMotion = enemyKind16Motion(v1 ? 3 : 0);
        e->baseFrame = 0.0f;
      } else {
        Turn();
        if (e->baseMotion) zbStepMotionFrame(e->baseMotion, &e->baseFrame, 1.0f, 0);
      }
      break;
    case 1:
      if (first) {
        e->baseMotion = enemyKind16Motion(v1 ? 4 : 1);
        e->baseFrame = 0.0f;
        e->flashMotion = static_cast<ZbMotion*>(enemyCommonEntry(kEnemyCommonFlashMotion1));
        e->flashFrame = 0.0f;
        if (v1) Turn();
      } else {
        if (v1) Turn();
        // A missing motion counts as ended, so StateRecover cannot wait forever.
        if (!e->baseMotion || zbStepMotionFrame(e->baseMotion, &e->baseFrame, 1.0f, 1)) e->motionRequest = 0;
        if (e->flashMotion && zbStepMotionFrame(e->flashMotion, &e->flashFrame, 1.0f, 1)) e->flashMotion = nullptr;
      }
      break;
    case 2:
      if (first) {
        e->baseMotion = enemyKind16Motion(v1 ? 5 : 2);
        e->baseFrame = 0.0f;
      } else if (!e->baseMotion || zbStepMotionFrame(e->baseMotion, &e->baseFrame, 1.0f, 1)) {
        // This change is what releases StateTurn into the run.
        e->motionRequest = 3;
      }
      break;
    case 3:
      if (first) {
        e->baseMotion = enemyKind16Motion(6);
        // The first frame also goes through the step below, so starting at -1 lets a full step
        // land on frame 0.
        e->baseFrame = -1.0f;
      }
      if (r->speed < kSlowSpeed) {
        e->blendMotion = enemyKind16Motion(7);
        // At speed 0.5 the weight is 0.64 and the step 0.84; at rest the weight is 1 and the step
        // is capped at 1.
        e->blendWeight = 1.0f - r->speed * 0.72f;
        float step = e->blendWeight + 0.2f;
        if (step > 1.0f) step = 1.0f;
        if (e->baseMotion) zbStepMotionFrame(e->baseMotion, &e->baseFrame, step, 0);
        e->blendFrame = e->baseFrame;
      } else {
        e->blendMotion = nullptr;
        if (e->baseMotion) zbStepMotionFrame(e->baseMotion, &e->baseFrame, 1.0f, 0);
      }
      break;
    default: break;
  }
  if (!e->mainTree || !e->workMotion || !e->baseMotion) return;
  // A step shorter than 1 from -1 leaves the frame below zero, so it is held at 0 for the pose.
  float frame = e->baseFrame < 0.0f ? 0.0f : e->baseFrame;
  if (e->blendMotion) {
    float bf = e->blendFrame < 0.0f ? 0.0f : e->blendFrame;
    zbMotionWorkBlend(e->mainTree, e->workMotion, 0, e->baseMotion, e->blendMotion, frame, bf, e->blendWeight);
  } else {
    zbMotionWorkCopyFrame(e->mainTree, e->workMotion, 0, e->baseMotion, static_cast<s32>(frame));
  }
  // Comes last because it lays the overlay on the pose just written to workMotion, which is both
  // source and target.
  if (e->overlayMotion)
    zbMotionWorkOverlay(e->mainTree, e->workMotion, 0, e->workMotion, 0.0f, e->overlayMotion, e->overlayFrame);
}
