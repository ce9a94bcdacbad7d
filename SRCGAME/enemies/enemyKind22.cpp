/*
 * Runs an enemy as two sorts of task: a body that rests, opens when its trigger test passes and
 * drops barriers at intervals, and the barriers, which stay where they were dropped until a touch
 * or missing ground ends them. Relocation has to come first, since it rebases the shared tables
 * and nulls whatever does not fit, which the later code tests for. Each exec decides its state
 * from earlier results, such as contacts or the view flag set by the body's display, then places
 * its matrix and enters its colliders under it. The posed orb points link the two tasks: their
 * midpoint is where a barrier appears.
 */
#include "SRCGAME/enemies/enemyKind22.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpTex.h"
#include "OTHERS/asmfuncs.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaMove.h"
#include "SRCGAME/enemies/enemyBoxMap.h"
#include "SRCGAME/enemies/enemyData.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyKindData.h"
#include "SRCGAME/enemies/enemyKindSlots.h"
#include "SRCGAME/enemies/enemyLib.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "SRCGAME/enemies/enemySound.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/relocate.h"
#include "SRCGAME/framework/shadow.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/framework/zbMotionWork.h"

namespace {

constexpr s32 kKind = 22;
constexpr float kRegisterRange = 50.0f;  // colliders registered within this distance of the skater
constexpr float kUpdateRange = 70.0f;    // only their stored positions refreshed up to here
constexpr float kOrbScaleMin = 0.1f;
constexpr float kOrbScaleMax = 1.5f;
// A flicker is drawn while its timer is above 0, so starting at 9 shows it for nine steps.
constexpr s32 kFlickerOn = 9;
// The longest dark stretch between two flashes, in steps; the body's states move the gap between
// this and 0.
constexpr s32 kGapMax = 60;
constexpr float kProbeStep = 2.7777777f;
constexpr s32 kProbeMask = 4;
constexpr s32 kBodyGroup = 4;
constexpr s32 kBarrierGroup = 0x10;
constexpr s32 kMask = 1;
const Point3 kOrigin{0.0f, 0.0f, 0.0f};
// The characters' task ids (the player and the other skaters).
constexpr TaskId kCharaFirst = 106;
constexpr TaskId kCharaLast = 109;

// The kind's sounds: cues 0 (opening), 1 (a barrier dropped) and 6 (a touch) of its bank; the loop sounds
// are categories 11 and 12 of the loop-sound task.
constexpr s32 kCueOpen = enemySoundId(kKind, 0);
constexpr s32 kCueDrop = enemySoundId(kKind, 1);
constexpr s32 kCueTouch = enemySoundId(kKind, 6);
constexpr s32 kBodyLoopCategory = 11;
constexpr s32 kBarrierLoopCategory = 12;

// The fixed collision shapes (every value given).
CapsuleRecord g_bodyCapsule{{0.0f, 17.61f, 0.178f}, {0.0f, 2.715f, 0.415f}, 2.628f};
SphereRecord g_bodySphere{{0.0f, 10.342f, 0.0f}, 10.0f};
CapsuleRecord g_barrierCapsule{{0.0f, 0.0f, -20.943f}, {0.0f, 0.0f, 20.943f}, 10.0f};
CollisionDefNode Definition(u16 shape, s16 attribute, void* record, const Point3& centre) {
  // The definition keeps the address of the shape, not a copy, so the shape has to live as long as
  // the definition does. That is why both are file-level objects.
  CollisionDefNode d{};
  d.kind = shape;
  d.attribute = attribute;
  d.shape = record;
  d.scale = {1.0f, 1.0f, 1.0f};
  d.centre = centre;
  return d;
}
CollisionDefNode g_bodyCapsuleDef =
    Definition(kCollisionShapeCapsule, 23, &g_bodyCapsule, {0.0f, (17.61f + 2.715f) * 0.5f, (0.178f + 0.415f) * 0.5f});
CollisionDefNode g_bodySphereDef = Definition(kCollisionShapeSphere, 24, &g_bodySphere, g_bodySphere.centre);
CollisionDefNode g_barrierCapsuleDef = Definition(kCollisionShapeCapsule, 25, &g_barrierCapsule, {0.0f, 0.0f, 0.0f});

// The motion of each motion state, whether it loops, and the state that follows a motion played once.
struct MotionRow {
  s32 motion;
  bool loop;
  s32 next;
};
// State 0 leads into the loop of 1, 2 into the loop of 3, and 4 back to 0. BodyState watches for
// motion states 2 and 4 to be left, so their successors must differ from them. The next value of a
// looping row is not read.
constexpr MotionRow kMotionRows[kKind22MotionStates] = {
    {0, false, 1}, {1, true, 1}, {2, false, 3}, {3, true, 3}, {4, false, 0},
};

Kind22Body* Body(TaskRecord* task) { return reinterpret_cast<Kind22Body*>(task); }
Kind22Barrier* Barrier(TaskRecord* task) { return reinterpret_cast<Kind22Barrier*>(task); }
s32 Angle16(s32 a) { return static_cast<s32>(static_cast<u32>(a) & 0xFFFF); }

CharaRecord* Chara(TaskId id) { return reinterpret_cast<CharaRecord*>(taskGet(id)); }

// A motion with frames to step; an absent one (or one of no frames) has none.
bool Playable(const ZbMotion* m) { return m && m->frameCount > 0; }


// Copies the kind's animated list: a list of fewer entries is copied as far as it goes, the rest left
// empty.
void CopyAnimated(TextureList* list, TextureNameEntry* entries) {
  // Each task turns its own copy of the entries, so bodies and barriers animate independently and
  // the shared list keeps its order.
  const TextureList& from = kind22Tables().animated;
  for (s32 i = 0; i < kKind22AnimatedEntries; ++i)
    entries[i] = from.entries && static_cast<u32>(i) < from.count ? from.entries[i] : TextureNameEntry{};
  *list = TextureList{entries, kKind22AnimatedEntries};
}
// The first entry moves to the end.
void TurnAnimated(TextureNameEntry* entries) { std::rotate(entries, entries + 1, entries + kKind22AnimatedEntries); }

// Translate, then Y by the yaw, X by minus the pitch, Z by minus the roll.
void PlaceMatrix(Matrix44* m, const Point3& at, const s32* angles) {
  // A null matrix stands for the current one; callers then push before and pop after. The
  // barrier's display undoes these rotations in reverse order, so a change here has to be matched
  // there.
  kpTranslate(m, at.x, at.y, at.z);
  kpRotateY(m, angles[1]);
  kpRotateX(m, -angles[0]);
  kpRotateZ(m, -angles[2]);
}
void StoreMatrix(TaskRecord* task) {
  // Saves the current matrix, so it has to run after PlaceMatrix and before the pop.
  task->flags |= kTaskMatrixValid;
  kpGetMatrix(&task->matrix);
}

// ---- The body.

void FlickerStep(Kind22Body* b) {
  // A timer counts down from 9 through 0 to minus the gap, then starts over with a new random yaw.
  // With a gap of 0 the cycle is 10 steps, nine of them lit; with a gap of 60 it is 70 steps.
  for (s32 i = 0; i < kKind22Flickers; ++i) {
    s32& t = b->flickerTimers[i];
    if (--t < -b->flickerGap) {
      t = kFlickerOn;
      b->flickerYaws[i] = std::rand() & 0xFFFF;
    }
  }
}

void MotionState(Kind22Body* b) {
  const MotionRow& row = kMotionRows[b->motionState];
  // The first pass only loads the motion, so frame 0 is shown before stepping begins.
  if (!b->motionStarted) {
    b->motion = kind22Tables().bodyMotions[row.motion];
    b->frame = 0.0f;
    b->motionStarted = 1;
    return;
  }
  if (row.loop) {
    if (Playable(b->motion)) zbStepMotionFrame(b->motion, &b->frame, 1.0f, 0);
    return;
  }
  // A motion played once that has nothing to play ends at once.
  if (Playable(b->motion) && !zbStepMotionFrame(b->motion, &b->frame, 1.0f, 1)) return;
  // Request and state are set together; otherwise MotionControl would take the old request for a
  // new one and restart the motion that has just ended.
  b->requestedMotionState = b->motionState = row.next;
  b->motion = kind22Tables().bodyMotions[kMotionRows[row.next].motion];
  b->frame = 0.0f;
  b->motionStarted = 1;
}

void MotionControl(Kind22Body* b) {
  // A change clears motionStarted so that MotionState loads the new motion in the same call.
  if (b->requestedMotionState != b->motionState) {
    b->motionState = b->requestedMotionState;
    b->frame = 0.0f;
    b->motionStarted = 0;
  }
  MotionState(b);
  if (Playable(kind22Tables().orbMotion)) zbStepMotionFrame(kind22Tables().orbMotion, &b->orbFrame, 1.0f, 0);
}

void DropBarrier(Kind22Body* b) {
  EnemyRecord* r = b->record;
  Matrix44 m;
  kpUnitMatrix(&m);
  PlaceMatrix(&m, r->position, r->angles);
  // The orb points are in the body's own frame, from the last PosePoints call, so their midpoint
  // goes through the body's placement to become a world position.
  const Point3 mid{(b->orbPoints[0].x + b->orbPoints[1].x) * 0.5f, (b->orbPoints[0].y + b->orbPoints[1].y) * 0.5f,
                   (b->orbPoints[0].z + b->orbPoints[1].z) * 0.5f};
  Point3 at;
  kpCalcPoint(&m, &mid, &at);
  kind22BarrierCreate(&at, r->angles[1]);
  // The body holds one sound handle, so the old sound is given up before the new one takes its
  // place.
  enemySoundDrop(b->sound);
  b->sound = enemyPlaySoundAt(&b->task, &r->position, kCueDrop);
}

// Answers false once the body has deleted itself.
bool BodyState(Kind22Body* b) {
  EnemyRecord* r = b->record;
  const Kind22Params& p = kKind22Params;
  // The record's chase counter serves as the wait counter.
  s32 wait = static_cast<s32>(r->stepCount);
  // The states run 0, 1, 2, 3, 4, 5 and then from 5 back to 2. The retire flag is read only in
  // state 1, while the body is still hidden. The wait is written back to the record at the end, so
  // a value set in one state carries into the next.
  switch (b->state) {
    case 0:
      // Both flags are set at the start, but the display rewrites the view flag even for a hidden
      // body, so state 1 tests what the display found.
      r->flags |= kKind22OutOfView | kEnemyHidden;
      b->state = 1;
      break;
    case 1:
      // The body is revealed only while its place is out of view, so it does not pop up in front
      // of the camera. In view it stays hidden and waits, or ends if it is to retire.
      if (r->flags & kKind22OutOfView) {
        r->flags &= ~static_cast<u32>(kEnemyHidden);
        wait = p.restFrames;
        b->state = 2;
      } else if (r->flags & kEnemyRetire) {
        r->flags |= kEnemyFinished;
        taskKill(&b->task);
        return false;
      }
      break;
    case 2:
      enemySoundReportNearest(&r->position, kBodyLoopCategory);
      // The shrinking gap makes the flashes come faster as the body charges. The orbs grow by
      // 0.0125 a frame, so going from 0.1 to 1.5 takes about 112 frames.
      b->flickerGap = std::max(b->flickerGap - 1, 0);
      FlickerStep(b);
      b->orbScale = std::min(b->orbScale + kOrbScaleMax / 120.0f, kOrbScaleMax);
      // After the rest has run out the wait is put back to 0, so it falls below 0 again on the
      // next frame and the trigger is tested every frame until it passes.
      if (--wait < 0) {
        wait = 0;
        if (enemyRecordTriggerTest(r)) {
          b->state = 3;
          // The full interval is loaded so that the first count in state 4 already exceeds it and
          // the first barrier drops at once. State 3 leaves the value alone.
          wait = p.barrierInterval;
          // State 3 does not step the timers, so at 1 every flicker stays lit for the whole
          // opening motion.
          for (s32& t : b->flickerTimers) t = 1;
          b->requestedMotionState = 2;
          b->barrierCount = 0;
          b->flickerGap = 0;
          b->orbScale = kOrbScaleMax;
          enemySoundDrop(b->sound);
          b->sound = enemyPlaySoundAt(&b->task, &r->position, kCueOpen);
        }
      }
      break;
    case 3:
      // MotionControl runs after this function and took up the request in the frame it was made,
      // so motion state 2 is in force by now and leaving it means the opening has ended.
      if (b->motionState != 2) {
        b->state = 4;
        // Spreads the timers over 0, 15, 30 and so on, so that the flashes do not come together.
        for (s32 i = 0; i < kKind22Flickers; ++i) b->flickerTimers[i] = 15 * i;
      }
      break;
    case 4:
      // The reverse of the charge: flashes thin out and the orbs shrink by about 0.0083 a frame,
      // from 1.5 to 0.1 in about 168 frames.
      b->flickerGap = std::min(b->flickerGap + 1, kGapMax);
      FlickerStep(b);
      b->orbScale = std::max(b->orbScale - kOrbScaleMax / 180.0f, kOrbScaleMin);
      // The count restarts at 0 and has to pass the interval, so later barriers come interval + 1
      // frames apart.
      if (++wait > p.barrierInterval) {
        DropBarrier(b);
        wait = 0;
        // After the last barrier the gap and scale are set to their resting ends, the values from
        // which state 2 charges again.
        if (++b->barrierCount >= p.barriers) {
          b->state = 5;
          b->requestedMotionState = 4;
          b->flickerGap = kGapMax;
          b->orbScale = kOrbScaleMin;
        }
      }
      break;
    case 5:
      if (b->motionState != 4) {
        b->state = 2;
        const float u = static_cast<float>(std::rand()) / 32767.0f;
        wait = p.restFrames + static_cast<s32>(60.0f * u);
      }
      break;
    default: break;
  }
  r->stepCount = static_cast<u32>(wait);
  return true;
}

void PosePoints(Kind22Body* b) {
  // Without a tree or a motion the points keep their last values.
  if (!b->tree || !b->motion) return;
  ZbPointRequest requests[4] = {
      {kKind22FlickerNode, 1, &kOrigin, &b->flickerPoint},
      {kKind22OrbNodes[0], 1, &kKind22OrbOffsets[0], &b->orbPoints[0]},
      {kKind22OrbNodes[1], 1, &kKind22OrbOffsets[1], &b->orbPoints[1]},
      {-1, 0, nullptr, nullptr},
  };
  // The list ends at node -1. With a unit matrix the results are in the body's own frame, as
  // DropBarrier and the display expect.
  ZbPointRequest* list = requests;
  kpPushMatrix(nullptr);
  kpUnitMatrix(nullptr);
  zbCalcMotionPoints(b->tree, b->motion, b->frame, &list);
  kpPopMatrix(1);
}

void BodyCollision(Kind22Body* b) {
  const EnemyRecord* r = b->record;
  if (r->flags & (kKind22OutOfView | kEnemyHidden)) return;
  // State 5 goes without the sphere, just as the display leaves out the orbs in that state.
  CollisionModel* sphere = b->state != 5 ? b->sphere : nullptr;
  // Below 50 units the models are entered for collision, from 50 to 70 only their positions are
  // kept up to date, and beyond that nothing is done. The body's matrix has to be current here.
  if (r->targetDistance < kRegisterRange) {
    if (b->capsule) collisionEntryModel(b->capsule, nullptr, 0.0f, nullptr, b->task.id, nullptr);
    if (sphere) collisionEntryModel(sphere, nullptr, 0.0f, nullptr, b->task.id, nullptr);
  } else if (r->targetDistance < kUpdateRange) {
    if (b->capsule) enemyLibUpdateCollisionPos(b->capsule);
    if (sphere) enemyLibUpdateCollisionPos(sphere);
  }
}

// ---- The barrier.

// The skater who ran into the barrier: the character whose model touched it, else the player.
CharaRecord* Toucher(const Kind22Barrier* b) {
  // Takes the first contact owned by a living character task. The fallback can still be null,
  // which the caller checks.
  for (const ContactRecord* c = b->capsuleContacts; c; c = c->next)
    if (c->otherOwner >= kCharaFirst && c->otherOwner <= kCharaLast)
      if (CharaRecord* chara = Chara(static_cast<TaskId>(c->otherOwner))) return chara;
  return Chara(kTaskIdPlayer);
}

void Align(Kind22Barrier* b, const ContactRecord* c) {
  const auto* polygon = static_cast<const SegmentContact*>(c->detail);
  Point3 foot;
  // The heading is asked for with the barrier turned half round and the result is turned back by
  // the same 0x8000. The yaw has to be settled first, because the pitch below is measured in the
  // frame it defines.
  b->angles[1] = Angle16(charaSurfaceHeading(c->code, Angle16(b->angles[1] + 0x8000), polygon, &foot) - 0x8000);
  Matrix44 m;
  kpUnitMatrix(&m);
  kpRotateY(&m, -b->angles[1]);
  Vector3 n;
  kpCalcVector(&m, &polygon->normal, &n);
  b->angles[0] = -calcAngle2D(n.z, n.y);
}

const ContactRecord* GroundContact(const Kind22Barrier* b) {
  // A contact without detail is passed over because Align reads the polygon through it.
  for (const ContactRecord* c = b->probeContacts; c; c = c->next)
    if (c->type == kContactSegment && c->detail) return c;
  return nullptr;
}

void BarrierState(Kind22Barrier* b) {
  const Kind22Tables& t = kind22Tables();
  switch (b->state) {
    // The first exec only enters the probe and capsule. Testing for ground now would find an empty
    // contact list and end the barrier at once.
    case 0: b->state = 1; break;
    case 1: {
      if (Playable(b->motion)) zbStepMotionFrame(b->motion, &b->frame, 1.0f, 0);
      if (const ContactRecord* c = GroundContact(b))
        Align(b, c);
      else
        b->flags |= kKind22BarrierNoGround;
      if (b->capsuleContacts) b->flags |= kKind22BarrierTouched;
      enemySoundReportNearest(&b->position, kBarrierLoopCategory);
      // A touch takes precedence when the ground is lost in the same frame, so the burst still
      // plays.
      if (b->flags & kKind22BarrierTouched) {
        b->state = 2;
        // The skater is stopped and its mirror side switched, and its position is kept as the
        // place where the display draws the flickers.
        if (CharaRecord* skater = Toucher(b)) {
          b->touchPoint = skater->position;
          skater->speed = 0.0f;
          skater->mirrorSide = skater->mirrorSide == 0 ? 1 : 0;
        }
        b->motion = t.barrierMotions[1];
        b->frame = 0.0f;
        enemySoundDrop(b->sound);
        b->sound = enemyPlaySoundAt(&b->task, &b->position, kCueTouch);
      } else if (b->flags & kKind22BarrierNoGround) {
        // No burst here: the next exec goes straight to the kill.
        b->state = 3;
      }
      break;
    }
    case 2:
      // A burst motion that cannot be played counts as finished, so the barrier does not stay in
      // this state.
      if (!Playable(b->motion) || zbStepMotionFrame(b->motion, &b->frame, 1.0f, 1)) b->state = 3;
      break;
    case 3: taskKill(&b->task); break;
    default: break;
  }
}

// ---- Loaded data.

// Runs the relocation of a resource word; a word it refused (what it names does not lie in the image)
// is dropped rather than left naming the slot the kind occupied before.
template <class F>
void Rebased(void** word, u32 from, u32 to, F relocate) {
  // The words are 32-bit image addresses. With from 0x10000 and to 0x30000, a word of 0x10400 has
  // to read 0x30400 afterwards; any other value means it was refused. The unsigned sum also comes
  // out right when to lies below from.
  const u32 stored = static_cast<u32>(reinterpret_cast<uintptr_t>(*word));
  if (!stored) return;
  relocate();
  if (static_cast<u32>(reinterpret_cast<uintptr_t>(*word)) != stored - from + to) *word = nullptr;
}

constexpr s32 kMaxNodes = 64;

// The nodes of a tree whose every node and model lies whole in the image, each node met once, at most
// kMaxNodes of them; another tree is dropped (0 for none).
s32 UsableTree(ObjectNode*& root) {
  if (!root) return 0;
  std::vector<const ObjectNode*> pending{root}, met;
  // The walk uses its own stack instead of recursion, so a long chain of nodes cannot exhaust the
  // call stack. The list of met nodes ends a loop in the links.
  while (!pending.empty()) {
    const ObjectNode* node = pending.back();
    pending.pop_back();
    if (!node) continue;
    // A model word the relocation refused still holds an offset: the drawers would follow it.
    const bool fits = imageRecord(node, sizeof(ObjectNode)) && std::find(met.begin(), met.end(), node) == met.end() &&
                      met.size() < static_cast<size_t>(kMaxNodes) &&
                      (!node->model || imageRecord(node->model, sizeof(ChunkModel)));
    // The node's own record is tested before its model word is read. One misfit drops the whole
    // tree, and the 0 returned makes UsableMotion drop its motions as well.
    if (!ZT_CHECK_TEXT(fits, "kind 22's tree: nodes and models inside the image, each node met once, at most 64")) {
      root = nullptr;
      return 0;
    }
    met.push_back(node);
    pending.push_back(node->sibling);
    pending.push_back(node->child);
  }
  return static_cast<s32>(met.size());
}

// A motion whose tracks cover the tree's nodes and whose channels hold its frames inside the image; another
// is dropped.
void UsableMotion(ZbMotion*& motion, s32 nodes) {
  if (!motion) return;
  bool fits = imageRecord(motion, sizeof(ZbMotion)) && nodes > 0 &&
              imageRecord(motion->tracks, u64(nodes) * sizeof(ZbMotionTrack));
  // The frame count is read only once the record is known to lie in the image. With no frames the
  // channels are not tested, and Playable keeps such a motion from being stepped.
  const u64 frames = fits ? motion->frameCount : 0;
  const auto holds = [frames](const void* p, u64 size) { return frames == 0 || imageRecord(p, frames * size); };
  for (s32 i = 0; fits && i < nodes; ++i) {
    const ZbMotionTrack& t = motion->tracks[i];
    // A channel must hold one entry for each frame: 30 frames of positions take 30 * 12 = 360
    // bytes.
    if (t.flags & kZbPosition) fits = fits && holds(t.position, sizeof(Point3));
    if (t.flags & kZbScale) fits = fits && holds(t.scale, sizeof(Vector3));
    if (t.flags & kZbAngle32) fits = fits && holds(t.rotation, 3 * sizeof(s32));
    if (t.flags & kZbRotation) fits = fits && holds(t.rotation, 4 * sizeof(float));
    // 16-bit angles need only an even address, so size and alignment are tested separately.
    if (t.flags & kZbAngle16)
      fits = fits && (frames == 0 || (imageHolds(t.rotation, frames * 3 * sizeof(s16)) &&
                                      (reinterpret_cast<uintptr_t>(t.rotation) & 1) == 0));
  }
  if (!ZT_CHECK_TEXT(fits, "kind 22's motion: a track for every node, its frames inside the image")) motion = nullptr;
}

}  // namespace

// ---- Kind entries.

void enemyCreateKind22(EnemyRecord* record, const EnemyPlacement*) {
  TaskRecord* task = enemyTaskCreate(&record->task, kind22BodyExec, kind22BodyDisplay, kind22BodyInit,
                                     kind22BodyDestroy, sizeof(Kind22Body), 0);
  record->memberCount = 1;
  if (!task) return;
  // The record is linked after the task was created; exec and display return early while it is
  // null.
  Body(task)->record = record;
}

void enemyRelocateKind22(u32 oldBase, u32 newBase) {
  // The bases are offsets of the slots from slot 0; the words hold addresses inside the old slot.
  const u32 from = ImageAddress(kEnemyDataBase) + oldBase;
  const u32 to = ImageAddress(kEnemyDataBase) + newBase;
  Kind22Tables& t = kind22Tables();
  // Resources come in the tables' order, each motion after the tree it poses.
  for (s32 r = 0; r < kKind22ResourceCount; ++r) {
    void** word = kind22ResourceWord(r);
    // A word dropped at an earlier load starts again from the layout.
    if (!*word) *word = reinterpret_cast<void*>(static_cast<uintptr_t>(from + kind22Cell(r)));
    // Each motion is relocated against its tree, so the tree's word must already have been
    // rebased; the table order guarantees that.
    if (r >= kKind22BodyMotion0 && r < kKind22BodyMotion0 + kKind22BodyMotions)
      Rebased(word, from, to, [&] { motionRelocate(t.bodyTree, word, from, to); });
    else if (r == kKind22BarrierIdle || r == kKind22BarrierBurst)
      Rebased(word, from, to, [&] { motionRelocate(t.barrierTree, word, from, to); });
    else if (r == kKind22OrbMotion)
      Rebased(word, from, to, [&] { motionRelocate(t.orbTree, word, from, to); });
    else
      Rebased(word, from, to, [&] { nodeTreeRelocate(word, from, to); });
  }

  // What the kind poses and draws must fit: each tree walkable, each motion with a track for every node of
  // its tree and its frames inside the image. The shadow is posed by the body's motions.
  const s32 bodyNodes = UsableTree(t.bodyTree);
  // The node counts found for the trees decide how many tracks each motion must have, so the trees
  // are checked first.
  for (s32 i = 0; i < kKind22BodyMotions; ++i) UsableMotion(t.bodyMotions[i], bodyNodes);
  const s32 shadowNodes = UsableTree(t.shadowTree);
  // The body's motions were checked for the body's node count only. A larger shadow tree would
  // read tracks past that.
  if (!ZT_CHECK_TEXT(shadowNodes <= bodyNodes, "kind 22's shadow tree no larger than its body tree"))
    t.shadowTree = nullptr;
  const s32 barrierNodes = UsableTree(t.barrierTree);
  for (ZbMotion*& m : t.barrierMotions) UsableMotion(m, barrierNodes);
  UsableMotion(t.orbMotion, UsableTree(t.orbTree));
  UsableTree(t.secondTree);
  for (ObjectNode*& f : t.flickers) UsableTree(f);

  // The texture lists are the kind's texture group's, read with the block; the animated list takes the
  // group's textures in turn.
  const TextureGroupItem* group = enemyKindTextureGroup(kKind);
  TextureList* list = group ? group->list : nullptr;
  t.bodyTextures = t.orbTextures = list;
  t.animatedTextures = &t.animated;
  t.animated = TextureList{t.animatedEntries, kKind22AnimatedEntries};
  // A list of 3 textures fills the entries as 0, 1, 2, 0, 1 and so on. The count test also keeps
  // the remainder from dividing by 0.
  for (s32 i = 0; i < kKind22AnimatedEntries; ++i)
    t.animatedEntries[i] = list && list->entries && list->count > 0 ? list->entries[static_cast<u32>(i) % list->count]
                                                                    : TextureNameEntry{};

  // Static because the kind's row keeps a pointer to this array after the function returns. The
  // entries point at the table words, so they follow a later relocation.
  static EnemyKindSubModel subModels[2];
  subModels[0] = {reinterpret_cast<void**>(&t.barrierTree), reinterpret_cast<void**>(&t.animatedTextures),
                  reinterpret_cast<void**>(&t.barrierMotions[0])};
  subModels[1] = {reinterpret_cast<void**>(&t.orbTree), reinterpret_cast<void**>(&t.orbTextures),
                  reinterpret_cast<void**>(&t.orbMotion)};
  if (EnemyKindData* row = enemyKindDataRow(kKind))
    *row = EnemyKindData{&t.bodyTree, &t.bodyTextures, &t.shadowTree, 2, subModels};
}

s32 enemySoundIdKind22(s32, s32) { return -1; }

// ---- Body.

void kind22BodyInit(TaskRecord* task) {
  Kind22Body* b = Body(task);
  const Kind22Tables& t = kind22Tables();
  b->state = 0;
  b->textures = t.bodyTextures;
  b->tree = t.bodyTree;
  b->shadow = t.shadowTree;
  b->requestedMotionState = b->motionState = 0;
  b->flickerGap = kGapMax;
  // The timers start staggered. As state 2 shortens the gap by one a step while they count down,
  // they first light on steps 21, 11 and 1.
  b->flickerTimers[0] = -20;
  b->flickerTimers[1] = -40;
  b->flickerTimers[2] = -60;
  CopyAnimated(&b->animated, b->animatedEntries);
  b->orbScale = kOrbScaleMin;
  b->capsule = collisionCreateModel(kBodyGroup, kMask, kKind, &g_bodyCapsuleDef);
  b->sphere = collisionCreateModel(kBodyGroup, kMask, kKind, &g_bodySphereDef);
}

void kind22BodyExec(TaskRecord* task) {
  Kind22Body* b = Body(task);
  EnemyRecord* r = b->record;
  if (!r || (r->flags & kEnemyFinished)) return;
  enemySoundFollow(b->sound, &r->position);
  // After a false answer the task has been killed, so nothing more is done with the body.
  if (!BodyState(b)) return;
  // Runs after BodyState so that a motion requested there starts in the same frame; states 3 and 5
  // depend on that. The points are posed afterwards, from the stepped frame.
  if (!(r->flags & (kEnemyFinished | kEnemyHidden))) MotionControl(b);
  PosePoints(b);
  // Brought up to date before BodyCollision chooses its range by it; without a player the last
  // distance stands.
  if (const auto* player = reinterpret_cast<const CharaRecord*>(r->player))
    r->targetDistance = calcDistance(&r->position, &player->position);
  kpPushMatrix(nullptr);
  PlaceMatrix(nullptr, r->position, r->angles);
  StoreMatrix(task);
  BodyCollision(b);
  kpPopMatrix(1);
}

void kind22BodyDisplay(TaskRecord* task) {
  Kind22Body* b = Body(task);
  EnemyRecord* r = b->record;
  if (!r || (r->flags & kEnemyFinished)) return;
  const Kind22Params& p = kKind22Params;
  const Kind22Tables& t = kind22Tables();
  // The view flag is settled before the hidden test because a hidden body in state 1 waits on it.
  const bool visible = enemyLibDepthFade(&p.bound, p.fadeNear, p.fadeFar) != 0;
  if (visible)
    r->flags &= ~kKind22OutOfView;
  else
    r->flags |= kKind22OutOfView;
  if (r->flags & kEnemyHidden) return;
  if (visible && b->motion) {
    // The shadow direction is given relative to the body, so its yaw is taken off.
    zbSetShadowAngle(enemyShadowYaw - r->angles[1]);
    if (b->shadow) zbDrawMotion(b->shadow, b->motion, b->frame, 6);
    if (b->textures) kpSetTextureList(b->textures);
    if (b->tree) zbDrawMotion(b->tree, b->motion, b->frame, 0);
  }
  kpSetStripTag(0xFF);
  kpSetTextureList(&b->animated);
  kpPushMatrix(nullptr);
  // The point is in the body's own frame; each lit flicker then gets its own yaw around it, and
  // the inner push and pop keep one yaw from adding to the next.
  kpTranslate(nullptr, b->flickerPoint.x, b->flickerPoint.y, b->flickerPoint.z);
  for (s32 i = 0; i < kKind22Flickers; ++i) {
    if (b->flickerTimers[i] <= 0 || !t.flickers[i]) continue;
    kpPushMatrix(nullptr);
    kpRotateY(nullptr, b->flickerYaws[i]);
    kpCnkEasyDrawObject(t.flickers[i]);
    kpPopMatrix(1);
  }
  kpPopMatrix(1);
  if (b->state != 5 && t.orbTree && t.orbMotion) {
    if (t.orbTextures) kpSetTextureList(t.orbTextures);
    for (const Point3& at : b->orbPoints) {
      kpPushMatrix(nullptr);
      kpTranslate(nullptr, at.x, at.y, at.z);
      kpScale(nullptr, b->orbScale, b->orbScale, b->orbScale);
      zbDrawMotion(t.orbTree, t.orbMotion, b->orbFrame, 1);
      kpPopMatrix(1);
    }
  }
  kpSetStripTag(0);
  // Turned after drawing, so each display uses the present order and the next one sees it moved on
  // by one entry.
  TurnAnimated(b->animatedEntries);
}

void kind22BodyDestroy(TaskRecord* task) {
  Kind22Body* b = Body(task);
  if (b->capsule) collisionFreeModel(b->capsule);
  if (b->sphere) collisionFreeModel(b->sphere);
  b->capsule = b->sphere = nullptr;
  enemyFreeTaskId(task->id);
}

// ---- Barrier.

Kind22Barrier* kind22BarrierCreate(const Point3* position, s32 yaw) {
  // Barriers are created under the host task, not under the body that dropped them. A null answer
  // means there was no host or no task.
  TaskRecord* host = taskGet(kTaskIdEnemyHost);
  if (!host) return nullptr;
  TaskRecord* task = enemyTaskCreate(host, kind22BarrierExec, kind22BarrierDisplay, kind22BarrierInit,
                                     kind22BarrierDestroy, sizeof(Kind22Barrier), 0);
  if (!task) return nullptr;
  Kind22Barrier* b = Barrier(task);
  // The position is copied, so the caller may pass a local one.
  b->position = *position;
  b->angles[0] = b->angles[2] = 0;
  b->angles[1] = yaw;
  return b;
}

void kind22BarrierInit(TaskRecord* task) {
  Kind22Barrier* b = Barrier(task);
  b->state = 0;
  b->flags = 0;
  CopyAnimated(&b->animated, b->animatedEntries);
  b->motion = kind22Tables().barrierMotions[0];
  b->frame = 0.0f;
  b->probe = collisionAllocSegment(task->id);
  b->capsule = collisionCreateModel(kBarrierGroup, kMask, kKind, &g_barrierCapsuleDef);
  // The barrier draws the kind's models: its slot stays in use while any barrier lives.
  enemyKindCountAdd(kKind);
}

void kind22BarrierExec(TaskRecord* task) {
  Kind22Barrier* b = Barrier(task);
  // The state is decided from the contact lists as they stand before this exec enters its probe
  // and capsule again.
  BarrierState(b);
  enemySoundFollow(b->sound, &b->position);
  TurnAnimated(b->animatedEntries);
  kpPushMatrix(nullptr);
  PlaceMatrix(nullptr, b->position, b->angles);
  StoreMatrix(task);
  // Once touched or without ground the barrier no longer enters its colliders, so it cannot be run
  // into again.
  if (b->state == 0 || b->state == 1) {
    Vector3 d;
    asmEnemyLibCalcVector(b->angles, &d);
    const Point3& p = b->position;
    const Point3 top{p.x, p.y + 5.0f, p.z};
    // The probe falls from 5 above the barrier to 5 below and about 5.56 ahead on level ground:
    // facing along +z it ends at z + 5.56. That finds the ground the barrier leans to.
    const Point3 ahead{p.x + 2.0f * kProbeStep * d.x, p.y + kProbeStep * d.y - 5.0f, p.z + 2.0f * kProbeStep * d.z};
    if (b->probe) collisionEntrySegment(b->probe, &top, &ahead, &b->probeContacts, task->id, kProbeMask);
    const CharaRecord* player = Chara(kTaskIdPlayer);
    // Without a player the distance equals the update limit, so the capsule is neither entered nor
    // refreshed.
    const float distance = player ? calcDistance(&p, &player->position) : kUpdateRange;
    if (distance < kRegisterRange) {
      if (b->capsule) collisionEntryModel(b->capsule, nullptr, 0.0f, &b->capsuleContacts, task->id, nullptr);
    } else {
      // Out of range the capsule is not entered, so the old contact list is dropped; left in place
      // it would be read as a touch.
      b->capsuleContacts = nullptr;
      if (distance < kUpdateRange && b->capsule) enemyLibUpdateCollisionPos(b->capsule);
    }
  }
  kpPopMatrix(1);
}

void kind22BarrierDisplay(TaskRecord* task) {
  Kind22Barrier* b = Barrier(task);
  const Kind22Tables& t = kind22Tables();
  kpSetStripTag(0xFF);
  kpSet3DControl(0);
  kpSetTextureList(&b->animated);
  if (t.barrierTree && b->motion) zbDrawMotion(t.barrierTree, b->motion, b->frame, 1);
  if (b->flags & kKind22BarrierTouched) {
    // Back to the world's axes at the barrier's place, then over to the touch point.
    kpPushMatrix(nullptr);
    // Undoes PlaceMatrix's rotations, last one first and with opposite signs. The translation
    // stays, which is why the offset is the difference of two world positions.
    kpRotateZ(nullptr, b->angles[2]);
    kpRotateX(nullptr, b->angles[0]);
    kpRotateY(nullptr, -b->angles[1]);
    kpTranslate(nullptr, b->touchPoint.x - b->position.x, b->touchPoint.y - b->position.y,
                b->touchPoint.z - b->position.z);
    for (ObjectNode* f : t.flickers)
      if (f) kpCnkEasyDrawObject(f);
    kpPopMatrix(1);
  }
  kpSetStripTag(0);
}

void kind22BarrierDestroy(TaskRecord* task) {
  Kind22Barrier* b = Barrier(task);
  if (b->probe) collisionFreeSegment(b->probe);
  if (b->capsule) collisionFreeModel(b->capsule);
  b->probe = nullptr;
  b->capsule = nullptr;
  // Matches the count added in init; a missing or doubled call would leave the slot's use count
  // wrong.
  enemyKindCountSub(kKind);
  enemyFreeTaskId(task->id);
}
