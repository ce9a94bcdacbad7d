/*
 * Shared movement, contact and drawing helpers for vehicles steered by a path brain. One movement
 * step runs through three of them in order: enemyVehicleCoast sets the lead point,
 * enemyVehicleGroundProbe enters a segment toward it, and enemyVehicleFollowGround reads the
 * contacts and moves the record. The last one also sets the blocked and airborne flags and the
 * stored normal, which the first two read on the next step. The others work out contact directions
 * and angles, slow the vehicle down, read offset tables and set up drawing.
 */
#include "SRCGAME/enemies/enemyVehicle.h"

#include <cmath>

#include "KAPPO/kpMatrix.h"
#include "OTHERS/asmfuncs.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/enemies/enemyBrainCommon.h"
#include "SRCGAME/enemies/enemyData.h"
#include "SRCGAME/enemies/enemyKindSlots.h"
#include "SRCGAME/enemies/enemyLib.h"
#include "SRCGAME/enemies/enemyVehicleBody.h"
#include "SRCGAME/framework/relocate.h"
#include "SRCGAME/framework/sprayTarget.h"

// Takes the step off the speed but never goes below 0; reaching 0 also clears the halt hook. Speed
// 3 with step 2 gives 1, then 0 with the hook cleared.
float enemyVehicleBrake(EnemyPathBrain* brain, float step) {
  EnemyRecord* r = brain->record;
  r->speed -= step;
  if (r->speed <= 0.0f) {
    r->speed = 0.0f;
    brain->haltHook = nullptr;
  }
  return r->speed;
}

// Both results are horizontal unit vectors: the normal points from the other centre to this one,
// the segment along the movement. The normal stays zero when the centres lie on one vertical line.
VehicleContact enemyVehicleContact(const ContactDetail* d, s32 yaw) {
  VehicleContact c{};
  const float nx = d->centre.x - d->otherCentre.x, nz = d->centre.z - d->otherCentre.z;
  const float n = std::sqrt(nx * nx + nz * nz);
  if (n > 0.0f) c.normal = {nx / n, 0.0f, nz / n};
  const float sx = d->direction.x, sz = d->direction.z;
  const float s = std::sqrt(sx * sx + sz * sz);
  // A resting or purely vertical mover has no horizontal direction, so the vehicle's facing stands
  // in for it.
  if (d->speed > 0.0f && s > 0.0f) {
    c.segment = {sx / s, 0.0f, sz / s};
  } else {
    const s32 angles[3] = {0, yaw, 0};
    asmEnemyLibCalcVector(angles, &c.segment);
    c.segment.y = 0.0f;
  }
  return c;
}

// A vector without length gives 0, the same as two parallel vectors, which avoids a division by
// zero but leaves the caller unable to tell the cases apart.
s32 enemyVehicleAngleBetween(const Vector3& a, const Vector3& b) {
  const float la = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
  const float lb = std::sqrt(b.x * b.x + b.y * b.y + b.z * b.z);
  if (la <= 0.0f || lb <= 0.0f) return 0;
  return calcAcosAngle((a.x * b.x + a.y * b.y + a.z * b.z) / (la * lb));
}

// Brings the line into the body's frame by undoing the yaw and pitch of enemyVehiclePushMatrix:
// opposite signs in the opposite order. Changing the turns there means changing them here.
s32 enemyVehicleRollOf(const Vector3& line, s32 pitch, s32 yaw) {
  Matrix44 m;
  kpUnitMatrix(&m);
  kpRotateX(&m, pitch);
  kpRotateY(&m, -yaw);
  const Point3 in{line.x, line.y, line.z};
  Point3 out;
  kpCalcPoint(&m, &in, &out);
  // The line runs from +x to -x in the body's frame: level is 0, its -x end higher a positive roll.
  return calcAngle2D(out.y, -out.x);
}

// Turns a copy of the angles, so the caller gets the new pitch alone and the yaw that comes with
// it is dropped.
s32 enemyVehiclePitchToward(const Vector3& v, s32 pitch, s32 yaw) {
  s32 a[3] = {pitch, yaw, 0};
  enemyLibTurnToVector(a, &v, 0x8000);
  return a[0];
}

// Skips the owner's own contacts, so a vehicle doesn't take itself for ground. The result may
// still be a wall; enemyVehicleFollowGround sorts that out.
const ContactRecord* enemyVehicleGroundContact(const ContactRecord* list, TaskId owner) {
  for (const ContactRecord* c = list; c; c = c->next)
    if (c->type == kContactSegment && c->detail && c->otherOwner != owner) return c;
  return nullptr;
}

// Works out where the next step leads without moving the record. The brain's own parameters win
// over the defaults when it has any.
void enemyVehicleCoast(EnemyPathBrain* brain, const VehicleParams& defaults) {
  EnemyRecord* r = brain->record;
  const VehicleParams& p = brain->params ? *brain->params : defaults;
  if (r->flags & kVehicleBlocked) {
    // A blocked vehicle turns half round and loses half its speed. The cast keeps the yaw within
    // 16 signed bits: 0x1000 becomes -0x7000.
    r->angles[1] = static_cast<s16>(r->angles[1] + 0x8000);
    r->speed *= 0.5f;
  }
  Vector3 heading;
  const s32 yaw[3] = {0, r->angles[1], 0};
  asmEnemyLibCalcVector(yaw, &heading);
  // The ground factor scales only the distance covered on the ground; the stored speed is left as
  // it is.
  const float s = (r->flags & kVehicleAirborne) ? r->speed : r->speed * p.groundFactor;
  brain->leadPoint = {r->position.x + heading.x * s, r->position.y + r->fallSpeed, r->position.z + heading.z * s};
}

void enemyVehicleGroundProbe(EnemyPathBrain* brain, CollisionSegment* probe, ContactRecord** contacts, TaskId owner) {
  constexpr s32 kSegmentKind = 3;
  const EnemyRecord* r = brain->record;
  // A vehicle at rest on the ground enters no segment, and its list is emptied so that old
  // contacts aren't read again. Note that enemyVehicleFollowGround takes an empty list to mean
  // there is no ground.
  if (!((r->flags & kVehicleAirborne) || r->speed != 0.0f || r->fallSpeed != 0.0f)) {
    *contacts = nullptr;
    return;
  }
  // Starts 3 above the vehicle and ends 1 below the lead point, so ground level with the wheels or
  // slightly under them is still crossed.
  Point3 start{r->position.x, r->position.y + 3.0f, r->position.z};
  Point3 end{brain->leadPoint.x, brain->leadPoint.y - 1.0f, brain->leadPoint.z};
  // After a wall the segment is a short one through the lead point along the last stored normal,
  // from 3 on its outer side to 1 behind.
  if (r->flags & kVehicleBlocked) {
    const Vector3& n = brain->displacement;
    start = {brain->leadPoint.x + 3.0f * n.x, brain->leadPoint.y + 3.0f * n.y, brain->leadPoint.z + 3.0f * n.z};
    end = {brain->leadPoint.x - n.x, brain->leadPoint.y - n.y, brain->leadPoint.z - n.z};
  }
  if (probe) collisionEntrySegment(probe, &start, &end, contacts, owner, kSegmentKind);
}

// A word counts as an offset and must be below the slot size; others are stored as 0 and make the
// result false. The loop carries on after a bad word, so all count words are filled.
bool enemyVehicleReadTable(u32 newBase, u32* words, u32 count) {
  const u32* table = ImagePtr<u32>(kEnemyDataBase + newBase);
  bool inside = true;
  for (u32 i = 0; i < count; ++i) {
    const bool ok = table[i] < kEnemyDataSlotSize;
    inside = inside && ok;
    words[i] = ok ? table[i] : 0;
  }
  return inside;
}

void enemyVehicleBrakeToStand(EnemyPathBrain* brain, float braking) {
  EnemyRecord* r = brain->record;
  enemyVehicleBrake(brain, braking);
  if (!(r->flags & kVehicleAirborne) && r->speed == 0.0f && r->fallSpeed == 0.0f) brain->haltHook = nullptr;
}

// Leaves its matrix pushed for the parts drawn next, so the caller has to pop it. The angles are
// passed apart from the record's own, so a caller can draw with different ones.
void enemyVehiclePushMatrix(TaskRecord* task, const EnemyRecord* r, const s32 angles[3]) {
  kpPushMatrix(nullptr);
  kpTranslate(nullptr, r->position.x, r->position.y, r->position.z);
  kpRotateY(nullptr, angles[1]);
  kpRotateX(nullptr, -angles[0]);
  kpRotateZ(nullptr, -angles[2]);
  task->flags |= kTaskMatrixValid;
  kpGetMatrix(&task->matrix);
}

// The draw range limits only the display entry. A running vehicle adds its spray probe point at
// any distance, and also when there is no player.
void enemyVehicleRunningEntry(TaskRecord* task, EnemyRecord* r, DisplayEntryCallback draw,
                              DisplayEntryInitCallback init, DisplayEntryCallback release, u32 entrySize) {
  if (r->flags & (kVehicleStopped | kVehicleNotStarted)) return;
  const CharaRecord* p = enemyBrainsPlayer(r);
  if (p && enemyBrainsDistance(r->position, p->position) < kVehicleDrawRange)
    taskAddDisplayEntry(task, draw, init, release, entrySize);
  sprayProbeAddPoint(&r->position);
}

// Puts the vehicle on the first contact that isn't a wall, or lets it fall to the lead point when
// there is none. Returns a model contact with code 30 to 32, if one is found, for the caller to
// handle; in that case the position has already moved but the angles have not turned.
const ContactRecord* enemyVehicleFollowGround(EnemyPathBrain* brain, const ContactRecord* groundContacts,
                                              const ContactRecord* modelContacts, TaskId self, const TaskId* skipOwner,
                                              const VehicleParams& p) {
  EnemyRecord* r = brain->record;
  const Point3 before = r->position;
  const ContactRecord* first = enemyVehicleGroundContact(groundContacts, self);
  const ContactRecord* ground = nullptr;
  if (first) {
    const auto* d = static_cast<const SegmentContact*>(first->detail);
    r->position.x = d->point.x;
    r->position.z = d->point.z;
    r->flags &= ~kVehicleBlocked;
    brain->displacement = d->normal;
    for (const ContactRecord* c = first; c; c = c->next) {
      if (c->type != kContactSegment || !c->detail || c->otherOwner == self) continue;
      // Walls only mark the vehicle as blocked; the search goes on, since the same segment may
      // also have crossed ground.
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
    // The height step becomes the fall speed, so the next lead point continues the slope: from 10
    // up to ground at 12 gives 2. It has to be taken before the position changes.
    r->fallSpeed = d->point.y - r->position.y;
    r->position.y = d->point.y;
    r->flags &= ~kVehicleAirborne;
    brain->hookCounter = 0;
  } else {
    brain->displacement = {0.0f, 1.0f, 0.0f};
    // Lead point minus position is the old fall speed, so this line must come before the position
    // is overwritten. An old value of -2 with gravity 1 gives -3; the limit caps only the rise.
    r->fallSpeed = std::fmin(brain->leadPoint.y - r->position.y - p.gravity, kVehicleRiseLimit);
    r->position = brain->leadPoint;
    r->flags |= kVehicleAirborne;
    // Counts the steps in a row without ground; landing sets it back to 0.
    ++brain->hookCounter;
  }
  for (const ContactRecord* c = modelContacts; c; c = c->next)
    if (c->type == kContactModel && c->detail && c->code >= 30 && c->code <= 32 &&
        !(skipOwner && c->otherOwner == *skipOwner))
      return c;
  const Vector3 moved{r->position.x - before.x, r->position.y - before.y, r->position.z - before.z};
  // The direction really moved gives the wanted angles, so the body tilts with slopes and falls.
  s32 toward[3] = {r->angles[0], r->angles[1], r->angles[2]};
  enemyLibTurnToVector(toward, &moved, 0x8000);
  r->angles[0] = zbAngleApproach(r->angles[0], toward[0], p.greatestTurn);
  // Approaches the difference from 0 instead of the target yaw itself: a difference of 0x300 with
  // a greatest turn of 0x100 adds 0x100.
  r->angles[1] = r->angles[1] + zbAngleApproach(0, enemyLibAngleDiff(r->angles[1], toward[1]), p.greatestTurn);
  return nullptr;
}

// Draws relative to the matrix already on the stack, usually the vehicle's. The offset is applied
// inside the roll and pitch, so it swings with them.
void enemyVehicleDrawPart(ObjectNode* tree, const ZbMotion* motion, float frame, s32 pitch, s32 roll, const Point3& at,
                          u32 control) {
  if (!tree || !motion) return;
  kpPushMatrix(nullptr);
  kpRotateZ(nullptr, roll);
  kpRotateX(nullptr, pitch);
  kpTranslate(nullptr, at.x, at.y, at.z);
  const u32 before = kpGet3DControl();
  kpSet3DControl(control);
  zbDrawMotion(tree, motion, frame, kZbDrawEasy);
  kpSet3DControl(before);
  kpPopMatrix(1);
}
