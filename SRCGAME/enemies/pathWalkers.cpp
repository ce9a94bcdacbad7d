/*
 * Turns a stage's placement list into one group task with a child task per usable record. A
 * child's exec measures the player's distance, tests for bumps, runs the handler its state picks
 * from a table and stores a matrix; its display then writes kWalkerHidden and viewDepth, which the
 * next exec reads. The group refreshes what the children share: the player's direction, the near
 * limit and the entry count. A dodging walker sits in pathWalkerNearList so that it can push
 * neighbours aside as well, and its collision probe, registered in one exec, is consumed by
 * GroundStep in a later one.
 */
#include "SRCGAME/enemies/pathWalkers.h"

#include <cmath>
#include <cstdlib>

#include "FRAMEWORK/leaderboard.h"
#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpGeometry.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpTex.h"
#include "OTHERS/asmfuncs.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/enemies/enemyBrainCommon.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyKindData.h"
#include "SRCGAME/enemies/enemyLib.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "SRCGAME/enemies/enemySound.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/frontEndServices.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/stages/stageState.h"

// Walkers in the middle of a dodge, with null for a free slot. The pointers are borrowed, so a
// walker has to leave the list before its task goes away.
PathWalker* pathWalkerNearList[kWalkerNearSlots];
u8 pathWalkerBumpMask;
Vector3 pathWalkerPlayerDirection;
// The limit and its inverse change together; DrawModel multiplies by the inverse to get depth as a
// fraction of the limit.
float pathWalkerNearLimit = kWalkerNearDepth;
float pathWalkerNearLimitInverse = 1.0f / kWalkerNearDepth;
s32 pathWalkerEntryCount;

namespace {

constexpr s32 kFlyerModelA = 43;
constexpr s32 kFlyerModelB = 44;
constexpr s32 kDodgeModelA = 45;
constexpr s32 kDodgeModelB = 46;
constexpr s32 kMissionModelA = 26;
constexpr s32 kMissionModelB = 27;
constexpr u32 kDisplayControlNear = 0xC22;
constexpr u32 kDisplayControlFar = 0x402;
constexpr float kShadowAlpha = -0.5f;
constexpr float kViewPointHeight = 8.5f;
constexpr float kViewRadius = 8.0f;
constexpr s32 kDrawMode = 0;

PathWalker* WalkerOf(TaskRecord* task) { return reinterpret_cast<PathWalker*>(task); }
// Angles wrap as 16-bit units do, whatever the word has grown to.
s32 AddAngle(s32 a, s32 b) { return static_cast<s32>(static_cast<u32>(a) + static_cast<u32>(b)); }
bool IsFlyer(s32 model) { return model == kFlyerModelA || model == kFlyerModelB; }
s32 ModelOf(const PathWalker* w) { return w->placement ? w->placement->model : 0; }

// ---- The placement list.

// A list loaded into the image ends at a record that does not lie whole in it; any list ends at a record
// whose model byte is 76 or above (255 among them).
bool ListEnds(const PathWalkerPlacement* r, bool loaded) {
  // The range test has to come before the read of model, which would otherwise touch memory past
  // the image.
  if (loaded && !host::InImage(r, sizeof(PathWalkerPlacement))) return true;
  return r->model >= kPathWalkerModels;
}

// A record makes a walker only with a walk class, at least one node and its nodes where data may point.
bool RecordUsable(const PathWalkerPlacement* r) {
  // InitFromSet indexes the speed classes with walkClass and StatePlace reads nodes[0], both
  // without a test of their own, so they rely on these checks. A record that fails is skipped and
  // the list goes on.
  if (r->walkClass >= kPathWalkerClasses) return false;
  if (r->nodeCount == 0 || !r->nodes) return false;
  const bool nodesOk = host::PointerFromDataOk(r, r->nodes, u64(r->nodeCount) * sizeof(Point3), alignof(Point3));
  return ZT_CHECK_TEXT(nodesOk, "path walker nodes outside the console-memory image");
}

// ---- The sets' tables.

const PathWalkerSetBlock* SetBlock(s32 set) { return ImagePtr<PathWalkerSetBlock>(kPathWalkerSetBlockAddress[set]); }

template <class T>
T* Checked(const void* holder, T* target) {
  if (host::PointerFromDataOk(holder, target, sizeof(T), 4)) return target;
  ZT_CHECK_TEXT(false, "path walker table entry outside the console-memory image");
  return nullptr;
}

// A bad index or entry gives null, which FrameCount turns into 0 frames; the frame steppers then
// stay at frame 0 or end the motion at once.
ZbMotion* MotionOf(ZbMotion* const* list, s32 n, s32 count) {
  if (!list || n < 0 || n >= count) return nullptr;
  return Checked(list, list[n]);
}
ZbMotion* WalkMotion(const PathWalker* w, s32 n) { return MotionOf(w->walkMotions, n, kPathWalkerClasses); }
ZbMotion* ReactionMotion(const PathWalker* w, s32 n) {
  return MotionOf(w->reactionMotions, n, kPathWalkerReactionMotions);
}
s32 FrameCount(const ZbMotion* m) { return m ? m->frameCount : 0; }
void StepWrapped(PathWalker* w) {
  if (++w->frame >= FrameCount(w->motion)) w->frame = 0;
}
// The frame drawn: a motion shorter than the dodge's 16 frames shows its last frame.
s32 DrawnFrame(const PathWalker* w) {
  // With a 10-frame motion, dodge frame 12 draws frame 9. With no motion last is -1 and frame 0 is
  // drawn.
  const s32 last = FrameCount(w->motion) - 1;
  return w->frame > last ? (last > 0 ? last : 0) : w->frame;
}

void InitFromSet(TaskRecord* task, s32 argument, s32 set) {
  PathWalker* w = WalkerOf(task);
  // Set ahead of the early kills below, because pathWalkerDestroy reads nearSlot and 0 would name
  // a real slot.
  w->nearSlot = -1;
  // The record's address arrives in the signed task argument; the step through u32 keeps a high
  // address from being sign-extended.
  const auto* record = reinterpret_cast<const PathWalkerPlacement*>(static_cast<uintptr_t>(static_cast<u32>(argument)));
  const s32 model = record->model;
  if (set == 3 && model < kPathWalkerSetModelFirst) {
    taskKill(task);
    return;
  }
  const PathWalkerSetBlock* block = SetBlock(set);
  w->textureList = pathWalkerSetTextures(set, model);
  w->tree = Checked(block, block->trees[model]);
  w->walkMotions = block->walkMotions;
  w->reactionMotions = block->reactionMotions;
  w->placement = record;
  w->motion = WalkMotion(w, record->walkClass);
  if (!w->tree) {
    taskKill(task);
    return;
  }
  w->flags = kWalkerHidden | kWalkerNotStarted;
  w->reactionRow = &pathWalkerReactions[model];
  w->classRow = &pathWalkerSpeedClasses[record->walkClass];
  w->frame = 0;
  w->state = 0;
  w->nodeIndex = 1;
  w->player = reinterpret_cast<CharaRecord*>(taskGet(kTaskIdPlayer));
  w->sound = nullptr;
  w->speed = w->classRow->speed;
  // Flyers get no collision segment: FlyerFly moves them directly, without probe or ground
  // contact.
  if (!IsFlyer(model)) w->segment = collisionAllocSegment(task->id);
}

// ---- Near slots.

void ReleaseNearSlot(PathWalker* w) {
  // The list can be cleared while a walker still holds an index, and another walker may since have
  // taken that slot, so the entry is cleared only if it is still this walker.
  if (w->nearSlot >= 0 && w->nearSlot < kWalkerNearSlots && pathWalkerNearList[w->nearSlot] == w)
    pathWalkerNearList[w->nearSlot] = nullptr;
  w->nearSlot = -1;
}

void TakeNearSlot(PathWalker* w) {
  // Releasing first keeps a walker from holding two slots. If all ten are taken, nearSlot stays
  // -1: the walker still dodges but sets off no chain.
  ReleaseNearSlot(w);
  for (s32 i = 0; i < kWalkerNearSlots; ++i)
    if (!pathWalkerNearList[i]) {
      pathWalkerNearList[i] = w;
      w->nearSlot = i;
      return;
    }
}

// ---- Sounds, the probe and the ground.

SoundEffectTaskRecord* PlayStageSound(PathWalker* w, s32 id) { return enemyPlaySoundVoice(&w->task, &w->position, id); }


void RegisterProbe(PathWalker* w) {
  if ((w->speed == 0.0f && w->verticalSpeed == 0.0f) || (w->flags & kWalkerHidden) || !w->segment) {
    // Old contacts are dropped here, so GroundStep can't act on a probe from an earlier move.
    w->probeContacts = nullptr;
    return;
  }
  // The probe slants from above the present position to below the next one, to meet both walls on
  // the way and the floor at the end. For a level move at height 10 it runs from 13 down to 9.
  const Point3 from{w->position.x, w->position.y + kWalkerProbeAbove, w->position.z};
  const Point3 to{w->nextPosition.x, w->nextPosition.y - kWalkerProbeBelow, w->nextPosition.z};
  collisionEntrySegment(w->segment, &from, &to, &w->probeContacts, w->task.id, kWalkerProbeKind);
}

s32 YawOf(const Vector3& v) { return v.z == 0.0f ? 0 : calcAngle2D(v.x, v.z); }

// Settles the move that the last dodge step proposed in nextPosition: contacts correct it, then it
// becomes position. It must run before the state handler, which moves nextPosition on and
// registers the next probe.
void GroundStep(PathWalker* w) {
  if (w->speed == 0.0f && w->verticalSpeed == 0.0f) return;
  if (w->flags & kWalkerHidden) return;
  const ContactRecord* c = enemyBrainsNextHit(w->probeContacts);
  bool grounded = false;
  if (c) {
    const SegmentContact* first = enemyBrainsHit(c);
    w->nextPosition.x = first->point.x;
    w->nextPosition.z = first->point.z;
    w->probeContacts = nullptr;
    const ContactRecord* g = c;
    if (enemyLibIsWallKind(c->code)) {
      const Vector3& n = first->normal;
      // At a wall the walker is set 3 units out along the normal and its heading is turned a
      // quarter turn from the normal, so that it runs along the wall. The sign of the angle
      // difference picks the side.
      w->nextPosition = {first->point.x + kWalkerPushOut * n.x, first->point.y, first->point.z + kWalkerPushOut * n.z};
      Vector3 ahead;
      asmEnemyLibCalcVector(w->heading, &ahead);
      const s32 hy = YawOf(ahead);
      const s32 dy = YawOf(n);
      w->heading[1] = AddAngle(dy, enemyLibAngleDiff(dy, hy) >= 0 ? 0x4000 : -0x4000);
      // Further wall contacts are skipped to find the floor beneath. If there is none, g ends null
      // and the walker counts as falling.
      for (g = enemyBrainsNextHit(c->next); g && enemyLibIsWallKind(g->code); g = enemyBrainsNextHit(g->next)) {
      }
    }
    if (g) {
      w->nextPosition.y = enemyBrainsHit(g)->point.y;
      const Vector3 v{w->nextPosition.x - w->position.x, 0.0f, w->nextPosition.z - w->position.z};
      enemyLibTurnToVector(w->heading, &v, kWalkerTurnStep);
      // The height gained or lost becomes the vertical speed, so the next dodge step carries on
      // along the slope: floor rising from 10 to 10.2 adds 0.2 again.
      w->verticalSpeed = w->nextPosition.y - w->position.y;
      grounded = true;
    }
  }
  // Without floor any upward speed is dropped first: 0.2 becomes -0.25, then -0.5, and so on down
  // to the limit of -2.5.
  if (!grounded) w->verticalSpeed = std::fmax(std::fmin(w->verticalSpeed, 0.0f) - kWalkerGravity, kWalkerFallLimit);
  w->position = w->nextPosition;
  w->heading[0] = 0;
}

// ---- States.

void StatePlace(PathWalker* w) {
  const PathWalkerPlacement* p = w->placement;
  w->position = w->nextPosition = p->nodes[0];
  for (s32 i = 0; i < 3; ++i) w->heading[i] = p->startAngles[i];
  // Speed is restored because a dodge or a stand leaves it at 0.
  w->speed = w->classRow->speed;
  // Plain assignment also clears kWalkerHidden. The display then tests the view once without
  // drawing, before StateStart lets the walker appear.
  w->flags = kWalkerNotStarted;
  // Node 0 is the starting place, so node 1 is the first target. With a single node this index is
  // out of range, but StateStart sends such a walker to state 3, where it isn't used.
  w->nodeIndex = 1;
  w->motion = WalkMotion(w, p->walkClass);
  const float r = static_cast<float>(std::rand() & 0x7FFF) * (1.0f / 32767.0f);
  const s32 count = FrameCount(w->motion);
  // A random first frame keeps walkers with the same motion out of step. With 30 frames and a draw
  // of 16384, r is about 0.5 and the frame is 14.
  w->frame = count > 1 ? static_cast<s32>(r * static_cast<float>(count - 1)) : 0;
  w->voiceCounter = 0;
  w->probeContacts = nullptr;
  w->state = 1;
}

void StateStart(PathWalker* w) {
  w->flags &= ~kWalkerNotStarted;
  if (w->placement->nodeCount == 1) {
    w->speed = 0.0f;
    w->state = 3;
  } else {
    w->state = 2;
  }
}

void WalkStep(PathWalker* w) {
  const PathWalkerPlacement* p = w->placement;
  const Point3& node = p->nodes[w->nodeIndex];
  Vector3 v{node.x - w->position.x, node.y - w->position.y, node.z - w->position.z};
  // The turn uses the full vector, so pitch follows the slope to the node; walking has no ground
  // probe and takes its height from the nodes alone. Height is dropped afterwards for the flat
  // tests below.
  enemyLibTurnToVector(w->heading, &v, kWalkerTurnStep);
  v.y = 0.0f;
  // This steers round a standing player, since a moving one this close has already started a dodge
  // in BumpStep. A positive dot product means the player is on the node's side, and the sign of
  // the cross product tells left from right; the veer is 22.5 degrees.
  if (w->playerDistance < kWalkerBumpRadius && w->player) {
    Vector3 u{w->player->position.x - w->position.x, 0.0f, w->player->position.z - w->position.z};
    if (kpDotProduct(&u, &v) > 0.0f) {
      Vector3 c;
      kpCrossProduct(&v, &u, &c);
      w->heading[1] = AddAngle(w->heading[1], c.y < 0.0f ? kWalkerVeer : -kWalkerVeer);
    }
  }
  // Squares are compared to avoid a root: offsets of 6 and 8 give 100 and count as arrived. After
  // the last node the walk returns to node 0.
  if (v.x * v.x + v.z * v.z <= kWalkerArrival * kWalkerArrival)
    if (++w->nodeIndex >= p->nodeCount) w->nodeIndex = 0;
  Vector3 d;
  asmEnemyLibCalcVector(w->heading, &d);
  w->nextPosition.x += d.x * w->speed;
  w->nextPosition.y += d.y * w->speed;
  w->nextPosition.z += d.z * w->speed;
}

void StateWalk(PathWalker* w) {
  // Out of view the walker pauses where it is; unlike the dodge states, walking doesn't send it
  // back to the start.
  if (w->flags & kWalkerHidden) return;
  // position takes over the step worked out last frame before a new one is made, so it trails
  // nextPosition by one step.
  w->position = w->nextPosition;
  WalkStep(w);
  StepWrapped(w);
}

void StateStand(PathWalker* w) { StepWrapped(w); }

void StateDodgeStart(PathWalker* w) {
  TakeNearSlot(w);
  w->frame = 0;
  w->state = 6;
  if (!w->sound) w->sound = PlayStageSound(w, w->reactionRow->reactionSound);
  RegisterProbe(w);
}

// A hidden walker of the dodge goes back to its start.
bool BackWhenHidden(PathWalker* w) {
  if (!(w->flags & kWalkerHidden)) return false;
  w->state = 0;
  ReleaseNearSlot(w);
  return true;
}

void StateDodging(PathWalker* w) {
  if (BackWhenHidden(w)) return;
  asmEnemyLibCalcVector(w->heading, &w->direction);
  w->nextPosition.x += w->direction.x * w->speed;
  w->nextPosition.y += w->verticalSpeed;
  w->nextPosition.z += w->direction.z * w->speed;
  // frame counts steps here, whatever the motion's length, so the sidestep lasts 16 moves.
  if (++w->frame >= kWalkerDodgeFrames) {
    ReleaseNearSlot(w);
    w->speed = 0.0f;
    // The heading still points along the sidestep. Outside state 6 the exec copies it to drawYaw,
    // so without this the model would snap sideways when the dodge ends.
    w->heading[1] = w->drawYaw;
    const s32 model = ModelOf(w);
    // These two models take their closing motion from the walk list and skip the stumble, even if
    // the record asks for one.
    if (model == kDodgeModelA) {
      w->motion = WalkMotion(w, kWalkerAfterMotion45);
      w->state = 8;
    } else if (model == kDodgeModelB) {
      w->motion = WalkMotion(w, kWalkerAfterMotion46);
      w->state = 8;
    } else if (w->placement->stumble) {
      w->motion = ReactionMotion(w, kWalkerReactStumble);
      w->state = 7;
    } else {
      w->motion = ReactionMotion(w, kWalkerReactAfter);
      w->state = 8;
    }
    w->frame = 0;
  }
  RegisterProbe(w);
}

void StateStumble(PathWalker* w) {
  if (BackWhenHidden(w)) return;
  if (++w->frame >= FrameCount(w->motion)) {
    w->motion = ReactionMotion(w, kWalkerReactAfter);
    w->frame = 0;
    w->state = 8;
  }
}

void StateAfter(PathWalker* w) {
  if (BackWhenHidden(w)) return;
  StepWrapped(w);
}

// A flyer stands whatever its node count: it has no walking state.
void FlyerStart(PathWalker* w) {
  w->flags &= ~kWalkerNotStarted;
  w->speed = 0.0f;
  w->state = 3;
}

void FlyerTakeOff(PathWalker* w) {
  w->frame = 0;
  w->state = 6;
  if (!w->sound) w->sound = PlayStageSound(w, w->reactionRow->reactionSound);
  // Replaces the speed the bump gave. The direction comes from the placed heading, which a bump
  // leaves alone for flyers, and stays fixed for the flight.
  w->speed = kFlyerTakeOffSpeed;
  asmEnemyLibCalcVector(w->heading, &w->direction);
}

void FlyerFly(PathWalker* w) {
  if (w->flags & kWalkerHidden) {
    w->state = 0;
    return;
  }
  // From rest the climb grows by about 0.46 a frame and reaches its limit on the fourth.
  w->verticalSpeed = std::fmin(w->verticalSpeed + kFlyerClimb, kFlyerClimbMax);
  w->position.x += w->direction.x * w->speed;
  w->position.y += w->verticalSpeed;
  w->position.z += w->direction.z * w->speed;
  StepWrapped(w);
}

void RunState(PathWalker* w, const PathWalkerStateFn* table) {
  if (w->state < 0 || w->state >= kWalkerStates) return;
  if (const PathWalkerStateFn f = table[w->state]) f(w);
}

// ---- The exec's shared steps.

CharaRecord* CurrentPlayer(const PathWalker* w) {
  if (!w->player) return nullptr;
  TaskRecord* p = taskGet(kTaskIdPlayer);
  return p == &w->player->task ? w->player : nullptr;
}

void CountPlayerBump(PathWalker* w, bool missionBits) {
  if (!charaHooks().demoPlayWord()) {
    // Equality makes the unlock fire on the hundredth bump and not on later ones. Nothing is
    // counted while the demo word is set.
    if (frontEndServices().saveRecordCounterAdd(kWalkerCounter) == kWalkerBumpsForAchievement)
      UnlockAchievement(kWalkerAchievementBumps);
  }
  if (!missionBits || flowCurrentMissionBit() != kWalkerMissionBit) return;
  const s32 model = ModelOf(w);
  // The two models may be bumped in either order: 26 gives 1, then 27 gives 3. The mask starts
  // again at 0 with each new placed list.
  if (model == kMissionModelA) pathWalkerBumpMask |= 1;
  if (model == kMissionModelB) pathWalkerBumpMask |= 2;
  if (pathWalkerBumpMask == 3) UnlockAchievement(kWalkerAchievementPair);
}

void BumpStep(PathWalker* w, bool missionBits) {
  // A walker being placed can't be bumped, and one already dodging would otherwise restart its
  // dodge every frame. States 7 and 8 stay open, so it can be bumped again while it recovers.
  if (w->state == 0 || w->state == 1 || w->state == 6) return;
  if (pathWalkerPlayerBump(w)) {
    CountPlayerBump(w, missionBits);
    // The exec calls RunState right after this, so state 5 is handled in the same frame. Chain
    // bumps take the other branch and aren't counted for the player.
    w->state = 5;
  } else if (pathWalkerChainBump(w)) {
    w->state = 5;
  }
}

void BuildMatrix(PathWalker* w) {
  kpPushMatrixEx();
  kpTranslateV(&w->position);
  kpRotateY(nullptr, w->drawYaw);
  w->task.flags |= kTaskMatrixValid;
  kpGetMatrix(&w->task.matrix);
  kpPopMatrixEx();
}

// The display's view test; false (hidden) draws nothing.
bool ViewTest(PathWalker* w) {
  // The point is relative to the walker, 8.5 above its origin, so the test depends on the matrix
  // that BuildMatrix stored.
  const Point3 point{0.0f, kViewPointHeight, 0.0f};
  if (!viewTestFront(&point, kViewRadius, 0.0f, &w->viewDepth)) {
    w->flags |= kWalkerHidden;
    return false;
  }
  w->flags &= ~kWalkerHidden;
  return !(w->flags & kWalkerNotStarted);
}

// Near the camera the walker fades out and draws no shadow; answers whether it was near.
bool DrawModel(PathWalker* w) {
  kpSetTextureList(w->textureList);
  const float frame = static_cast<float>(DrawnFrame(w));
  if (w->viewDepth <= pathWalkerNearLimit) {
    kpSet3DControl(kDisplayControlNear);
    kpSetMaterialOverride(0xFFFFFFFFu, 0x800);
    // The first component runs from 0 at the limit to -1 at the camera: with a limit of 20, depth
    // 15 gives -0.5. The fmax keeps rounding at the limit from putting a negative number under the
    // root.
    const float argb[4] = {-std::sqrt(std::fmax(1.0f - w->viewDepth * pathWalkerNearLimitInverse, 0.0f)), 0.0f, 0.0f,
                           0.0f};
    kpSetConstantMaterial(argb);
    zbDrawMotion(w->tree, w->motion, frame, kDrawMode);
    return true;
  }
  kpSet3DControl(kDisplayControlFar);
  zbDrawMotion(w->tree, w->motion, frame, kDrawMode);
  return false;
}

}  // namespace

// Indexed by the state numbers the handlers assign, so the order must match them. The usual path
// is 0, 1, then 2 or 3; a bump leads through 5 and 6, perhaps 7, to 8, and leaving view goes back
// to 0. Nothing sets 4.
const PathWalkerStateFn pathWalkerStates[kWalkerStates] = {
    StatePlace, StateStart, StateWalk, StateStand, nullptr, StateDodgeStart, StateDodging, StateStumble, StateAfter,
};
const PathWalkerStateFn pathFlyerStates[kWalkerStates] = {
    StatePlace, FlyerStart, nullptr, StateStand, nullptr, FlyerTakeOff, FlyerFly, nullptr, nullptr,
};

// ---- Creation.

TaskRecord* pathWalkersCreate(TaskRecord* parent, const PathWalkerPlacement* first) {
  pathWalkerBumpMask = 0;
  TaskInitArgCallback init = nullptr;
  switch (sceneRecordStage()) {
    case 0: init = pathWalkerInitSet0; break;
    case 1: init = pathWalkerInitSet1; break;
    case 2: init = pathWalkerInitSet2; break;
    case 4:
    case 5: init = pathWalkerInitSet4; break;
    default: break;
  }
  TaskRecord* group = enemyTaskCreate(parent, pathWalkerGroupExec, pathWalkerGroupDisplay, nullptr,
                                      pathWalkerGroupDestroy, sizeof(PathWalkerGroup), 0);
  if (group) reinterpret_cast<PathWalkerGroup*>(group)->word = 0;
  // The sets without walker tables make no walker: with no init it would draw an empty tree.
  if (group && init && first) {
    // Decided once from the first record: a list outside the image is bounded by its end byte
    // alone.
    const bool loaded = host::InImage(first);
    for (const PathWalkerPlacement* r = first; !ListEnds(r, loaded); ++r) {
      if (!RecordUsable(r)) continue;
      const bool flyer = IsFlyer(r->model);
      enemyTaskCreateArg(group, flyer ? pathFlyerExec : pathWalkerExec, flyer ? pathFlyerDisplay : pathWalkerDisplay,
                         init, pathWalkerDestroy, sizeof(PathWalker), static_cast<s32>(reinterpret_cast<uintptr_t>(r)),
                         0);
    }
  }
  for (PathWalker*& slot : pathWalkerNearList) slot = nullptr;
  return group;
}

void pathWalkerGroupExec(TaskRecord*) {
  TaskRecord* task = taskGet(kTaskIdPlayer);
  if (!task) return;
  // A copy is normalised, so the player's own velocity is untouched.
  Vector3 v = reinterpret_cast<CharaRecord*>(task)->velocity;
  normalizeVector(&v);
  pathWalkerPlayerDirection = v;
}

void pathWalkerGroupDisplay(TaskRecord*) {
  const s32 angle = stageDisplayView()->angle;
  // Zero is tested before the division. A view angle of half the standard doubles the limit from
  // 20 to 40, so the fade begins at a greater depth when the view is narrow.
  const float factor = angle == kWalkerStandardViewAngle || angle == 0
                           ? 1.0f
                           : static_cast<float>(kWalkerStandardViewAngle) / static_cast<float>(angle);
  pathWalkerNearLimit = kWalkerNearDepth * factor;
  pathWalkerNearLimitInverse = 1.0f / pathWalkerNearLimit;
  // Restarts the count that pathWalkerExec holds to 30.
  pathWalkerEntryCount = 0;
}

void pathWalkerGroupDestroy(TaskRecord* task) { enemyFreeTaskId(task->id); }

void pathWalkerInitSet0(TaskRecord* task, s32 record) { InitFromSet(task, record, 0); }
void pathWalkerInitSet1(TaskRecord* task, s32 record) { InitFromSet(task, record, 1); }
void pathWalkerInitSet2(TaskRecord* task, s32 record) { InitFromSet(task, record, 2); }
// Stages 4 and 5 share this init, whose tables sit at index 3.
void pathWalkerInitSet4(TaskRecord* task, s32 record) { InitFromSet(task, record, 3); }

void pathWalkerDestroy(TaskRecord* task) {
  PathWalker* w = WalkerOf(task);
  // Must happen before the record goes, since pathWalkerChainBump follows the pointers in the
  // list.
  ReleaseNearSlot(w);
  if (w->segment) collisionFreeSegment(w->segment);
  w->segment = nullptr;
  enemyFreeTaskId(task->id);
}

void pathWalkerEntryInit(TaskRecord* task, DisplayEntry* entry) {
  const PathWalker* w = WalkerOf(task);
  auto* e = reinterpret_cast<PathWalkerDrawEntry*>(entry);
  e->tree = w->tree;
  e->textureList = w->textureList;
  e->motion = w->motion;
  // The clamped frame is copied with the pointers, so the later draw needs nothing from the walker
  // itself.
  e->frame = DrawnFrame(w);
}

void pathWalkerEntryDraw(DisplayEntry* entry) {
  auto* e = reinterpret_cast<PathWalkerDrawEntry*>(entry);
  kpSet3DControl(0);
  kpSetTextureList(e->textureList);
  zbDrawMotion(e->tree, e->motion, static_cast<float>(e->frame), kDrawMode);
}

// ---- Bumps.

bool pathWalkerPlayerBump(PathWalker* w) {
  const CharaRecord* p = CurrentPlayer(w);
  if (!p) return false;
  if (p->speed == 0.0f && p->jumpVerticalSpeed == 0.0f) return false;
  const float speed = std::fabs(p->speed);
  // Within 12 units a moving player bumps from whatever side. Farther out, the walker must lie
  // within 15 frames of the player's travel and about 30 degrees of its direction: speed 2 reaches
  // 30 units, while at 0.8 or less the look-ahead adds nothing.
  if (w->playerDistance > kWalkerBumpRadius) {
    if (w->playerDistance > speed * kWalkerLookAhead) return false;
    Vector3 away{w->position.x - p->position.x, w->position.y - p->position.y, w->position.z - p->position.z};
    normalizeVector(&away);
    if (kpDotProduct(&away, &pathWalkerPlayerDirection) < kWalkerPlayerCosine) return false;
  }
  pathWalkerDodgeStart(w, p->heading);
  // The sidestep is a tenth faster than the player: speed 2 gives 2.2, while 0.5 would give 0.55
  // and is raised to the floor of about 0.93.
  w->speed = std::fmax(speed * kWalkerDodgeFactor, kWalkerDodgeFloor);
  return true;
}

bool pathWalkerChainBump(PathWalker* w) {
  for (PathWalker* n : pathWalkerNearList) {
    if (!n || n == w) continue;
    if (kpDistancePointPoint(&n->position, &w->position) >= kWalkerBumpRadius) continue;
    // Ours: the test takes the dodging walker's own movement, so a walker in its way steps aside.
    Vector3 away{w->position.x - n->position.x, w->position.y - n->position.y, w->position.z - n->position.z};
    normalizeVector(&away);
    // The cone is narrower than the player's, about 15 degrees. The first dodging walker that fits
    // passes on its speed, and its heading becomes the reference for the new sidestep.
    if (kpDotProduct(&away, &n->direction) <= kWalkerChainCosine) continue;
    pathWalkerDodgeStart(w, n->heading[1]);
    w->speed = n->speed;
    return true;
  }
  return false;
}

// Leaves speed to the caller. A coin toss picks the side, and the heading goes a quarter turn off
// the reference yaw while drawYaw keeps the reference itself, so the body faces one way and moves
// another.
void pathWalkerDodgeStart(PathWalker* w, s32 a) {
  const s32 model = ModelOf(w);
  if (IsFlyer(model)) {
    w->motion = ReactionMotion(w, kWalkerReactTakeOff);
  } else if (std::rand() & 1) {
    w->heading[1] = AddAngle(a, -0x4000);
    w->motion = ReactionMotion(w, model == kDodgeModelA   ? kWalkerReact45Left
                                  : model == kDodgeModelB ? kWalkerReact46Left
                                                          : kWalkerReactDodgeLeft);
  } else {
    w->heading[1] = AddAngle(a, 0x4000);
    w->motion = ReactionMotion(w, model == kDodgeModelA   ? kWalkerReact45Right
                                  : model == kDodgeModelB ? kWalkerReact46Right
                                                          : kWalkerReactDodgeRight);
  }
  w->drawYaw = a;
}

// ---- Exec and display.

void pathWalkerExec(TaskRecord* task) {
  PathWalker* w = WalkerOf(task);
  CharaRecord* player = CurrentPlayer(w);
  if (!player) return;
  enemySoundFollow(w->sound, &w->position);
  w->playerDistance = kpDistancePointPoint(&w->position, &player->position);
  if (!(w->flags & (kWalkerHidden | kWalkerNotStarted))) {
    if (w->state >= 6 && w->state <= 8) GroundStep(w);
    // Comes before BumpStep, which may set drawYaw for a new dodge; the other order would
    // overwrite it.
    if (w->state != 6) w->drawYaw = w->heading[1];
    BumpStep(w, true);
  }
  RunState(w, pathWalkerStates);

  // The ambient sound, while walking or standing in view.
  const PathWalkerReaction& own = *w->reactionRow;
  const PathWalkerSpeedClass& cls = *w->classRow;
  if ((own.ambientSound != 0 || cls.ambientSound != 0) && (w->state == 2 || w->state == 3) && w->viewDepth > 0.0f &&
      w->viewDepth < kWalkerSoundDepth) {
    const bool ownSound = own.ambientSound > 0;
    const s32 id = ownSound ? own.ambientSound : cls.ambientSound;
    const u32 interval = ownSound ? static_cast<u32>(own.ambientInterval) : cls.ambientInterval;
    // The counter advances only on frames that pass the test above, so an interval of 60 plays on
    // the 61st such frame. It restarts even if a sound is still held, which puts the next try a
    // full interval away.
    if (w->voiceCounter++ >= interval) {
      w->voiceCounter = 0;
      if (!w->sound) w->sound = PlayStageSound(w, id);
    }
  }

  BuildMatrix(w);
  if (pathWalkerEntryCount < kWalkerEntriesMax && w->playerDistance < kWalkerEntryRadius) {
    taskAddDisplayEntry(task, pathWalkerEntryDraw, pathWalkerEntryInit, nullptr, sizeof(PathWalkerDrawEntry));
    ++pathWalkerEntryCount;
  }
}

void pathFlyerExec(TaskRecord* task) {
  PathWalker* w = WalkerOf(task);
  CharaRecord* player = CurrentPlayer(w);
  if (!player) return;
  enemySoundFollow(w->sound, &w->position);
  w->playerDistance = kpDistancePointPoint(&w->position, &player->position);
  if (!(w->flags & (kWalkerHidden | kWalkerNotStarted))) BumpStep(w, false);
  RunState(w, pathFlyerStates);
  if (ModelOf(w) == kFlyerModelB && w->state == 3 && !w->sound) {
    // The increment is evaluated first, so waiting time also builds up outside the depth range and
    // the call can come as soon as the flyer is within it.
    if (w->voiceCounter++ > static_cast<u32>(kFlyerCallFrames) && w->viewDepth > 0.0f &&
        w->viewDepth < kWalkerSoundDepth) {
      w->sound = PlayStageSound(w, kFlyerCallSound);
      w->voiceCounter = 0;
    }
  }
  BuildMatrix(w);
}

void pathWalkerDisplay(TaskRecord* task) {
  PathWalker* w = WalkerOf(task);
  if (!ViewTest(w)) return;
  if (DrawModel(w)) return;
  const EnemyShadowDisc disc = enemyShadowDisc();
  if (!disc.model) return;
  kpPushMatrixEx();
  // Subtracting drawYaw cancels the walker's own rotation, so the disc keeps the shared shadow yaw
  // however the walker turns.
  kpRotateY(nullptr, AddAngle(enemyShadowYaw, -w->drawYaw));
  kpSet3DControl(kDisplayControlNear);
  const float argb[4] = {kShadowAlpha, 0.0f, 0.0f, 0.0f};
  kpSetConstantMaterial(argb);
  kpSetTextureList(disc.textures);
  kpCnkEasyDrawObject(disc.model);
  kpPopMatrixEx();
}

void pathFlyerDisplay(TaskRecord* task) {
  PathWalker* w = WalkerOf(task);
  if (!ViewTest(w)) return;
  DrawModel(w);
}

// Resets the shared values and leaves live walkers alone; one that still holds a slot index is
// covered by the ownership test in ReleaseNearSlot.
void pathWalkersStateReset() {
  for (PathWalker*& slot : pathWalkerNearList) slot = nullptr;
  pathWalkerBumpMask = 0;
  pathWalkerPlayerDirection = {};
  pathWalkerNearLimit = kWalkerNearDepth;
  pathWalkerNearLimitInverse = 1.0f / kWalkerNearDepth;
  pathWalkerEntryCount = 0;
}
