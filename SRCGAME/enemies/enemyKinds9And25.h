// Enemy kinds 9 and 25: humanoid squads under brain A and the rush controller whose members spray a
// stream of particles from the hand at the player. Where the stream strikes something other than the
// player it leaves burning patches (billboards). Kind 25 is the same enemy on the same data with its own
// brain block, a private copy of the motion list, the graffiti target it carries and a position report
// every frame. The stream itself is a child task of its body (Kind9Stream).
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/enemies/enemyBody.h"
#include "SRCGAME/enemies/enemySquad.h"
#include "SRCGAME/enemies/enemyTypes.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/task.h"

struct ObjectNode;
struct TextureList;
struct ZbMotion;

void enemyCreateKind9(EnemyRecord* record, const EnemyPlacement* placement);
void enemyRelocateKind9(u32 oldBase, u32 newBase);
s32 enemySoundIdKind9(s32 event, s32 argument);

// ---- The kind's data

constexpr s32 kKind9Trees = 4;  // kind 9's body and shadow, kind 25's body and shadow
constexpr s32 kKind9MotionEntries = 35;
constexpr s32 kKind9Models = 9;  // particles 0 to 3, tips 4 to 7, one more (relocated, never drawn)
constexpr s32 kKind9TipModels = 4;

// Ours: where each item lies in the kind's data file, from the block's start (shared with the kit's
// writer). Motion entries 12 to 15 (dive, landing, lying, getting up) are absent from our files: the kind
// never dives.
namespace kind9layout {
constexpr u32 kTextureOffset = 0x0000;
constexpr u32 TreeAt(s32 i) { return 0x1000u + 0x400u * static_cast<u32>(i); }
constexpr u32 ModelAt(s32 i) { return 0x2000u + 0x40u * static_cast<u32>(i); }
constexpr u32 MotionAt(s32 i) { return 0x2400u + 0x10u * static_cast<u32>(i); }
constexpr bool MotionPresent(s32 i) { return i < 12 || i > 15; }
constexpr u32 kBlockMinimum = 0x2400u + 0x10u * kKind9MotionEntries;
}  // namespace kind9layout

// The slot words: image addresses into the block, stored as if it lay in data slot 0 until the first
// relocation rebases them to the slot it was read into; an absent motion holds -1.
struct EnemyKind9Slots {
  u32 textures[2];  // the body's and the stream's list (both the kind's texture group list in our files)
  u32 trees[kKind9Trees];
  u32 motions[kKind9MotionEntries];
  u32 models[kKind9Models];
};
EnemyKind9Slots* enemyKind9Slots();
// The slots as at program start (tests start over with them).
void enemyKind9SlotsReset();
// Once the kind's block was relocated: tree n, model n, and the motion set of the kind (9 or 25) as the
// bodies read it (words from 35 on absent). Null before.
ObjectNode* enemyKind9Tree(s32 n);
ObjectNode* enemyKind9Model(s32 n);
const EnemyMotionSet* enemyKind9MotionSet(s32 kind);

extern const EnemyHumanoidParams enemyHumanoidParamsKind9;
extern const EnemyHumanoidParams enemyHumanoidParamsKind25;
// The formation of both kinds for the member count (count + 1 points, the last the rear point), null
// outside 1 to 5.
const Point3* enemyKind9Formation(s32 count);

// ---- The body

constexpr s32 kKind9States = 24;
constexpr s32 kKind9Motions = 24;
constexpr s16 kKind9StreamNode = 9;
constexpr u32 kBodyTagged = 0x2000;  // the brain's stun request: kind 9's body stands tagged
constexpr s32 kKind9SweepChance = 600;
constexpr s32 kKind9SweepPause = 150;
constexpr s32 kKind9SweepLimit = 4;
constexpr s32 kKind9Sweeps = 4;
struct Kind9Sweep {
  Point3 offset;
  s32 duration;
};
extern const Kind9Sweep kKind9SweepTable[kKind9Sweeps];
extern const Point3 kKind9StreamBase;
extern const Point3 kKind9StreamTip;

struct Kind9Stream;

// Where a stream comes from: the body's posed base and tip points, and how long it runs.
struct Kind9StreamSource {
  Point3* base;
  Point3* tip;
  s32 duration;
};

struct Kind9Body {
  EnemyBody body;
  Kind9StreamSource source;
  Kind9Stream* stream;  // the running stream or null
  s32 aimPitch;
  s32 yawTarget;  // yaw offset target
  s32 yawOffset;  // current yaw offset
  s8 historyIndex;
  s8 sweepCount;
  s8 sweepIndex;
  s8 variant;  // 0 kind 9, 1 kind 25
  Point3 basePoint;
  Point3 tipPoint;
};
static_assert(sizeof(Kind9Body) == 672 && offsetof(Kind9Body, source) == 616 && offsetof(Kind9Body, basePoint) == 648);

extern EnemyBodyFn enemyBodyStatesKind9[kKind9States];
extern EnemyBodyFn enemyBodyMotionsKind9[kKind9Motions];

void kind9BodyInit(TaskRecord* task, s32 kind);
// Runs under the body's matrix after its pose: the aim overlays, the stream points, the collision, the
// graffiti target and kind 25's position report.
void kind9BodyExecExtra(EnemyBody* body);
void kind9BodyDisplayExtra(EnemyBody* body);  // kind 25
void kind9BodyDestroy(TaskRecord* task);
// The aim overlays' frames for a pitch or yaw offset: the entry of the list (28 to 31, -1 for none) and
// the frame within a motion of the frame count.
struct Kind9Overlay {
  s32 entry;
  float frame;
};
Kind9Overlay kind9PitchOverlay(s32 pitch, s32 frameCount);
Kind9Overlay kind9YawOverlay(s32 offset, s32 frameCount);
// Deletes the body's stream, if any.
void kind9StreamDelete(Kind9Body* body);
// Starts a stream of the body's duration (an old one is deleted first).
void kind9StreamStart(Kind9Body* body);

// ---- The stream

constexpr s32 kStreamParticles = 20;
constexpr s32 kStreamLast = kStreamParticles - 1;
constexpr s16 kStreamProbeOwner = 64;
constexpr s16 kStreamAttribute = 29;
constexpr s32 kStreamGroup = 0x20;
constexpr s32 kStreamMask = 9;
constexpr float kStreamRadius = 3.0f;
constexpr s32 kStreamPatchFrames = 300;
constexpr s32 kStreamPatchGap = 30;  // frames that must have passed since the last patch (more than)
constexpr s32 kStreamSoundCategory = 8;
constexpr s32 kStreamAimStep = 0x2AAA;

enum Kind9StreamFlags : u32 {
  kStreamFinished = 0x2,
  kStreamStop = 0x4,
  kStreamBlocked = 0x8,
  kStreamTouched = 0x10,
};

// (speed, size step) of kind 9 and of kind 25.
extern const float kKind9StreamParams[2][2];

struct Kind9Stream {
  TaskRecord task;
  s32 state;  // 0 to 3
  s32 aim[3];
  u32 flags;
  u16 frameCount;
  u16 sinceLastPatch;
  Kind9StreamSource* source;
  s32 probeCounter;
  s8 textureFrameA;
  s8 textureFrameB;
  s8 tail;
  s8 count;
  Point3 position[kStreamParticles];
  Vector3 velocity[kStreamParticles];
  float size[kStreamParticles];
  float material[kStreamParticles];
  float speedFactor[kStreamParticles];
  s8 model[kStreamParticles];
  const float* params;
  CollisionSegment* probe;
  ContactRecord* probeContacts;
  CollisionModel* spheres[kStreamParticles];
  ContactRecord* contacts[kStreamParticles];
  // Each particle's sphere definition: the radius is scaled at every registration.
  SphereRecord sphereShapes[kStreamParticles];
  CollisionDefNode sphereNodes[kStreamParticles];
};

Kind9Stream* kind9StreamCreate(Kind9Body* body, Kind9StreamSource* source, s32 variant);
void kind9StreamInit(TaskRecord* task, s32 variant);
void kind9StreamExec(TaskRecord* task);
void kind9StreamDisplay(TaskRecord* task);
void kind9StreamDestroy(TaskRecord* task);
// The steps of the stream's states.
void kind9StreamAdvance(Kind9Stream* stream);
void kind9StreamCollide(Kind9Stream* stream);
void kind9StreamContacts(Kind9Stream* stream);
