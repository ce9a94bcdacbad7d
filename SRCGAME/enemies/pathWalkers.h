// The path walkers: the harmless passers-by of an area that walk a loop of path nodes or stand at a spot,
// step aside when the player comes at them and go back to their start once the camera has left them; and
// the flyers (models 43 and 44), which sit at their spot and fly off when the player comes at them. One
// group task per placed list, one walker task per usable placement record under it.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/enemies/pathWalkerData.h"
#include "SRCGAME/framework/task.h"

struct CharaRecord;
struct CollisionSegment;
struct ContactRecord;
struct ObjectNode;
struct SoundEffectTaskRecord;
struct TextureList;
struct ZbMotion;

// A placement record of the stage data; a list is read record by record.
struct PathWalkerPlacement {
  u8 model;      // 0..75
  u8 walkClass;  // 0..24; 25 and above make no walker
  u8 stumble;    // nonzero: the stumble motion once after a dodge
  u8 nodeCount;  // 1: stands at node 0
  Point3* nodes;
  s32 startAngles[3];
};
static_assert(sizeof(PathWalkerPlacement) == 20 && offsetof(PathWalkerPlacement, nodes) == 4 &&
              offsetof(PathWalkerPlacement, startAngles) == 8);

// Bits of PathWalker::flags.
enum : u32 {
  kWalkerHidden = 0x1,      // the display's view test failed
  kWalkerNotStarted = 0x2,  // placed, not yet started
};

struct PathWalker {
  TaskRecord task;
  Point3 position;
  Point3 nextPosition;
  s32 heading[3];  // pitch, yaw, roll
  float speed;
  float verticalSpeed;
  u32 flags;
  s32 state;
  const PathWalkerReaction* reactionRow;
  const PathWalkerSpeedClass* classRow;
  s32 nodeIndex;
  s32 drawYaw;
  s32 nearSlot;  // -1: none
  float playerDistance;
  float viewDepth;
  Vector3 direction;
  const PathWalkerPlacement* placement;
  TextureList* textureList;
  ObjectNode* tree;
  ZbMotion* const* walkMotions;
  ZbMotion* const* reactionMotions;
  ZbMotion* motion;
  s32 frame;
  CollisionSegment* segment;
  ContactRecord* probeContacts;
  CharaRecord* player;
  SoundEffectTaskRecord* sound;
  u32 voiceCounter;
};
static_assert(sizeof(PathWalker) == 248 && offsetof(PathWalker, position) == 108 &&
              offsetof(PathWalker, heading) == 132 && offsetof(PathWalker, flags) == 152 &&
              offsetof(PathWalker, reactionRow) == 160 && offsetof(PathWalker, nearSlot) == 176 &&
              offsetof(PathWalker, direction) == 188 && offsetof(PathWalker, placement) == 200 &&
              offsetof(PathWalker, motion) == 220 && offsetof(PathWalker, segment) == 228 &&
              offsetof(PathWalker, player) == 236 && offsetof(PathWalker, voiceCounter) == 244);

// The deferred draw of a walker for replays: the entry head and what the draw needs.
struct PathWalkerDrawEntry {
  DisplayEntry head;
  ObjectNode* tree;
  TextureList* textureList;
  ZbMotion* motion;
  s32 frame;
};
static_assert(sizeof(PathWalkerDrawEntry) == 92 && offsetof(PathWalkerDrawEntry, tree) == 76);

// The group task: its first data word.
struct PathWalkerGroup {
  TaskRecord task;
  s32 word;
};

// Constants.
constexpr s32 kWalkerNearSlots = 10;
constexpr float kWalkerArrival = 10.0f;
constexpr float kWalkerNearDepth = 20.0f;  // at the standard view angle
constexpr s32 kWalkerStandardViewAngle = 13653;
constexpr float kWalkerBumpRadius = 12.0f;
constexpr float kWalkerLookAhead = 15.0f;
constexpr float kWalkerPlayerCosine = 0.866f;
constexpr float kWalkerChainCosine = 0.966f;
constexpr float kWalkerDodgeFactor = 1.1f;
constexpr float kWalkerDodgeFloor = 0.9259259f;
constexpr s32 kWalkerDodgeFrames = 16;
constexpr s32 kWalkerTurnStep = 1820;
constexpr s32 kWalkerVeer = 4096;
constexpr float kWalkerGravity = 0.25f;
constexpr float kWalkerFallLimit = -2.5f;
constexpr float kWalkerProbeAbove = 3.0f;
constexpr float kWalkerProbeBelow = 1.0f;
constexpr s32 kWalkerProbeKind = 99;
constexpr float kWalkerPushOut = 3.0f;
constexpr float kFlyerTakeOffSpeed = 1.8518518f;
constexpr float kFlyerClimb = 0.46296296f;
constexpr float kFlyerClimbMax = 1.8518518f;
constexpr float kWalkerEntryRadius = 200.0f;
constexpr s32 kWalkerEntriesMax = 30;
constexpr float kWalkerSoundDepth = 100.0f;
constexpr s32 kFlyerCallFrames = 600;
constexpr s32 kFlyerCallSound = -4;
constexpr s32 kWalkerMissionBit = 32;
constexpr s32 kWalkerAchievementBumps = 13;
constexpr s32 kWalkerAchievementPair = 12;
constexpr s32 kWalkerCounter = 2;  // the save record's third enemy counter
constexpr s32 kWalkerBumpsForAchievement = 100;

// Globals.
extern PathWalker* pathWalkerNearList[kWalkerNearSlots];
extern u8 pathWalkerBumpMask;
extern Vector3 pathWalkerPlayerDirection;
extern float pathWalkerNearLimit;
extern float pathWalkerNearLimitInverse;
extern s32 pathWalkerEntryCount;

// The group under the parent for the list at the first record, or null when no id or record was free.
TaskRecord* pathWalkersCreate(TaskRecord* parent, const PathWalkerPlacement* first);

void pathWalkerGroupExec(TaskRecord* task);
void pathWalkerGroupDisplay(TaskRecord* task);
void pathWalkerGroupDestroy(TaskRecord* task);

void pathWalkerInitSet0(TaskRecord* task, s32 record);
void pathWalkerInitSet1(TaskRecord* task, s32 record);
void pathWalkerInitSet2(TaskRecord* task, s32 record);
void pathWalkerInitSet4(TaskRecord* task, s32 record);
void pathWalkerDestroy(TaskRecord* task);

void pathWalkerEntryInit(TaskRecord* task, DisplayEntry* entry);
void pathWalkerEntryDraw(DisplayEntry* entry);

void pathWalkerExec(TaskRecord* task);
void pathWalkerDisplay(TaskRecord* task);
void pathFlyerExec(TaskRecord* task);
void pathFlyerDisplay(TaskRecord* task);

using PathWalkerStateFn = void (*)(PathWalker* walker);
constexpr s32 kWalkerStates = 9;
extern const PathWalkerStateFn pathWalkerStates[kWalkerStates];
extern const PathWalkerStateFn pathFlyerStates[kWalkerStates];

// The bump tests: each starts the dodge when it passes.
bool pathWalkerPlayerBump(PathWalker* walker);
bool pathWalkerChainBump(PathWalker* walker);
// The dodge's motion and sideways heading about the reference yaw.
void pathWalkerDodgeStart(PathWalker* walker, s32 referenceYaw);

// The whole walker state as at program start (tests start over with it).
void pathWalkersStateReset();
