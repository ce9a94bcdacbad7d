// View-volume culling and camera zones: the view tests on the current matrix (z positive in front of
// the camera), the cull cone of the current view, the culled model drawers, and the zone lookup that
// turns the camera's position into the stage's current area and section.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpCnkTypes.h"
#include "KAPPO/kpView.h"
#include "OTHERS/asmfuncs.h"

// A zone of the stage's data: a box around it, the volumes that make it up and the volumes cut out of
// it, and the area (1 to 6) and section it stands for.
struct CameraZone {
  AxisBox box;
  const PlaneVolume* volumes;
  s32 volumeCount;
  const PlaneVolume* excluded;
  s32 excludedCount;
  s32 area;
  s32 section;
  u32 unused[2];
};

struct CameraZoneTable {
  const CameraZone* zones;
  s32 count;
};

static_assert(sizeof(CameraZone) == 56 && offsetof(CameraZone, volumes) == 24 &&
              offsetof(CameraZone, volumeCount) == 28);
static_assert(offsetof(CameraZone, excluded) == 32 && offsetof(CameraZone, excludedCount) == 36);
static_assert(offsetof(CameraZone, area) == 40 && offsetof(CameraZone, section) == 44 &&
              offsetof(CameraZone, unused) == 48);
static_assert(sizeof(CameraZoneTable) == 8 && offsetof(CameraZoneTable, count) == 4);

// No table, lookup off, area and section 0 (from taskInit).
void cameraZoneReset();
// Switches the lookup off.
void cameraZoneDisable();
// The lookup, right after the camera has set the view: the first zone of the table whose box holds the
// camera point, which lies in one of its volumes and in none of its excluded ones, gives the current
// area and section. Without such a zone, a table, or a point handed over since the last
// cameraZoneDisable, nothing changes.
void cameraZoneUpdate();
// The table stays the caller's; null removes it.
void cameraZoneSetTable(const CameraZoneTable* table);
// Removes the table; the current area and section keep their values.
void cameraZoneClearTable();
// The camera's point for this frame's lookup, which it switches on.
void cameraZoneSetPoint(const Point3* point);
// What the stage's area tracking reads: the current area number (1 to 6; 0 none) and section.
s32 cameraZoneGetArea();
s32 cameraZoneGetSection();
// The stage's set-up starts the tracking at its start section.
void cameraZoneSetCurrent(s32 area, s32 section);

// The cone factors from the view's angle, each display pass.
void viewSetCullCone(const ViewRecord* view);
// *depth := the point's view depth; 1 unless it lies more than the radius behind the camera. The far
// limit is not read. depth may be null.
s32 viewTestFront(const Point3* point, float radius, float farLimit, float* depth);
// *depth := the centre's view depth; 1 when the sphere reaches into the cull cone and the depth lies in
// [-radius, 2 x farLimit]. depth may be null.
s32 viewTestSphere(const Point3* centre, float radius, float farLimit, float* depth);
// 1 unless the point's view depth plus the margin is negative.
s32 viewTestPointFront(const Point3* point, float margin);
// The same for the origin of the current matrix.
s32 viewTestOriginFront(float margin);
// The radius as the current matrix enlarges it: 3r under a matrix without scale.
float cullRadiusScaled(float radius);

// Culled drawers: a model is drawn only when its bounding sphere is not wholly behind the view. The tree
// drawers hand their second argument down to the children unchanged. The model drawers answer the
// drawer's result, -1 when culled, 0 for a null model.
void drawObjectCulled(ObjectNode* node, s32 arg);
void drawObjectCulledSimple(ObjectNode* node, s32 arg);
void drawObjectCulledTiny(ObjectNode* node, s32 arg);
// The models of the given node and its siblings with the radius scaled; the children unscaled.
void drawObjectCulledScaled(ObjectNode* node, s32 arg);
void drawObjectCulledScaledSimple(ObjectNode* node, s32 arg);
void drawObjectCulledScaledTiny(ObjectNode* node, s32 arg);
s32 drawModelCulled(ChunkModel* model);
s32 drawModelCulledSimple(ChunkModel* model);
s32 drawModelCulledTiny(ChunkModel* model);
s32 drawModelCulledScaled(ChunkModel* model);
s32 drawModelCulledScaledSimple(ChunkModel* model);
s32 drawModelCulledScaledTiny(ChunkModel* model);

// Two volume lists of a caller's record (a route checkpoint, a camera's volume set).
struct PlaneVolumeSets {
  const PlaneVolume* volumesA;
  s32 countA;
  const PlaneVolume* volumesB;
  s32 countB;
};
static_assert(sizeof(PlaneVolumeSets) == 16 && offsetof(PlaneVolumeSets, volumesB) == 8);

// 1 when the point lies in a volume of the first (A) or second (B) list; 0 for an empty list or a null
// argument.
s32 pointInVolumeSetA(const Point3* point, const PlaneVolumeSets* sets);
s32 pointInVolumeSetB(const Point3* point, const PlaneVolumeSets* sets);
