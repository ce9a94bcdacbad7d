// Volume triggers, moving volumes and the zone query: per-frame registries that tell the game's objects
// which volume a point lies in. Owners register volumes and points during the exec pass, each
// registration clearing its out slot; the task system runs the checks once after the task walk, and the
// owners read their slots in their next exec callback. Answers stay valid until the next check.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"
#include "OTHERS/asmfuncs.h"

// A trigger volume of the stage's data; kind and parameters belong to the stage and character code.
struct VolumeTrigger {
  s32 kind;
  PlaneVolume volume;
  u32 parameters[17];
};
static_assert(sizeof(VolumeTrigger) == 216 && offsetof(VolumeTrigger, volume) == 4 &&
              offsetof(VolumeTrigger, parameters) == 148);

struct VolumeTriggerList {
  const VolumeTrigger* triggers;
  s32 count;
};
static_assert(sizeof(VolumeTriggerList) == 8 && offsetof(VolumeTriggerList, count) == 4);

// The loaded template of a moving volume: the volume in the object's own space and its centre.
struct VolumeObjectTemplate {
  PlaneVolume volume;
  Point3 centre;
};
static_assert(sizeof(VolumeObjectTemplate) == 156 && offsetof(VolumeObjectTemplate, centre) == 144);

// A six-plane volume carried by an object, posed at the current matrix each frame. The axes are the
// images of the unit x, y and z directions under the pose; the previous pose's are kept beside them.
struct VolumeObject {
  VolumeObjectTemplate local;
  PlaneVolume world;
  Point3 worldCentre;  // as last computed
  Point3 centre;
  Point3 previousCentre;
  Vector3 axes[3];
  Vector3 previousAxes[3];
};

// The answer for a point inside a moving volume.
struct VolumeHit {
  Vector3 motion;    // how far the volume's material at the point moved since the previous pose
  Point3 centre;     // the volume's world centre
  Vector3 movement;  // current centre minus previous centre
  Point3 point;
};
static_assert(sizeof(VolumeHit) == 48);

// The nine words a zone hands to the points inside it; their meaning belongs to the registrants.
struct ZoneParameters {
  u32 word[9];
};
static_assert(sizeof(ZoneParameters) == 36);

constexpr s32 kVolumeTriggerPointMax = 10;
constexpr s32 kVolumeTriggerListMax = 10;
constexpr s32 kVolumeObjectPointMax = 10;
constexpr s32 kVolumeObjectMax = 50;
constexpr s32 kVolumeHitMax = 10;  // hit records a frame
constexpr s32 kZoneMax = 10;
constexpr s32 kZonePointMax = 10;

// Volume triggers. Points and lists beyond 10 are refused silently.
void volumeTriggerAddList(const VolumeTriggerList* list);
// Keeps a copy of the point; the slot is set to null and receives the last containing trigger.
void volumeTriggerAddPoint(const Point3* point, const VolumeTrigger** slot);
void volumeTriggerCheckAll();
void volumeTriggerReset();

// Moving volumes. Null when memory runs out. The object is posed at the current matrix with both poses
// equal.
VolumeObject* volumeObjectCreate(const VolumeObjectTemplate* source);
void volumeObjectFree(VolumeObject* object);
// Re-poses the object at the current matrix (the pose before becomes the previous one), sets the flag to
// 0 and registers both; the check sets the flag to 1 when a point lies inside.
void volumeObjectEntry(VolumeObject* object, s32* flag);
// The point is kept by pointer and read by the check, so it must live until then. The slot is set to
// null. Answers the number of registered points.
s32 volumeObjectAddPoint(const Point3* point, const VolumeHit** slot);
void volumeObjectCheckAll();
void volumeObjectReset();

// Zone query: each registered point gets the parameters of the first zone (in registration order) that
// holds it, and the zone gets a copy of the point. Copies of the volume and record are kept.
void zoneQueryAddVolume(const PlaneVolume* volume, const ZoneParameters* parameters, const Point3** slot);
// Answers the number of registered points.
s32 zoneQueryAddPoint(const Point3* point, const ZoneParameters** slot);
// For this frame, a point in no zone and below the height gets the record, and the slot the point.
void zoneQuerySetFallback(float height, const ZoneParameters* parameters, const Point3** slot);
void zoneQueryCheckAll();
// Also switches the fallback off.
void zoneQueryReset();

// Pose routines of the same family (the game does not use them): the volume's points and normals
// through the current matrix, and the images of the unit axes.
void planeVolumeTransform(const PlaneVolume* source, PlaneVolume* destination);
void matrixAxes(Vector3* axes);
