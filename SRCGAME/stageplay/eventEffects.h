// The event effect objects of commands 91 to 95: a burst of kind 4's effect models, a blast of kind 31's
// record, a ribbon streaming between the points of two keyed tracks, and an animated billboard standing at
// a point or riding on two points of an enemy-model actor. Each is a task under the event-script manager
// and ends by itself or with the event; a missing resource ends it in its init.
#pragma once

#include "HOST/base/types.h"
#include "KAPPO/kpMotion.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/framework/task.h"

struct ObjectNode;
struct TextureList;
struct ZbMotion;
struct SoundEffectTaskRecord;

// States of the burst, blast and billboard.
enum EventEffectState : s32 {
  kEffectNew = 0,
  kEffectStart = 1,
  kEffectRun = 2,
  kEffectEnd = 3,
};

struct EventBurst {
  TaskRecord task;
  s32 state;
  Point3 position;
  s32 rotation[3];
  Vector3 scale;
  ObjectNode* flashModel;
  ZbMotion* flashMotion;
  float flashFrame;
  ObjectNode* trailModel;
  ZbMotion* trailMotion;
  float trailFrame;
  float trailFade;
  float age;
};

struct EventBlastPart {
  TextureList* textures;
  ObjectNode* model;
  ZbMotion* motion;
  float frame;
  float fade;
};
struct EventBlast {
  TaskRecord task;
  s32 state;
  s32 variant;
  Point3 position;
  s32 rotation[3];
  Vector3 scale;
  EventBlastPart part[2];
  float age;
};

enum EventBillboardFlags : s32 {
  kBillboardForever = 0x1,  // lives until the event ends
  kBillboardRiding = 0x2,   // rides on an enemy-model actor
};
struct EventBillboard {
  TaskRecord task;
  s32 state;
  s32 flags;
  Point3 position;
  s32 rotation[3];
  Vector3 scale;
  TextureList* textures;
  ObjectNode* modelA;
  ObjectNode* modelB;
  ObjectNode* current;
  s32 textureIndex;  // 0..7
  float age;
  s32 lifetime;
  s32 slot;             // the enemy-model actor it rides on
  Point3 ridePoint[2];  // on nodes 9 and 11 of the actor's posed model
};

// RibbonState: values of EventRibbon::state; flags 0x2 stopped, 0x4 grow phase over.
enum EventRibbonState : s32 {
  kRibbonStart = 0,
  kRibbonGrow = 1,
  kRibbonShrink = 2,
  kRibbonStopped = 3,
};
constexpr s32 kRibbonFlagStopped = 0x2;
constexpr s32 kRibbonFlagGrown = 0x4;
constexpr s32 kRibbonHistory = 30;
constexpr s32 kRibbonMaxEntries = 29;
constexpr s32 kRibbonGrowLimit = 10000;

struct EventRibbonEntry {
  Point3 position;
  Vector3 vector;
  float width;
  float alpha;
  float lengthFactor;
  u8 look;  // 0 or 2
};
// The module record the ribbon refreshes every exec: its two points and the grow limit.
struct EventRibbonPoints {
  Point3* a;
  Point3* b;
  s32 growLimit;
};
struct EventRibbon {
  TaskRecord task;
  s32 state;
  s32 flags;
  s32 growCounter;
  s32 heading[3];
  s32 texturePhase;     // 0, 2, 4, 6
  s32 endTexturePhase;  // 0..7
  s32 shrinkCount;
  s32 entryCount;  // at most 29
  EventRibbonEntry history[kRibbonHistory];
  const MotionRecord* track[2];
  s32 trackFrame[2];
  Point3 point[2];
  SoundEffectTaskRecord* sound;
  TaskId soundId;
  EventRibbonPoints points;
};

// The enemy resources the ribbon draws with (common data entries): four segment models by look (0, 2)
// plus side (0, 1), two end models by side, and their texture list.
struct EventRibbonModels {
  ObjectNode* segment[4];
  ObjectNode* end[2];
  TextureList* textures;
};
EventRibbonModels eventRibbonModels();

// Commands 91 to 95; each answers the effect, or null when none was made.
EventBurst* eventBurstCreate(TaskRecord* manager, const Point3* position);
EventBlast* eventBlastCreate(TaskRecord* manager, s32 variant, const Point3* position);
EventRibbon* eventRibbonCreate(TaskRecord* manager, const MotionRecord* trackA, const MotionRecord* trackB);
EventBillboard* eventBillboardCreate(TaskRecord* manager, const Point3* position, s32 lifetime);
EventBillboard* eventBillboardRide(TaskRecord* manager, s32 slot, s32 lifetime);

void eventBurstInit(TaskRecord* task, s32 unused);
void eventBurstExec(TaskRecord* task);
void eventBurstDisplay(TaskRecord* task);
void eventBlastInit(TaskRecord* task, s32 variant);
void eventBlastExec(TaskRecord* task);
void eventBlastDisplay(TaskRecord* task);
void eventBillboardInit(TaskRecord* task, s32 unused);
void eventBillboardExec(TaskRecord* task);
void eventBillboardDisplay(TaskRecord* task);
void eventRibbonInit(TaskRecord* task, s32 unused);
void eventRibbonExec(TaskRecord* task);
void eventRibbonDisplay(TaskRecord* task);

// How a texture-chunk walk of one polygon chunk stream ended.
enum EventChunkWalk : s32 {
  kChunkWalkEnded = 0,    // at a type-255 chunk
  kChunkWalkUnknown = 1,  // at a chunk type it cannot size
  kChunkWalkCut = 2,      // at the end of the console-memory image
};
// Writes the texture index into the texture-id word of every type-8 chunk of the stream (its top three
// flag bits kept). A stream outside the image is not walked (kChunkWalkCut).
s32 eventTextureChunkWalk(void* polygonList, s32 index);
// The same over every model of the tree, child before sibling.
void eventTextureTreeWalk(ObjectNode* tree, s32 index);

// The commands of the effects (91 to 95) for the manager; 1 when the type was one of them.
s32 eventEffectsCommand(TaskRecord* manager, s32 type, s32 p1, s32 p2, s32 p3, s32 p4);
