// The crew kinds 26 to 29: stationed groups of armed humanoids that stand among solid props where the
// stage placed them and fire at the player (26, 28, 29) or throw objects at it (27) once the watch brain
// raises the alarm. They borrow the loaded data of their base kinds (26: 0 and 11, 27: 1 and 11, 28: 7,
// 29: 3 and 14). Members and props show themselves only after having been out of view once and vanish on
// retirement only while out of view. The members' motion states are in enemyCrewMotion.cpp.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/enemies/enemyTypes.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/framework/zbMotion.h"

struct CollisionDefNode;
struct CollisionMeshModel;
struct CollisionModel;
struct ContactRecord;
struct EnemyWatchBrain;
struct EnemySquadWave;
struct SoundEffectTaskRecord;
struct TextureList;
struct TrailEmitter;

void enemyCreateKind26(EnemyRecord* record, const EnemyPlacement* placement);
void enemyCreateKind27(EnemyRecord* record, const EnemyPlacement* placement);
void enemyCreateKind28(EnemyRecord* record, const EnemyPlacement* placement);
void enemyCreateKind29(EnemyRecord* record, const EnemyPlacement* placement);
s32 enemySoundIdKind26(s32 event, s32 argument);
s32 enemySoundIdKind28(s32 event, s32 argument);
s32 enemySoundIdKind29(s32 event, s32 argument);

// One crew entry of the placement's data (loaded): entry 0 is the group's own, 1 to count - 1 the crew.
struct EnemyCrewEntry {
  Point3 position;
  s32 angles[3];  // pitch, yaw, roll
  s32 propWord;   // 0 a member; else a prop (kinds 26 and 27: 1 set 1, other values set 2)
};
static_assert(sizeof(EnemyCrewEntry) == 28 && offsetof(EnemyCrewEntry, angles) == 12 &&
              offsetof(EnemyCrewEntry, propWord) == 24);
// Crew entry i of the placement (1 to count - 1) into *out: false when i lies outside the count or the
// entry does not lie wholly inside the image (loaded data only are read).
bool enemyCrewEntryRead(const EnemyPlacement* placement, s32 i, EnemyCrewEntry* out);

// The brain's block of a kind (the members and props read the fade distances, the members the turn step).
struct CrewGroupParams {
  float fadeNear;
  float fadeMiddle;
  float fadeFar;
  s32 turnStep;
};
static_assert(sizeof(CrewGroupParams) == 16);
// The wave controller's block of a kind: words 0, 1, 2 and 6 are the controller's (EnemyWaveParams).
struct CrewSquadParams {
  s32 waveInterval;
  s32 memberInterval;
  float keepDistance;
  s32 shots;       // 3: shots or throws per attack
  s32 unread4;     // 4
  s32 shotGap;     // 5: frames between shots
  s32 perWave;     // 6
  s32 firstDelay;  // 7: frames before the first shot (not read by kind 27)
  s32 aimWindow;   // 8: frames before a shot in which the aim is taken (not read by kind 27)
};
static_assert(sizeof(CrewSquadParams) == 36 && offsetof(CrewSquadParams, perWave) == 24);
// Index by kind - 26.
extern const CrewGroupParams kCrewGroupParams[4];
extern const CrewSquadParams kCrewSquadParams[4];

// Member flags (beside the ones shared with the record's bits: 0x2 attack, 0x10 retire, 0x20 ended, 0x100
// not yet shown).
constexpr u32 kCrewAttack = 0x2;
constexpr u32 kCrewRetire = 0x10;
constexpr u32 kCrewEnded = 0x20;
constexpr u32 kCrewSeenOut = 0x40;  // has been out of view once (the wave controller orders only these)
constexpr u32 kCrewNotShown = 0x100;
constexpr u32 kCrewOutOfView = 0x10000;
constexpr u32 kCrewWeaponReady = 0x40000;
constexpr u32 kCrewAimHeld = 0x20000000;
constexpr u32 kCrewAimStarted = 0x40000000;
constexpr u32 kCrewPicked = 0x80000000u;
// Prop flag (ours): its motion is its member's work motion (kind 28).
constexpr u32 kCrewPropBorrowed = 0x1000;

constexpr s32 kCrewStates = 6;
constexpr s32 kCrewMotionStates = 4;

struct EnemyCrewMember;
using EnemyCrewFn = void (*)(EnemyCrewMember* member);

// A crew member: the member head the brains walk (position, flags, home position, next), then the rest.
struct EnemyCrewMember {
  TaskRecord task;
  EnemyMember member;  // targetPoint: the home position (the entry's position)
  s32 angles[3];
  float playerDistance;
  s32 memberIndex;  // position of its entry among the crew entries, props counted
  const SphereRecord* fadeSphere;
  s32 state;
  s32 initialAngles[3];
  s32 timer;
  s32 shotVariant;
  s32 shotsLeft;
  Vector3 offset;  // from the group's centre, y = 0
  s32 side;        // kind 26: 1 on the player's side of its group
  ZbPointRequest* muzzleRequest;
  s32 startYaw;  // the yaw at the start of the frame
  s32 aimWord;   // the aim shot's out word
  TextureList* textures;
  ObjectNode* model;
  TextureList* effectTextures;
  ObjectNode* flashModel;
  ObjectNode* shadowModel;
  ZbMotion* const* motions;  // the base kind's motion list (-1 words absent)
  ZbMotion* current;
  ZbMotion* second;  // fidget or turn motion, null for none
  ZbMotion* work;
  ZbMotion* work2;
  ZbMotion* flash;
  float frame;
  float secondFrame;
  float flashFrame;
  s32 entered;
  s32 requestedMotion;
  s32 motionState;
  CollisionModel* collisionModel;
  EnemyWatchBrain* brain;
  EnemySquadWave* wave;
  EnemyCrewFn kindCallback;
  EnemyCrewFn displayCallback;
  const EnemyCrewFn* stateTable;
  const EnemyCrewFn* motionTable;
  SoundEffectTaskRecord* sound;
  // Ours.
  s32 motionCount;  // words of the motion list
  s32 kind;         // 26..29
  ContactRecord* contacts;
  u8 reserved[44];
};
static_assert(sizeof(EnemyCrewMember) == 376 && offsetof(EnemyCrewMember, member) == 108 &&
              offsetof(EnemyCrewMember, sound) == 316);

// A prop among the crew.
struct EnemyCrewProp {
  TaskRecord task;
  Point3 position;
  s32 angles[3];
  u32 flags;  // 0x20 ended, 0x100 not yet shown, 0x10000 out of view
  const SphereRecord* fadeSphere;
  s32 matrixBuilt;
  EnemyWatchBrain* brain;
  TextureList* textures;
  ObjectNode* model;
  ObjectNode* shadowModel;
  ZbMotion* motion;
  float frame;
  CollisionDefNode* meshDefinition;
  CollisionMeshModel* meshModel;
  TrailEmitter* trailA;
  TrailEmitter* trailB;
  const Point3* trailPointsA;  // two points each in the prop's frame (the variant's table)
  const Point3* trailPointsB;
  ContactRecord* contacts;  // ours
};
static_assert(sizeof(EnemyCrewProp) == 196 && offsetof(EnemyCrewProp, flags) == 132);

// The deferred draw entry of a prop near the player.
struct EnemyCrewPropEntry {
  DisplayEntry head;
  const SphereRecord* fadeSphere;
  TextureList* textures;
  ObjectNode* model;
  ZbMotion* motion;
  float frame;
  s32 kind;
};
static_assert(sizeof(EnemyCrewPropEntry) == 100);

// The kinds' fixed shapes.
extern const SphereRecord kCrewHumanoidSphere;  // kinds 26, 27, 29
extern const SphereRecord kCrewKind28Sphere;    // kind 28 (also its props)
extern const Point3 kCrewMuzzlePoints[4][2];    // by kind - 26, node 9
extern const SphereRecord kCrewPropSpheres[3];  // kind 11 set 1, set 2, kind 14's prop
extern const Point3 kCrewTrailPoints[3][2];     // set 1 A, set 2 A, set 2 B
constexpr s32 kCrewTrailLength = 10;
constexpr float kCrewCollideDistance = 50.0f;
constexpr float kCrewPropEntryDistance = 500.0f;

// The member's callbacks.
void enemyCrewInitKind26(TaskRecord* task);
void enemyCrewInitKind27(TaskRecord* task);
void enemyCrewInitKind28(TaskRecord* task);
void enemyCrewInitKind29(TaskRecord* task);
void enemyCrewExec(TaskRecord* task);
void enemyCrewDisplay(TaskRecord* task);
void enemyCrewDestroy(TaskRecord* task);
// The state tables (start, idle, return, aim or throw start, fire or throw, calm), by kind - 26.
extern const EnemyCrewFn* const enemyCrewStateTables[4];
void enemyCrewFacePlayer(EnemyCrewMember* member);
void enemyCrewSideTest(EnemyCrewMember* member);
void enemyCrewMotionStep(EnemyCrewMember* member);
void enemyCrewAimPitch(EnemyCrewMember* member);
// The aim motion's frame for a pitch (16-bit units); 0 adds nothing.
float enemyCrewAimFrame(s32 pitch);
// The motion-state tables (idle, raise, fire, lower), by kind - 26.
extern const EnemyCrewFn* const enemyCrewMotionTables[4];
// Motion n of the member's list, null when absent or beyond the list.
ZbMotion* enemyCrewMotion(const EnemyCrewMember* member, s32 n);

// The prop's callbacks.
void enemyCrewPropInitKind26(TaskRecord* task, s32 propWord);
void enemyCrewPropInitKind27(TaskRecord* task, s32 propWord);
void enemyCrewPropInitKind28(TaskRecord* task);
void enemyCrewPropInitKind29(TaskRecord* task);
void enemyCrewPropExec(TaskRecord* task);
void enemyCrewPropDisplay(TaskRecord* task);
void enemyCrewPropDestroy(TaskRecord* task);
void enemyCrewPropEntryInit(TaskRecord* task, DisplayEntry* entry);
void enemyCrewPropEntryDraw(DisplayEntry* entry);
void enemyCrewPropEntryRelease(DisplayEntry* entry);
