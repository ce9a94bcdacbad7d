// Enemy kind 14, the path vehicle: the path brain drives its record along the placement's path; the body
// follows the ground with two wheel probes that tilt it, turns at coded path points with its turning
// animations, may fall off an edge and land, and ends its run with a stop animation during which it swaps
// to its stopped model and blows a puff, then tells its placement group. It never attacks: the player
// meets it as a solid obstacle.
#pragma once

#include <cstddef>

#include "SRCGAME/enemies/enemyBrainPath.h"
#include "SRCGAME/enemies/enemyTypes.h"
#include "SRCGAME/framework/collision.h"

struct ObjectNode;
struct SoundEffectTaskRecord;
struct TextureList;
struct ZbMotion;

constexpr s32 kKind14Motions = 15;  // 0..14; 14 is the overlay
constexpr s32 kKind14Effects = 3;

// Kind 14's static tables: words that point into the kind's data slot, refreshed by its relocation from
// the table at the start of the kind's data block (which names every record by its offset in the block).
// Kind 29's props read the model and the polygon collision definition from here.
struct EnemyKind14Tables {
  ObjectNode* model[4];  // the driving model and its second tree, the stopped model and its second tree
  ObjectNode* shadow;
  ObjectNode* effectModel[kKind14Effects];
  ZbMotion* effectMotion[kKind14Effects];
  ObjectNode* puffModel;
  ZbMotion* puffMotion;
  CollisionDefNode* primitive;
  CollisionDefNode* polygon;
  ZbMotion* motion[kKind14Motions];
  // Filled by the relocation from the kind's texture group (ours: the kind's one list serves all three).
  TextureList* textures[2];  // 1 driving, 2 stopped
  TextureList* effectTextures;
};
// The block's own table holds the words before the texture lists, as offsets.
constexpr u32 kKind14TableWords = offsetof(EnemyKind14Tables, textures) / 4;
static_assert(kKind14TableWords == 30);
EnemyKind14Tables* enemyKind14Tables();

extern const VehicleParams kKind14Params;
extern const Point3 kKind14WheelPoints[2];
extern const SphereRecord kKind14FadeSphere;

// The body task.
struct EnemyKind14Body {
  TaskRecord task;
  EnemyPathBrain* brain;
  Point3 probe[2];
  float groundHeight[2];
  float previousHeight[2];
  s32 requestedState;
  s32 motionState;
  s32 pendingState;
  s32 entered;
  s32 angles[3];  // pitch, yaw, roll
  s32 turnAngle;
  float probeSpeed[2];
  TextureList* textures;
  ObjectNode* model;
  TextureList* effectTextures;
  ObjectNode* effectModel;
  ObjectNode* puffModel;
  ObjectNode* shadowModel;
  ZbMotion* motion;
  ZbMotion* blendMotion;
  ZbMotion* overlayMotion;
  ZbMotion* work;
  ZbMotion* effectMotion;
  ZbMotion* puffMotion;
  float frame;
  float blendFrame;
  float overlayFrame;
  float turnFrames;
  float driveFrame;
  float effectFrame;
  float puffFrame;  // -1 before the puff starts
  float blendWeight;
  CollisionSegment* groundProbe;
  ContactRecord* groundContacts;
  CollisionSegment* wheelProbe[2];
  ContactRecord* wheelContacts[2];
  CollisionModel* primitive;
  ContactRecord* primitiveContacts;
  CollisionMeshModel* polygon;
  ContactRecord* polygonContacts;
  SoundEffectTaskRecord* sound[2];
  Point3 puffPosition;
  // Ours, in the reserved bytes.
  s32 rememberedCode;  // the point code a turn started under
  float turnOut;       // the turn-out states' share of the way to the record's yaw
  u8 reserved[20];
};
static_assert(offsetof(EnemyKind14Body, puffPosition) == 320 && offsetof(EnemyKind14Body, rememberedCode) == 332);
static_assert(sizeof(EnemyKind14Body) == 360);

// The puff's block of a draw entry (from the block pool).
struct EnemyKind14PuffBlock {
  float frame;
  s32 pitch;
  s32 roll;
  Point3 position;
};
static_assert(sizeof(EnemyKind14PuffBlock) == 24);

// The deferred draw entry's data after its header.
struct EnemyKind14Entry {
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
  EnemyKind14PuffBlock* puff;  // null: no puff
};
static_assert(sizeof(EnemyKind14Entry) == 120);

void enemyCreateKind14(EnemyRecord* record, const EnemyPlacement* placement);
void enemyRelocateKind14(u32 oldBase, u32 newBase);

void enemyKind14Init(TaskRecord* task);
void enemyKind14Exec(TaskRecord* task);
void enemyKind14Display(TaskRecord* task);
void enemyKind14Destroy(TaskRecord* task);

// The handler of the brain's current point code (a code outside 0..15 is handled as 0).
void enemyKind14PathCode(EnemyKind14Body* body);
// The turn angle and turn frame count of the brain's current point code.
void enemyKind14TurnOfCode(EnemyKind14Body* body);
void enemyKind14MotionStep(EnemyKind14Body* body);
void enemyKind14PuffStep(EnemyKind14Body* body);
void enemyKind14Attitude(EnemyKind14Body* body);
void enemyKind14StoppedAttitude(EnemyKind14Body* body);
void enemyKind14Collision(EnemyKind14Body* body);
void enemyKind14ContactReact(EnemyKind14Body* body, const ContactRecord* contact);
// 0 from behind, 1 head-on, 2 and 3 the two sides.
s32 enemyKind14ContactSide(const Vector3& normal, const Vector3& segment);

// The path brain's callbacks.
void enemyKind14GroundFollow(EnemyPathBrain* brain);
void enemyKind14GroundProbe(EnemyPathBrain* brain);
void enemyKind14Coast(EnemyPathBrain* brain);

void enemyKind14EntryInit(TaskRecord* task, DisplayEntry* entry);
void enemyKind14EntryDraw(DisplayEntry* entry);
void enemyKind14EntryRelease(DisplayEntry* entry);
