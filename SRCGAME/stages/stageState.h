// The stage's shared state: where the player is, which section and area of the district are current, the
// time left, the trigger quads crossed, what the camera sees (the view point and three view wedges with
// their draw ranges), the background sky and the stage's timed list. The area modules set it up and track
// it every frame; the stage objects and the stage play read it.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"
#include "KAPPO/kpView.h"
#include "OTHERS/asmfuncs.h"
#include "SRCGAME/framework/cameraZone.h"

struct ObjectNode;
struct TextureList;

// One row of the section table (loaded data): eight 4-bit counts, count k being how many entries of the
// visible list draw pass k reads, and the list of sections visible from this one, ended by a negative value.
struct StageSection {
  u32 passCounts;
  const s32* visible;
};
static_assert(sizeof(StageSection) == 8 && offsetof(StageSection, visible) == 4);

// A quad the player's path is tested against (loaded data; the stage's quads come as a null-ended list of
// pointers). Centre and squared bounding radius are written by stageQuadPrepare.
struct TriggerQuad {
  s32 area;  // 6 = tested in every area
  Point3 corner[4];
  Vector3 normal;
  Point3 centre;
  float radiusSq;
};
static_assert(sizeof(TriggerQuad) == 80 && offsetof(TriggerQuad, corner) == 4 && offsetof(TriggerQuad, normal) == 52 &&
              offsetof(TriggerQuad, centre) == 64 && offsetof(TriggerQuad, radiusSq) == 76);

// An entry of the stage's timed list (loaded data), ended by a negative time.
struct StageTimedEntry {
  s32 time;  // seconds
  s32 kind;  // 1 = spawns an object
  s32 word;
  void* object;  // the object made for the entry, at run time
};
static_assert(sizeof(StageTimedEntry) == 16 && offsetof(StageTimedEntry, object) == 12);

// A path of the player: a start and the delta to its end.
struct StageSegment {
  Point3 start;
  Vector3 delta;
};

// One view wedge (near, mid, far).
struct StageWedge {
  s32 extraAngle;  // 16-bit units
  float pullBack;
  Point3 apex;
  Vector3 side1;
  Vector3 side2;
  float rangeSq;
  float ahead;
};

// The placement-type data of the stage's object kinds, each table indexed by placement type; the area
// module's set-up points them at its own tables.
struct StagePlacementTables {
  ObjectNode** models;
  ObjectNode** secondModels;
  TextureList** textures;
  TextureList** secondTextures;
  const void** collisions;
};

using StageChangeHook = void (*)(s32 now, s32 before);
using StageTimeUpHook = void (*)();
using StageQuadHook = void (*)(s32 index, s32 crossing);
using StageTimedHook = void (*)(StageTimedEntry* entry, s32 area);

constexpr s32 kStageAreaCount = 6;
constexpr s32 kStageQuadEveryArea = 6;
constexpr s32 kStageQuadForward = 0x10000;
constexpr s32 kStageQuadBackward = 0x20000;

// Set-up, reset first.
void stageStateReset();
// Makes tracking zone-driven: the camera zones pick the section; the start section gives the start area.
// areaSizes holds six values (null for none).
void stageSetCallbacks(StageChangeHook areaChanged, StageChangeHook sectionChanged, const StageSection* table,
                       const CameraZoneTable* zones, s32 sectionCount, const s32* areaSizes, s32 startSection);
void stageClearCallbacks();
void stageSetTimeLeft(s32 frames);
void stageSetTimeUpHook(StageTimeUpHook hook);
void stageTimerStart();
void stageTimerStop();
s32 stageGetTimeLeft();
s32 stageTimerRunning();
void stageSetTriggerQuads(StageQuadHook hook, TriggerQuad* const* list);
void stageSetViewNear(s32 extraAngle, float pullBack);
void stageSetViewMid(s32 extraAngle, float pullBack);
void stageSetViewFar(s32 extraAngle, float pullBack);
void stageSetRangeNear(float range, float ahead);
void stageSetRangeMid(float range, float ahead);
void stageSetRangeFar(float range, float ahead);
void stageSetModels(ObjectNode* sky1, ObjectNode* sky2, ObjectNode* sky3, TextureList* textures1,
                    TextureList* textures2, TextureList* textures3, s32 turnSpeed1, s32 turnSpeed2, s32 spare);
void stageSetAreaFrames(s32 frames, s32 area);
s32 stageAreaFrames(s32 area);
void stageTimedSetList(StageTimedEntry* list, s32 area);
void stageTimedSetHook(StageTimedHook hook);

// Placement-type data: the module's tables, copied; reset clears them.
void stageSetPlacementTables(const StagePlacementTables* tables);
const StagePlacementTables* stagePlacementTables();
void stageSetPlacementFloat(float value);
float stagePlacementFloat();
// The texture list of the stage's screen overlay; null after a reset.
void stageSetOverlayTextures(TextureList* list);
TextureList* stageOverlayTextures();

// Per frame.
void stageSetPlayerPoint(const Point3* position);
void stageSetPlayerMotion(const Vector3* velocity, float speed);
void stageTrackFrame();
// The tracking frame counter (never reset; the trigger quads are tested when it is a multiple of 4).
u32 stageTrackFrameCount();

// Display.
// The stage's main view record: the event camera copies its view here before handing it to stageViewSet.
ViewRecord* stageMainView();
// The view the module display entries hand to stageViewSet: the main camera's output view, the main view
// record while there is no main camera.
const ViewRecord* stageDisplayView();
void stageViewSet(const ViewRecord* view);
// The view point and direction last handed to stageViewSet, six floats (zeros before the first call).
const float* stageViewRecordFloats();
void stageDrawSky();
void stageDrawSkyFixed();

// Queries.
s32 stageGetSection();
void stageSetSection(s32 section);
s32 stageGetArea();
s32 stagePreviousSection();
s32 stagePreviousArea();
u32 stageSectionWord(s32 section);
// The section count installed by stageSetCallbacks, 0 without.
s32 stageSectionCount();
s32 stageSectionVisible(s32 a, s32 b);
s32 stageSectionVisibleInPass(s32 a, s32 b, s32 pass);
Point3* stagePlayerPoint();
Vector3* stagePlayerVelocity();
float stagePlayerSpeed();
float stageDistToPlayerSq(const Point3* point);
float stageDistToViewSq(const Point3* point);
s32 viewInNear(const Point3* point);
s32 viewInMid(const Point3* point);
s32 viewInFar(const Point3* point);
// 0 near, 1 mid, 2 far.
const StageWedge* stageWedge(s32 wedge);
s32 stageDrawSwitchA();
s32 stageDrawSwitchB();
s32 stageDrawSwitchC();
void stageQuadPrepare(TriggerQuad* quad);
s32 stageQuadInReach(const TriggerQuad* quad, const StageSegment* segment);
s32 stageQuadCrossing(const TriggerQuad* quad, const StageSegment* segment);
// (player point - plane point) . plane normal.
float stagePlayerAhead(const PlaneRecord* plane);
void stageZoneLookup(const CameraZoneTable* table);
// The slot-switch zone words (area plus one, section within the area) that module 0's slot switching reads.
s32 stageSlotZoneArea();
s32 stageSlotZoneSection();
s32 stagePointInBlock(const Point3* corners, const Point3* point);
// sphere: centre x, y, z and radius.
s32 stagePointInSphere(const float* sphere, const Point3* point);
StageTimedEntry* stageTimedList();
StageTimedEntry* stageTimedLastDue(StageTimedEntry* list, s32 area);
void stageTimedClear(StageTimedEntry* list);

// For the stage play: the zone-driven flag, the six area sizes and the section-within-area word.
s32 stageZoneDriven();
const s32* stageAreaSizes();
s32 stageSectionInArea();
