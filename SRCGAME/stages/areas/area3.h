// Area module 3: the arena. One area without sections or streamed data, played as a fixed run of phases:
// four targets sprayed one after another while a base turns faster with each phase and a sentinel
// reaches for the player with a jointed arm near four points; then a touch of the base, an event, the
// core's level, and the core's own target ends the stage with a clear. Its column of the area-mode
// table, the phase and fall machines, and its five object kinds (in area3Kinds.cpp).
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/task.h"

struct ObjectNode;
struct ChunkModel;
struct TextureList;
struct ZbMotion;
struct SprayTarget;

s32 areaInit3(TaskRecord* task);
s32 areaExit3(TaskRecord* task);
s32 areaSetup3(TaskRecord* task);
s32 areaEnd3(TaskRecord* task);
// Negative: the area goes on; zero or more ends it.
s32 areaExec3(TaskRecord* task);
s32 areaDisp3(TaskRecord* task);
s32 areaDraw3(DisplayEntry* entry);
// The area data slot that holds a section's data.
s32 areaSlotQuery3(s32 section);

// ---- The module's tables: where the loaded stage data keeps each item (image addresses, 0 for none) and
// the values the module gives itself.
struct Area3TargetRow {
  u32 model, textures, idleMotion, breakMotion, sprayTemplate;
  Point3 position;    // where the object stands
  Point3 soundPoint;  // the odd targets' positional sound
};

struct Area3Table {
  u32 stageModel, stageTextures, stageMotion;  // the stage tree and its looping motion
  u32 effects[7];                              // AreaEffectSet, word by word
  // The rotating base: model, texture list, motions and collision meshes before and from phase 5, the
  // extra model drawn at the carry matrix, and the node whose matrix the core rides on.
  u32 baseModel, baseTextures, baseMotions[2], baseMeshes[2], baseExtraModel;
  s32 carryNode;
  Point3 basePosition;
  Area3TargetRow targets[4];
  u32 markerModel, markerTextures;  // the spray marker drawn above an open target
  u32 coreModel, coreTextures, coreMotions[5], coreSpray;
  Point3 corePosition;
  u32 coreTable16, coreTable2;  // TextureNameEntry tables the core rotates
  // The sentinel: two models drawn with its motion, its rest and attack motions, the node and the two
  // points in its space that pose as the arm's anchor points p0 and p1.
  u32 sentinelModels[2], sentinelTextures, sentinelMotions[2];
  s32 sentinelPointNode;
  Point3 sentinelPoints[2];
  Point3 sentinelPositions[6];
  s32 sentinelAngles[6];
  Point3 quadrants[4];
  // The arm: the link collision definition, link models (variant + side), tip models and texture list.
  u32 armLinkDef, armLinkModels[4], armTipModels[4], armTextures;
};

const Area3Table& area3TableBuiltIn();
// The one in use (tests point it at a kit-made record).
const Area3Table*& area3Table();

// ---- Module state.
constexpr s32 kArea3TaskIdFade = 535;
constexpr s32 kArea3TaskIdEventManager = 2390;
constexpr float kArea3FallHeight = -100.0f;
constexpr float kArea3QuadrantReach = 350.0f;
constexpr s32 kArea3NoQuadrant = 4;

// The module record, from dvMemAlloc at set-up; the area task's first module word holds it.
struct Area3Record {
  s32 frame;  // the stage model's motion frame
  TaskRecord* sentinel;
  s32 eventFlags;  // kArea3Event...
  s32 fallState;   // 0 to 4
  TaskRecord* fade;
};
static_assert(sizeof(Area3Record) == 20);
enum : s32 { kArea3EventTouch = 0x1, kArea3EventPhase = 0x2 };

s32& area3Phase();
s32& area3Pending();
// The carry matrix the base computes from phase 5 on, and the pointer the core reads it through.
Matrix44& area3CarryMatrix();
const Matrix44*& area3CarryPointer();
// The module record the area task holds (null when none).
Area3Record* area3Record(TaskRecord* area);

// Exec steps, public for the tests.
void area3PhaseStep(Area3Record* r);
void area3FallStep(TaskRecord* area, Area3Record* r);
// The first quadrant point within reach of the point (its height ignored), else kArea3NoQuadrant.
s32 area3Quadrant(const Point3* player);
// The player's warp the module uses (charaPlayerWarp; tests whose stand-in player has no character data
// put a recorder here).
using Area3Warp = void (*)(const Point3* position, const s32* angles, s32 stop);
Area3Warp& area3PlayerWarp();
// The event script running now (its number), -1 for none (also while the entry is empty).
s32 area3EventRunning();

// ---- The kinds (area3Kinds.cpp).
constexpr s32 kArea3BaseSize = 168;
constexpr s32 kArea3TargetSize = 196;
constexpr s32 kArea3CoreSize = 188;
constexpr s32 kArea3SentinelSize = 176;
constexpr s32 kArea3ArmSize = 1508;
constexpr s32 kArea3ArmLinks = 30;
constexpr u32 kArea3ArmTime = 133;

struct Area3Base {
  TaskRecord task;
  s32 state;  // 0: first mesh and motion; 1: switched to the second ones
  float frame;
  CollisionMeshModel* meshes[2];
  ContactRecord* contacts;
  ObjectNode* tree;
  TextureList* textures;
  const ZbMotion* motion;
  Point3 position;
  s32 angle[3];
  s32 spare;
};
static_assert(sizeof(Area3Base) == kArea3BaseSize);

struct Area3Target {
  TaskRecord task;
  s32 state;  // 0 open, 1 complete (waiting), 2 breaking
  s32 index;
  SprayTarget* spray;
  s32 inSpray;  // set by the spray check when someone is in the target
  s32 counter;
  float frame;
  const ZbMotion* idle;
  const ZbMotion* breakMotion;
  ZbMotion* work;  // the break motion over the idle pose
  ObjectNode* tree;
  TextureList* textures;
  Point3 position;
  s32 angle[3];
  SoundEffectTaskRecord* sound;
  Point3 soundPoint;
  s32 spare;
};
static_assert(sizeof(Area3Target) == kArea3TargetSize);

struct Area3Core {
  TaskRecord task;
  s32 state;   // 0 in place, 1 riding
  s32 motion;  // 0 to 4
  s32 previous;
  float frame;
  float previousFrame;
  float weight;  // of the blend from the previous motion, 1 when done
  SprayTarget* spray;
  s32 inSpray;
  s32 textureCounter;
  s32 soundCountdown;
  SoundEffectTaskRecord* sound;
  ObjectNode* tree;
  TextureList* textures;
  s32 spare;
  Point3 position;
  s32 angle[3];
};
static_assert(sizeof(Area3Core) == kArea3CoreSize);

struct Area3Sentinel {
  TaskRecord task;
  s32 state;  // 0 to 5
  s32 rest;   // the rest row, 0 or 1
  s32 quadrant;
  s32 quadrantWord;  // set by the area's exec every frame (kArea3NoQuadrant: none)
  float frame;
  const ZbMotion* motion;
  Point3 position;
  s32 angleY;
  Point3 points[2];  // the posed anchor points p0 and p1
  SoundEffectTaskRecord* sound;
};
static_assert(sizeof(Area3Sentinel) == kArea3SentinelSize);

// What the sentinel hands its arm.
struct Area3ArmAnchor {
  const Point3* p0;
  const Point3* p1;
  u32 time;  // extension frames
};

struct Area3Arm {
  TaskRecord task;
  s32 state;      // 0 start, 1 extend, 2 retract, 3 end
  s32 turn[3];    // the root's angles as asmEnemyLibCalcVector takes them (pitch, yaw, 0)
  u32 flags;      // kArm...
  u32 extension;  // frames of the extension
  const Area3ArmAnchor* anchor;
  u32 segmentCounter;
  s8 texturePhase;  // 0, 2, 4, 6
  s8 tipTexture;    // 0 to 7
  s8 root;
  s8 tip;
  Point3 position[kArea3ArmLinks];
  Vector3 direction[kArea3ArmLinks];
  float scale[kArea3ArmLinks];
  float alpha[kArea3ArmLinks];
  float spacing[kArea3ArmLinks];
  s8 variant[kArea3ArmLinks];  // 0 or 2
  u8 pad[2];
  CollisionSegment* segment;
  ContactRecord* segmentContacts;
  CollisionModel* links[kArea3ArmLinks];
  ContactRecord* linkContacts[kArea3ArmLinks];
  SoundEffectTaskRecord* sound;
};
static_assert(sizeof(Area3Arm) == kArea3ArmSize);
static_assert(offsetof(Area3Arm, position) == 144 && offsetof(Area3Arm, variant) == 1224 &&
              offsetof(Area3Arm, segment) == 1256);
enum : u32 { kArmFinished = 0x2, kArmExtended = 0x4, kArmSegmentHit = 0x8, kArmLinkHit = 0x10 };

TaskRecord* area3BaseCreate(TaskRecord* parent);
TaskRecord* area3TargetCreate(TaskRecord* parent, s32 index);
TaskRecord* area3CoreCreate(TaskRecord* parent);
TaskRecord* area3SentinelCreate(TaskRecord* parent);
// Null when the enemy id pool has no id.
TaskRecord* area3ArmCreate(TaskRecord* sentinel, const Area3ArmAnchor* anchor);

// The arm's steps, public for the tests.
void area3ArmChainStep(Area3Arm* arm);
void area3ArmContactCheck(Area3Arm* arm);
// The texture id of link k for the texture phase: (phase - k) mod 8 taken as 0 to 7.
s32 area3ArmLinkTexture(s32 phase, s32 k);
// Writes the texture id into the first texture chunk of the model (only a model and chunk in the image).
void area3SetModelTexture(ChunkModel* model, s32 id);
// Rotates a table of TextureNameEntry records by one entry (only a table wholly in the image).
void area3RotateTextures(u32 table, s32 entries);
// The core's cue for the phase and a uniform value in [0, 1).
s32 area3CoreCue(s32 phase, float r);
