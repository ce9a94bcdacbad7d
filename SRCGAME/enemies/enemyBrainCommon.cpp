/*
 * Plans a brake toward a waypoint, sets a record's members out around it, and moves a walking
 * record along the ground its probe found. The routines keep no state between calls: they read the
 * record and the caller's contacts or offsets, and write to the record, its members or the
 * caller's pointers.
 */
#include "SRCGAME/enemies/enemyBrainCommon.h"

#include "KAPPO/kpMatrix.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/enemies/enemyLib.h"

void enemyBrainsBrakingPlan(float speed, float s, float braking, s32* frames, float* distance) {
  // With speed 10, s 4 and braking 2 this is ceil(3) + 1 = 4 frames, and the distance becomes 4 *
  // (10 - 4) = 24.
  const float steps = std::ceil((speed - s) / braking) + 1.0f;
  // Waypoint speeds are placement data: a plan that is no number or beyond the integers keeps one frame.
  const s32 n = std::isfinite(steps) && std::fabs(steps) < 1e9f ? static_cast<s32>(steps) : 1;
  *frames = n;
  *distance = static_cast<float>(n) * (speed - braking * 0.5f * static_cast<float>(n));
}

void enemyBrainsPlaceMembers(EnemyRecord* record, Point3* extraPoint) {
  const Point3* offsets = record->memberOffsets;
  if (!offsets) return;
  ScopedMatrix level(true);
  kpTranslate(nullptr, record->position.x, record->position.y, record->position.z);
  kpRotateY(nullptr, static_cast<s32>(static_cast<u32>(record->angles[1]) + 0x8000u));
  s32 i = 0;
  for (EnemyMember* m = record->members; m && i < record->memberCount; m = m->next, ++i)
    kpCalcPoint(nullptr, &offsets[i], &m->targetPoint);
  // The loop leaves i at the first offset it did not use, so a caller that wants the extra point
  // needs one offset more than there are members.
  if (extraPoint) kpCalcPoint(nullptr, &offsets[i], extraPoint);
}

void enemyBrainsFollowGround(EnemyRecord* r, const ContactRecord* probeContacts, TaskId self, Point3* lead,
                             Vector3* side, s32 turnStep, float gravity, float fallLimit) {
  u32& flags = r->flags;
  if (!(flags & kEnemyAirborne) && r->speed == 0.0f && r->fallSpeed == 0.0f) return;
  bool first = true, ground = false;
  for (const ContactRecord* c = probeContacts; c && !ground; c = c->next) {
    if (c->type != kContactSegment || !c->detail || c->otherOwner == self) continue;
    const auto* s = static_cast<const SegmentContact*>(c->detail);
    if (first) {
      lead->x = s->point.x;
      lead->z = s->point.z;
      flags &= ~static_cast<u32>(kEnemyAgainstWall);
      *side = s->normal;
      first = false;
    }
    if (enemyLibIsWallKind(c->code)) {
      flags |= kEnemyAgainstWall;
      continue;
    }
    // The record stands at the height of the ground it met, not at a wall's hit height.
    ground = true;
    lead->y = s->point.y;
    // Taken while position is still the old one; after the move below the difference would be
    // zero.
    r->fallSpeed = s->point.y - r->position.y;
    flags &= ~static_cast<u32>(kEnemyAirborne);
  }
  if (!ground) flags |= kEnemyAirborne;
  const Vector3 v{lead->x - r->position.x, lead->y - r->position.y, lead->z - r->position.z};
  enemyLibTurnToVector(r->angles, &v, turnStep);
  r->position = *lead;
  if (flags & kEnemyAirborne) {
    // The record has already moved, so the new fall speed counts from the next step.
    r->fallSpeed -= gravity;
    if (r->fallSpeed > 0.0f) r->fallSpeed = 0.0f;
    if (r->fallSpeed < -fallLimit) r->fallSpeed = -fallLimit;
    r->angles[0] = 0;
  }
  if (flags & kEnemyAgainstWall) {
    side->y = 0.0f;
    normalizeVector(side);
  }
}
