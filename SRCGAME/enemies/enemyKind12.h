// Enemy kind 12, the leaning path vehicle: built as kind 14's vehicle, with one ground probe at the record
// that pitches it, a lean into turns by its speed and yaw change, a light trail fed from its model while it
// drives, random engine sounds at points of their own code, and a fall and landing that it starts itself.
#pragma once

#include <cstddef>

#include "SRCGAME/enemies/enemyBrainPath.h"
#include "SRCGAME/enemies/enemyTypes.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/trail.h"

struct ObjectNode;
struct SoundEffectTaskRecord;
struct TextureList;
struct ZbMotion;

constexpr s32 kKind12Motions = 16;  // 0..15; 9 is the overlay
constexpr s32 kKind12Effects = 3;

// Kind 12's static tables, as kind 14's: words into the kind's data slot refreshed by its relocation from
// the table at the start of the kind's data block.
struct EnemyKind12Tables {
  ObjectNode* model[4];  // the driving model and its second tree, the stopped model and its second tree
  ObjectNode* shadow;
  ObjectNode* effectModel[kKind12Effects];
  ZbMotion* effectMotion[kKind12Effects];
  CollisionDefNode* primitive;
  CollisionDefNode* polygon;
  ZbMotion* motion[kKind12Motions];
  TextureList* textures[2];  // 1 driving, 2 stopped (ours: the kind's one list)
  TextureList* effectTextures;
  TrailParams trail;  // its texture list is set to the kind's before each trail is made
};
constexpr u32 kKind12TableWords = offsetof(EnemyKind12Tables, textures) / 4;
static_assert(kKind12TableWords == 29);
EnemyKind12Tables* enemyKind12Tables();

extern const VehicleParams kKind12Params;
extern const SphereRecord kKind12FadeSphere;
extern const Point3 kKind12StopProbePoint;
extern const Point3 kKind12TrailPoints[2];  // at node 1 of the driving model
constexpr s32 kKind12TrailNode = 1;
constexpr s32 kKind12TrailLength = 10;

struct EnemyKind12Body {
  TaskRecord task;
  EnemyPathBrain* brain;
  Point3 probe;
  float groundHeight;
  float previousHeight;
  s32 requestedState;
  s32 motionState;
  s32 pendingState;
  s32 entered;
  s32 angles[3];  // pitch, yaw, roll
  s32 turnAngle;
  float probeSpeed;
  s32 rememberedCode;
  s32 previousYaw;
  s32 lastContact;  // task id of the last contact reacted to, -1 none
  TextureList* textures;
  ObjectNode* model;
  ObjectNode* shadowModel;
  TextureList* effectTextures;
  ObjectNode* effectModel;
  ZbMotion* motion;
  ZbMotion* blendMotion;
  ZbMotion* overlayMotion;
  ZbMotion* work;
  ZbMotion* effectMotion;
  float frame;
  float blendFrame;
  float overlayFrame;
  float turnFrames;
  float driveFrame;
  float effectFrame;
  float blendWeight;
  CollisionSegment* groundProbe;
  ContactRecord* groundContacts;
  CollisionSegment* probeSegment;
  ContactRecord* probeContacts;
  CollisionModel* primitive;
  ContactRecord* primitiveContacts;
  CollisionMeshModel* polygon;
  ContactRecord* polygonContacts;
  SoundEffectTaskRecord* sound[2];
  TrailEmitter* trail;
  Point3 trailPoints[2];
  // Ours, in the reserved bytes.
  float turnOut;  // the turn-out states' share of the way to the record's yaw
  u8 reserved[8];
};
static_assert(offsetof(EnemyKind12Body, trail) == 288 && offsetof(EnemyKind12Body, turnOut) == 316);
static_assert(sizeof(EnemyKind12Body) == 328);

struct EnemyKind12Entry {
  DisplayEntry header;
  TextureList* textures;
  ObjectNode* model;
  ZbMotion* motion;
  float frame;
  ZbMotion* overlayMotion;
  float overlayFrame;
  TextureList* effectTextures;
  ObjectNode* effectModel;
  ZbMotion* effectMotion;
  float effectFrame;
};
static_assert(sizeof(EnemyKind12Entry) == 116);

void enemyCreateKind12(EnemyRecord* record, const EnemyPlacement* placement);
void enemyRelocateKind12(u32 oldBase, u32 newBase);

void enemyKind12Init(TaskRecord* task);
void enemyKind12Exec(TaskRecord* task);
void enemyKind12Display(TaskRecord* task);
void enemyKind12Destroy(TaskRecord* task);

// The handler of the brain's current point code (a code outside 0..18 is handled as 0), then the fall
// and the landing the body starts itself.
void enemyKind12PathCode(EnemyKind12Body* body);
void enemyKind12TurnOfCode(EnemyKind12Body* body);
void enemyKind12MotionStep(EnemyKind12Body* body);
void enemyKind12Attitude(EnemyKind12Body* body);
void enemyKind12Collision(EnemyKind12Body* body);
void enemyKind12ContactReact(EnemyKind12Body* body, const ContactRecord* contact);
// 0 from behind, 1 and 2 the other directions by the side.
s32 enemyKind12ContactSide(const Vector3& normal, const Vector3& segment);

void enemyKind12GroundFollow(EnemyPathBrain* brain);
void enemyKind12GroundProbe(EnemyPathBrain* brain);
void enemyKind12Coast(EnemyPathBrain* brain);

void enemyKind12EntryInit(TaskRecord* task, DisplayEntry* entry);
void enemyKind12EntryDraw(DisplayEntry* entry);
void enemyKind12EntryRelease(DisplayEntry* entry);
