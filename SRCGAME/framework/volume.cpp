/*
 * Tests points against six-plane volumes in three independent registries, and writes each answer
 * through a pointer that the caller left when registering. In each registry the add calls fill
 * fixed arrays, the check compares points with volumes, and the reset zeroes the counts for the
 * next round. They differ in which match counts: triggers keep the last one found, zones the
 * first, and a moving volume stops at its first point inside. Moving volumes also carry their
 * previous pose, from which the motion at a point is worked out.
 */
#include "SRCGAME/framework/volume.h"

#include <cstring>

#include "BRANKEL/dvSystem.h"
#include "HOST/base/report.h"
#include "KAPPO/kpMatrix.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/framework/relocate.h"

namespace {

// Parallel arrays: slots[i] belongs to points[i]. Points are copied, while lists are kept by
// pointer and must stay in place until the check.
struct TriggerRegistry {
  Point3 points[kVolumeTriggerPointMax];
  const VolumeTrigger** slots[kVolumeTriggerPointMax];
  s32 pointCount;
  const VolumeTriggerList* lists[kVolumeTriggerListMax];
  s32 listCount;
};

// Points, objects and flags are all held by pointer, so an object must not be freed between its
// entry and the check that reads it.
struct ObjectRegistry {
  const Point3* points[kVolumeObjectPointMax];
  const VolumeHit** slots[kVolumeObjectPointMax];
  s32 pointCount;
  VolumeObject* objects[kVolumeObjectMax];
  s32* flags[kVolumeObjectMax];
  s32 objectCount;
  VolumeHit hits[kVolumeHitMax];
  s32 hitCount;
};

struct ZoneRegistry {
  PlaneVolume volumes[kZoneMax];
  ZoneParameters parameters[kZoneMax];
  const Point3** zoneSlots[kZoneMax];
  s32 zoneCount;
  Point3 points[kZonePointMax];
  const ZoneParameters** pointSlots[kZonePointMax];
  s32 pointCount;
  // The answers of the frame: every point gets at most one copy of each kind.
  Point3 pointCopies[kZonePointMax];
  s32 pointCopyCount;
  ZoneParameters parameterCopies[kZonePointMax];
  s32 parameterCopyCount;
  s32 fallbackOn;
  float fallbackHeight;
  ZoneParameters fallbackParameters;
  const Point3** fallbackSlot;
};

TriggerRegistry g_triggers{};
ObjectRegistry g_objects{};
ZoneRegistry g_zones{};

Vector3 sub(const Point3& a, const Point3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector3 add(const Point3& a, const Point3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vector3 scale(const Vector3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
float dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3 cross(const Vector3& a, const Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Needs the object's matrix to be current. The old centre and axes must be saved before the new
// ones are written, or the two poses would be equal and motionAt would find no motion.
void pose(VolumeObject* object) {
  calcPoints(object->local.volume.point, object->world.point, 6);
  calcVectors(object->local.volume.normal, object->world.normal, 6);
  calcPoint(&object->local.centre, &object->worldCentre);
  object->previousCentre = object->centre;
  object->centre = object->worldCentre;
  std::memcpy(object->previousAxes, object->axes, sizeof object->axes);
  matrixAxes(object->axes);
}

// The point that had P's place relative to the volume in its previous pose, found through P's
// coordinates in the current axes. A pose that flattens an axis gives no such coordinates: no motion.
Vector3 motionAt(const VolumeObject* object, const Point3& p) {
  const Vector3& x = object->axes[0];
  const Vector3& y = object->axes[1];
  const Vector3& z = object->axes[2];
  // Solves for the point's coordinates s, t and u along the current axes by Cramer's rule. The
  // determinant is the volume the axes span, so it is 0 when one is flattened.
  const float det = dot(x, cross(y, z));
  if (det == 0.0f) return {0.0f, 0.0f, 0.0f};
  const Vector3 d = sub(p, object->centre);
  const float s = dot(d, cross(y, z)) / det;
  const float t = dot(x, cross(d, z)) / det;
  const float u = dot(x, cross(y, d)) / det;
  // Applies the same coordinates to the old pose. For a quarter turn about z in place, from unit
  // axes to x = (0,1,0) and y = (-1,0,0), the point (0,2,0) has s = 2, came from (2,0,0) and moved
  // by (-2,2,0).
  Point3 before = object->previousCentre;
  before = add(before, scale(object->previousAxes[0], s));
  before = add(before, scale(object->previousAxes[1], t));
  before = add(before, scale(object->previousAxes[2], u));
  return sub(p, before);
}

// Needs no bounds check, since zoneQueryCheckAll calls it at most once per point and there are
// never more than kZonePointMax points. Handing out a copy keeps the answer intact while new
// points are registered over the old ones.
const Point3* copyPoint(const Point3& p) {
  Point3* copy = &g_zones.pointCopies[g_zones.pointCopyCount++];
  *copy = p;
  return copy;
}

const ZoneParameters* copyParameters(const ZoneParameters& parameters) {
  ZoneParameters* copy = &g_zones.parameterCopies[g_zones.parameterCopyCount++];
  *copy = parameters;
  return copy;
}

}  // namespace

void volumeTriggerAddList(const VolumeTriggerList* list) {
  if (!list || g_triggers.listCount >= kVolumeTriggerListMax) return;
  // Only the list's header is checked here; its trigger array is checked in volumeTriggerCheckAll,
  // just before it is read.
  if (!ZT_CHECK_TEXT(loadedPointerOk(list, list, sizeof *list), "volume trigger list inside the image")) return;
  g_triggers.lists[g_triggers.listCount++] = list;
}

void volumeTriggerAddPoint(const Point3* point, const VolumeTrigger** slot) {
  if (!point || !slot || g_triggers.pointCount >= kVolumeTriggerPointMax) return;
  *slot = nullptr;
  g_triggers.points[g_triggers.pointCount] = *point;
  g_triggers.slots[g_triggers.pointCount] = slot;
  ++g_triggers.pointCount;
}

void volumeTriggerCheckAll() {
  for (s32 i = 0; i < g_triggers.pointCount; ++i) {
    for (s32 l = 0; l < g_triggers.listCount; ++l) {
      const VolumeTriggerList* list = g_triggers.lists[l];
      if (!list->triggers || list->count <= 0) continue;
      // The product is taken in 64 bits so that a large count cannot wrap to a small size:
      // 20000000 triggers of 216 bytes already exceed 32 bits.
      if (!ZT_CHECK_TEXT(loadedPointerOk(list, list->triggers, u64(list->count) * sizeof(VolumeTrigger)),
                         "volume triggers inside the image"))
        continue;
      for (s32 t = 0; t < list->count; ++t) {
        const VolumeTrigger* trigger = &list->triggers[t];
        // The search goes on after a match: if triggers 1 and 4 of a list hold the point, the slot
        // ends on 4, and a match in a later list replaces that.
        if (pointInPlaneVolume(&g_triggers.points[i], &trigger->volume)) *g_triggers.slots[i] = trigger;
      }
    }
  }
}

void volumeTriggerReset() {
  g_triggers.pointCount = 0;
  g_triggers.listCount = 0;
}

VolumeObject* volumeObjectCreate(const VolumeObjectTemplate* source) {
  if (!source) return nullptr;
  if (!ZT_CHECK_TEXT(loadedPointerOk(source, source, sizeof *source), "moving volume template inside the image"))
    return nullptr;
  auto* object = static_cast<VolumeObject*>(dvMemAlloc(sizeof(VolumeObject)));
  if (!object) return nullptr;
  std::memset(object, 0, sizeof *object);
  object->local = *source;
  pose(object);
  // The first pose moved the zeroes of the memset into the previous pose. Overwriting them keeps a
  // new object from seeming to have come from the origin.
  object->previousCentre = object->centre;
  std::memcpy(object->previousAxes, object->axes, sizeof object->axes);
  return object;
}

void volumeObjectFree(VolumeObject* object) {
  if (object) dvMemFree(object);
}

void volumeObjectEntry(VolumeObject* object, s32* flag) {
  if (!object) return;
  // Posing comes before the capacity check, so an object refused by a full registry still keeps
  // its pose history. Call this once a frame: a second call under the same matrix would make both
  // poses equal and the motion zero.
  pose(object);
  if (flag) *flag = 0;
  if (!ZT_CHECK_TEXT(g_objects.objectCount < kVolumeObjectMax, "volumeObjectCount < 50")) return;
  g_objects.objects[g_objects.objectCount] = object;
  g_objects.flags[g_objects.objectCount] = flag;
  ++g_objects.objectCount;
}

s32 volumeObjectAddPoint(const Point3* point, const VolumeHit** slot) {
  if (slot) *slot = nullptr;
  if (!ZT_CHECK_TEXT(point != nullptr, "point != NULL")) return g_objects.pointCount;
  if (!ZT_CHECK_TEXT(g_objects.pointCount < kVolumeObjectPointMax, "volumeObjectPointCount < 10")) {
    return g_objects.pointCount;
  }
  g_objects.points[g_objects.pointCount] = point;
  g_objects.slots[g_objects.pointCount] = slot;
  // A refused point leaves the count as it was, so a caller can tell refusal by an unchanged
  // answer. A null slot is accepted, and such a point still raises the flags.
  return ++g_objects.pointCount;
}

void volumeObjectCheckAll() {
  // The records are released here and not in volumeObjectReset, so answers remain readable after
  // the reset.
  g_objects.hitCount = 0;
  for (s32 o = 0; o < g_objects.objectCount; ++o) {
    VolumeObject* object = g_objects.objects[o];
    for (s32 i = 0; i < g_objects.pointCount; ++i) {
      const Point3& p = *g_objects.points[i];
      if (!pointInPlaneVolume(&p, &object->world)) continue;
      if (const VolumeHit** slot = g_objects.slots[i]) {
        // Out of records the point goes unanswered by this volume; the volume still learns of it.
        if (ZT_CHECK_TEXT(g_objects.hitCount < kVolumeHitMax, "volumeHitCount < 10")) {
          VolumeHit& hit = g_objects.hits[g_objects.hitCount++];
          hit.motion = motionAt(object, p);
          hit.centre = object->worldCentre;
          // This is the shift of the centre alone: a volume turning in place has zero movement,
          // though motion at a point off its axis is not zero.
          hit.movement = sub(object->centre, object->previousCentre);
          hit.point = p;
          *slot = &hit;
        }
      }
      if (s32* flag = g_objects.flags[o]) *flag = 1;
      // One point settles a volume: with points 0 and 2 both inside, only point 0 gets a record
      // from it. A point inside several volumes keeps the record of the last one registered.
      break;
    }
  }
}

void volumeObjectReset() {
  g_objects.pointCount = 0;
  g_objects.objectCount = 0;
}

void zoneQueryAddVolume(const PlaneVolume* volume, const ZoneParameters* parameters, const Point3** slot) {
  // Cleared before the checks, so that a refused registration leaves null and not an answer from
  // an earlier frame.
  if (slot) *slot = nullptr;
  if (!ZT_CHECK_TEXT(volume != nullptr && parameters != nullptr, "volume != NULL && param != NULL")) return;
  if (!ZT_CHECK_TEXT(g_zones.zoneCount < kZoneMax, "zoneCount < 10")) return;
  g_zones.volumes[g_zones.zoneCount] = *volume;
  g_zones.parameters[g_zones.zoneCount] = *parameters;
  g_zones.zoneSlots[g_zones.zoneCount] = slot;
  ++g_zones.zoneCount;
}

s32 zoneQueryAddPoint(const Point3* point, const ZoneParameters** slot) {
  if (slot) *slot = nullptr;
  if (!ZT_CHECK_TEXT(point != nullptr, "point != NULL")) return g_zones.pointCount;
  if (!ZT_CHECK_TEXT(g_zones.pointCount < kZonePointMax, "zonePointCount < 10")) return g_zones.pointCount;
  g_zones.points[g_zones.pointCount] = *point;
  g_zones.pointSlots[g_zones.pointCount] = slot;
  return ++g_zones.pointCount;
}

void zoneQuerySetFallback(float height, const ZoneParameters* parameters, const Point3** slot) {
  if (slot) *slot = nullptr;
  if (!ZT_CHECK_TEXT(parameters != nullptr, "param != NULL")) return;
  // There is one fallback at a time; a later call replaces the height, record and slot of the
  // earlier one.
  g_zones.fallbackOn = 1;
  g_zones.fallbackHeight = height;
  g_zones.fallbackParameters = *parameters;
  g_zones.fallbackSlot = slot;
}

void zoneQueryCheckAll() {
  g_zones.pointCopyCount = 0;
  g_zones.parameterCopyCount = 0;
  for (s32 i = 0; i < g_zones.pointCount; ++i) {
    const Point3& p = g_zones.points[i];
    const ZoneParameters** pointSlot = g_zones.pointSlots[i];
    s32 zone = 0;
    while (zone < g_zones.zoneCount && !pointInPlaneVolume(&p, &g_zones.volumes[zone])) ++zone;
    if (zone < g_zones.zoneCount) {
      // Points are taken in order and each overwrites the zone's slot, so a zone holding points 0
      // and 2 ends with the copy of point 2.
      if (const Point3** zoneSlot = g_zones.zoneSlots[zone]) *zoneSlot = copyPoint(p);
      if (pointSlot) *pointSlot = copyParameters(g_zones.parameters[zone]);
    } else if (g_zones.fallbackOn && g_zones.fallbackHeight > p.y) {
      // The height itself is excluded: with a height of 5, a point at y 4.9 lands here and one at
      // 5.0 gets no answer.
      if (g_zones.fallbackSlot) *g_zones.fallbackSlot = copyPoint(p);
      if (pointSlot) *pointSlot = copyParameters(g_zones.fallbackParameters);
    }
  }
}

// Only the counts and the fallback switch are cleared; the copies handed out stay readable until
// the next check.
void zoneQueryReset() {
  g_zones.zoneCount = 0;
  g_zones.pointCount = 0;
  g_zones.fallbackOn = 0;
}

void planeVolumeTransform(const PlaneVolume* source, PlaneVolume* destination) {
  calcPoints(source->point, destination->point, 6);
  calcVectors(source->normal, destination->normal, 6);
}

void matrixAxes(Vector3* axes) {
  static const Vector3 kUnit[3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
  // The results keep the matrix's scale, which is why motionAt divides by the determinant: with
  // every axis doubled it is 8, and an offset of 2 along x gives s = 8 / 8 = 1.
  kpCalcVectors(nullptr, kUnit, axes, 3);
}
