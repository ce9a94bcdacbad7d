// Kinds 13, 15 and 32: their tables, the vehicle's states, travel, gun, motions, wreck and display. The
// missiles are in enemyKind13Missile.cpp.
#include "SRCGAME/enemies/enemyArmedVehicles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "BRANKEL/dvSystem.h"
#include "FRAMEWORK/leaderboard.h"
#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpTex.h"
#include "OTHERS/asmfuncs.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/enemies/enemyBoxMap.h"
#include "SRCGAME/enemies/enemyData.h"
#include "SRCGAME/enemies/enemyGroup.h"
#include "SRCGAME/enemies/enemyHooks.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyKindData.h"
#include "SRCGAME/enemies/enemyKindSlots.h"
#include "SRCGAME/enemies/enemyLib.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "SRCGAME/enemies/enemyShot.h"
#include "SRCGAME/enemies/enemySound.h"
#include "SRCGAME/enemies/enemyVehicle.h"
#include "SRCGAME/enemies/enemyVehicleBody.h"
#include "SRCGAME/framework/frontEndServices.h"
#include "SRCGAME/framework/relocate.h"
#include "SRCGAME/framework/shadow.h"
#include "SRCGAME/framework/sprayTarget.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/framework/zbMotionMix.h"
#include "SRCGAME/framework/zbMotionWork.h"

// Every value given.
const EnemyKind13Params kKind13Params = {0.0768519f, 0.386111f, 2.77778f, 600.0f, 800.0f, 20.0f, 300.0f, 100.0f, 300.0f,
                                         2730,       64,        182,      21845,  3,      300,   60,     0};
// P returns this row for kinds 15 and 32. It departs from the kind 13 row in three values near its
// end and is otherwise the same.
const EnemyKind13Params kKind15Params = {0.0768519f, 0.386111f, 2.77778f, 600.0f, 800.0f, 20.0f, 300.0f, 100.0f, 300.0f,
                                         2730,       64,        182,      21845,  1,      150,   150,    0};
const EnemyKind13Gun kKind13Gun = {120, 5, 3, 0, 45, 100.0f, 30, 5, 105};

// Ours (the kind's file holds them in the stored game): four launch sets of two points, the muzzle and the
// fire table, in the vehicle's frame.
const Point3 kKind13LaunchPoints[kKind13LaunchSets][2] = {{{-12.0f, 22.0f, -10.0f}, {12.0f, 22.0f, -10.0f}},
                                                          {{-12.0f, 26.0f, -10.0f}, {12.0f, 26.0f, -10.0f}},
                                                          {{-16.0f, 22.0f, -12.0f}, {16.0f, 22.0f, -12.0f}},
                                                          {{-16.0f, 26.0f, -12.0f}, {16.0f, 26.0f, -12.0f}}};
const Point3 kKind13Muzzle{0.0f, 28.0f, 30.0f};
// Fires indexes this table with fireCount and stops at kMaxFires, so the table must keep at least
// that many entries; there are 14 now.
const Point3 kKind13FireTable[kKind13Fires] = {{0, 20, 0},  {10, 18, 10}, {-10, 18, 10},  {12, 16, -12}, {-12, 16, -12},
                                               {0, 22, 20}, {0, 22, -25}, {20, 12, 0},    {-20, 12, 0},  {6, 26, -5},
                                               {-6, 26, 5}, {15, 10, 22}, {-15, 10, -22}, {0, 30, 0}};

namespace {

// Indexed by DataOf, not by variant. Kind 32 shares the second set, so its textures, its
// loaded-data count and its sounds go under kind 15.
constexpr s32 kKinds[2] = {13, 15};
constexpr s32 kCueBanks[2] = {13, 15};
constexpr s32 kCueGun = 0, kCueMissiles = 1, kCueCrash = 2;
constexpr s32 kEngineCategory = 1;
// At this speed a turn gives no roll. RollStep multiplies by this value less the speed, so a
// faster vehicle would lean the other way.
constexpr float kRollSpeedTop = 4.6296296f;
constexpr float kRollScale = 0.216f;
// An eighth of a turn in 16-bit angle units, that is 45 degrees to either side.
constexpr s32 kRollLimit = 8192;
constexpr s32 kFaceFrames = 30;
// StateCrash holds the wreck where it is until the frame of motion 4 reaches this value, and only
// then lets it fall.
constexpr s32 kCrashFallFrame = 56;
constexpr s32 kWreckFadeAfter = 60;
// Counted in steps of the third part pair, which starts last. When that counter gets here
// MotionControl moves from motion 5 to motion 6, and StateExplode takes this as the end of the
// explosion.
constexpr s32 kExplosionEnd = 78;
// Ground probes start this far above the vehicle, so a surface at or slightly above its own height
// is still crossed by the segment.
constexpr float kProbeAbove = 5.0f;
constexpr float kCrashReach = 45.0f;
constexpr s32 kProbeMask = 3;
constexpr s32 kMaxFires = 14;

// The collision shapes.
SphereRecord g_bodySphere{{0.0f, 30.0f, -20.0f}, 30.0f};
CollisionDefNode g_bodySphereNode = {
    kCollisionShapeSphere, 30, &g_bodySphere, nullptr, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 30, -20}, nullptr, nullptr};
SphereRecord g_wreckSphereB{{-24.463f, 0.164f, -19.854f}, 32.0f};
CollisionDefNode g_wreckNodeB = {
    kCollisionShapeSphere,        29,      &g_wreckSphereB, nullptr, {0, 0, 0}, {0, 0, 0}, {1, 1, 1},
    {-24.463f, 0.164f, -19.854f}, nullptr, nullptr};
SphereRecord g_wreckSphereA{{13.261f, 9.996f, -11.111f}, 32.0f};
// Links to the second sphere through its last field, so StateLeave builds the wreck's model from
// this node alone.
CollisionDefNode g_wreckNodeA = {
    kCollisionShapeSphere,       29,      &g_wreckSphereA, nullptr, {0, 0, 0}, {0, 0, 0}, {1, 1, 1},
    {13.261f, 9.996f, -11.111f}, nullptr, &g_wreckNodeB};

// One set of data addresses for kind 13 and one for kinds 15 and 32, kept as 32-bit image
// addresses. They mean something only for the load base recorded in g_slotsBase.
EnemyKind13Slots g_slots[2];
// The load base the slot words are currently written for. RelocateVariant shifts from this base to
// the new one, so it must change together with the slots.
u32 g_slotsBase[2];
// False until the set's first relocation. The accessors answer null while it is false, because the
// slot words do not yet point at loaded data.
bool g_relocated[2];
// The kind's EnemyKindData row keeps the addresses of these three variables, not their values, so
// they need static storage.
ObjectNode* g_rowTree[2];
TextureList* g_rowTextures[2];
ObjectNode* g_rowShadow[2];

// Valid only for tasks made by enemyCreateKind13, which allocates the whole body; the task record
// must stay its first member.
EnemyKind13Body* BodyOf(TaskRecord* t) { return reinterpret_cast<EnemyKind13Body*>(t); }
s32 DataOf(const EnemyKind13Body* b) { return b->variant == kArmedVariant13 ? 0 : 1; }
const EnemyKind13Params& P(const EnemyKind13Body* b) { return DataOf(b) ? kKind15Params : kKind13Params; }
s32 Cue(const EnemyKind13Body* b, s32 cue) { return enemySoundId(kCueBanks[DataOf(b)], cue); }
// Prefers the player held by the record and falls back to the player task looked up by id. The
// answer can be null, and callers have to test it.
CharaRecord* PlayerOf(const EnemyKind13Body* b) {
  TaskRecord* p = b->record ? b->record->player : nullptr;
  return reinterpret_cast<CharaRecord*>(p ? p : taskGet(kTaskIdPlayer));
}
bool GuideLocked() { return enemyHooks().routeGuideLocked() != 0; }
float Dist(const Point3& a, const Point3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}
// Leaves height out. Jump travel uses it because there the height comes from the ground probe and
// not from the path.
float DistXZ(const Point3& a, const Point3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}
// The cut to 16 bits makes the difference take the short way round: 65000 becomes -536 and answers
// 536.
s32 Magnitude16(s32 a) {
  const s32 d = static_cast<s16>(a);
  return d < 0 ? -d : d;
}
// The pitch and yaw toward the point from the vehicle.
void AnglesToward(const EnemyKind13Body* b, const Point3& p, s32* pitch, s32* yaw) {
  const Point3& at = b->record->position;
  const Vector3 v{p.x - at.x, p.y - at.y, p.z - at.z};
  // Works on a copy, so nothing turns here. Steer and StandTurn bring the record's own angles
  // toward the result at their own rates.
  s32 angles[3] = {b->record->angles[0], b->record->angles[1], 0};
  enemyLibTurnToVector(angles, &v, 0x8000);
  *pitch = angles[0];
  *yaw = angles[1];
}
// The pitch is set to zero, so tests that use this heading depend on the yaw alone, even on a
// slope.
Vector3 Heading(s32 yaw) {
  const s32 angles[3] = {0, yaw, 0};
  Vector3 v{};
  asmEnemyLibCalcVector(angles, &v);
  return v;
}
// 1 when the point lies in front of the vehicle (in its heading's half).
bool InFront(const EnemyKind13Body* b, const Point3& p) {
  const Vector3 h = Heading(b->record->angles[1]);
  const Point3& at = b->record->position;
  // The height plays no part. A point exactly beside the vehicle gives 0 and counts as not in
  // front.
  return h.x * (p.x - at.x) + h.z * (p.z - at.z) > 0.0f;
}
// There is no range check: an index has to come from Wrap or from a loop over pointCount.
const EnemyKind13PathPoint& Pt(const EnemyKind13Body* b, s32 i) { return b->points[i]; }
// Adding n before the second remainder brings negative indices back into range: with 5 points, -1
// gives -1 + 5 = 4. The path must have at least one point, or this divides by zero.
s32 Wrap(const EnemyKind13Body* b, s32 i) {
  const s32 n = b->pointCount;
  return ((i % n) + n) % n;
}
const Point3& Newest() { return enemyPlayerTrack[enemyPlayerTrackIndex % kEnemyTrackLength]; }

// Only asks for the motion. MotionControl notices the change on its next pass and restarts the
// frame there, so asking for the motion already playing does not restart it.
void SetMotion(EnemyKind13Body* b, s32 m) { b->motion = static_cast<u8>(m); }

// ---- Travel.

void PlanBraking(EnemyKind13Body* b) {
  const EnemyKind13Params& p = P(b);
  const float target = Pt(b, b->target).targetSpeed;
  const float speed = b->record->speed;
  // The frames needed to lose the surplus speed, plus one. With speed 2, target 0 and braking 0.5
  // this is 4 + 1 = 5.
  const float frames = std::ceil((speed - target) / p.braking) + 1.0f;
  // The clamp comes before the cast, because converting a float outside the integer range is
  // undefined. A target above the present speed also ends up as 1 frame.
  const s32 n = std::isfinite(frames) ? static_cast<s32>(std::clamp(frames, 1.0f, 100000.0f)) : 1;
  b->brakingFrames = n;
  // The distance covered while slowing evenly, v*n - a*n*n/2. With speed 2, braking 0.5 and 5
  // frames it is 5 * (2 - 1.25) = 3.75.
  b->brakingDistance = static_cast<float>(n) * (speed - p.braking * static_cast<float>(n) / 2.0f);
}

// Set the target through here and not directly: the braking plan is made once, from the speed at
// this moment, and SpeedStep relies on it until the next target.
void SetTarget(EnemyKind13Body* b, s32 index) {
  b->target = index;
  PlanBraking(b);
}

// Speeding up starts at once, while slowing down waits until the point is within the planned
// braking distance. Both are cut off at the target speed, so it is met exactly and not overshot.
void SpeedStep(EnemyKind13Body* b, float d) {
  const EnemyKind13Params& p = P(b);
  float& speed = b->record->speed;
  const float target = Pt(b, b->target).targetSpeed;
  if (target < speed) {
    if (d <= b->brakingDistance) speed = std::max(target, speed - p.braking);
  } else if (target > speed) {
    speed = std::min(target, speed + p.acceleration);
  }
}

// Turns the record toward the point by at most turnRate. It also stores the wanted yaw, which the
// driving states compare with the yaw reached to decide whether to stop and turn on the spot.
void Steer(EnemyKind13Body* b, const Point3& toward) {
  const EnemyKind13Params& p = P(b);
  EnemyRecord* r = b->record;
  s32 pitch = 0, yaw = 0;
  AnglesToward(b, toward, &pitch, &yaw);
  b->targetYaw = yaw;
  // Kept as the game measures it: the current pitch against the desired yaw.
  const s32 measure = Magnitude16(yaw - r->angles[0]);
  // The rate falls to the measure at once but climbs by only turnGrowth a call, up to
  // greatestTurn, so turns begin gently. A rate of 200 with a measure of 50 becomes 50 straight
  // away.
  if (measure < b->turnRate)
    b->turnRate = measure;
  else
    b->turnRate = std::min({b->turnRate + p.turnGrowth, measure, p.greatestTurn});
  r->angles[0] = zbAngleApproach(r->angles[0], pitch, b->turnRate);
  r->angles[1] = zbAngleApproach(r->angles[1], yaw, b->turnRate);
  // The lean is kept apart in b->roll and joins the angles only in the matrix that Exec pushes.
  r->angles[2] = 0;
}

void RollStep(EnemyKind13Body* b) {
  const EnemyKind13Params& p = P(b);
  // Exec stored previousYaw before the state ran, so this is the turn made in this frame. The
  // 16-bit cut keeps it small when the yaw passes the end of its range.
  const s32 change = static_cast<s16>(b->record->angles[1] - b->previousYaw);
  // At a standstill the speed factor is 4.6296296 * 0.216, about 1, so the greatest turn asks for
  // the full 8192. At half that top speed, 2.3148148, the same turn asks for 4096.
  float want = static_cast<float>(change) * (kRollSpeedTop - b->record->speed) * kRollScale * 8192.0f /
               static_cast<float>(p.greatestTurn);
  want = std::clamp(want, -static_cast<float>(kRollLimit), static_cast<float>(kRollLimit));
  b->roll = zbAngleApproach(b->roll, static_cast<s32>(want), p.standTurn);
}

// Despite its name, lastVelocity holds a direction without the speed; callers multiply by r->speed
// when they move. StateLanding goes on using the value left here.
void Velocity(EnemyKind13Body* b) {
  Vector3 v{};
  asmEnemyLibCalcVector(b->record->angles, &v);
  b->lastVelocity = v;
}

// The last probe: a hit puts the ground point on it (when asked) and grounds the vehicle.
bool ReadProbe(EnemyKind13Body* b, bool moveGround) {
  EnemyRecord* r = b->record;
  const ContactRecord* c = enemyVehicleGroundContact(b->probeContacts, b->task.id);
  // The list is read once and then forgotten, so a later call without a new probe finds no
  // contact.
  b->probeContacts = nullptr;
  if (c && c->detail) {
    if (moveGround) b->groundPoint = static_cast<const SegmentContact*>(c->detail)->point;
    r->flags |= kArmedGrounded;
    r->flags &= ~kArmedAirborne;
    return true;
  }
  // No contact counts as being in the air, and that includes the case where no probe was made.
  r->flags |= kArmedAirborne;
  r->flags &= ~kArmedGrounded;
  return false;
}

// The answer is not ready when this returns. The collision pass fills probeContacts later, and
// ReadProbe takes it in the next frame. Setting probed tells Exec to keep the list for that frame.
void Probe(EnemyKind13Body* b, const Point3& from, const Point3& to) {
  if (!b->probe) return;
  collisionEntrySegment(b->probe, &from, &to, &b->probeContacts, b->task.id, kProbeMask);
  b->probed = 1;
}

const Point3& TargetPoint(const EnemyKind13Body* b) { return Pt(b, b->target).position; }

// Path travel (states 3, 11 and 14): answers arrival.
bool PathTravel(EnemyKind13Body* b) {
  EnemyRecord* r = b->record;
  const Point3 t = TargetPoint(b);
  // Measured before the move, so arrival is judged from the place where the frame began.
  const float d = Dist(r->position, t);
  SpeedStep(b, d);
  Steer(b, t);
  Velocity(b);
  r->position.x += r->speed * b->lastVelocity.x;
  r->position.y += r->speed * b->lastVelocity.y;
  r->position.z += r->speed * b->lastVelocity.z;
  // The jump states move from groundPoint, so it has to follow the vehicle while it drives;
  // otherwise a jump would start from an old place.
  b->groundPoint = r->position;
  // Must follow Steer, as the roll comes from the yaw change made in this frame.
  RollStep(b);
  return d < P(b).arrival;
}

// Jump travel (states 8 and 9).
bool JumpTravel(EnemyKind13Body* b, bool levelPitch) {
  EnemyRecord* r = b->record;
  const Point3 t = TargetPoint(b);
  const float d = DistXZ(r->position, t);
  SpeedStep(b, d);
  Steer(b, t);
  // In the air the pitch that Steer has just set is dropped, so the direction worked out next is
  // level.
  if (levelPitch) r->angles[0] = 0;
  Velocity(b);
  // Takes the answer to last frame's probe. A hit lifts or lowers groundPoint to the surface
  // before the vehicle is put there.
  ReadProbe(b, true);
  r->position = b->groundPoint;
  // Moves groundPoint to where the vehicle should be next frame. The vehicle follows one frame
  // later, after the probe has had a chance to correct the height.
  b->groundPoint.x += r->speed * b->lastVelocity.x;
  b->groundPoint.z += r->speed * b->lastVelocity.z;
  // A fixed drop for each airborne frame; no falling speed builds up.
  if (r->flags & kArmedAirborne) b->groundPoint.y -= P(b).gravity;
  if (r->speed != 0.0f)
    Probe(b, {r->position.x, r->position.y + kProbeAbove, r->position.z},
          {b->groundPoint.x, b->groundPoint.y - 1.0f, b->groundPoint.z});
  return d < P(b).arrival;
}

// Crash travel (state 15): answers 1 once grounded or at the exit point.
bool CrashTravel(EnemyKind13Body* b) {
  EnemyRecord* r = b->record;
  // A surface met by last frame's probe ends the run at once, before any further movement. The
  // ground point is left alone, so the vehicle stays where it was.
  if (ReadProbe(b, false)) return true;
  const Point3 t = TargetPoint(b);
  const float d = Dist(r->position, t);
  SpeedStep(b, d);
  Steer(b, t);
  Velocity(b);
  b->groundPoint.x += r->speed * b->lastVelocity.x;
  b->groundPoint.y += r->speed * b->lastVelocity.y;
  b->groundPoint.z += r->speed * b->lastVelocity.z;
  r->position = b->groundPoint;
  // The probe looks ahead along the direction of travel and not straight down, so an obstacle is
  // found before the vehicle's centre gets there.
  const Point3 ahead{r->position.x + kCrashReach * b->lastVelocity.x,
                     r->position.y + kCrashReach * b->lastVelocity.y - 1.0f,
                     r->position.z + kCrashReach * b->lastVelocity.z};
  Probe(b, {r->position.x, r->position.y + kProbeAbove, r->position.z}, ahead);
  RollStep(b);
  return d < P(b).arrival;
}

// Brings pitch and roll back to zero in small steps and leaves the yaw to the caller.
void LevelOut(EnemyKind13Body* b) {
  const s32 step = P(b).standTurn;
  b->record->angles[0] = zbAngleApproach(b->record->angles[0], 0, step);
  b->roll = zbAngleApproach(b->roll, 0, step);
}

// Turns in place toward the yaw; answers 1 once there.
bool StandTurn(EnemyKind13Body* b, s32 yaw) {
  EnemyRecord* r = b->record;
  r->angles[1] = zbAngleApproach(r->angles[1], yaw, P(b).standTurn);
  LevelOut(b);
  // Compared in 16 bits, so two yaws a whole turn apart count as equal.
  return static_cast<s16>(r->angles[1] - yaw) == 0;
}

bool FacePlayer(EnemyKind13Body* b) {
  const CharaRecord* p = PlayerOf(b);
  // Without a player it answers that it is facing, so StateStopToFire does not wait for a turn
  // that cannot end.
  if (!p) return true;
  s32 pitch = 0, yaw = 0;
  AnglesToward(b, p->position, &pitch, &yaw);
  const bool faced = StandTurn(b, yaw);
  b->facing = InFront(b, p->position) ? 1 : 0;
  return faced;
}

// Steps the index one way round the loop, passing over exits and skipped points.
s32 StepIndex(const EnemyKind13Body* b, s32 from, s32 direction) {
  s32 i = from;
  // Looks at no more than pointCount candidates, the last being the starting point, so the loop
  // ends even on a path with nothing usable. With 4 points, going forward from 3 with point 0
  // skipped gives 1.
  for (s32 n = 0; n < b->pointCount; ++n) {
    i = Wrap(b, i + direction);
    if (!(Pt(b, i).flags & (kPointExit | kPointSkipped))) return i;
  }
  // When no point qualifies, the plain neighbour is taken, whatever its flags.
  return Wrap(b, from + direction);
}

// The summed lengths from a to b travelling forwards, and backwards.
float WayForward(const EnemyKind13Body* b, s32 from, s32 to) {
  float sum = 0.0f;
  // A point's length belongs to the stretch from it to the next one. Both indices must lie within
  // the path: an end outside it would never be met and the loop would not stop.
  for (s32 i = from; i != to; i = Wrap(b, i + 1)) sum += Pt(b, i).length;
  return sum;
}
float WayBackward(const EnemyKind13Body* b, s32 from, s32 to) {
  float sum = 0.0f;
  // A backward step from i uses the length stored at i - 1. With lengths 10, 20, 30 and 40, going
  // from 0 to 3 costs 40 this way and 10 + 20 + 30 = 60 forwards.
  for (s32 i = from; i != to; i = Wrap(b, i - 1)) sum += Pt(b, Wrap(b, i - 1)).length;
  return sum;
}

// Replaces the jump, shoot and missile permissions together. A point's flags count for one
// direction of travel only; going the other way clears all three. The direction must therefore be
// settled before the call.
void ApplyPointFlags(EnemyKind13Body* b, s32 index) {
  const u16 f = Pt(b, index).flags;
  const bool applies = (f & kPointBackwards) ? b->direction < 0 : b->direction > 0;
  u32& flags = b->record->flags;
  const struct {
    u16 point;
    u32 record;
  } map[3] = {{kPointJump, kArmedMayJump}, {kPointShoot, kArmedMayShoot}, {kPointMissiles, kArmedMayFire}};
  for (const auto& m : map) {
    if (applies && (f & m.point))
      flags |= m.record;
    else
      flags &= ~m.record;
  }
}

void GunSoundStop(EnemyKind13Body* b) { enemySoundDrop(b->gunSound); }

void StartBurst(EnemyKind13Body* b) {
  b->shotsLeft = static_cast<s16>(kKind13Gun.shots);
  // A burst opens with the full reload wait, so the first shot does not leave in the frame the
  // burst starts.
  b->shotTimer = static_cast<s16>(kKind13Gun.reload);
  b->gunState = 1;
  b->flashFrame = 0.0f;
  b->flashing = 1;
  // A burst starts with no probe made and its shots marked as misses. enemyKind13Gun sends one
  // probe per burst and then decides whether the shots may hit.
  b->record->flags &= ~(kArmedShotsHit | kArmedProbeMade);
  if (!b->gunSound) b->gunSound = enemyPlaySoundAt(&b->task, &b->record->position, Cue(b, kCueGun));
}

// The muzzle point and aim: the muzzle through the vehicle's matrix, aimed at the newest history entry.
void AimGun(EnemyKind13Body* b) {
  EnemyRecord* r = b->record;
  ScopedMatrix level(true);
  kpTranslate(nullptr, r->position.x, r->position.y, r->position.z);
  // The roll is left out here, so the muzzle does not swing with the body's lean. FireMissiles
  // does apply it to the launch points.
  kpRotateY(nullptr, r->angles[1]);
  kpRotateX(nullptr, -r->angles[0]);
  kpCalcPoint(nullptr, &kKind13Muzzle, &b->muzzle);
  const Point3& aim = Newest();
  const Vector3 v{aim.x - b->muzzle.x, aim.y - b->muzzle.y, aim.z - b->muzzle.z};
  s32 angles[3] = {b->aim[0], b->aim[1], 0};
  enemyLibTurnToVector(angles, &v, 0x8000);
  b->aim[0] = angles[0];
  b->aim[1] = angles[1];
}

void FireMissiles(EnemyKind13Body* b) {
  EnemyRecord* r = b->record;
  const CharaRecord* p = PlayerOf(b);
  if (!p) return;
  Point3 from[2];
  {
    ScopedMatrix level(true);
    kpTranslate(nullptr, r->position.x, r->position.y, r->position.z);
    kpRotateY(nullptr, r->angles[1]);
    kpRotateX(nullptr, -r->angles[0]);
    // The lean is applied last, so that the launch points tilt with the drawn body.
    kpRotateZ(nullptr, -b->roll);
    const s32 set = std::clamp<s32>(b->launchSet, 0, kKind13LaunchSets - 1);
    for (s32 i = 0; i < 2; ++i) kpCalcPoint(nullptr, &kKind13LaunchPoints[set][i], &from[i]);
  }
  enemyPlaySoundAt(&b->task, &r->position, Cue(b, kCueMissiles));
  // The player's movement over the last frame, used below to lead the target.
  const Vector3 v{p->position.x - p->prevPosition.x, p->position.y - p->prevPosition.y,
                  p->position.z - p->prevPosition.z};
  for (s32 i = 0; i < 2; ++i) {
    // The first missile leads by one frame of movement and the second by two. With the player
    // going from x = 98 to x = 100, they aim at 102 and 104.
    const float k = static_cast<float>(i + 1);
    const Point3 at{p->position.x + k * v.x, p->position.y + k * v.y, p->position.z + k * v.z};
    kind13MissileCreate(&b->task, &from[i], &at, DataOf(b));
  }
}

void Fires(EnemyKind13Body* b) {
  // The test order matters: once all fires are lit the counter no longer advances. Until then one
  // fire is added every kArmedFireEvery calls, and the count runs on from the explosion into the
  // burning state.
  if (b->fireCount >= kMaxFires || ++b->stateCounter % kArmedFireEvery != 0) return;
  EnemyRecord* r = b->record;
  Point3 at;
  {
    ScopedMatrix level(true);
    kpTranslate(nullptr, r->position.x, r->position.y, r->position.z);
    kpRotateY(nullptr, r->angles[1]);
    // Only the yaw turns the table's places, and the place is fixed when the fire is created.
    kpCalcPoint(nullptr, &kKind13FireTable[b->fireCount], &at);
  }
  enemyBillboardCreate(&b->task, &at, -1, 2.0f, 0);
  ++b->fireCount;
}

// ---- States.

void StateSetUp(EnemyKind13Body* b) {  // 0
  EnemyRecord* r = b->record;
  r->flags |= kArmedHidden | kArmedDormant;
  // The set-up reads points 0 and 1: a shorter loop finishes the record.
  if (b->pointCount < 2 || !b->points) {
    // Exec returns early for a finished record, so the state number set below is not run.
    r->flags |= kEnemyFinished;
    b->state = 18;
    return;
  }
  r->position = b->groundPoint = Pt(b, 0).position;
  // Has to come before SetTarget, which plans the braking from the current speed.
  r->speed = Pt(b, 0).targetSpeed;
  b->direction = 1;
  SetTarget(b, 1);
  s32 pitch = 0, yaw = 0;
  AnglesToward(b, Pt(b, 1).position, &pitch, &yaw);
  r->angles[0] = pitch;
  r->angles[1] = yaw;
  r->angles[2] = 0;
  b->previousYaw = yaw;
  SetMotion(b, 0);
  ApplyPointFlags(b, 0);
  b->state = 1;
}

void StateDormant(EnemyKind13Body* b) {  // 1
  EnemyRecord* r = b->record;
  // Kind 32 does not wait for a trigger and sets off in the frame after its set-up.
  if (b->variant != kArmedVariant32 && !enemyRecordTriggerTest(r)) return;
  r->flags &= ~(kArmedHidden | kArmedDormant);
  // Goes straight to driving: the set-up has already chosen point 1, and StateChoose would step
  // past it.
  b->state = 3;
}

// Reached when a point has been dealt with. An untagged vehicle takes the next point of its loop;
// a tagged one gives up the loop and heads for the nearer exit, which ends in the crash.
void StateChoose(EnemyKind13Body* b) {  // 2
  EnemyRecord* r = b->record;
  if (r->flags & kArmedTagged) {
    s32 dir = 1;
    b->exitIndex = static_cast<s16>(enemyKind13NearerExit(b, &dir));
    if (b->exitIndex < 0) {
      b->state = 3;
      return;
    }
    b->direction = static_cast<s16>(dir);
    // The plain neighbour is tested first because StepIndex passes over exits and would drive past
    // the one wanted.
    s32 next = Wrap(b, b->target + dir);
    if (next == b->exitIndex) {
      r->flags |= kArmedExitReached;
      SetTarget(b, next);
      b->state = 15;
      return;
    }
    SetTarget(b, StepIndex(b, b->target, dir));
    b->state = 14;
    return;
  }
  enemyKind13NextPoint(b);
  // enemyKind13NextPoint may have raised this flag just now, when the player is closest to the
  // point the vehicle has reached.
  b->state = (r->flags & kArmedStopAndFace) ? 12 : 3;
}

void StateDrive(EnemyKind13Body* b) {  // 3
  EnemyRecord* r = b->record;
  if (PathTravel(b)) {
    // Missiles are considered on reaching a point and not between points; without them the next
    // point is chosen.
    b->state = enemyKind13MissileTest(b) ? 6 : 2;
    return;
  }
  const CharaRecord* p = PlayerOf(b);
  // A jump needs the permission of the present stretch as well as a player who is near and in
  // front. Without a player there is no jump.
  if ((r->flags & kArmedMayJump) && p && Dist(r->position, p->position) < P(b).jumpRange && InFront(b, p->position)) {
    b->state = 8;
    SetMotion(b, 1);
    return;
  }
  // When the turn still missing is too sharp to drive, the vehicle stops (state 4), turns on the
  // spot (state 5) and then drives on.
  if (Magnitude16(r->angles[1] - b->targetYaw) > P(b).turnThreshold) b->state = 4;
}

void StateBrake(EnemyKind13Body* b) {  // 4
  EnemyRecord* r = b->record;
  r->speed = std::max(0.0f, r->speed - P(b).braking);
  LevelOut(b);
  // The comparison with 0 is exact because the line above cuts the speed off at 0.
  if (r->speed == 0.0f) b->state = 5;
}

void StateTurn(EnemyKind13Body* b) {  // 5
  s32 pitch = 0, yaw = 0;
  AnglesToward(b, TargetPoint(b), &pitch, &yaw);
  if (StandTurn(b, yaw)) b->state = (b->record->flags & kArmedTagged) ? 14 : 3;
}

void StateStopToFire(EnemyKind13Body* b) {  // 6
  EnemyRecord* r = b->record;
  if (r->speed > 0.0f) {
    r->speed = std::max(0.0f, r->speed - P(b).braking);
    Velocity(b);
    // Rolls out along its heading at an unchanged height, and turns to the player only once it
    // stands still.
    r->position.x += r->speed * b->lastVelocity.x;
    r->position.z += r->speed * b->lastVelocity.z;
    return;
  }
  enemyFiringSignal |= 1;
  if (!FacePlayer(b)) return;
  b->state = 7;
  b->launchSet = 0;
  b->pairsLeft = P(b).missilePairs;
  // With a delay of 0 the first pair leaves in the first frame of state 7, since the count is
  // lowered before it is tested.
  b->delay = 0;
}

void StateMissiles(EnemyKind13Body* b) {  // 7
  enemyFiringSignal |= 1;
  FacePlayer(b);
  b->record->angles[0] = zbAngleApproach(b->record->angles[0], 0, P(b).standTurn);
  // Asked again in each frame: losing the range, the permission or the player drops the remaining
  // pairs and starts the cooldown.
  if (!enemyKind13MissileTest(b)) {
    b->cooldown = P(b).missileCooldown;
    b->state = 2;
    return;
  }
  if (--b->delay > 0) return;
  FireMissiles(b);
  if (--b->pairsLeft > 0) {
    // Pairs take the four launch sets in turn, 0, 1, 2, 3 and then 0 again.
    b->launchSet = static_cast<s16>((b->launchSet + 1) % kKind13LaunchSets);
    b->delay = P(b).missileInterval;
    return;
  }
  b->cooldown = P(b).missileCooldown;
  b->state = 2;
}

void StateJump(EnemyKind13Body* b) {  // 8
  if (JumpTravel(b, false)) enemyKind13NextPoint(b);
  // MotionControl changes motion 1 to 2 when the take-off motion has played out, and the state
  // follows it here.
  if (b->motion == 2) b->state = 9;
}

void StateAirborne(EnemyKind13Body* b) {  // 9
  if (JumpTravel(b, true)) enemyKind13NextPoint(b);
  // The permission changes when enemyKind13NextPoint reads the flags of the point just reached, so
  // the path's data decide where the jump ends.
  if (!(b->record->flags & kArmedMayJump)) {
    b->state = 10;
    SetMotion(b, 3);
    b->lastVelocity.y = 1.0f;
  }
}

// Neither steers nor probes: the vehicle keeps the direction left by the airborne state until
// MotionControl ends motion 3.
void StateLanding(EnemyKind13Body* b) {  // 10
  EnemyRecord* r = b->record;
  r->position.x += r->speed * b->lastVelocity.x;
  r->position.y += r->speed * b->lastVelocity.y;
  r->position.z += r->speed * b->lastVelocity.z;
  b->groundPoint = r->position;
  r->angles[0] = 0;
  if (b->motion != 3) {
    b->state = 2;
    b->probeContacts = nullptr;
  }
}

void StateTravel(EnemyKind13Body* b) {  // 11
  if (PathTravel(b)) enemyKind13NextPoint(b);
}

void StateStopToFace(EnemyKind13Body* b) {  // 12
  EnemyRecord* r = b->record;
  r->speed = std::max(0.0f, r->speed - P(b).braking);
  if (r->speed > 0.0f) return;
  b->stateCounter = 0;
  b->state = 13;
}

void StateFace(EnemyKind13Body* b) {  // 13
  // The answer is ignored: the state lasts kFaceFrames frames whether or not the turn is complete,
  // unless missiles come first.
  FacePlayer(b);
  if (enemyKind13MissileTest(b)) {
    b->state = 6;
    return;
  }
  if (++b->stateCounter >= kFaceFrames) {
    b->state = 2;
    b->record->flags &= ~kArmedStopAndFace;
  }
}

// The tagged vehicle's drive round the loop toward the exit. The direction chosen by StateChoose
// stays fixed, and the stretch that leads onto the exit is handed to state 15.
void StateToExit(EnemyKind13Body* b) {  // 14
  EnemyRecord* r = b->record;
  if (PathTravel(b)) {
    const s32 next = Wrap(b, b->target + b->direction);
    if (next == b->exitIndex) {
      r->flags |= kArmedExitReached;
      SetTarget(b, next);
      b->state = 15;
    } else {
      SetTarget(b, StepIndex(b, b->target, b->direction));
    }
    return;
  }
  if (Magnitude16(r->angles[1] - b->targetYaw) > P(b).turnThreshold) b->state = 4;
}

void StateLeave(EnemyKind13Body* b) {  // 15
  EnemyRecord* r = b->record;
  if (!CrashTravel(b)) return;
  b->state = 16;
  // This flag changes much at once: Collision turns to the wreck shapes, the gun stops, replay
  // entries end, and Exec no longer requires the vehicle's group to be its parent.
  r->flags |= kArmedWreck;
  r->flags &= ~(kArmedAirborne | kArmedGrounded);
  b->wreck = 1;
  SetMotion(b, 4);
  r->speed = 0.0f;
  b->probeContacts = nullptr;
  // The wreck spheres take the place of the body's models.
  if (b->bodyModel) collisionFreeModel(b->bodyModel);
  b->bodyModel = nullptr;
  if (b->bodySphere) collisionFreeModel(b->bodySphere);
  b->bodySphere = nullptr;
  // Destroy frees this model together with the body models, two of which are already null by then.
  if (!b->wreckSpheres) b->wreckSpheres = collisionCreateModel(0x20, 1, 0, &g_wreckNodeA);
}

void StateCrash(EnemyKind13Body* b) {  // 16
  EnemyRecord* r = b->record;
  if (b->frame < static_cast<float>(kCrashFallFrame)) return;
  // On the first pass no probe has been made, so the wreck counts as airborne, drops once and
  // sends its first probe. Later passes read the answer of the frame before.
  const bool grounded = ReadProbe(b, true);
  if (!grounded) {
    b->groundPoint.y -= P(b).gravity;
    r->position = b->groundPoint;
    Probe(b, {r->position.x, r->position.y + kProbeAbove, r->position.z},
          {r->position.x, r->position.y - 1.0f, r->position.z});
    return;
  }
  r->position = b->groundPoint;
  b->state = 17;
  // Motion 5 starts the explosion. The counters below must be zero by then, since both the fades
  // and the end of the explosion are measured from them.
  SetMotion(b, 5);
  for (s32& c : b->partCounters) c = 0;
  for (float& f : b->partFades) f = 0.0f;
  b->stateCounter = 0;
  // A lower and smaller sphere than the one set by Init, to fit the wreck.
  b->viewBounds = {{0.0f, 10.0f, -10.0f}, 45.0f};
}

void StateExplode(EnemyKind13Body* b) {  // 17
  // MotionControl has set motion 6 at the end of the explosion. State 18 does not lead back here,
  // so the vehicle is turned into a lasting wreck once.
  if (b->motion == 6) {
    b->state = 18;
    enemyKind13BecomeWreck(b);
  }
  Fires(b);
}

void StateBurning(EnemyKind13Body* b) { Fires(b); }  // 18

using StateFn = void (*)(EnemyKind13Body*);
// The position in this table is the state number, so the order must match the numbers set
// throughout the states. Exec checks for a state below 19 before it reads the table.
const StateFn kStates[19] = {StateSetUp,   StateDormant,    StateChoose,     StateDrive,  StateBrake,
                             StateTurn,    StateStopToFire, StateMissiles,   StateJump,   StateAirborne,
                             StateLanding, StateTravel,     StateStopToFace, StateFace,   StateToExit,
                             StateLeave,   StateCrash,      StateExplode,    StateBurning};

// ---- Motions.

ZbMotion* BodyMotion(const EnemyKind13Body* b, s32 n) { return enemyKind13BodyMotion(DataOf(b), n); }
ZbMotion* WreckMotion(const EnemyKind13Body* b, s32 n) { return enemyKind13WreckMotion(DataOf(b), n); }

// Steps the motion's frame; answers 1 at its end when played once.
bool StepOnce(const ZbMotion* m, float* frame) {
  // A missing motion or one of a single frame counts as finished, so the take-off and landing
  // states cannot hang when their data are absent.
  if (!m || m->frameCount <= 1) return true;
  *frame += 1.0f;
  // Holds the last frame and goes on answering true: with 10 frames it stops at 9.
  if (*frame >= static_cast<float>(m->frameCount - 1)) {
    *frame = static_cast<float>(m->frameCount - 1);
    return true;
  }
  return false;
}
void StepLoop(const ZbMotion* m, float* frame) {
  if (!m || m->frameCount <= 0) return;
  *frame += 1.0f;
  // Starts again from 0: with 10 frames it runs 0 to 9.
  if (*frame >= static_cast<float>(m->frameCount)) *frame = 0.0f;
}

void ExplosionFades(EnemyKind13Body* b) {
  const s32 starts[3] = {0, 17, 22};
  for (s32 pair = 0; pair < 3; ++pair) {
    if (b->frame < static_cast<float>(starts[pair])) continue;
    // Counts calls and not motion frames, so the fades go on after motion 5 has stopped on its
    // last frame. The pairs begin at frames 0, 17 and 22.
    const s32 c = ++b->partCounters[pair];
    // The pair's first part starts to fade at count 5 and takes about nine steps. The second
    // starts at count 51 and fades far more slowly. DrawParts leaves out a part whose fade has
    // reached -1.
    if (c > 4) b->partFades[2 * pair] = std::max(-1.0f, b->partFades[2 * pair] - 1.0f / 9.0f);
    if (c > 50) b->partFades[2 * pair + 1] = std::max(-1.0f, b->partFades[2 * pair + 1] - 1.0f / 29.0f);
  }
}

void MotionControl(EnemyKind13Body* b) {
  EnemyRecord* r = b->record;
  if (r->flags & (kArmedHidden | kEnemyFinished)) return;
  // Init sets previousMotion to 0xFF, which is no motion number, so the first pass always starts
  // its motion from frame 0.
  if (b->motion != b->previousMotion) {
    b->previousMotion = b->motion;
    b->motionStarted = 0;
    b->frame = 0.0f;
    b->motionCounter = 0;
    b->blendWeight = 0.0f;
  }
  // True only on a motion's first pass; the crash and explosion sounds below rely on it to start
  // once.
  const bool first = b->motionStarted == 0;
  b->motionStarted = 1;
  ++b->motionCounter;
  switch (b->motion) {
    case 0:
      StepLoop(BodyMotion(b, 0), &b->frame);
      // The second motion runs on its own frame counter, so the two blended motions may differ in
      // length.
      StepLoop(BodyMotion(b, 6), &b->secondFrame);
      b->blendWeight = enemyKind13DriveBlend(r->speed);
      break;
    case 1:
      if (StepOnce(BodyMotion(b, 2), &b->frame)) SetMotion(b, 2);
      break;
    case 2: StepLoop(BodyMotion(b, 3), &b->frame); break;
    case 3:
      if (StepOnce(BodyMotion(b, 4), &b->frame)) SetMotion(b, 0);
      break;
    case 4:
      StepLoop(WreckMotion(b, 0), &b->frame);
      if (first) {
        enemySoundDrop(b->engineSound);
        b->engineSound = enemyPlaySoundAt(&b->task, &r->position, Cue(b, kCueCrash));
      }
      if (b->motionCounter > kWreckFadeAfter) b->wreckFade = std::max(-1.0f, b->wreckFade - 0.05f);
      break;
    case 5:
      if (first) {
        enemySoundDrop(b->engineSound);
        b->engineSound = enemyPlaySoundAt(&b->task, &r->position, Cue(b, kCueCrash));
      }
      // The end of the motion is not what finishes the explosion; the third pair's counter decides
      // that below.
      StepOnce(WreckMotion(b, 1), &b->frame);
      ExplosionFades(b);
      if (b->partCounters[2] >= kExplosionEnd) SetMotion(b, 6);
      break;
    default: break;
  }
  // A wreck does not use the body's pose: Display draws its motion straight from the wreck data.
  if (b->wreck || !b->work) return;
  ObjectNode* tree = enemyKind13Tree(DataOf(b), 0);
  if (!tree) return;
  if (b->motion == 0) {
    ZbMotion* drive = BodyMotion(b, 0);
    ZbMotion* idle = BodyMotion(b, 6);
    if (drive && idle)
      zbMotionWorkBlend(tree, b->work, 0, idle, drive, b->secondFrame, b->frame, b->blendWeight);
    else if (drive)
      zbMotionWorkCopyFrame(tree, b->work, 0, drive, static_cast<s32>(b->frame));
  } else {
    // Turns the motion number into a slot of the body motions: 1 gives 2, 2 gives 3 and 3 gives 4.
    // Slots 1, 5 and 6 are overlays or blends and are reached by name of their own calls.
    const s32 list[4] = {0, 2, 3, 4};
    if (ZbMotion* m = BodyMotion(b, list[std::min<s32>(b->motion, 3)]))
      zbMotionWorkCopyFrame(tree, b->work, 0, m, static_cast<s32>(b->frame));
  }
  // Overlays come after the base pose, which would otherwise overwrite them. The flash plays once
  // for each burst and then switches itself off.
  if ((r->flags & kArmedGunBusy) && b->flashing) {
    if (ZbMotion* flash = BodyMotion(b, 5)) {
      zbMotionWorkOverlay(tree, b->work, 0, b->work, 0.0f, flash, b->flashFrame);
      if (StepOnce(flash, &b->flashFrame)) b->flashing = 0;
    } else {
      b->flashing = 0;
    }
  }
  if (ZbMotion* wheels = BodyMotion(b, 1)) {
    zbMotionWorkOverlay(tree, b->work, 0, b->work, 0.0f, wheels, b->wheelFrame);
    StepLoop(wheels, &b->wheelFrame);
  }
}

void Collision(EnemyKind13Body* b) {
  EnemyRecord* r = b->record;
  const TaskId id = b->task.id;
  // The contact lists belong to the last pass, so they are cleared before new entries are made.
  for (ContactRecord*& c : b->contacts) c = nullptr;
  if (r->flags & kArmedWreck) {
    if (b->wreckSpheres) collisionEntryModel(b->wreckSpheres, nullptr, 0.0f, &b->contacts[0], id, nullptr);
    if (b->bodyMesh) collisionEntryMeshModel(b->bodyMesh, nullptr, 0.0f, &b->contacts[2], id, nullptr);
    return;
  }
  // In the air only the simple sphere is entered, and the gun is not run.
  if (b->state == 9) {
    if (b->bodySphere) collisionEntryModel(b->bodySphere, nullptr, 0.0f, &b->contacts[0], id, nullptr);
    return;
  }
  // The gun is driven from here and not from the state table, so it can fire while the vehicle
  // drives, turns or stands.
  enemyKind13Gun(b);
  if (b->bodyModel) collisionEntryModel(b->bodyModel, b->work, 0.0f, &b->contacts[1], id, nullptr);
  if (b->bodySphere) collisionEntryModel(b->bodySphere, nullptr, 0.0f, &b->contacts[0], id, nullptr);
  // BecomeWreck clears the spray target, so it may be null here. Once its layer is complete it is
  // no longer entered.
  if (r->sprayTarget && !r->sprayTarget->layerComplete) {
    sprayTargetUpdate(r->sprayTarget);
    sprayTargetEntry(r->sprayTarget, nullptr);
  }
  enemyPositionReport(&r->position, r->kind);
}

void RelocateVariant(s32 v, u32 newBase) {
  EnemyKind13Slots& s = g_slots[v];
  const u32 from = ImageAddress(kEnemyDataBase + g_slotsBase[v]);
  const u32 to = ImageAddress(kEnemyDataBase + newBase);
  // Trees go first: the motions below are relocated against their tree and need its new address.
  for (u32& t : s.trees) nodeTreeRelocate(&t, from, to);
  auto* body = reinterpret_cast<ObjectNode*>(static_cast<uintptr_t>(s.trees[0]));
  // A tree outside the image is passed on as null and not followed.
  if (!host::InImage(body, sizeof(ObjectNode))) body = nullptr;
  auto* wreck = reinterpret_cast<ObjectNode*>(static_cast<uintptr_t>(s.trees[2]));
  if (!host::InImage(wreck, sizeof(ObjectNode))) wreck = nullptr;
  for (u32& m : s.bodyMotions) motionRelocate(body, &m, from, to);
  for (u32& m : s.wreckMotions) motionRelocate(wreck, &m, from, to);
  for (s32 i = 0; i < kKind13Parts; ++i) {
    nodeTreeRelocate(&s.parts[i], from, to);
    auto* part = reinterpret_cast<ObjectNode*>(static_cast<uintptr_t>(s.parts[i]));
    if (!host::InImage(part, sizeof(ObjectNode))) part = nullptr;
    motionRelocate(part, &s.partMotions[i], from, to);
  }
  dataTreeRelocate(&s.collision, from, to);
  dataTreeRelocate(&s.mesh, from, to);
  // Recorded only after all words have moved, as the starting base of the next relocation.
  g_slotsBase[v] = newBase;
  g_relocated[v] = true;
  // Must follow the setting of g_relocated, because the accessor answers null before that.
  g_rowTree[v] = enemyKind13Tree(v, 0);
  TextureGroupItem* g = enemyKindTextureGroup(kKinds[v]);
  g_rowTextures[v] = g ? g->list : nullptr;
  g_rowShadow[v] = enemyKind13Tree(v, 4);
  if (EnemyKindData* row = enemyKindDataRow(kKinds[v]))
    *row = EnemyKindData{&g_rowTree[v], &g_rowTextures[v], &g_rowShadow[v], 0, nullptr};
}

// A definition word of the kind's data when it names a definition that lies in the image.
CollisionDefNode* Definition(u32 word, u16 kind) {
  auto* d = reinterpret_cast<CollisionDefNode*>(static_cast<uintptr_t>(word));
  if (!word || !host::InImage(d, sizeof(CollisionDefNode))) return nullptr;
  if (kind == kCollisionShapeMesh && d->kind != kCollisionShapeMesh) return nullptr;
  // For shapes other than a mesh, a node without a shape of its own is still accepted when it has
  // a child.
  if (kind != kCollisionShapeMesh && d->kind == kCollisionShapeNone && !d->child) return nullptr;
  return d;
}

// The explosion's parts at the wreck: in the crash the first pair while its motions last, in the explosion
// all three pairs, each with its fade as a constant material.
void DrawParts(const EnemyKind13Body* b, s32 v, const EnemyRecord* r) {
  if (b->state < 16) return;
  const s32 pairs = b->state == 16 ? 1 : 3;
  // The override is global drawing state: it is saved here and put back at the end, so later
  // drawing keeps its own material.
  const u32 mask = kpGetMaterialOverrideMask(), value = kpGetMaterialOverrideValue();
  kpPushMatrix(nullptr);
  kpTranslate(nullptr, r->position.x, r->position.y, r->position.z);
  kpRotateY(nullptr, r->angles[1]);
  for (s32 i = 0; i < 2 * pairs && i < kKind13Parts; ++i) {
    ObjectNode* part = enemySlotTree(g_slots[v].parts[i]);
    ZbMotion* motion = enemySlotMotion(g_slots[v].partMotions[i]);
    if (!part || !motion || motion->frameCount <= 0) continue;
    // In the crash the parts follow the wreck's motion frame. In the explosion each pair follows
    // its own counter, which gives the staggered start.
    const float frame = b->state == 16 ? b->frame : static_cast<float>(b->partCounters[i / 2]);
    if (b->state == 16 && frame >= static_cast<float>(motion->frameCount)) continue;
    const float fade = b->state == 16 ? 0.0f : b->partFades[i];
    if (fade <= -1.0f) continue;
    // The first component is the alpha: a fade of 0 is solid and -0.5 is half transparent.
    const float argb[4] = {1.0f + fade, 1.0f, 1.0f, 1.0f};
    kpSetConstantMaterial(argb);
    kpSetMaterialOverride(0xFFFFFFFFu, 0x800);
    zbDrawMotion(part, motion, std::min(frame, static_cast<float>(motion->frameCount - 1)), kZbDrawSimple);
  }
  kpPopMatrix(1);
  kpSetMaterialOverride(mask, value);
}

// A point whose place, speed or length is not a finite number ends the path where it stands.
bool PointReadable(const EnemyKind13PathPoint& p) {
  return std::isfinite(p.position.x) && std::isfinite(p.position.y) && std::isfinite(p.position.z) &&
         std::isfinite(p.targetSpeed) && std::isfinite(p.length);
}

// Its initialiser runs the reset at program start, so the slots hold addresses for load base 0
// before the first relocation shifts them.
const bool g_started = (enemyKind13SlotsReset(), true);

}  // namespace

// ---- Data.

EnemyKind13Slots* enemyKind13Slots(s32 variant) { return &g_slots[variant ? 1 : 0]; }

void enemyKind13SlotsReset() {
  using namespace kind13layout;
  const u32 base = ImageAddress(kEnemyDataBase);
  for (s32 v = 0; v < 2; ++v) {
    EnemyKind13Slots& s = g_slots[v];
    // Written for a load base of 0, to match the g_slotsBase value set below.
    for (s32 i = 0; i < kKind13Trees; ++i) s.trees[i] = base + TreeAt(i);
    for (s32 i = 0; i < kKind13BodyMotions; ++i) s.bodyMotions[i] = base + BodyMotionAt(i);
    for (s32 i = 0; i < kKind13WreckMotions; ++i) s.wreckMotions[i] = base + WreckMotionAt(i);
    for (s32 i = 0; i < kKind13Parts; ++i) {
      s.parts[i] = base + PartAt(i);
      s.partMotions[i] = base + PartMotionAt(i);
    }
    s.collision = base + kCollisionAt;
    s.mesh = base + kMeshAt;
    g_slotsBase[v] = 0;
    g_relocated[v] = false;
    g_rowTree[v] = nullptr;
    g_rowTextures[v] = nullptr;
    g_rowShadow[v] = nullptr;
    // Clears the shared row too, so the kind no longer offers trees or textures from data that are
    // gone.
    if (EnemyKindData* row = enemyKindDataRow(kKinds[v])) *row = EnemyKindData{};
  }
}

ObjectNode* enemyKind13Tree(s32 variant, s32 n) {
  const s32 v = variant ? 1 : 0;
  // An index out of range answers null like missing data, so callers need a single test.
  if (!g_relocated[v] || n < 0 || n >= kKind13Trees) return nullptr;
  return enemySlotTree(g_slots[v].trees[n]);
}
ZbMotion* enemyKind13BodyMotion(s32 variant, s32 n) {
  const s32 v = variant ? 1 : 0;
  if (!g_relocated[v] || n < 0 || n >= kKind13BodyMotions) return nullptr;
  return enemySlotMotion(g_slots[v].bodyMotions[n]);
}
ZbMotion* enemyKind13WreckMotion(s32 variant, s32 n) {
  const s32 v = variant ? 1 : 0;
  if (!g_relocated[v] || n < 0 || n >= kKind13WreckMotions) return nullptr;
  return enemySlotMotion(g_slots[v].wreckMotions[n]);
}

// The old base passed in is not used; RelocateVariant keeps its own record of it.
void enemyRelocateKind13(u32, u32 newBase) { RelocateVariant(0, newBase); }
void enemyRelocateKind15(u32, u32 newBase) { RelocateVariant(1, newBase); }

// ---- The vehicle.

void enemyCreateKind13(EnemyRecord* r, const EnemyPlacement* placement) {
  if (!r) return;
  auto* b = BodyOf(enemyTaskCreate(&r->task, enemyKind13Exec, enemyKind13Display, enemyKind13Init, enemyKind13Destroy,
                                   sizeof(EnemyKind13Body), 0));
  if (!b) return;
  // Set only after the task exists, so enemyKind13Init must not touch the record.
  b->record = r;
  const s32 kind = placement ? placement->kind : r->kind;
  b->variant = static_cast<s16>(kind == 32 ? kArmedVariant32 : kind == 15 ? kArmedVariant15 : kArmedVariant13);
  // The path is loaded data: only the points that lie inside the image are read.
  const auto* points = placement ? static_cast<const EnemyKind13PathPoint*>(placement->data) : nullptr;
  s32 count = placement && placement->count > 0 ? placement->count : 0;
  s32 inside = 0;
  // The order of the tests matters: a point's values are read only once it is known to lie inside
  // the image.
  while (points && inside < count && host::InImage(&points[inside], sizeof(EnemyKind13PathPoint)) &&
         PointReadable(points[inside]))
    ++inside;
  ZT_CHECK_TEXT(inside == count, "armed vehicle path points inside the image with finite values");
  b->points = inside > 0 ? points : nullptr;
  // Only the leading run of good points is kept: of 6 points with a bad fourth, the path has 3.
  // StateSetUp ends the vehicle when fewer than 2 remain.
  b->pointCount = inside;
  const s32 v = DataOf(b);
  if (ObjectNode* tree = enemyKind13Tree(v, 0))
    if (ZbMotion* m = enemyKind13BodyMotion(v, 0)) b->work = zbCreateMotionWork(tree, m, 1);
  if (CollisionDefNode* d = Definition(g_slots[v].collision, kCollisionShapeSphere))
    b->bodyModel = collisionCreateModel(4, 1, 0, d);
  if (CollisionDefNode* d = Definition(g_slots[v].mesh, kCollisionShapeMesh)) b->bodyMesh = collisionCreateMeshModel(d);
}

void enemyKind13Init(TaskRecord* task) {
  EnemyKind13Body* b = BodyOf(task);
  b->state = 0;
  b->motion = 0;
  b->previousMotion = 0xFF;
  b->direction = 1;
  b->exitIndex = -1;
  b->turnRate = 0;
  b->viewBounds = {{0.0f, 30.0f, -20.0f}, 60.0f};
  // The probe and the models belong to this body, and Destroy gives them back.
  b->probe = collisionAllocSegment(task->id);
  b->bodySphere = collisionCreateModel(0x40, 1, 0, &g_bodySphereNode);
}

void enemyKind13Destroy(TaskRecord* task) {
  EnemyKind13Body* b = BodyOf(task);
  // The sound tasks are children of this one: the task system ended them before this destroy.
  b->engineSound = b->gunSound = nullptr;
  if (b->probe) collisionFreeSegment(b->probe);
  b->probe = nullptr;
  // Which of these exist depends on the state reached: a running vehicle has no wreck spheres, and
  // a wreck has no body models.
  for (CollisionModel** m : {&b->bodySphere, &b->bodyModel, &b->wreckSpheres}) {
    if (*m) collisionFreeModel(*m);
    *m = nullptr;
  }
  if (b->bodyMesh) collisionFreeMeshModel(b->bodyMesh);
  b->bodyMesh = nullptr;
  if (b->work) dvMemFree(b->work);
  b->work = nullptr;
  enemyFreeTaskId(task->id);
}

float enemyKind13DriveBlend(float speed) {
  // Zero or negative speed gives no weight, and from kArmedDriveFull upward the weight is full;
  // between the two it grows in proportion to the speed.
  if (speed <= 0.0f) return 0.0f;
  if (speed >= kArmedDriveFull) return 1.0f;
  return std::min(1.0f, speed * kArmedDriveWeight);
}

s32 enemyKind13MissileTest(EnemyKind13Body* b) {
  EnemyRecord* r = b->record;
  if (GuideLocked()) return 0;
  // A gun that is busy holds the missiles back, and that includes its pause between bursts.
  if (!(r->flags & kArmedMayFire) || (r->flags & (kArmedGunBusy | kArmedTagged))) return 0;
  if (b->cooldown > 0) return 0;
  const CharaRecord* p = PlayerOf(b);
  if (!p) return 0;
  // Kind 32 does not look at the range: its trigger must hold and the player must be higher than
  // kArmedHighAbove.
  if (b->variant == kArmedVariant32) return enemyRecordTriggerTest(r) && p->position.y > kArmedHighAbove ? 1 : 0;
  return Dist(r->position, p->position) < P(b).missileRange ? 1 : 0;
}

// Opens fire and also decides, after each burst, whether another follows. A tagged vehicle does
// not start shooting.
s32 enemyKind13ShootTest(EnemyKind13Body* b) {
  EnemyRecord* r = b->record;
  if (GuideLocked()) return 0;
  if (!(r->flags & kArmedMayShoot) || (r->flags & kArmedTagged)) return 0;
  const CharaRecord* p = PlayerOf(b);
  if (!p) return 0;
  return Dist(r->position, p->position) < P(b).shootRange && InFront(b, p->position) ? 1 : 0;
}

void enemyKind13NextPoint(EnemyKind13Body* b) {
  EnemyRecord* r = b->record;
  if (b->pointCount < 2) return;
  // The point just reached. Its flags are applied at the end and govern the stretch the vehicle is
  // about to travel.
  const s32 current = b->target;
  const CharaRecord* p = PlayerOf(b);
  // While jumping is permitted the direction is kept, so that a jump is not turned back halfway
  // along the path.
  if (!(r->flags & (kEnemyDormant | kEnemyRetire | kArmedMayJump)) && p) {
    s32 nearest = -1;
    float best = 0.0f;
    for (s32 i = 0; i < b->pointCount; ++i) {
      // Exits are not left out here: one may be the point nearest the player and so set the
      // direction, though StepIndex does not choose it as a target.
      if (Pt(b, i).flags & kPointSkipped) continue;
      const float d = Dist(Pt(b, i).position, p->position);
      if (nearest < 0 || d < best) {
        nearest = i;
        best = d;
      }
    }
    if (nearest == current) {
      r->flags |= kArmedStopAndFace;
      // +1 when the player and the next point lie on the same side of the vehicle's heading.
      const Vector3 h = Heading(r->angles[1]);
      const Point3& at = r->position;
      const Point3& next = Pt(b, Wrap(b, current + 1)).position;
      const float sp = enemyVehicleCrossY(h, {p->position.x - at.x, 0.0f, p->position.z - at.z});
      const float sn = enemyVehicleCrossY(h, {next.x - at.x, 0.0f, next.z - at.z});
      // A cross product of 0 counts as the positive side.
      b->direction = static_cast<s16>((sp >= 0.0f) == (sn >= 0.0f) ? 1 : -1);
    } else if (nearest >= 0) {
      // Takes the shorter way round the loop toward the point nearest the player; equal ways go
      // forwards.
      b->direction = static_cast<s16>(WayForward(b, current, nearest) <= WayBackward(b, current, nearest) ? 1 : -1);
    }
  }
  SetTarget(b, StepIndex(b, current, b->direction));
  // Comes last because the flags are judged by the direction chosen above.
  ApplyPointFlags(b, current);
}

s32 enemyKind13NearerExit(const EnemyKind13Body* b, s32* direction) {
  s32 best = -1;
  float bestWay = 0.0f;
  for (s32 i = 0; i < b->pointCount; ++i) {
    if (!(Pt(b, i).flags & kPointExit)) continue;
    // Both ways are measured from the current target. Of two exits equally far the lower index
    // wins, and with equal ways round the direction is forwards.
    const float f = WayForward(b, b->target, i), k = WayBackward(b, b->target, i);
    const float way = std::min(f, k);
    if (best < 0 || way < bestWay) {
      best = i;
      bestWay = way;
      *direction = f <= k ? 1 : -1;
    }
  }
  // Answers -1 on a path without exits and leaves *direction as it was.
  return best;
}

// Three steps while the gun is busy: 0 starts a burst, 1 fires it, and 2 waits before the next. It
// takes up a target only when enemyKind13ShootTest passes, and keeps the busy flag until that test
// fails in the wait.
void enemyKind13Gun(EnemyKind13Body* b) {
  EnemyRecord* r = b->record;
  if ((r->flags & kArmedWreck) || b->state == 9) return;
  if (!(r->flags & kArmedGunBusy)) {
    if (!enemyKind13ShootTest(b)) return;
    r->flags |= kArmedGunBusy;
    b->gunState = 0;
  }
  // Done in each busy frame, since the vehicle and the player both move; the shots and the flash
  // use the muzzle and aim stored here.
  AimGun(b);
  switch (b->gunState) {
    case 0: StartBurst(b); break;
    case 1: {
      enemyFiringSignal |= 1;
      // A lock during a burst cuts it short: the rest of its shots are lost and the normal wait
      // follows.
      if (GuideLocked()) {
        GunSoundStop(b);
        b->shotTimer = static_cast<s16>(kKind13Gun.reload);
        b->gunState = 2;
        break;
      }
      if (--b->shotTimer <= 0) {
        const Point3 at = Newest();
        // The flag holds what the burst's probe has shown so far, and it decides between a shot
        // meant to hit and a near miss.
        enemyShotCreate(&b->muzzle, &at, (r->flags & kArmedShotsHit) ? kShotAimed : kShotNearMiss, r->kind, nullptr);
        if (--b->shotsLeft <= 0) {
          GunSoundStop(b);
          b->shotTimer = static_cast<s16>(kKind13Gun.reload);
          b->gunState = 2;
          break;
        }
        b->shotTimer = static_cast<s16>(kKind13Gun.between);
      }
      // Only the last frames before a shot are used for probing, so the answer is fresh when the
      // shot leaves.
      if (b->shotTimer >= 1 && b->shotTimer <= kKind13Gun.probeWindow) {
        if (!(r->flags & kArmedProbeMade)) {
          const Point3 at = Newest();
          enemyShotCreate(&b->muzzle, &at, kShotProbe, r->kind, &b->probeResult);
          // The shots count as hits until the probe says otherwise. The second flag stops further
          // probes until StartBurst clears it.
          r->flags |= kArmedShotsHit | kArmedProbeMade;
        } else if ((r->flags & kArmedShotsHit) && b->probeResult == 0 && enemyLibCheckPlayerState()) {
          const CharaRecord* p = PlayerOf(b);
          // The target signal is held back while the player is in mode 1 with dash frames left,
          // but the shots keep their hit mark.
          if (!(p && p->modeNumber == 1 && p->dashFrames > 0)) enemyTargetSignal |= 1;
        } else {
          // Once cleared the mark stays off for the rest of the burst, so the remaining shots are
          // near misses.
          r->flags &= ~kArmedShotsHit;
        }
      }
      break;
    }
    default:
      // Tested before the timer, so a lost target frees the gun at once and missiles become
      // possible again.
      if (!enemyKind13ShootTest(b)) {
        r->flags &= ~kArmedGunBusy;
        break;
      }
      if (--b->shotTimer <= 0) StartBurst(b);
      break;
  }
}

void enemyKind13BecomeWreck(EnemyKind13Body* b) {
  EnemyRecord* r = b->record;
  // The group hands its children to its parent when deleted: the wreck outlives it.
  if (TaskRecord* group = r ? r->task.parent : nullptr) group->flags |= kTaskKeepChildren;
  // The graffiti target belongs to the group and goes with it: the wreck no longer carries one.
  if (r) r->sprayTarget = nullptr;
  // An empty counter entry answers 0: no count, no achievement.
  const auto& add = frontEndServices().saveRecordCounterAdd;
  if (add && add(kArmedWreckCounter) >= kArmedWrecksForAchievement) UnlockAchievement(kArmedWreckAchievement);
}

namespace {

// The replay entry of a running vehicle near the player: a copy of its pose, freed with the entry; the
// kind's data stay loaded while an entry holds a pose of its tree.
constexpr float kArmedEntryRange = 500.0f;
// Lies directly behind the DisplayEntry header, which is why the entry functions reach it with
// entry + 1. The assertion below keeps the two together within 124 bytes.
struct ArmedPoseEntry {
  ZbPose* pose;
  s32 variant;  // which kind's data: 0 kind 13, 1 kinds 15 and 32
  s32 kind;
};
static_assert(sizeof(DisplayEntry) + sizeof(ArmedPoseEntry) <= 124);

void ArmedEntryInit(TaskRecord* task, DisplayEntry* entry) {
  const EnemyKind13Body* b = BodyOf(task);
  auto* e = reinterpret_cast<ArmedPoseEntry*>(entry + 1);
  e->variant = DataOf(b);
  ObjectNode* tree = enemyKind13Tree(e->variant, 0);
  // The body's work changes with the next frame, so the entry needs a pose of its own. It is null
  // when the tree or the work is missing, and then nothing is drawn.
  e->pose = tree && b->work ? zbCreatePose(tree, b->work) : nullptr;
  e->kind = kKinds[e->variant];
  // Paired with the subtraction in ArmedEntryRelease; each entry must be released once or the
  // count goes wrong.
  enemyKindCountAdd(e->kind);
}

void ArmedEntryRelease(DisplayEntry* entry) {
  auto* e = reinterpret_cast<ArmedPoseEntry*>(entry + 1);
  if (e->pose) dvMemFree(e->pose);
  e->pose = nullptr;
  enemyKindCountSub(e->kind);
}

// Draws from the entry and the kind's data alone, without the body, which may have changed or gone
// since the entry was made.
void ArmedEntryDraw(DisplayEntry* entry) {
  const auto* e = reinterpret_cast<const ArmedPoseEntry*>(entry + 1);
  ObjectNode* tree = enemyKind13Tree(e->variant, 0);
  if (!tree || !e->pose) return;
  if (TextureGroupItem* g = enemyKindTextureGroup(e->kind); g && g->list) kpSetTextureList(g->list);
  zbDrawPose(tree, e->pose, kZbDrawSimple);
}

}  // namespace

void enemyKind13Exec(TaskRecord* task) {
  EnemyKind13Body* b = BodyOf(task);
  EnemyRecord* r = b->record;
  if (!r || (r->flags & kEnemyFinished)) return;
  // Handed over with a wreck of its group, a vehicle that is no wreck ends with the group.
  if (!(r->flags & kArmedWreck) && !(r->task.parent && r->task.parent->exec == enemyGroupExec)) {
    r->flags |= kEnemyFinished;
    return;
  }
  enemySoundFollow(b->engineSound, &r->position);
  enemySoundFollow(b->gunSound, &r->position);
  if (const CharaRecord* p = PlayerOf(b)) r->playerDistance = Dist(r->position, p->position);
  // Taken before the state turns the vehicle; RollStep needs the difference.
  b->previousYaw = r->angles[1];
  // A list the probe found in an earlier frame has been freed by the collision pass since.
  if (!b->probed) b->probeContacts = nullptr;
  b->probed = 0;
  if (b->state < 19) kStates[b->state](b);
  // The state may have just finished the record, as StateSetUp does for a path that is too short.
  if (r->flags & kEnemyFinished) return;
  MotionControl(b);
  if (!(r->flags & kArmedHidden)) {
    if (b->state >= 2 && b->state <= 15) enemySoundReportNearest(&r->position, kEngineCategory);
    // Completed paint sets the tag here, and the states act on it from the next frame.
    if (enemyLibTargetPainted(r->sprayTarget)) r->flags |= kArmedTagged;
  }
  // The roll joins the pose only here. The matrix built from it is the one the collision entries
  // and the replay pose use, so it is popped after both.
  const s32 angles[3] = {r->angles[0], r->angles[1], b->roll};
  enemyVehiclePushMatrix(task, r, angles);
  Collision(b);
  // A wreck draws its wreck motion, which the body's pose does not hold: only a running vehicle records one.
  if (!(r->flags & kArmedWreck) && b->work && r->playerDistance < kArmedEntryRange)
    taskAddDisplayEntry(task, ArmedEntryDraw, ArmedEntryInit, ArmedEntryRelease, sizeof(ArmedPoseEntry));
  kpPopMatrix(1);
  // Counted down after the state has run: a cooldown of 60 set in this frame allows missiles again
  // 60 frames later.
  if (b->cooldown > 0) --b->cooldown;
}

void enemyKind13Display(TaskRecord* task) {
  EnemyKind13Body* b = BodyOf(task);
  EnemyRecord* r = b->record;
  if (!r || (r->flags & (kArmedHidden | kEnemyFinished))) return;
  const EnemyKind13Params& p = P(b);
  const float nearD = p.fadeNear * enemyLensFactor, farD = p.fadeFar * enemyLensFactor;
  // 0 means the body is not drawn, 1 picks the near trees (0 or 2), and other values pick the far
  // ones (1 or 3).
  const s32 fade = enemyLibDepthFade(&b->viewBounds, nearD, farD);
  const s32 v = DataOf(b);
  TextureGroupItem* g = enemyKindTextureGroup(kKinds[v]);
  TextureList* textures = g ? g->list : nullptr;
  if (fade == 0) {
    r->flags |= kArmedOutOfView;
    if (!b->wreck)
      if (ObjectNode* shadow = enemyKind13Tree(v, 4)) {
        // The shadow's angle is taken relative to the vehicle's yaw, so that the shadow keeps its
        // direction in the world while the vehicle turns.
        zbSetShadowAngle(enemyShadowYaw - r->angles[1]);
        zbDrawObjectShadowVolume(shadow);
      }
    return;
  }
  r->flags &= ~kArmedOutOfView;
  if (textures) kpSetTextureList(textures);
  if (b->wreck) {
    ObjectNode* tree = enemyKind13Tree(v, fade == 1 ? 2 : 3);
    // Motions 5 and 6 share the explosion's wreck motion, so after the explosion the wreck stays
    // on that motion's last frame.
    const s32 wm = b->motion >= 5 ? 1 : 0;
    if (ZbMotion* m = enemyKind13WreckMotion(v, wm); tree && m)
      zbDrawMotion(tree, m, std::min(b->frame, static_cast<float>(m->frameCount - 1)), kZbDrawSimple);
    DrawParts(b, v, r);
    return;
  }
  ObjectNode* tree = enemyKind13Tree(v, fade == 1 ? 0 : 1);
  if (tree && b->work) zbDrawMotionFrame(tree, b->work, 0, kZbDrawSimple);
  if (ObjectNode* shadow = enemyKind13Tree(v, 4)) {
    zbSetShadowAngle(enemyShadowYaw - r->angles[1]);
    zbDrawObjectShadowVolume(shadow);
  }
  // The muzzle flash at the muzzle point while it plays.
  if ((r->flags & kArmedGunBusy) && b->flashing) {
    auto* flash = static_cast<ObjectNode*>(enemyCommonEntry(kEnemyCommonFlashModel1));
    auto* motion = static_cast<ZbMotion*>(enemyCommonEntry(kEnemyCommonFlashMotion1));
    if (flash && motion && motion->frameCount > 0) {
      kpPushMatrix(nullptr);
      kpTranslate(nullptr, b->muzzle.x, b->muzzle.y, b->muzzle.z);
      kpRotateY(nullptr, b->aim[1]);
      kpRotateX(nullptr, -b->aim[0]);
      zbDrawMotion(flash, motion, std::min(b->flashFrame, static_cast<float>(motion->frameCount - 1)), kZbDrawSimple);
      kpPopMatrix(1);
    }
  }
  if (r->sprayTarget && enemyLibDrawPaintEffect(r->sprayTarget, &r->markerFrame) && b->work) {
    if (r->sprayTextures) kpSetTextureList(const_cast<TextureList*>(static_cast<const TextureList*>(r->sprayTextures)));
    // The paint's nodes are drawn with the same work as the body, so the paint follows the body's
    // motion.
    if (r->sprayTarget->nodes) zbDrawMotionFrame(r->sprayTarget->nodes, b->work, 0, kZbDrawSimple);
  }
}
