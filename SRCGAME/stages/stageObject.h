// The stage objects: everything a stage shows besides its fixed geometry, its characters and its enemies.
// Every kind is a task built on one pattern: a creator takes an id from the kind's pool and makes the task
// from a record; the exec runs the kind's state machine and then the placing step (matrix, collision by
// distance, replay draw entry); the display draws inside the kind's view wedge; the destroy gives back the
// id, the collision models and the record's back pointer. This header holds the shared record head, the
// pattern's steps, the shared model-draw entry and the creators of the shared kinds.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/stages/placement.h"

struct ObjectNode;
struct TextureList;
struct ZbMotion;
struct MotionRecord;
struct VolumeObject;
struct VolumeObjectTemplate;
struct UvAnimTable;

// ---- Records.

// The placement record of areas 2, 4 and 5 (loaded data).
struct ScaledPlacement {
  s32 type;  // negative is skipped
  Point3 position;
  s32 angle[3];  // 16-bit units, applied X, Y, Z
  Point3 scale;
  u32 flags;           // kScaledPlacement...
  void* parameter;     // a motion, a UV animation table or the linked trigger volume's task
  TaskRecord* object;  // run time: the object made for the record
};
static_assert(sizeof(ScaledPlacement) == 52 && offsetof(ScaledPlacement, scale) == 28 &&
              offsetof(ScaledPlacement, flags) == 40 && offsetof(ScaledPlacement, parameter) == 44 &&
              offsetof(ScaledPlacement, object) == 48);
enum : u32 {
  kScaledPlacementMotion = 0x04,  // the parameter is a motion
  kPlacementLinked = 0x08,        // both forms: driven by a trigger volume (the parameter word holds it)
  kScaledPlacementUvAnim = 0x40,  // the parameter is a UV animation table
};

// The head every stage object record starts with, after the task header. Kinds whose record is smaller
// than the head (the spark burst, the scenery) have records of their own.
struct StageObject {
  TaskRecord task;
  s32 state;     // 0 when made; the exec switches on it
  void* record;  // back pointer: the PlacementObject, ScaledPlacement or other record made from
  Point3 position;
  s32 angle[3];  // 16-bit units, applied X, Y, Z
  Point3 scale;
  ObjectNode* tree;
  TextureList* textures;
  const void* motion;  // ZbMotion or MotionRecord, as the kind says
  float frame;
  CollisionModel* model;
  CollisionMeshModel* mesh;
  CollisionSphere* sphere;
  ContactRecord* contacts;  // filled by the collision pass
  s32 counter;              // frame or life counter
  SoundEffectTaskRecord* sound;
  s32 bank;
  s32 cue;
};
static_assert(sizeof(StageObject) == 200 && offsetof(StageObject, state) == 108 &&
              offsetof(StageObject, position) == 116 && offsetof(StageObject, tree) == 152 &&
              offsetof(StageObject, contacts) == 180 && offsetof(StageObject, sound) == 188);
inline StageObject* stageObject(TaskRecord* task) { return reinterpret_cast<StageObject*>(task); }

// The shared models of the effect kinds, filled by each area module's set-up and cleared by the area task.
struct AreaEffectSet {
  ObjectNode* effectTree1;
  const ZbMotion* effectMotion1;
  TextureList* effectTextures;
  ObjectNode* effectTree2;
  const ZbMotion* effectMotion2;
  ObjectNode* sparkModel;
  TextureList* sparkTextures;
};
static_assert(sizeof(AreaEffectSet) == 28);
AreaEffectSet& areaEffectSet();
// Clears the effect set.
void areaEffectSetClear();

// ---- The pattern's steps.

// Squared distances of the kinds' gates.
constexpr float kObjCollide30 = 900.0f, kObjCollide40 = 1600.0f, kObjCollide50 = 2500.0f;
constexpr float kObjReplay50 = 2500.0f, kObjReplay100 = 10000.0f, kObjReplay110 = 12100.0f, kObjReplay130 = 16900.0f;

// An id from [first, last], then the task with the record as init argument; null (and the id given back)
// when no id is free or the task cannot be made.
TaskRecord* stageObjectCreate(TaskRecord* parent, TaskCallback exec, TaskCallback display, TaskInitArgCallback init,
                              TaskCallback destroy, s32 size, s32 first, s32 last, const void* record, s32 flags);

// Placing step, first half: answers d2 (to the player); pushes the matrix, translates to the position,
// rotates X, Y, Z, scales when told, sets task flag 0x04 and stores the matrix in the task header.
float stageObjectPlaceBegin(StageObject* object, bool scale);
// The same for any task at a position and angles (records without the shared head).
float stageObjectPlaceAt(TaskRecord* task, const Point3* position, const s32* angle, const Point3* scale);
// Placing step, second half: pops the matrix.
void stageObjectPlaceEnd();
// 1 while the task system is in event-camera mode.
s32 eventCameraWord();
// The replay draw entry with a release that does nothing; null when the task system refuses it.
DisplayEntry* stageObjectReplay(TaskRecord* task, DisplayEntryCallback draw, DisplayEntryInitCallback copy, s32 size);

// The replay entry of an object drawn by a keyed motion at a frame (the path vehicles and movers), copied
// from any object record with the fields tree, textures, motion and frame.
struct StageMotionReplay {
  DisplayEntry head;
  ObjectNode* tree;
  TextureList* textures;
  const MotionRecord* motion;
  float frame;
};
static_assert(sizeof(StageMotionReplay) == 92);
// Draws the entry in the 3D control mode (nothing without a tree or motion).
void stageMotionReplayDraw(const StageMotionReplay* replay, u32 control);
template <u32 Control>
void stageMotionReplayDrawIn(DisplayEntry* entry) {
  stageMotionReplayDraw(reinterpret_cast<const StageMotionReplay*>(entry), Control);
}
template <class Object>
void stageMotionReplayCopy(TaskRecord* task, DisplayEntry* entry) {
  auto* r = reinterpret_cast<StageMotionReplay*>(entry);
  const Object* o = reinterpret_cast<const Object*>(task);
  r->tree = o->tree;
  r->textures = o->textures;
  r->motion = o->motion;
  r->frame = o->frame;
}

// The view wedges of the display callbacks.
enum ObjWedge : s32 { kWedgeNear = 0, kWedgeMid = 1, kWedgeFar = 2, kWedgeNone = 3 };
// Display pattern, first part: false when the position is outside the wedge; else the stage lights, the
// 3D control word and the texture list (none keeps the current one).
bool stageObjectDisplayBegin(const Point3* position, s32 wedge, u32 control, TextureList* textures);
// Fading over the end of a motion: above f0 the constant material alpha (f - f0) x -k, 3D control 0xC20 and
// the strip-flag override (-1, 0x800); else 3D control 0.
void stageObjectFade(float frame, float f0, float k);

// Sound source: starts (bank, cue) when none plays, no demo plays and the cue is not negative.
void stageObjectSoundStart(StageObject* object, s32 bank, s32 cue);
// Kills a finished sound task and clears the pointer; else moves the sound to the position.
void stageObjectSoundUpdate(StageObject* object);

// 1 when the first contact of the head comes from the player (task 106).
s32 stageObjectPlayerTouch(const ContactRecord* head);

// Removal: the object's collision model, mesh and sphere freed, its id given back.
void stageObjectRelease(StageObject* object);
// Clears a placed record's back pointer (and, for a linked record, the link flag and the linked word).
void placementRecordRelease(PlacementObject* record);
void scaledRecordRelease(ScaledPlacement* record);

// ---- The shared model-draw entry.
struct ObjDrawEntry {
  DisplayEntry head;
  u8 mode;  // 0: Easy drawing
  u8 pad[3];
  TextureList* textures;
  ObjectNode* tree;  // null draws nothing
  const ZbMotion* motion;
  float frame;
};
static_assert(sizeof(ObjDrawEntry) == 96 && offsetof(ObjDrawEntry, textures) == 80 &&
              offsetof(ObjDrawEntry, frame) == 92);
// Records the entry for the task; null when refused (nothing is replayed for that frame).
ObjDrawEntry* objDrawTaskCreate(TaskRecord* task, TextureList* textures, ObjectNode* tree, const ZbMotion* motion,
                                float frame);
void objDrawTaskDraw(DisplayEntry* entry);
void objDrawTaskCopy(TaskRecord* task, DisplayEntry* entry);
void objDrawTaskRelease(DisplayEntry* entry);

// ---- Can pickups.
constexpr s32 kPickupSize = 208;
struct PickupObject {
  StageObject head;  // scale.x is the pop-in scale; counter the taken frames
  s32 variant;
  s32 once;
};
static_assert(sizeof(PickupObject) == kPickupSize);
// The record's first three words are the position, the fourth the variant (1, else 0).
void objPickupCreateInit(TaskRecord* task, s32 record);
void objPickupCreateInitOnce(TaskRecord* task, s32 record);
void objPickupExec(TaskRecord* task);
void objPickupDisplay(TaskRecord* task);
void objPickupDestroy(TaskRecord* task);
// A placed pickup from a group's record (ids 1949-2076) and a dropped one (ids 1693-1948).
TaskRecord* objPickupCreate(TaskRecord* parent, const void* record);
TaskRecord* objPickupDropCreate(TaskRecord* parent, const Point3* position, s32 variant);

// ---- Reactive props and their effects.
struct ReactivePropForm {
  ObjectNode* tree;
  s32 second;
  TextureList* textures;
  const ZbMotion* motion;
};
struct ReactivePropArgs {
  ReactivePropForm form[3];  // form 1 has no motion
  CollisionDefNode* mesh1;
  CollisionDefNode* mesh2;
  s32 enable63;
  s32 enable65;
  s32 enable64;
  s32 sway;
};
// Arguments in order: parent; form 1 (tree, second word, texture list); form 2 and form 3 (tree, second
// word, texture list, motion); mesh definitions 1 and 2; the enable words of contact kinds 63, 65 and 64;
// the sway word; the placement record. Answers the outer (or collision-only) task, null when none.
TaskRecord* objReactivePropCreate(TaskRecord* parent, ObjectNode* tree1, s32 second1, TextureList* textures1,
                                  ObjectNode* tree2, s32 second2, TextureList* textures2, const ZbMotion* motion2,
                                  ObjectNode* tree3, s32 second3, TextureList* textures3, const ZbMotion* motion3,
                                  CollisionDefNode* mesh1, CollisionDefNode* mesh2, s32 enable63, s32 enable65,
                                  s32 enable64, s32 sway, PlacementObject* record);
constexpr s32 kReactiveOuterSize = 156;
struct ReactivePropInner {
  StageObject head;  // mesh is the current mesh
  ReactivePropArgs args;
  ObjectNode* current;  // the current form's tree
  s32 second;
  CollisionMeshModel* meshes[2];
  float spring;
  float step;
  float speed[2];  // X, Z
  float push[2];
};
// The shared head makes the inner record larger than the 288 bytes a record of its own would need.
constexpr s32 kReactiveInnerSize = sizeof(ReactivePropInner);
struct ReactivePropOuter {
  TaskRecord task;
  s32 state;
  ObjectNode* tree;
  TextureList* textures;
  ReactivePropInner* inner;
  s32 id;
};
static_assert(sizeof(ReactivePropOuter) <= kReactiveOuterSize);
void objReactivePropExec(TaskRecord* inner);
// The inner record of a reactive prop's outer task (what a placement record's back pointer holds); null
// for any other task.
ReactivePropInner* objReactivePropInnerOf(TaskRecord* task);

// One-shot effects at a point, from the area's effect set.
TaskRecord* objEffect1Create(TaskRecord* parent, float x, float y, float z);
TaskRecord* objEffect2Create(TaskRecord* parent, float x, float y, float z);
TaskRecord* objEffect3Create(TaskRecord* parent, float x, float y, float z);
struct EffectObject {
  StageObject head;
  s32 kind;  // 1 to 3
  float step;
};
// The shared head makes the record larger than the 168 bytes a record of its own would need.
constexpr s32 kEffectSize = sizeof(EffectObject);

// The spark burst (no display) and its sparks.
TaskRecord* objSparkBurstCreate(TaskRecord* parent, float x, float y, float z);
TaskRecord* objSparkCreate(TaskRecord* burst, float x, float y, float z);
constexpr s32 kSparkBurstSize = 140, kSparkSize = 208;
struct SparkBurstObject {
  TaskRecord task;
  s32 state;
  Point3 position;
  s32 counter;
};
static_assert(sizeof(SparkBurstObject) <= kSparkBurstSize);
struct SparkObject {
  StageObject head;  // angle[1], angle[2]: whole degrees
  TaskRecord* burst;
  TaskId propId;
};
static_assert(sizeof(SparkObject) == kSparkSize);

// ---- Motion actors.
// A row of an area's actor list (loaded data).
struct ActorRecord {
  s32 playMode;    // 0 loop, 1 hold, 2 end; 3 to 5 the same, holding until started
  s32 type;        // index of the module's actor tables
  s32 motion;      // index of the module's motion table
  s32 phase;       // start phase, 1/10000 of the motion
  s32 speed;       // 1/100 frame a frame
  s32 sprayProbe;  // offer the root position to the spray probe
  TaskRecord* actor;
};
static_assert(sizeof(ActorRecord) == 28);
constexpr s32 kMotionActorSize = 292;
struct MotionActor {
  StageObject head;  // motion: MotionRecord; position and angle: the posed root
  ObjectNode* tree2;
  VolumeObject* volume;
  s32 volumeFlag;
  float step;
  float radiusSq;
  s32 wedge;
  s32 armed;
  ObjectNode* lamps[2];
  s32 flash;  // 0 off, 1 growing, 2 shrinking
  float lampScale;
  ActorRecord* actor;
  s32 playMode;
  s32 spare[10];
};
static_assert(sizeof(MotionActor) == kMotionActorSize);
// Null when the record already has its actor, task 2216 does not exist or no id is free.
TaskRecord* objMotionActorCreate(ObjectNode* tree, ObjectNode* tree2, const MotionRecord* motion, TextureList* textures,
                                 CollisionDefNode* meshDef, CollisionDefNode* modelDef,
                                 const VolumeObjectTemplate* volume, s32 cue, float radius, s32 wedge, s32 lamps,
                                 ActorRecord* actor);
void objMotionActorExec(TaskRecord* task);
// Moves a holding motion actor to playing.
void objMotionActorStart(TaskRecord* actor);

// ---- Motion props of the placement-type tables and the texture-animated scenery.
constexpr s32 kMotionPropSize = 212, kMotionPropMirrorSize = 216;
enum MotionPropKind : s32 {
  kPropMirrorSwing = 0,
  kPropOneWayMeshSwing = 1,
  kPropOneWaySwing = 2,
  kPropTouchSwing = 3,
  kPropTurnToPlayer = 4,
};
struct MotionProp {
  StageObject head;  // motion: ZbMotion (MotionRecord for turn-to-player); scale.z the mirror sign
  s32 kind;
  s32 scaled;  // made from a ScaledPlacement
  s32 spare;
};
static_assert(sizeof(MotionProp) == kMotionPropSize);
TaskRecord* objMirrorSwingCreate(TaskRecord* parent, PlacementObject* record, s32 cue);
TaskRecord* objOneWayMeshSwingCreate(TaskRecord* parent, PlacementObject* record, s32 cue);
TaskRecord* objOneWaySwingCreate(TaskRecord* parent, PlacementObject* record, s32 cue);
TaskRecord* objTouchSwingCreate(TaskRecord* parent, PlacementObject* record, s32 cue);
// Module 2's touch swing from a scaled record; the module stores its cue and bank in the answer.
TaskRecord* objTouchSwingScaledCreate(TaskRecord* parent, ScaledPlacement* record);
TaskRecord* objTurnToPlayerCreate(TaskRecord* parent, PlacementObject* record, s32 cue);
// side(m) > 0 for the movement vector and a prop's Y angle.
bool motionPropSide(const Vector3* m, s32 angleY);

constexpr s32 kUvScenerySize = 180;
struct UvSceneryObject {
  TaskRecord task;
  s32 state;
  s32 flags;  // 0x04: drawn in Simple mode
  ScaledPlacement* record;
  Point3 position;
  s32 angle[3];
  Point3 scale;
  ObjectNode* tree;
  TextureList* textures;
  UvAnimTable* uvAnim;
};
static_assert(sizeof(UvSceneryObject) <= kUvScenerySize);
TaskRecord* objUvSceneryCreate(TaskRecord* parent, ScaledPlacement* record, s32 flags);
