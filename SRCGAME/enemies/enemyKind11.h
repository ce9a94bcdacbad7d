// Enemy kind 11, the road vehicle on a path: the path brain leads its record from waypoint to waypoint;
// the vehicle's hooks keep the record on the ground, turn it along its movement and react to steering
// markers, and each waypoint's value picks one of its actions (turn manoeuvres, stops, a jump, a horn).
// Two ground points give it pitch and roll; during some stops it changes to its alternate body and drops
// a falling part. The motion controller (enemyKind11Motion.cpp) poses it from the kind's body motions.
#pragma once

#include <cstddef>

#include "SRCGAME/enemies/enemyBrainPath.h"
#include "SRCGAME/enemies/enemyTypes.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/framework/trail.h"

struct ObjectNode;
struct SoundEffectTaskRecord;
struct TextureList;
struct ZbMotion;

void enemyCreateKind11(EnemyRecord* record, const EnemyPlacement* placement);
void enemyRelocateKind11(u32 oldBase, u32 newBase);

// ---- The kind's data block: where each item lies from the block's start.
constexpr s32 kKind11BodyMotions = 16;  // 11 the drive loop, 14 the wheel overlay
constexpr s32 kKind11Parts = 3;
constexpr u32 kKind11BodyTreeOffsets[4] = {0x8C78, 0xFE24, 0xBAAC, 0xDBB0};  // main, second, alternate, second alt.
constexpr u32 kKind11ShadowTreeOffset = 0x8D70;
constexpr u32 kKind11ModelDefinitionOffset = 0x1A50C;
constexpr u32 kKind11BodyMotionOffsets[kKind11BodyMotions] = {
    0x105E0, 0x10D70, 0x11C68, 0x12CC8, 0x13D28, 0x14AB8, 0x15848, 0x1635C,
    0x16E70, 0x17A98, 0x186C0, 0x18868, 0x19224, 0x19A68, 0x189E0, 0x1A394,
};
constexpr u32 kKind11MeshDefinitionOffset = 0x1A7B0;
constexpr u32 kKind11ThirdDefinitionOffset = 0x1AA0C;
constexpr u32 kKind11PartTreeOffsets[kKind11Parts] = {0x16B4, 0x1818, 0x1550};
constexpr u32 kKind11PartMotionOffsets[kKind11Parts] = {0x19EC8, 0x1A218, 0x19B78};
constexpr u32 kKind11PieceTreeOffset = 0x132C;
constexpr u32 kKind11PieceMotionOffset = 0x1A2D0;
constexpr u32 kKind11FurtherTreeOffsets[3] = {0x42DC, 0x6004, 0x190C};
constexpr u32 kKind11FurtherMotionOffset = 0x1A438;
constexpr u32 kKind11FurtherDefinitionOffset = 0x1AB48;
// The end of the last item the kind reads (the further definition tree's record).
constexpr u32 kKind11BlockMinimum = 0x1AB48 + 68;

// The kind's slot words: image addresses into the block, stored as if it lay in data slot 0 until the
// first relocation rebases them to the slot it was read into; 0xFFFFFFFF marks an absent item. The motion
// and part lists end with a zero word.
struct EnemyVehicleSlots {
  u32 bodyTrees[4];  // main, second, alternate, second alternate
  u32 shadowTree;
  u32 modelDefinition;
  u32 bodyMotions[kKind11BodyMotions];
  u32 bodyMotionsEnd;
  u32 meshDefinition;
  u32 thirdDefinition;
  u32 partTrees[kKind11Parts];
  u32 partTreesEnd;
  u32 partMotions[kKind11Parts];
  u32 partMotionsEnd;
  u32 pieceTree;
  u32 pieceMotion;
  u32 furtherTrees[3];
  u32 furtherMotion;
  u32 furtherDefinition;
};
EnemyVehicleSlots* enemyKind11Slots();
// The words as at program start (tests start over with them).
void enemyKind11SlotsReset();

// The four texture lists of the kind: main, alternate, part and the further trees' (ours: the kind's
// texture group holds one list, which serves all four).
enum : s32 { kKind11MainTextures = 0, kKind11AlternateTextures, kKind11PartTextures, kKind11FurtherTextures };

// The resources once the block was relocated (null before, for an absent word or one outside the image).
ObjectNode* enemyKind11BodyTree(s32 n);  // 0 main, 1 second, 2 alternate, 3 second alternate
ObjectNode* enemyKind11ShadowTree();
ZbMotion* enemyKind11BodyMotion(s32 n);
ObjectNode* enemyKind11PartTree(s32 n);
ZbMotion* enemyKind11PartMotion(s32 n);
ObjectNode* enemyKind11PieceTree();
ZbMotion* enemyKind11PieceMotion();
ObjectNode* enemyKind11FurtherTree(s32 n);
ZbMotion* enemyKind11FurtherMotion();
CollisionDefNode* enemyKind11ModelDefinition();
CollisionDefNode* enemyKind11MeshDefinition();
CollisionDefNode* enemyKind11FurtherDefinition();
TextureList* enemyKind11TextureList(s32 n);

// ---- The crews' props (kinds 26 and 27): set 1 is the vehicle itself, set 2 the further trees (the
// first with its motion, the second as its shadow, the definition tree as its mesh). Null for another set
// or while kind 11's data are not loaded.
struct EnemyKind11Prop {
  ObjectNode* tree;
  ObjectNode* shadowTree;
  ZbMotion* motion;  // looping
  CollisionDefNode* mesh;
  TextureList* textureList;
};
const EnemyKind11Prop* enemyKind11Prop(s32 set);
// The vehicle's trail (its first word is the kind's main texture list once the data are relocated).
const TrailParams* enemyKind11TrailParams();

// ---- Constants.
extern const VehicleParams kKind11Params;
extern const SphereRecord kKind11FadeSphere;
extern const Point3 kKind11RearPoints[2];
constexpr s32 kKind11TrailLength = 10;
constexpr s32 kKind11Actions = 17;
constexpr s32 kKind11MotionStates = 17;

// ---- The vehicle.
struct EnemyVehicle {
  TaskRecord task;
  EnemyPathBrain* brain;
  Point3 groundA, groundB;
  float groundHeightA, groundHeightB;
  float previousYA, previousYB;
  s32 motionState, lastMotionState;
  s32 manoeuvre;
  s32 subStep;
  s32 pitch, yaw, roll;
  s32 turnAngle;
  float fallA, fallB;
  s32 lastMarkerOwner;
  TextureList* textureList;
  ObjectNode* bodyTree;
  ObjectNode* secondTree;
  TextureList* partTextureList;
  ObjectNode* partTree;
  ObjectNode* pieceTree;
  ObjectNode* shadowTree;
  // The motion controller's.
  float endFrame;
  s32 savedAction;
  float yawBlend;
  ZbMotion* motionA;
  float frameA;
  ZbMotion* motionB;
  float frameB;
  float blendWeight;
  ZbMotion* overlayMotion;
  float overlayFrame;
  float driveFrame;
  ZbMotion* partMotion;
  float partFrame;
  ZbMotion* pieceMotion;
  float pieceFrame;
  ZbMotion* work;
  // Collision.
  CollisionSegment* probe;
  ContactRecord* probeContacts;
  CollisionSegment* segmentA;
  ContactRecord* contactsA;
  CollisionSegment* segmentB;
  ContactRecord* contactsB;
  CollisionModel* collisionModel;
  ContactRecord* modelContacts;
  CollisionMeshModel* collisionMesh;
  ContactRecord* meshContacts;
  SoundEffectTaskRecord* soundA;
  SoundEffectTaskRecord* soundB;
  Point3 piecePoint;
  TrailEmitter* trail;
  Point3 trailPoints[2];
  s32 actionReported;  // a waypoint value outside the action table was reported
};

// The deferred near draw's data after the entry's head: everything that lies in the kind's tables is kept
// as an index or a flag, so that it fits the display entry block.
constexpr u8 kKind11EntryNone = 0xFF;
struct EnemyVehicleEntry {
  DisplayEntry header;
  float mainFrame;
  float overlayFrame;
  float partFrame;
  float pieceFrame;
  Point3 piecePoint;
  s16 pitch;
  s16 roll;
  u8 bodySet;     // 0 main, 1 alternate
  u8 partTree;    // 0-2 or none
  u8 mainMotion;  // body motion 0-15 or none
  u8 overlay;     // 1: motion 14 runs over the main one
  u8 partMotion;  // 0-2 or none
  u8 pieceShown;
};
static_assert(offsetof(EnemyVehicleEntry, pieceShown) + 1 - sizeof(DisplayEntry) == 38);
static_assert(sizeof(EnemyVehicleEntry) - sizeof(DisplayEntry) <= 48);
static_assert(sizeof(EnemyVehicleEntry) <= static_cast<size_t>(kDisplayEntryMaxSize));

void enemyVehicleInit(TaskRecord* task);
void enemyVehicleDestroy(TaskRecord* task);
void enemyVehicleExec(TaskRecord* task);
void enemyVehicleDisplay(TaskRecord* task);

// The steps of the exec, for the tests.
void enemyVehicleGroundStep(EnemyVehicle* vehicle);
void enemyVehicleCollision(EnemyVehicle* vehicle);  // inside the body matrix
// Reacts to the first steering marker among the model's contacts; answers whether one was handled.
bool enemyVehicleMarkerReaction(EnemyVehicle* vehicle);
// The path brain's hooks.
void enemyVehiclePreHook(EnemyPathBrain* brain);
void enemyVehiclePostHook(EnemyPathBrain* brain);
void enemyVehicleCoast(EnemyPathBrain* brain);

using EnemyVehicleAction = void (*)(EnemyVehicle* vehicle);
extern const EnemyVehicleAction enemyVehicleActions[kKind11Actions];
// The action of the brain's passedValue (a value outside the table runs action 0 and is reported once).
void enemyVehicleRunAction(EnemyVehicle* vehicle);

// ---- The motion controller.
struct EnemyVehicleTurn {
  s32 angle;
  float endFrame;
};
EnemyVehicleTurn enemyVehicleTurnForAction(const EnemyVehicle* vehicle);
using EnemyVehicleMotionState = void (*)(EnemyVehicle* vehicle);
extern const EnemyVehicleMotionState enemyVehicleMotionStates[kKind11MotionStates];
void enemyVehicleMotionUpdate(EnemyVehicle* vehicle);
// The falling part's frame.
void enemyVehiclePieceStep(EnemyVehicle* vehicle);

void enemyVehicleEntryInit(TaskRecord* task, DisplayEntry* entry);
void enemyVehicleEntryDraw(DisplayEntry* entry);
void enemyVehicleEntryRelease(DisplayEntry* entry);
