// Area module 1: the largest streamed district. 114 sections in six areas, of which areas 0 and 3 share
// the first data slots and area 2 streams into slot 2; the slots switch at section borders. Besides the
// shared scheme of the streamed districts it chooses background models, colour and view ranges by section,
// keeps animated billboards that follow the player between sections, makes splashes where a point enters a
// water zone, drives placed props by trigger volumes, and has its own object kinds (area1Kinds.cpp).
#pragma once

#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/stages/placement.h"
#include "SRCGAME/stages/stageObject.h"

struct WarpGate;
struct ObjectNode;
struct TextureList;

constexpr s32 kArea1Sections = 114;
constexpr s32 kArea1Types = 91;  // placement types 0 to 90
constexpr s32 kArea1Switchable = 7;
constexpr s32 kArea1Extras = 45;
constexpr s32 kArea1Billboards = 6;
constexpr s32 kArea1MarkedNodes = 25;
constexpr s32 kArea1Gates = 14;
constexpr s32 kArea1ActorMotions = 16;

s32 areaInit1(TaskRecord* task);
s32 areaExit1(TaskRecord* task);
s32 areaSetup1(TaskRecord* task);
s32 areaEnd1(TaskRecord* task);
// Negative: the area goes on; zero or more ends it.
s32 areaExec1(TaskRecord* task);
s32 areaDisp1(TaskRecord* task);
s32 areaDraw1(DisplayEntry* entry);
// The area data slot that holds a section's data (-1 outside 0 to 113).
s32 areaSlotQuery1(s32 section);
// 2 when the area's data is in memory: areas 1 and 5 always; areas 0 and 3 when slot 0 or 3 is ready, else
// slot 1's state; areas 2 and 4 their own slot's state; 0 for an area outside 0 to 5.
s32 areaSlotReady1(s32 area);

// ---- The module's tables (image addresses of loaded data; 0 for none).

// A switchable section: its static list and placement list for a clear and a set area-flag bit.
struct Area1Switchable {
  s32 section;
  u32 statics[2];
  u32 placed[2];
};

struct Area1Actor {
  u32 tree, textures, modelDef;
};

struct Area1Table {
  s32 sectionCount;
  u32 sections;     // StageSection per section
  u32 cameraZones;  // CameraZoneTable
  s32 areaSizes[6];
  s32 areaOfSection[kArea1Sections];
  u32 residentAreas;  // bit per area always in memory
  // Sky extras: one ScaledPlacement array; its per-type model and texture tables also draw scenery A.
  u32 skyExtras;
  u32 scaledModels, scaledTextures;
  s32 scaledTypes;
  u32 sceneryA;  // per section a ScaledPlacement array
  u32 sceneryB;  // per section a 40-byte record array, with its own per-type tables
  u32 sceneryBModels, sceneryBTextures;
  s32 sceneryBTypes;
  u32 statics;  // per section a ScaledPlacement array (+44 the built mesh)
  u32 staticModels, staticTextures, staticCollisions;
  s32 staticTypes;
  u32 shadows;  // per section a PlacementObject array
  u32 shadowModels;
  s32 shadowTypes;
  u32 placementLists;  // per section a PlacementObject array
  // The placement-type data tables, per type.
  u32 typeModels, typeSecondModels, typeTextures, typeSecondTextures, typeCollisions;
  s32 typeTableLength;
  u32 typeMotions[kArea1Types];  // the motion the set-up writes into the records of a motion type
  Area1Switchable switchable[kArea1Switchable];
  u32 extraDefs;  // the extra collision definitions (an array of addresses)
  s32 extraCount;
  // The splash zones of areas 0, 1 and 3: null-ended lists of PlaneVolume pointers, and their records.
  u32 zones[3];
  u32 zoneParameters[3];
  u32 lightTable;  // StageLightRow per section
  u32 colorTable;  // StageColorRow per section
  u32 regions;     // AreaTypeRegionList
  u32 sky[3];
  u32 skyTextures[2];
  s32 skyTurn[2];
  u32 billboardModels[2], billboardTextures[2];
  // The one reactive-prop row: form 1's tree, second word and texture list, mesh definition 1.
  u32 propTree;
  s32 propSecond;
  u32 propTextures;
  u32 propMesh;
  u32 effects[7];  // AreaEffectSet, word by word
  u32 collision;   // StageCollisionGrid
  u32 spotTable;
  Area1Actor actors[2];
  u32 actorMotions[kArea1ActorMotions];
  u32 markB[kArea1MarkedNodes];   // scenery B's nodes at fixed addresses
  u32 splashModel, splashMotion;  // the common effect data's splash
};

const Area1Table& area1TableBuiltIn();
const Area1Table*& area1Table();

// Module 1's part of the area task's work area.
struct Area1Work {
  ContactRecord* sectionContacts[kArea1Sections];
  ContactRecord* extraContacts;
  SoundEffectTaskRecord* ambient;
  TaskRecord** billboards;  // the 24-byte block of six slots
};

// ---- The section hook (new, old) and its steps.
void area1SectionChanged(s32 now, s32 before);
void area1SelectVariants(u32 flags);
s32 area1VariantChosen(s32 index);
void area1SectionObjectsSwitch(TaskRecord* area, s32 now, s32 before);
void area1SectionObjectsCreate(TaskRecord* area, s32 section);
void area1SectionObjectsKill(TaskRecord* area, s32 section);
void area1PropsCreate(TaskRecord* area, s32 section);
void area1ObjectsCreate(TaskRecord* area, s32 section);
void area1GroupsSwitch(s32 now, s32 before);
void area1SignsBySection(s32 now);
void area1SlotSwitchBySection(s32 now, s32 before);
void area1SkyModels(s32 section);
void area1RangesBySection(s32 section);
void area1BackColor(s32 section);
// The section's current static and placement lists (a switchable section's chosen ones).
ScaledPlacement* area1StaticList(s32 section);
PlacementObject* area1PlacementList(s32 section);

// ---- Collision, zones, sounds.
void area1StaticCollisionBuild();
void area1StaticCollisionFree();
void area1CollisionFrame();
void area1ZoneSplash();
// The splash hit word: the zone query's copy of the point that entered a splash zone.
const Point3*& area1SplashHit();
void area1AmbientSound();
// The ambient-sound call counter (never reset).
u32& area1AmbientCounter();

// ---- Drawing.
void area1DrawSections();
void area1DrawSection(s32 section);

// ---- Billboards: slots 0 to 5 of the area task's block.
TaskRecord** area1Billboards();
// The billboards the start section gets (what entering it makes).
void area1SignCreate(TaskRecord* area, s32 startArea);
TaskRecord* area1BillboardCreate(TaskRecord* parent, s32 variant);

// ---- Actors and the placement-type table.
void area1ActorCreate(PlacementWord* parameters);
void areaSetObjectFuncs1();
const PlacementTypeTable* area1PlacementTypes();
// 0 none, 1 may be driven by a trigger volume, 2 the record becomes a trigger volume.
s32 area1LinkClass(s32 type);
const WarpGate* area1WarpGates();

// ---- The kinds (area1Kinds.cpp).
constexpr s32 kArea1KnockOverSize = 208;
constexpr s32 kArea1TouchPlayedSize = 200;
constexpr s32 kArea1DoorSize = 204;
constexpr s32 kArea1KickedAnimatedSize = 264;
constexpr s32 kArea1KickedSize = 220;
constexpr s32 kArea1SignSize = 188;
constexpr s32 kArea1VentSize = 132;
constexpr s32 kArea1PuffSize = 180;
constexpr s32 kArea1SplashSize = 136;
constexpr s32 kArea1BillboardSize = 140;

struct Area1KnockOver {
  StageObject head;  // counter: the toppling steps
  s32 step;          // X-angle step a frame
  s32 panel;         // the panel (a collision model kept standing) rather than the mesh
};
static_assert(sizeof(Area1KnockOver) <= kArea1KnockOverSize);

struct Area1Door {
  StageObject head;  // scale.z: the mirror sign
  float step;
};
static_assert(sizeof(Area1Door) <= kArea1DoorSize);

struct Area1Kicked {
  StageObject head;  // counter: frames since the kick
  Vector3 velocity;
  s32 spin[3];
  ContactRecord* sphereHead;  // the flying sphere's contacts: set when the last pass met the stage
};
static_assert(sizeof(Area1Kicked) <= kArea1KickedAnimatedSize);

struct Area1Sign {
  TaskRecord task;
  s32 state;
  PlacementObject* record;
  Point3 position;
  s32 angle[3];
  ObjectNode* tree;
  TextureList* textures;
  u8* textureWord;  // null when the model has no texture chunk where the word lies
  s32 frame;
};
static_assert(sizeof(Area1Sign) <= kArea1SignSize);

struct Area1Vent {
  TaskRecord task;
  s32 state;
  PlacementObject* record;
  s32 counter;
  Point3 position;
};
static_assert(sizeof(Area1Vent) <= kArea1VentSize);

struct Area1Puff {
  TaskRecord task;
  s32 state;
  Point3 position;
  Vector3 velocity;
  float scale;
  float alpha;
  ObjectNode* tree;
  TextureList* textures;
  s32 dying;
};
static_assert(sizeof(Area1Puff) <= kArea1PuffSize);

struct Area1Splash {
  TaskRecord task;
  Point3 position;
  float frame;
  SoundEffectTaskRecord* sound;
  ObjectNode* tree;
  const struct ZbMotion* motion;
};
static_assert(sizeof(Area1Splash) <= kArea1SplashSize);

struct Area1Billboard {
  TaskRecord task;
  s32 variant;
  ObjectNode* tree;
  TextureList* textures;
  u8* textureWord;
  s32 frame;
};
static_assert(sizeof(Area1Billboard) <= kArea1BillboardSize);

// Creators of the placement-type table (parent, record, parameter = sound cue).
TaskRecord* area1SwingCreate(TaskRecord* parent, PlacementObject* record, s32 cue);  // types 0 and 9
TaskRecord* area1KnockOverMeshCreate(TaskRecord* parent, PlacementObject* record, s32 cue);
TaskRecord* area1KnockOverPanelCreate(TaskRecord* parent, PlacementObject* record, s32 cue);
TaskRecord* area1TouchPlayedCreate(TaskRecord* parent, PlacementObject* record, s32 cue);
TaskRecord* area1TwoWayDoorCreate(TaskRecord* parent, PlacementObject* record, s32 cue);
TaskRecord* area1OneWayDoorCreate(TaskRecord* parent, PlacementObject* record, s32 cue);
TaskRecord* area1PushGateCreate(TaskRecord* parent, PlacementObject* record, s32 cue);
TaskRecord* area1KickedAnimatedCreate(TaskRecord* parent, PlacementObject* record, s32 cue);
TaskRecord* area1KickedCreate(TaskRecord* parent, PlacementObject* record, s32 cue);
TaskRecord* area1SignKindCreate(TaskRecord* parent, PlacementObject* record, s32 cue);
TaskRecord* area1VentCreate(TaskRecord* parent, PlacementObject* record, s32 cue);
// The splash at a point of the zone, y by the current area.
TaskRecord* area1SplashCreate(TaskRecord* parent, const Point3& point);
// The side value s of the doors ((1, 0, 0)) and the toppling kinds ((-1, 0, 0)) for a direction's x and z.
float area1Side(float dx, float dz, s32 angleY, bool toppling);
// The texture byte of a model (byte 14 of its polygon stream) when a texture chunk lies there, else null.
u8* area1TextureWord(ObjectNode* tree);
