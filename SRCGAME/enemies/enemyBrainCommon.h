// What the per-kind brains share: their parameter words read by number, the walks over a record's members,
// planar distances, the speed steps, the braking plan of the waypoint brains, the ground probe's contacts
// and the placing of the members at the record's formation offsets.
#pragma once

#include <cmath>
#include <cstring>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/enemies/enemyTypes.h"
#include "SRCGAME/framework/collision.h"

// Member flags the brains read beside the ones that share the record's bits (0x1, 0x10, 0x20, 0x100, 0x10000).
constexpr u32 kMemberTurnRequest = 0x20000;  // turn in place (the circuit brain's members clear it)
constexpr u32 kMemberOutOfRange = 0x40000;   // outside the drawing range this frame

// A brain's parameter block is a row of 32-bit entries; each brain names the entries it reads by number.
template <class T>
inline T enemyBrainsParam(const void* params, s32 entry) {
  static_assert(sizeof(T) == 4);
  T value{};
  if (params) std::memcpy(&value, static_cast<const u8*>(params) + entry * 4, 4);
  return value;
}

// The player the record chases (task 106), or null.
inline const CharaRecord* enemyBrainsPlayer(const EnemyRecord* record) {
  return reinterpret_cast<const CharaRecord*>(record->player);
}

template <class F>
inline void enemyBrainsEachMember(EnemyRecord* record, F f) {
  for (EnemyMember* m = record->members; m; m = m->next) f(m);
}
inline void enemyBrainsMembersSet(EnemyRecord* record, u32 bits) {
  enemyBrainsEachMember(record, [bits](EnemyMember* m) { m->flags |= bits; });
}
inline void enemyBrainsMembersClear(EnemyRecord* record, u32 bits) {
  enemyBrainsEachMember(record, [bits](EnemyMember* m) { m->flags &= ~bits; });
}
// 1 when every member has one of the bits (also when there are none).
inline bool enemyBrainsAllMembers(const EnemyRecord* record, u32 bits) {
  for (const EnemyMember* m = record->members; m; m = m->next)
    if (!(m->flags & bits)) return false;
  return true;
}
inline bool enemyBrainsAnyMember(const EnemyRecord* record, u32 bits) {
  for (const EnemyMember* m = record->members; m; m = m->next)
    if (m->flags & bits) return true;
  return false;
}

inline float enemyBrainsPlanar(const Point3& a, const Point3& b) {
  const float dx = b.x - a.x, dz = b.z - a.z;
  return std::sqrt(dx * dx + dz * dz);
}
inline float enemyBrainsDistance(const Point3& a, const Point3& b) {
  const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Speed up toward a target (not past it) or slow down (not below the floor).
inline void enemyBrainsSpeedUp(float* speed, float step, float target) {
  if (*speed < target) *speed = std::fmin(*speed + step, target);
}
inline void enemyBrainsBrake(float* speed, float step) { *speed = std::fmax(*speed - step, 0.0f); }

// A frame count from a float: the integer part, 0 for what is not a positive number, saturated at the top.
inline s32 enemyBrainsFrames(float frames) {
  if (!(frames > 0.0f)) return 0;
  if (frames >= 2147483520.0f) return 0x7FFFFFFF;
  return static_cast<s32>(frames);
}

// The braking plan toward a waypoint of speed s: n = ceil((speed - s) / braking) + 1 frames, and the distance
// before the waypoint at which braking starts.
void enemyBrainsBrakingPlan(float speed, float s, float braking, s32* frames, float* distance);

// The ground probe's contacts that carry a hit point (segment contacts), in the pass's order.
inline const ContactRecord* enemyBrainsNextHit(const ContactRecord* c) {
  while (c && !(c->type == kContactSegment && c->detail)) c = c->next;
  return c;
}
inline const SegmentContact* enemyBrainsHit(const ContactRecord* c) {
  return static_cast<const SegmentContact*>(c->detail);
}

// Each member's targetPoint, and then the point after them (when asked for), from the record's position,
// its yaw turned half round and the formation offsets; no more members than the record counts.
void enemyBrainsPlaceMembers(EnemyRecord* record, Point3* extraPoint);

// The ground follow of a walking kind while it moves or is airborne: the lead point takes x and z from the
// probe's first contact (its normal becomes the side vector, a wall kind marks the record against the
// wall), y from the first ground contact (the fall speed is the step to it); the record turns toward the
// lead point by at most turnStep and moves there; airborne it falls by gravity down to -fallLimit (never
// rising) with its pitch cleared; against a wall the side vector is flattened.
void enemyBrainsFollowGround(EnemyRecord* record, const ContactRecord* probeContacts, TaskId self, Point3* leadPoint,
                             Vector3* sideVector, s32 turnStep, float gravity, float fallLimit);
