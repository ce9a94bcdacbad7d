// Trigger volumes and knock-away props. A trigger volume is an invisible box or sphere that latches the
// first contact it meets; the props linked to it by the area module's section pass read that contact as
// their own. A knock-away prop stands still and solid until something touches it (itself or its linked
// volume), then flies off along the toucher's movement, spins, sounds once and is gone when its life ends.
// Also the swap-entry lookup that ties graffiti spots to the placed objects they lie on.
#pragma once

#include "SRCGAME/stages/stageObject.h"

// ---- Trigger volumes (ids 1693-1948).
constexpr s32 kTriggerVolumeSize = 280;
struct TriggerVolume {
  TaskRecord task;
  s32 state;
  void* record;  // the PlacementObject or ScaledPlacement made from
  s32 scaled;
  Point3 position;
  s32 angle[3];
  Point3 scale;
  CollisionModel* model;
  ContactRecord* contacts;  // once set, the kept first contact (below)
  u16 shape;                // kCollisionShapeBox or kCollisionShapeSphere
  u16 pad;
  BoxCorners box;  // world corners (box), or corner[0] the world centre (sphere)
  float radius;    // sphere
  // The first contact is kept here: the collision pass's records live only until its next pass, and the
  // volume no longer registers once triggered.
  ContactRecord first;
  ContactDetail firstDetail;
};
// The kept contact makes the record larger than the 280 bytes a volume without it needs.
static_assert(sizeof(TriggerVolume) >= kTriggerVolumeSize);

// Null when the type's collision definition is neither a box nor a sphere, or no id is free.
TaskRecord* triggerVolumeCreate(TaskRecord* parent, PlacementObject* record);
TaskRecord* triggerVolumeCreateScaled(TaskRecord* parent, ScaledPlacement* record);
// The volume's contact head (null until triggered); null for a task that is not a trigger volume.
ContactRecord* triggerVolumeHead(TaskRecord* volume);
// The link passes' tests, 1 or 0: the other record's position inside the volume made for the first
// record (point test), or a sphere of radius 1.0 there meeting it (sphere test). 0 when the record has no
// volume object, the object no model, or its shape is neither box nor sphere.
s32 triggerVolumePointTest(const PlacementObject* volume, const PlacementObject* other);
s32 triggerVolumeSphereTest(const ScaledPlacement* volume, const ScaledPlacement* other);
// The same on a volume task and a point.
s32 triggerVolumePointInside(TaskRecord* volume, const Point3* point);
s32 triggerVolumeSphereMeets(TaskRecord* volume, const Point3* point);

// ---- Knock-away props (ids 1309-1564).
constexpr s32 kKnockAway1Size = 268, kKnockAway2Size = 264, kKnockAway3Size = 236, kKnockAway4Size = 244;
struct KnockAwayProp {
  StageObject head;  // counter: frames since the launch
  s32 variant;       // 1 to 4
  s32 scaled;        // made from a ScaledPlacement
  Vector3 velocity;
  s32 spin[3];
  s32 bounced;
};
static_assert(sizeof(KnockAwayProp) <= kKnockAway3Size);

// The creators store the cue as the launch sound's cue; the second variant-1 creator also sets bank 17.
TaskRecord* objKnockAway1Create(TaskRecord* parent, PlacementObject* record, s32 cue);
TaskRecord* objKnockAway1BCreate(TaskRecord* parent, PlacementObject* record, s32 cue);
TaskRecord* objKnockAway2Create(TaskRecord* parent, PlacementObject* record, s32 cue);
TaskRecord* objKnockAway3Create(TaskRecord* parent, ScaledPlacement* record, s32 cue);
TaskRecord* objKnockAway4Create(TaskRecord* parent, PlacementObject* record, s32 cue);
// Variant 3's callbacks for the modules that make the task themselves (the init's default cue 27 stays).
void objKnockAway3Init(TaskRecord* task, s32 record);
void objKnockAwayExec(TaskRecord* task);
void objKnockAwayDisplay(TaskRecord* task);
void objKnockAwayDestroy(TaskRecord* task);

// ---- Swap-entry lookup: the last record of the stage's object-swap lists whose horizontal distance to
// the point is below 20; null without task 2217, for stage data sets other than 0 to 2, or when none is.
PlacementObject* stageSwapEntryFind(const Point3* point);
