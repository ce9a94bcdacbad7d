/*
 * Runs a thrown object as a small state machine: aim once, fly along an arc, start the burst, let
 * it linger, then end the task. The exec function advances one state step per call and, once the
 * object is visible, builds the matrix that the display function draws with. The hidden flag
 * covers the whole flight, so only the burst is ever drawn. Collision contacts reach the flight
 * through a list that the segment entry fills and a later call reads. A flight that hits nothing
 * ends without a burst.
 */
#include "SRCGAME/enemies/enemyThrown.h"

#include <cmath>

#include "HOST/base/report.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpTex.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/enemies/enemyHumanoid.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyKindSlots.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "SRCGAME/enemies/enemySound.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/framework/zbMotionWork.h"

namespace {

constexpr s32 kSegmentMask = 3;
constexpr s32 kStageSetWithOwnBurst = 2;
constexpr s32 kKind1 = 1;
constexpr s32 kCueBurst = 13;
// Alpha is an offset from fully opaque, 0 down to -1, so a complete fade takes 60 frames.
constexpr float kFadeStep = 1.0f / 60.0f;
// The hazard stops touching before the burst has vanished: -0.3 is reached after about 18 fade
// frames, when the burst is still drawn at about 0.7.
constexpr float kHazardAlpha = -0.3f;
// A frame of the second burst motion, not a time since landing. A motion that ends before frame 60
// never fades.
constexpr float kFadeFrom = 60.0f;

EnemyThrown* Of(TaskRecord* t) { return reinterpret_cast<EnemyThrown*>(t); }

// Turns the +z axis by the yaw and drops y, so a speed multiplied by the result stays horizontal.
Vector3 Facing(s32 yaw) {
  ScopedMatrix level(true);
  kpRotateY(nullptr, yaw);
  const Point3 ahead{0.0f, 0.0f, 1.0f};
  Point3 out;
  kpCalcPoint(nullptr, &ahead, &out);
  return {out.x, 0.0f, out.z};
}

const CharaRecord* Player() { return reinterpret_cast<const CharaRecord*>(taskGet(kTaskIdPlayer)); }

// Sets the speeds so that the object is over the goal after kThrownAimFrames steps of Fly. Without
// a player the goal is its own position, so it rises and falls on the spot with its yaw unchanged.
void Aim(EnemyThrown* t) {
  const CharaRecord* p = Player();
  Point3 goal = t->position;
  if (p) {
    const bool right = enemyHumanoidDraw() > 0.5f;
    goal = enemyThrownAimPoint(p->position, p->heading, p->speed, t->aimVariant, right);
  }
  const float dx = goal.x - t->position.x, dz = goal.z - t->position.z;
  if (dx != 0.0f || dz != 0.0f) t->angles[1] = calcAngle2D(dx, dz);
  t->horizontalSpeed = std::sqrt(dx * dx + dz * dz) / static_cast<float>(kThrownAimFrames);
  // The 7.5 makes up for the fall of 1 per frame that Fly applies. For a goal 150 away at equal
  // height the speeds are 10 and 7.5. After 15 frames the object has covered the 150 and is 15 *
  // 7.5 - 105 = 7.5 above the goal, and the next step of -7.5 brings it level.
  t->verticalSpeed = (goal.y - t->position.y) / static_cast<float>(kThrownAimFrames) + 7.5f;
  t->state = 1;
  t->frameCounter = 0;
}

// Looks at the contacts of the segment entered on an earlier call before moving again, so a hit
// pulls the object back to the point of contact and the burst starts there on the next call.
void Fly(EnemyThrown* t) {
  for (const ContactRecord* c = t->segmentContacts; c; c = c->next) {
    if (c->type != kContactSegment || !c->detail) continue;
    t->position = static_cast<const SegmentContact*>(c->detail)->point;
    t->state = 2;
    return;
  }
  // The old position is the segment's start: testing the whole step keeps a fast object from
  // passing through thin geometry.
  const Point3 old = t->position;
  t->position.y += t->verticalSpeed;
  t->verticalSpeed -= 1.0f;
  const Vector3 f = Facing(t->angles[1]);
  t->position.x += t->horizontalSpeed * f.x;
  t->position.z += t->horizontalSpeed * f.z;
  if (t->segment) collisionEntrySegment(t->segment, &old, &t->position, &t->segmentContacts, t->task.id, kSegmentMask);
  if (++t->frameCounter >= kThrownFlightFrames) t->state = 4;
}

// Lasts a single call. Clearing the hidden flag here lets the same exec call go on to build the
// matrix, so the display function has a valid one for the first burst frame.
void Burst(EnemyThrown* t) {
  const EnemyThrownTables* tables = enemyThrownTables();
  for (s32 i = 0; i < 2; ++i) {
    t->burstMotions[i] = tables->bursts[i];
    t->burstFrames[i] = 0.0f;
  }
  t->flags &= ~kThrownHidden;
  t->state = 3;
  if (!t->sound) t->sound = enemyPlaySoundAt(&t->task, &t->position, enemySoundId(kKind1, kCueBurst));
}

// Returns true when the motion is over. A missing motion or one of a single frame counts as over
// at once; one of 30 frames is over at frame 29, if the step function reports it too.
bool PlayOnce(ZbMotion* m, float* frame) {
  if (!m || m->frameCount <= 1) return true;
  return zbStepMotionFrame(m, frame, 1.0f, 1) && *frame >= static_cast<float>(m->frameCount - 1);
}

// The second motion decides how long the burst lives. The first is only dropped when it ends,
// which stops its drawing, and is cut off if the second ends sooner.
void Linger(EnemyThrown* t) {
  if (t->burstMotions[0] && PlayOnce(t->burstMotions[0], &t->burstFrames[0])) t->burstMotions[0] = nullptr;
  if (!t->burstMotions[1] || PlayOnce(t->burstMotions[1], &t->burstFrames[1])) {
    t->burstMotions[1] = nullptr;
    t->state = 4;
    return;
  }
  if (t->burstFrames[1] >= kFadeFrom) t->alpha -= kFadeStep;
}

}  // namespace

// Leads the player by 15 frames of travel along the heading turned half round. At speed 2, variant
// 0 aims 30 units ahead, variant 2 aims 60 ahead, and variant 1 aims 40 away, an eighth of a turn
// (0x2000) to one side.
Point3 enemyThrownAimPoint(const Point3& player, s32 heading, float speed, s32 aimVariant, bool right) {
  // The sum is made unsigned because a signed overflow would be undefined.
  const auto turned = [heading](u32 by) { return static_cast<s32>(static_cast<u32>(heading) + by); };
  s32 yaw = turned(0x8000u);
  float along = speed * static_cast<float>(kThrownAimFrames);
  if (aimVariant == 1) {
    yaw = turned(right ? 0xA000u : 0x6000u);
    along += 10.0f;
  } else if (aimVariant == 2) {
    along += 30.0f;
  }
  const Vector3 f = Facing(yaw);
  return {player.x + along * f.x, player.y, player.z + along * f.z};
}

// Position and aim variant are stored only after the task exists, so enemyThrownInit must not read
// them; Aim does so on the first exec. A variant outside 0..2 becomes 0.
EnemyThrown* enemyThrownCreate(TaskRecord* body, const Point3* position, s32 aimVariant) {
  auto* t = Of(enemyTaskCreate(body, enemyThrownExec, enemyThrownDisplay, enemyThrownInit, enemyThrownDestroy,
                               sizeof(EnemyThrown), 0));
  if (!t) return nullptr;
  t->position = *position;
  t->aimVariant = aimVariant >= 0 && aimVariant <= 2 ? aimVariant : 0;
  return t;
}

void enemyThrownInit(TaskRecord* task) {
  EnemyThrown* t = Of(task);
  t->state = 0;
  t->alpha = 0.0f;
  t->flags = kThrownHidden;
  t->variant = enemyHumanoidDraw() <= 0.5f ? 0 : 1;
  const EnemyThrownTables* tables = enemyThrownTables();
  // Stage data set 2 has a burst of its own; every other set takes the first pair.
  const s32 first = (sceneRecordStage() == kStageSetWithOwnBurst ? 4 : 0) + 2 * t->variant;
  // The models lie in pairs: variant 1 takes entries 2 and 3, or 6 and 7 in stage data set 2.
  t->burstModels[0] = tables->models[first];
  t->burstModels[1] = tables->models[first + 1];
  t->burstMotions[0] = t->burstMotions[1] = nullptr;
  // Without a segment Fly enters no collision, so the object just runs out its flight frames.
  t->segment = collisionAllocSegment(task->id);
  t->segmentContacts = nullptr;
  CollisionDefNode* def = tables->collision[t->variant];
  t->hazard = def ? collisionCreateModel(8, 1, 0, def) : nullptr;
  t->hazardContacts = nullptr;
  t->sound = nullptr;
}

void enemyThrownExec(TaskRecord* task) {
  EnemyThrown* t = Of(task);
  enemySoundFollow(t->sound, &t->position);
  switch (t->state) {
    case 0: Aim(t); break;
    case 1: Fly(t); break;
    case 2: Burst(t); break;
    case 3: Linger(t); break;
    default:
      // Hidden first, so the display function returns early should it still be called for this
      // task.
      t->flags |= kThrownHidden;
      taskKill(task);
      return;
  }
  if (t->flags & kThrownHidden) return;
  ScopedMatrix level(true);
  kpTranslate(nullptr, t->position.x, t->position.y, t->position.z);
  kpRotateY(nullptr, enemyShadowYaw);
  kpGetMatrix(&task->matrix);
  task->flags |= kTaskMatrixValid;
  // Entered anew on each lingering frame with the motion's current frame, so the touching shape
  // follows the drawn burst.
  if (t->state == 3 && t->alpha > kHazardAlpha && t->hazard)
    collisionEntryModel(t->hazard, t->burstMotions[1], t->burstFrames[1], &t->hazardContacts, task->id, nullptr);
}

void enemyThrownDisplay(TaskRecord* task) {
  EnemyThrown* t = Of(task);
  if (t->flags & kThrownHidden) return;
  if (!viewTestFront(&t->position, 20.0f, 500.0f, nullptr)) return;
  if (TextureGroupItem* g = enemyKindTextureGroup(kKind1); g && g->list) kpSetTextureList(g->list);
  const u32 control = kpGet3DControl();
  // The material override and 3D control are global render state; they are read here and put back
  // at the end so later drawing is unaffected.
  const u32 mask = kpGetMaterialOverrideMask(), value = kpGetMaterialOverrideValue();
  kpPushMatrix(&task->matrix);
  kpSetMaterialOverride(0xFFFFFFFFu, 0x800);
  if (t->burstModels[0] && t->burstMotions[0]) {
    kpSet3DControl(0xC00);
    zbDrawMotionFrame(t->burstModels[0], t->burstMotions[0], static_cast<s32>(t->burstFrames[0]), kZbDrawEasy);
  }
  if (t->burstModels[1] && t->burstMotions[1]) {
    // The first value is the opacity: an alpha of -0.5 draws the part at 0.5.
    const float argb[4] = {1.0f + t->alpha, 1.0f, 1.0f, 1.0f};
    kpSetConstantMaterial(argb);
    kpSet3DControl(0xC20);
    zbDrawMotionFrame(t->burstModels[1], t->burstMotions[1], static_cast<s32>(t->burstFrames[1]), kZbDrawEasy);
  }
  kpPopMatrix(1);
  kpSetMaterialOverride(mask, value);
  kpSet3DControl(control);
}

// Frees only what enemyThrownInit allocated. Models and motions come from the shared tables and
// are left alone.
void enemyThrownDestroy(TaskRecord* task) {
  EnemyThrown* t = Of(task);
  if (t->segment) collisionFreeSegment(t->segment);
  if (t->hazard) collisionFreeModel(t->hazard);
  t->segment = nullptr;
  t->hazard = nullptr;
  enemyFreeTaskId(task->id);
}
