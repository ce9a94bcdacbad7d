// The wheeled launcher's companions: the projectile its launcher lobs (an invisible task that flies a
// fixed number of frames toward its target and bursts into a blast on what it meets) and the gunner that
// climbs out of the hatch when the player is near, turns its turret toward the player and fires bursts of
// aimed shots.
#include <cmath>

#include "HOST/base/report.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpTex.h"
#include "OTHERS/asmfuncs.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/enemies/enemyData.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyKind10.h"
#include "SRCGAME/enemies/enemyKindData.h"
#include "SRCGAME/enemies/enemyLib.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "SRCGAME/enemies/enemyShot.h"
#include "SRCGAME/enemies/enemySound.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/framework/zbMotionWork.h"

namespace {

// Runs two tasks that belong to the wheeled launcher. The projectile works out direction and speed
// on its first exec, then moves and enters collision tests, reading on the next exec what they
// found. The gunner's exec steps its state first and builds its matrix and muzzle point
// afterwards, so a shot leaves from the muzzle of the exec before. Gunner and vehicle meet through
// flags: the gunner sets an open or close request, enemyKind10GunnerPlace hands it to the
// vehicle's hatch and clears it, and the gunner waits for that clearing. Live drawing and replay
// entries share one draw routine.
constexpr s32 kKind = 10;
constexpr s32 kProjectileGroup = 16;
constexpr s32 kProjectileMask = 8;
constexpr s32 kSegmentHitMask = 3;
constexpr float kGunnerFadeNear = 500.0f;
constexpr float kGunnerFadeFar = 800.0f;

// The centre is zero, so the sphere sits at the origin of the matrix that the exec builds from the
// projectile's position.
SphereRecord g_projectileSphere{{0.0f, 0.0f, 0.0f}, kProjectileRadius};
CollisionDefNode g_projectileDefinition{kCollisionShapeSphere,
                                        kProjectileAttribute,
                                        &g_projectileSphere,
                                        nullptr,
                                        {0, 0, 0},
                                        {0, 0, 0},
                                        {1, 1, 1},
                                        {0, 0, 0},
                                        nullptr,
                                        nullptr};

// The muzzle pair the gunner's draw fills, used within the one display call.
Point3 g_muzzlePair[2];

EnemyProjectile* ProjectileOf(TaskRecord* t) { return reinterpret_cast<EnemyProjectile*>(t); }
EnemyGunner* GunnerOf(TaskRecord* t) { return reinterpret_cast<EnemyGunner*>(t); }

// Takes the first usable record in list order. Records without a detail are passed over because
// the caller reads the hit point from it, and the projectile's own records must not burst it.
const ContactRecord* SegmentHit(const ContactRecord* list, TaskId self) {
  for (const ContactRecord* c = list; c; c = c->next)
    if (c->type == kContactSegment && c->detail && c->otherOwner != self) return c;
  return nullptr;
}

// Prefers the player held by the vehicle's record and falls back to a lookup by task id. The
// result can still be null, so callers test it.
const CharaRecord* Player(const EnemyGunner* g) {
  const EnemyRecord* r = g->vehicle ? g->vehicle->record : nullptr;
  TaskRecord* p = r ? r->player : nullptr;
  return reinterpret_cast<const CharaRecord*>(p ? p : taskGet(kTaskIdPlayer));
}

const Point3& LatestTrack() { return enemyPlayerTrack[enemyPlayerTrackIndex]; }

bool Playable(const ZbMotion* m) { return m && m->frameCount > 0; }
// One step of a motion played once; answers whether it has ended (a motion with nothing to play has).
bool Once(const ZbMotion* m, float* frame) { return !Playable(m) || zbStepMotionFrame(m, frame, 1.0f, 1) != 0; }

// Clearing motionStarted makes the next exec take the new state's first-frame branch, which picks
// the motion and resets its frame. Setting the state without it would carry on with the old
// motion.
void Start(EnemyGunner* g, s16 state) {
  g->state = state;
  g->motionStarted = 0;
}

void DropFlash(EnemyGunner* g) {
  g->flashMotion = nullptr;
  g->flashFrame = 0.0f;
}

// Counts down to the next burst while the turret follows the player. Inside the last aimLead
// frames it sends one probe shot and from then on watches whether the aim still holds. That
// verdict, kept in kGunnerAimHeld, decides how Fire shoots.
void Aim(EnemyGunner* g) {
  const EnemyGunnerParams& p = kGunnerParams;
  if (!g->motionStarted) {
    g->motionStarted = 1;
    g->motion = enemyKind10GunnerMotion(0);
    // Holds the pose at kGunnerAimFrame. A motion too short for that gives its last frame, so 20
    // frames give frame 19, and a missing one gives 0.
    g->frame = Playable(g->motion) && g->motion->frameCount > kGunnerAimFrame ? kGunnerAimFrame
               : Playable(g->motion)                                          ? g->motion->frameCount - 1.0f
                                                                              : 0.0f;
    g->flags &= ~(kGunnerAimHeld | kGunnerAimStarted);
  }
  enemyKind10GunnerAim(g);
  --g->countdown;
  const CharaRecord* player = Player(g);
  if (g->countdown <= 0) {
    // Held at zero, so with the player out of range this branch runs again on each exec until the
    // player comes close or the gunner's time is up.
    g->countdown = 0;
    // The distance is measured on the ground plane, so height does not count. Without a player no
    // burst starts, but the gunner can still leave.
    const float dx = player ? player->position.x - g->position.x : 0.0f;
    const float dz = player ? player->position.z - g->position.z : 0.0f;
    if (player && std::sqrt(dx * dx + dz * dz) < kGunnerBurstDistance) {
      Start(g, 3);
      g->burstsLeft = static_cast<s16>(p.burstCount);
    } else if (g->framesAlive >= kGunnerLeaveFrames) {
      g->flags |= kGunnerCloseRequest;
      Start(g, 4);
    }
    return;
  }
  if (g->countdown > p.aimLead) return;
  if (!(g->flags & kGunnerAimStarted)) {
    // The probe gets the address of sightResult, and later execs read the answer there.
    // kGunnerAimStarted keeps a second probe from being sent in the same wait.
    enemyShotCreate(&g->muzzle, &LatestTrack(), kShotProbe, kKind, &g->sightResult);
    g->flags |= kGunnerAimHeld | kGunnerAimStarted;
    return;
  }
  // A lost hold stays lost for this wait: the probe is not sent again until the flags are cleared
  // on the next entry into the state.
  if (!(g->flags & kGunnerAimHeld)) return;
  const bool dodging = player && player->modeNumber == 1 && player->trickCountdown > 0;
  if (g->sightResult != 0 || !enemyLibCheckPlayerState() || dodging)
    g->flags &= ~kGunnerAimHeld;
  else
    enemyTargetSignal = 1;
}

// Each entry into this state fires one shot, and further shots come from restarting the same
// state. With burstsLeft at 2 the shots leave at 2, 1 and 0, so three are fired: one more than the
// count.
void Fire(EnemyGunner* g) {
  const EnemyGunnerParams& p = kGunnerParams;
  if (!g->motionStarted) {
    g->motionStarted = 1;
    g->motion = enemyKind10GunnerMotion(1);
    g->frame = 0.0f;
    g->countdown = static_cast<s16>(p.holdFrames);
    // The hold is not tested again between shots, so all shots of one burst share the verdict
    // reached in Aim.
    enemyShotCreate(&g->muzzle, &LatestTrack(), (g->flags & kGunnerAimHeld) ? kShotAimed : kShotNearMiss, kKind,
                    nullptr);
    // A flash or sound still running from the previous shot is kept rather than restarted.
    if (!g->flashMotion) {
      g->flashMotion = static_cast<ZbMotion*>(enemyCommonEntry(kEnemyCommonFlashMotion1));
      g->flashFrame = 0.0f;
    }
    if (!g->sound) g->sound = enemyPlaySoundAt(&g->task, &g->position, kWheelerCueGunner);
    enemyFiringSignal = 1;
    enemyKind10GunnerAim(g);
    return;
  }
  enemyFiringSignal = 1;
  // The hold countdown moves just on frames where the motion reports its end, because the left
  // side of the test must pass first. holdFrames is thus a wait added after the motion.
  if (Once(g->motion, &g->frame) && --g->countdown <= 0) {
    if (g->burstsLeft <= 0) {
      Start(g, 2);
      // The next wait must begin without the old verdict, and burstPause sets how long it lasts.
      g->flags &= ~(kGunnerAimHeld | kGunnerAimStarted);
      g->countdown = static_cast<s16>(p.burstPause);
      enemySoundDrop(g->sound);
      DropFlash(g);
    } else {
      --g->burstsLeft;
      Start(g, 3);
    }
  }
  if (g->flashMotion && Once(g->flashMotion, &g->flashFrame)) DropFlash(g);
  enemyKind10GunnerAim(g);
}

}  // namespace

const EnemyGunnerParams kGunnerParams = {120, 0, 100.0f, 5, 30, 3, 5, 105, 45};
const SphereRecord kGunnerFadeSphere = {{0.0f, 11.8658f, 1.3467f}, 6.0f};
// Both points are given relative to kGunnerMuzzleNode. The exec keeps the first as the origin of
// shots, while the draw passes both to the flash.
const Point3 kGunnerMuzzlePoints[2] = {{-1.8623f, -11.5911f, 0.9183f}, {-1.5956f, -10.4435f, 0.9183f}};

// ---- The projectile.

EnemyProjectile* enemyKind10ProjectileCreate(EnemyWheeler* vehicle, const Point3* from, const Point3* to) {
  if (!vehicle || !from || !to) return nullptr;
  auto* p = ProjectileOf(enemyTaskCreate(&vehicle->task, enemyKind10ProjectileExec, nullptr, enemyKind10ProjectileInit,
                                         enemyKind10ProjectileDestroy, sizeof(EnemyProjectile), 0));
  if (!ZT_CHECK_TEXT(p, "a task for the launcher's projectile")) return nullptr;
  // Position and target are filled in after the task is created, so the init must not rely on
  // them. State 0 of the exec is their first reader.
  p->position = *from;
  p->target = *to;
  return p;
}

void enemyKind10ProjectileInit(TaskRecord* task) {
  EnemyProjectile* p = ProjectileOf(task);
  p->state = 0;
  p->count = 0;
  // What the segment touches receives the blast probes' owner word.
  p->segment = collisionAllocSegment(kEnemyBlastProbeOwner);
  // The exec and the destroy test both the segment and this model for null, so a projectile
  // lacking either still flies and ends.
  p->collisionModel = collisionCreateModel(kProjectileGroup, kProjectileMask, 0, &g_projectileDefinition);
}

void enemyKind10ProjectileDestroy(TaskRecord* task) {
  EnemyProjectile* p = ProjectileOf(task);
  if (p->segment) collisionFreeSegment(p->segment);
  if (p->collisionModel) collisionFreeModel(p->collisionModel);
  p->segment = nullptr;
  p->collisionModel = nullptr;
  enemyFreeTaskId(task->id);
}

// State 0 sets the course, state 1 flies and state 2 bursts. A hit sets state 2 and the blast
// follows on the next exec, after the matrix has been rebuilt at the hit point.
void enemyKind10ProjectileExec(TaskRecord* task) {
  EnemyProjectile* p = ProjectileOf(task);
  switch (p->state) {
    case 0: {
      const Vector3 d{p->target.x - p->position.x, p->target.y - p->position.y, p->target.z - p->position.z};
      const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
      // A target equal to the start gives no direction and would divide by zero below, so the task
      // ends without a blast.
      if (length == 0.0f) {
        taskKill(task);
        return;
      }
      p->direction = {d.x / length, d.y / length, d.z / length};
      // Speed grows with distance: twice as far means twice as fast, so near and far targets take
      // the same number of steps.
      p->speed = length / kProjectileFlightFrames;
      // Both lists must be empty before state 1 first reads them.
      p->segmentContacts = p->contacts = nullptr;
      p->state = 1;
      break;
    }
    case 1:
      // The segment's hit is tested before the sphere's contacts because it carries an exact point
      // to burst at. A sphere contact bursts at the current position, without another step.
      if (const ContactRecord* c = SegmentHit(p->segmentContacts, task->id)) {
        p->position = static_cast<const SegmentContact*>(c->detail)->point;
        p->state = 2;
      } else if (!p->contacts) {
        // The old position is kept so that the segment spans the whole step and catches what lies
        // between the two positions.
        const Point3 from = p->position;
        p->position.x += p->direction.x * p->speed;
        p->position.y += p->direction.y * p->speed;
        p->position.z += p->direction.z * p->speed;
        if (p->segment)
          collisionEntrySegment(p->segment, &from, &p->position, &p->segmentContacts, task->id, kSegmentHitMask);
        // Reaching the target is not tested. The projectile flies on until it meets something or
        // its life runs out, and then it vanishes without a blast.
        if (++p->count >= kProjectileLifeFrames) {
          taskKill(task);
          return;
        }
      } else {
        p->state = 2;
      }
      break;
    case 2:
      enemyBlastCreate(&p->position, kProjectileBlastType);
      taskKill(task);
      return;
    default: taskKill(task); return;
  }
  kpPushMatrix(nullptr);
  kpUnitMatrix(nullptr);
  kpTranslate(nullptr, p->position.x, p->position.y, p->position.z);
  task->flags |= kTaskMatrixValid;
  kpGetMatrix(&task->matrix);
  if (p->collisionModel) collisionEntryModel(p->collisionModel, nullptr, 0.0f, &p->contacts, task->id, nullptr);
  kpPopMatrix(1);
}

// ---- The gunner.

EnemyGunner* enemyKind10GunnerCreate(EnemyWheeler* vehicle) {
  if (!vehicle) return nullptr;
  auto* g = GunnerOf(enemyTaskCreate(&vehicle->task, enemyKind10GunnerExec, enemyKind10GunnerDisplay,
                                     enemyKind10GunnerInit, enemyKind10GunnerDestroy, sizeof(EnemyGunner), 0));
  if (!ZT_CHECK_TEXT(g, "a task for the launcher's gunner")) return nullptr;
  g->vehicle = vehicle;
  // Gives the gunner a valid place from the start; enemyKind10GunnerPlace refreshes it from the
  // vehicle afterwards.
  g->position = vehicle->hatchAnchor;
  for (s32 i = 0; i < 3; ++i) g->carrierAngles[i] = vehicle->angles[i];
  return g;
}

void enemyKind10GunnerInit(TaskRecord* task) {
  EnemyGunner* g = GunnerOf(task);
  g->state = 0;
  g->motionStarted = 0;
  // Stays hidden until the vehicle has taken the open request.
  g->flags = kGunnerNotShown;
  g->mainTree = enemyKind10Tree(2);
  g->textureList = enemyKind10TextureList();
  g->flashTree = static_cast<ObjectNode*>(enemyCommonEntry(kEnemyCommonFlashModel1));
  g->aimDelay = 0;
  g->sightResult = 0;
}

void enemyKind10GunnerDestroy(TaskRecord* task) {
  // The sound is the gunner's child: it ends with it.
  GunnerOf(task)->sound = nullptr;
  enemyFreeTaskId(task->id);
}

// Turns the turret by one step toward a point in the player's track, aimDelay entries back. The
// track is a ring: index 2 with a delay of 5 gives -3, which wraps to the third entry from the
// end.
void enemyKind10GunnerAim(EnemyGunner* g) {
  s32 index = enemyPlayerTrackIndex - g->aimDelay;
  while (index < 0) index += kEnemyTrackLength;
  g->aimIndex = static_cast<s16>(index % kEnemyTrackLength);
  const Point3& at = enemyPlayerTrack[g->aimIndex];
  // turretYaw is relative to the vehicle, so the search starts from the sum of both yaws and the
  // result is turned back into a difference from the vehicle's yaw.
  s32 toward[3] = {0, g->carrierAngles[1] + g->turretYaw, 0};
  const Vector3 v{at.x - g->position.x, 0.0f, at.z - g->position.z};
  enemyLibTurnToVector(toward, &v, 0x8000);
  const s32 want = enemyLibAngleDiff(g->carrierAngles[1], toward[1]);
  g->turretYaw = zbAngleApproach(g->turretYaw, want, kGunnerTurnStep);
}

// Keeps the gunner on the hatch and passes its requests on. Clearing hatchStarted makes the hatch
// begin the new motion at frame 0, and clearing the flag lets the gunner's state 1 or 4 proceed.
void enemyKind10GunnerPlace(EnemyWheeler* w) {
  EnemyGunner* g = w->gunner;
  if (!g) return;
  g->position = w->hatchAnchor;
  for (s32 i = 0; i < 3; ++i) g->carrierAngles[i] = w->angles[i];
  if (g->flags & kGunnerOpenRequest) {
    g->flags &= ~kGunnerOpenRequest;
    w->hatchRequest = 9;
    w->hatchStarted = 0;
  }
  if (g->flags & kGunnerCloseRequest) {
    g->flags &= ~kGunnerCloseRequest;
    w->hatchRequest = 11;
    w->hatchStarted = 0;
  }
}

void enemyKind10GunnerExec(TaskRecord* task) {
  EnemyGunner* g = GunnerOf(task);
  // The task is not killed here; once ended, its exec does nothing more.
  if (g->flags & kGunnerEnded) return;
  enemySoundFollow(g->sound, &g->position);
  switch (g->state) {
    case 0:
      g->flags |= kGunnerOpenRequest;
      g->countdown = static_cast<s16>(kGunnerParams.burstPause);
      g->turretYaw = 0;
      Start(g, 1);
      break;
    case 1:
      if (!g->motionStarted) {
        // The climbing motion waits until the open request has been taken, and the gunner becomes
        // visible in that same exec.
        if (g->flags & kGunnerOpenRequest) break;
        g->flags &= ~kGunnerNotShown;
        g->motion = enemyKind10GunnerMotion(0);
        g->frame = 0.0f;
        g->motionStarted = 1;
        break;
      }
      if (Once(g->motion, &g->frame)) Start(g, 2);
      break;
    case 2: Aim(g); break;
    case 3: Fire(g); break;
    case 4:
      if (!g->motionStarted) {
        // This break leaves the switch, so the turret starts swinging back to the front after the
        // close request has been taken.
        if (g->flags & kGunnerCloseRequest) break;
        g->motion = enemyKind10GunnerMotion(2);
        g->frame = 0.0f;
        g->motionStarted = 1;
      } else if (Once(g->motion, &g->frame)) {
        g->flags |= kGunnerEnded | kGunnerNotShown | kGunnerFinished;
      }
      g->turretYaw = zbAngleApproach(g->turretYaw, 0, kGunnerTurnStep);
      break;
    default: break;
  }
  ++g->framesAlive;
  if (g->flags & kGunnerNotShown) return;
  kpPushMatrix(nullptr);
  kpUnitMatrix(nullptr);
  // The turret's yaw comes last, so it turns about the vehicle's tilted axis and the gunner leans
  // with the hull on slopes.
  kpTranslate(nullptr, g->position.x, g->position.y, g->position.z);
  kpRotateY(nullptr, g->carrierAngles[1]);
  kpRotateX(nullptr, -g->carrierAngles[0]);
  kpRotateZ(nullptr, -g->carrierAngles[2]);
  kpRotateY(nullptr, g->turretYaw);
  task->flags |= kTaskMatrixValid;
  kpGetMatrix(&task->matrix);
  if (g->mainTree && Playable(g->motion)) {
    // Filled with the old muzzle first, so a point that is not written keeps its last value. The
    // request with node -1 ends the list, and the call must come before the matrix is popped.
    Point3 out[2] = {g->muzzle, g->muzzle};
    ZbPointRequest requests[2] = {{kGunnerMuzzleNode, 2, kGunnerMuzzlePoints, out}, {-1, 0, nullptr, nullptr}};
    ZbPointRequest* list = requests;
    zbCalcMotionPoints(g->mainTree, g->motion, g->frame, &list);
    g->muzzle = out[0];
  } else {
    g->muzzle = g->position;
  }
  kpPopMatrix(1);
  taskAddDisplayEntry(task, enemyKind10GunnerEntryDraw, enemyKind10GunnerEntryInit, nullptr, sizeof(GunnerPoseEntry));
}

namespace {

void DrawGunner(ObjectNode* tree, TextureList* textures, ObjectNode* flashTree, const ZbMotion* motion, float frame,
                const ZbMotion* flash, float flashFrame) {
  if (!tree || !Playable(motion)) return;
  if (textures) kpSetTextureList(textures);
  // The body is drawn first because that pass fills the muzzle pair the flash is placed by. The
  // texture list is switched in between, since the flash uses the common effect textures.
  if (flash && flashTree) {
    ZbPointRequest requests[2] = {{kGunnerMuzzleNode, 2, kGunnerMuzzlePoints, g_muzzlePair}, {-1, 0, nullptr, nullptr}};
    ZbPointRequest* list = requests;
    zbDrawMotionPoints(tree, motion, frame, kZbDrawTiny, &list);
    if (auto* t = static_cast<TextureList*>(enemyCommonEntry(kEnemyCommonEffectTextures))) kpSetTextureList(t);
    // The pair as the request gives it: the muzzle, then the point behind it.
    enemyLibDrawCarried(flashTree, flash, flashFrame, g_muzzlePair);
  } else {
    zbDrawMotion(tree, motion, frame, kZbDrawTiny);
  }
}

}  // namespace

void enemyKind10GunnerDisplay(TaskRecord* task) {
  EnemyGunner* g = GunnerOf(task);
  if (g->flags & (kGunnerEnded | kGunnerNotShown)) return;
  if (!enemyLibDepthFade(&kGunnerFadeSphere, kGunnerFadeNear, kGunnerFadeFar)) return;
  DrawGunner(g->mainTree, g->textureList, g->flashTree, g->motion, g->frame, g->flashMotion, g->flashFrame);
}

void enemyKind10GunnerEntryInit(TaskRecord* task, DisplayEntry* entry) {
  EnemyGunner* g = GunnerOf(task);
  auto* e = reinterpret_cast<GunnerPoseEntry*>(entry + 1);
  e->motion = g->motion;
  e->frame = g->frame;
  // Minus one stands for no flash, as 0 is a valid first frame. The draw tests for zero or above.
  e->flashFrame = g->flashMotion ? g->flashFrame : -1.0f;
}

void enemyKind10GunnerEntryDraw(DisplayEntry* entry) {
  const auto* e = reinterpret_cast<const GunnerPoseEntry*>(entry + 1);
  if (!viewTestFront(&kGunnerFadeSphere.centre, kGunnerFadeSphere.radius, kWheelerEntryRange, nullptr)) return;
  const ZbMotion* flash =
      e->flashFrame >= 0.0f ? static_cast<ZbMotion*>(enemyCommonEntry(kEnemyCommonFlashMotion1)) : nullptr;
  // Trees and textures are looked up again at draw time; the entry itself carries just the motion
  // and the two frames.
  DrawGunner(enemyKind10Tree(2), enemyKind10TextureList(),
             static_cast<ObjectNode*>(enemyCommonEntry(kEnemyCommonFlashModel1)), e->motion, e->frame, flash,
             e->flashFrame);
}
