// The wheeled launcher's motion controller: a base motion chosen by the motion state with the engine
// shake laid over it, the launcher's turn and the hatch laid over that, and the two launch effects; and
// the replay entries that vehicle and gunner leave for frozen-frame replays.
#include <cmath>

#include "BRANKEL/dvSystem.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/enemies/enemyKind10.h"
#include "SRCGAME/enemies/enemyKindSlots.h"
#include "SRCGAME/enemies/enemySound.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/framework/zbMotionMix.h"
#include "SRCGAME/framework/zbMotionWork.h"

namespace {

// Advances the vehicle's motion in layers and draws its launch effects. An update first takes over
// a changed motionRequest, then steps the state's base motion and the effects, and last writes the
// pose into workMotion: base and shake, then launcher turn, then hatch. States change by posting a
// request that the next update picks up. Replay entries store a pose made from workMotion together
// with the effect frames, and their release must give back both the pose and the count on the
// kind's data.
constexpr s32 kShakeMotion = 19;
// The launcher angle at which the turn motion is fully applied; larger angles are clamped to it.
constexpr float kLauncherFullTurn = 24576.0f;
constexpr float kEffectFadeFrame = 39.0f;
// From 0 down to -1 the fade takes about 40 updates, since 1 / 0.025 = 40.
constexpr float kEffectFadeStep = 0.025f;
constexpr u32 kOpaqueControl = 0xC02;
constexpr u32 kFadingControl = 0xC22;

bool Playable(const ZbMotion* m) { return m && m->frameCount > 0; }
// One step; a motion with nothing to play has ended.
bool Step(const ZbMotion* m, float* frame, bool clamp) {
  return !Playable(m) || zbStepMotionFrame(m, frame, 1.0f, clamp ? 1 : 0) != 0;
}

enum Play : u8 { kLoop, kOnce };
struct MotionRow {
  s8 base;      // the base motion (the turn sides' first)
  s8 baseLeft;  // with turnSide 1, -1 the same
  bool shake;
  Play play;
  s8 next;  // the request at the end of a motion played once
};
constexpr s32 kMotionStates = 8;
// The row index is the motion state. State 1 plays motion 7 once and goes on to the loop of state
// 2; state 4 leads into the loop of state 5 in the same way. Rows that loop do not use next. No
// row leads to states 3, 4, 6 or 7, so these must be requested through motionRequest.
constexpr MotionRow kMotionRows[kMotionStates] = {
    {18, -1, false, kLoop, 0}, {7, -1, true, kOnce, 2},  {5, -1, true, kLoop, 2},  {11, -1, true, kOnce, 0},
    {15, 12, true, kOnce, 5},  {16, 13, true, kLoop, 5}, {17, 14, true, kOnce, 0}, {0, -1, false, kOnce, 0},
};

// A speed without a horizontal direction does not count as moving.
bool Moving(const EnemyWheeler* w) { return w->speed != 0.0f && (w->direction.x != 0.0f || w->direction.z != 0.0f); }

void MotionState(EnemyWheeler* w) {
  const s16 s = w->motionState;
  if (s < 0 || s >= kMotionStates) return;
  const MotionRow& row = kMotionRows[s];
  if (s >= 1 && s <= 6) enemySoundReportNearest(&w->member.position, 6);
  if (!w->motionStarted) {
    w->motionStarted = 1;
    // The side is read when a state starts. State 4 with turnSide 1 plays motion 12, with any
    // other side 15; a row whose baseLeft is -1 ignores the side.
    w->baseMotion = enemyKind10Motion(row.baseLeft >= 0 && w->turnSide == 1 ? row.baseLeft : row.base);
    w->baseFrame = 0.0f;
    w->shakeMotion = row.shake ? enemyKind10Motion(kShakeMotion) : nullptr;
    // State 7 starts both launch effects. Effects steps them apart from the motion state, so they
    // run on after this state has been left.
    if (s == 7) {
      w->effectMotionA = enemyKind10EffectMotion(0);
      w->effectMotionB = enemyKind10EffectMotion(1);
      w->effectFrameA = w->effectFrameB = 0.0f;
      w->effectAlpha = 0.0f;
    }
    // The first update shows frame 0; stepping begins with the next one.
    return;
  }
  if (row.play == kLoop) {
    Step(w->baseMotion, &w->baseFrame, false);
    if (s == 0 && Moving(w)) w->motionRequest = 1;
    if (s == 2 && !Moving(w)) w->motionRequest = 0;
    return;
  }
  if (Step(w->baseMotion, &w->baseFrame, true)) w->motionRequest = row.next;
}

void Effects(EnemyWheeler* w) {
  if (w->effectMotionA && Step(w->effectMotionA, &w->effectFrameA, true)) w->effectMotionA = nullptr;
  if (w->effectMotionB) {
    const bool ended = Step(w->effectMotionB, &w->effectFrameB, true);
    // Alpha 0 means the fade has not begun, and it then runs downward to -1.
    if (w->effectFrameB >= kEffectFadeFrame) w->effectAlpha = std::fmax(w->effectAlpha - kEffectFadeStep, -1.0f);
    if (ended) w->effectMotionB = nullptr;
  }
}

// The hatch function: the request is its state.
void Hatch(EnemyWheeler* w) {
  const bool first = !w->hatchStarted;
  w->hatchStarted = 1;
  switch (w->hatchRequest) {
    case 9:
      if (first) {
        w->hatchMotion = enemyKind10Motion(8);
        w->hatchFrame = 0.0f;
      } else if (Step(w->hatchMotion, &w->hatchFrame, true)) {
        // The opening motion's last frame is still laid over the pose in this call; the open loop
        // starts on the next.
        w->hatchRequest = 10;
        w->hatchStarted = 0;
      }
      break;
    case 10:
      if (first) {
        w->hatchMotion = enemyKind10Motion(9);
        w->hatchFrame = 0.0f;
      } else {
        Step(w->hatchMotion, &w->hatchFrame, false);
      }
      break;
    case 11:
      if (first) {
        w->hatchMotion = enemyKind10Motion(10);
        w->hatchFrame = 0.0f;
      } else if (Step(w->hatchMotion, &w->hatchFrame, true)) {
        w->hatchRequest = kWheelerHatchNone;
        w->hatchStarted = 0;
        // Dropping the motion here keeps Pose from laying the finished closing motion over the
        // body again.
        w->hatchMotion = nullptr;
      }
      break;
    default: w->hatchMotion = nullptr; break;
  }
}

// Layers are laid one after another into frame 0 of the work motion, each overlay reading what the
// last one wrote, so the base must come first.
void Pose(EnemyWheeler* w) {
  ObjectNode* tree = w->mainTree;
  ZbMotion* work = w->workMotion;
  if (!tree || !work) return;
  if (Playable(w->baseMotion)) {
    if (w->shakeMotion)
      zbMotionWorkOverlay(tree, work, 0, w->baseMotion, w->baseFrame, w->shakeMotion,
                          static_cast<float>(w->shakeToggle));
    else
      zbMotionWorkCopyFrame(tree, work, 0, w->baseMotion, static_cast<s32>(w->baseFrame));
  }
  if (w->launcherAngle != 0) {
    // The share of the full turn is passed as the frame of the turn motion. An angle of 12288
    // gives 0.5 of motion 2, and -24576 gives 1.0 of motion 3.
    const float turn = std::fmin(std::fabs(static_cast<float>(w->launcherAngle)) / kLauncherFullTurn, 1.0f);
    if (ZbMotion* m = enemyKind10Motion(w->launcherAngle < 0 ? 3 : 2))
      zbMotionWorkOverlay(tree, work, 0, work, 0.0f, m, turn);
  }
  if (w->hatchRequest != kWheelerHatchNone) {
    // The hatch is stepped here, so it stands still on updates that skip the pose. It must run
    // before the test below because it may change or drop hatchMotion.
    Hatch(w);
    if (Playable(w->hatchMotion)) zbMotionWorkOverlay(tree, work, 0, work, 0.0f, w->hatchMotion, w->hatchFrame);
  }
}

}  // namespace

void enemyKind10MotionUpdate(EnemyWheeler* w) {
  if (w->member.flags & (kWheelerEnded | kWheelerNotShown)) return;
  // Requesting the state already running does not restart it; replaying a state takes a change to
  // another one in between.
  if (w->motionRequest != w->motionState) {
    w->motionStarted = 0;
    w->motionState = w->motionRequest;
    w->shakeMotion = nullptr;
    w->baseFrame = w->shakeFrame = 0.0f;
  }
  MotionState(w);
  Effects(w);
  // Out of view, motion state and effects still advance, so timing and requests go on while the
  // costly posing is skipped.
  if (w->member.flags & kWheelerOutOfView) return;
  Pose(w);
  // Flips between 0 and 1, which MotionState's shake motion receives as its frame, so the shake
  // alternates between two poses.
  w->shakeToggle ^= 1;
}

// ---- The launch effects.

void enemyKind10DrawEffects(const Matrix44* own, const Point3& at, const s32 angles[3], float frameA, float frameB,
                            float alpha) {
  ObjectNode* treeA = enemyKind10Tree(5);
  ObjectNode* treeB = enemyKind10Tree(6);
  ZbMotion* motionA = enemyKind10EffectMotion(0);
  ZbMotion* motionB = enemyKind10EffectMotion(1);
  TextureList* textures = enemyKind10TextureList();
  // The display draws through the vehicle's own matrix; the launch point is in the world.
  Matrix44 back = *own;
  // Without an inverse nothing is drawn. Returning before the push keeps the matrix stack
  // balanced.
  if (!kpInvertMatrix(&back)) return;
  kpPushMatrix(nullptr);
  kpMultiMatrix(nullptr, &back);
  kpTranslate(nullptr, at.x, at.y, at.z);
  kpRotateY(nullptr, angles[1]);
  kpRotateX(nullptr, -angles[0]);
  kpRotateZ(nullptr, -angles[2]);
  // The control word is saved and put back at the end, as the draws below change it.
  const u32 before = kpGet3DControl();
  if (textures) kpSetTextureList(textures);
  if (treeA && Playable(motionA) && frameA >= 0.0f) {
    kpSet3DControl(kOpaqueControl);
    zbDrawMotion(treeA, motionA, frameA, kZbDrawEasy);
  }
  if (treeB && Playable(motionB) && frameB >= 0.0f) {
    // Exactly 0 is the value before the fade begins, so the effect is drawn opaque until then.
    if (alpha == 0.0f) {
      kpSet3DControl(kOpaqueControl);
    } else {
      kpSet3DControl(kFadingControl);
      const float argb[4] = {alpha, 0.0f, 0.0f, 0.0f};
      kpSetConstantMaterial(argb);
    }
    zbDrawMotion(treeB, motionB, frameB, kZbDrawEasy);
  }
  kpSet3DControl(before);
  kpPopMatrix(1);
}

// ---- The replay entries.

void enemyKind10PoseEntryInit(TaskRecord* task, DisplayEntry* entry) {
  const auto* w = reinterpret_cast<const EnemyWheeler*>(task);
  auto* e = reinterpret_cast<WheelerPoseEntry*>(entry + 1);
  // The pose is made now because workMotion is rewritten by later updates. The entry owns it until
  // its release.
  e->pose = w->mainTree && w->workMotion ? zbCreatePose(w->mainTree, w->workMotion) : nullptr;
  // Minus one marks an effect that is not running, which the draw skips.
  e->effectFrameA = w->effectMotionA ? w->effectFrameA : -1.0f;
  e->effectFrameB = w->effectMotionB ? w->effectFrameB : -1.0f;
  e->effectAlpha = w->effectAlpha;
  e->launchPoint = w->launchPoint;
  for (s32 i = 0; i < 3; ++i) e->launchAngles[i] = w->launchAngles[i];
  e->kind = w->record ? w->record->kind : 10;
  // The kind's data stay loaded while the entry holds a pose of its tree.
  enemyKindCountAdd(e->kind);
}

void enemyKind10PoseEntryRelease(DisplayEntry* entry) {
  auto* e = reinterpret_cast<WheelerPoseEntry*>(entry + 1);
  if (e->pose) dvMemFree(e->pose);
  e->pose = nullptr;
  // Uses the kind stored in the entry, so the count taken in the init is given back for the same
  // kind.
  enemyKindCountSub(e->kind);
}

void enemyKind10PoseEntryDraw(DisplayEntry* entry) {
  const auto* e = reinterpret_cast<const WheelerPoseEntry*>(entry + 1);
  if (!viewTestFront(&kWheelerBoundSphere.centre, kWheelerBoundSphere.radius, kWheelerEntryRange, nullptr)) return;
  ObjectNode* tree = enemyKind10Tree(0);
  if (tree && e->pose) {
    if (TextureList* t = enemyKind10TextureList()) kpSetTextureList(t);
    zbDrawPose(tree, e->pose, kZbDrawTiny);
  }
  // A negative frame B skips the call as a whole; frame A is tested inside it. The entry's own
  // matrix is passed so that the effects can undo it.
  if (e->effectFrameB >= 0.0f)
    enemyKind10DrawEffects(&entry->matrix, e->launchPoint, e->launchAngles, e->effectFrameA, e->effectFrameB,
                           e->effectAlpha);
}
