// The enemies' shots, billboard effects and blasts: three small task kinds that the enemy kinds spawn and
// forget. A shot is an instant line of fire with an impact effect where it lands (or a line probe that
// only answers whether the line is blocked); a billboard is a camera-facing model with an eight-frame
// animated texture that grows, holds and shrinks, optionally harmful; a blast is a two-part explosion with a
// blast sphere, ground probes and the blast points other objects react to. All live under task 26, take a
// pooled enemy id and build their collision models with group 0x20, mask 1 and kind 0.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/framework/task.h"

struct CollisionModel;
struct CollisionSegment;
struct ContactRecord;
struct ObjectNode;
struct SoundEffectTaskRecord;
struct TextureList;
struct ZbMotion;

// Contact attributes the skater's contact handling reads as the contact kind.
constexpr s16 kEnemyShotAttribute = 27;
constexpr s16 kEnemyBlastAttribute = 28;
constexpr s16 kEnemyBillboardAttribute = 29;
// The owner word the blasts' and the divers' probe segments carry: what they touch sees a blast.
constexpr s16 kEnemyBlastProbeOwner = 63;

enum EnemyShotType : s16 { kShotNearMiss = 0, kShotAimed = 1, kShotProbe = 2 };
constexpr u32 kShotHidden = 0x1;

struct EnemyShot {
  TaskRecord task;
  s32 state;  // 0 fire, 1 resolve, 2 hit check, 3 miss, 4 impact on the ground, 5 impact effect, 6 end
  Point3 position;
  Point3 start;
  Point3 target;
  s32 angles[3];
  u32 flags;
  s16 parameter;
  s16 type;
  s32* result;
  ObjectNode* impactModel;
  ZbMotion* impactMotion;
  float impactFrame;
  CollisionSegment* segment;
  ContactRecord* segmentContacts;
  CollisionModel* hitModel;  // null for a probe
  ContactRecord* hitContacts;
  SoundEffectTaskRecord* sound;
  // The pooled enemy task whose record holds the result word (null: the word lies in no enemy task).
  TaskRecord* resultHolder;
  TaskId resultHolderId;
};
static_assert(offsetof(EnemyShot, position) == 112 && offsetof(EnemyShot, flags) == 160 &&
              offsetof(EnemyShot, result) == 168 && offsetof(EnemyShot, sound) == 200);

struct EnemyBillboard {
  TaskRecord task;
  Point3 position;
  s32 holdTime;  // frames; -1 holds until the parent ends
  u16 state;     // 0 grow, 1 hold, 2 shrink, 3 gone
  u16 textureFrame;
  float scale;
  float fullScale;
  ObjectNode* model;
  CollisionModel* collision;  // null without
};
static_assert(offsetof(EnemyBillboard, holdTime) == 120 && offsetof(EnemyBillboard, collision) == 140);

constexpr u32 kBlastPartAEnded = 0x1;
constexpr u32 kBlastPartBEnded = 0x2;

struct EnemyBlast {
  TaskRecord task;
  Point3 position;
  s32 yaw;
  float fadeA;
  float fadeB;
  u16 probeCount;
  s16 type;  // 1, 2, 3 or other: the sound
  s32 collisionFrames;
  ObjectNode* modelA;
  TextureList* texturesA;
  ZbMotion* motionA;
  ObjectNode* modelB;
  TextureList* texturesB;
  ZbMotion* motionB;
  s32 frameA;
  s32 frameB;
  CollisionSegment* probe;
  CollisionModel* model;  // the blast sphere, posed by part B's motion
  SoundEffectTaskRecord* sound;
  u32 ended;  // kBlastPart...Ended
};
static_assert(offsetof(EnemyBlast, probeCount) == 132 && offsetof(EnemyBlast, modelA) == 140 &&
              offsetof(EnemyBlast, probe) == 172 && offsetof(EnemyBlast, ended) == 184);

// The blast points: two buffers of 8, appended to during a frame, read the frame after.
constexpr s32 kEnemyBlastPointMax = 8;
struct EnemyBlastList {
  Point3 points[2][kEnemyBlastPointMax];
  s32 count;       // written this frame
  s32 lastCount;   // written last frame
  s32 current;     // the buffer written this frame
  s32 overflowed;  // a point was dropped this frame (reported once)
};
extern EnemyBlastList enemyBlastList;

// The frame switch of the blast list: the points appended during the last frame become the ones read.
void enemyBlastListSwitch();
// Appends a point to this frame's buffer; a ninth point and the ones after it are dropped (reported once a
// frame).
void enemyBlastListAdd(const Point3* point);
// Last frame's points and their count.
const Point3* enemyBlastListLast(s32* count);
void enemyBlastListReset();

// The texture id of the model's first texture chunk takes the frame (its top two bits kept); written only
// where the chunk lies inside the image (loaded data shared by every user of the model).
void enemyModelSetTextureFrame(ObjectNode* model, s32 frame);

// The skater's body point this frame (the origin without a skater).
Point3 enemyPlayerBodyPoint();

// A shot from start to target (copied) under task 26; nothing without task 26. A result word given is
// cleared at once; a probe writes 1 to it a frame later when the line is blocked, else 0.
void enemyShotCreate(const Point3* start, const Point3* target, s32 type, s32 parameter, s32* result);
void enemyShotInit(TaskRecord* task, s32 type);
void enemyShotExec(TaskRecord* task);
void enemyShotDisplay(TaskRecord* task);
void enemyShotDestroy(TaskRecord* task);

// A billboard under the parent (task 26 when null); null without task 26 or when no task could be made.
EnemyBillboard* enemyBillboardCreate(TaskRecord* parent, const Point3* position, s32 holdTime, float fullScale,
                                     s32 withCollision);
void enemyBillboardInit(TaskRecord* task, s32 withCollision);
void enemyBillboardExec(TaskRecord* task);
void enemyBillboardDisplay(TaskRecord* task);
void enemyBillboardDestroy(TaskRecord* task);

// A blast of the type at the position under task 26; null without task 26.
EnemyBlast* enemyBlastCreate(const Point3* position, s32 type);
void enemyBlastInit(TaskRecord* task, s32 type);
void enemyBlastExec(TaskRecord* task);
void enemyBlastDisplay(TaskRecord* task);
void enemyBlastDestroy(TaskRecord* task);
