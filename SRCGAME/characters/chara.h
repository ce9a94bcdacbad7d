// The character task: the skater itself. Once a frame it takes its controller's input, runs its current
// mode, plays its motions, keeps its timers, queues its deferred draw entry and registers itself with the
// world checks. Its record is the one the rest of the game reads (the player is task 106).
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpCnkTypes.h"
#include "KAPPO/kpTex.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/characters/charaParams.h"
#include "SRCGAME/framework/task.h"

struct CharaRecord;
struct ContactRecord;
struct CollisionSegment;
struct CollisionCapsule;
struct CollisionModel;
struct CollisionMeshModel;
struct CollisionDefNode;
struct SprayTarget;
struct VolumeTrigger;
struct VolumeHit;
struct ZoneParameters;
struct WarpGate;
struct ZbMotion;

using CharaModeFn = void (*)(CharaRecord* chara);

constexpr s32 kCharaRecordSize = 2244;
constexpr TaskId kTaskIdPlayerController = 102;

// The numbers of the modes, written by the mode code.
enum CharaModeNumber : s32 {
  kModeStanding = 0,
  kModeBase = 1,
  kModeAir = 2,
  kModeGrind = 3,
  kModeWallRide = 4,
  kModeSpray = 5,
  kModeTumble = 6,
  kModeHit = 7,
  kModeCode9 = 8,
  kModeHeld = 9,
  kModeGoal = 10,
  kModeEnd = 11,
};

enum CharaFlags : u32 {
  kCharaOwnSpot = 0x1,
  kCharaSpotStops = 0x2,
  kCharaWaitStart = 0x4,
  kCharaIdleUntilStarted = 0x8,
  kCharaComputer = 0x10,
  kCharaOwnCamera = 0x20,
  kCharaMainCamera = 0x40,
  kCharaPicksCans = 0x100,
  kCharaExtraModel = 0x200,
  kCharaPicksHealth = 0x400,
  kCharaTouchSound = 0x800,
  kCharaVibration = 0x1000,
  kCharaNoTally = 0x2000,
  kCharaFullCans = 0x4000,
  kCharaCountedComputer = 0x8000,
  kCharaNeverSprays = 0x10000,
  kCharaLowDetail = 0x20000,
};

// The spraying block: the spraying fields, the tap-spray fields of the ground mode, the child id range and
// the motion step fraction.
struct SprayState {
  SprayTarget* sprayTarget;  // the spot in reach or being sprayed
  s32 sprayGestureSet;       // 0..2, the rows of the gesture table
  s32 sprayLevel;            // 0 a tag, 1..3 a piece
  u32 sprayLayersDone;
  u32 sprayLayerCount;
  s32 sprayPhase;  // 0 layer set-up, 1 waiting for the first stroke, 2 stroke running, 3 layer ended
  s32 sprayInReach;
  s32 sprayInReachLevel;
  s32 sprayShot;  // 0..23, the camera shot of the layer
  Matrix44 sprayMatrix;
  s32 sprayVolumeIndex;  // the probe's out slot
  s32 sprayVolumeHit;
  Point3 sprayVolumeCentre;
  Point3 sprayVolumeHitPoint;
  s32 sprayVolumeWord;
  float sprayVolumeValue;
  u32 sprayShotsUsed;  // 24 bits
  s32 sprayShotCursor;
  s32 sprayShotOrder[24];
  s32 sprayGestureLevel;  // 0..6
  s32 sprayStrokeIndex;
  s32 sprayStartBonus;
  s32 sprayPrevAngle;
  float sprayPrevMagnitude;
  s32 sprayStrokePhase;  // 1 while a turn stroke runs
  Point3 sprayPoint;
  float sprayProgress;
  u32 sprayWork284;
  s32 tapActive;
  s32 tapKind;
  Point3 tapSpotPoint;
  Vector3 tapSpotNormal;
  float tapFrame;
  s32 sprayPoseRow;
  s32 childIdFirst;
  s32 childIdLast;
  float motionStepFraction;
};
static_assert(sizeof(SprayState) == 340);
static_assert(offsetof(SprayState, sprayMatrix) == 36 && offsetof(SprayState, sprayShotOrder) == 148 &&
              offsetof(SprayState, sprayProgress) == 280 && offsetof(SprayState, tapActive) == 288 &&
              offsetof(SprayState, childIdFirst) == 328);

// The collision block: the probe colliders and their contact lists, the head capsules, the kept head
// points, the near-object lists and the collision models.
struct CharaCollisionBlock {
  Point3 probeReference;
  CollisionSegment* probeSegments[4];
  ContactRecord* probeContacts[4];
  CollisionCapsule* capsules[3];
  ContactRecord* capsuleContacts[3];
  Point3 threeHeadPoints[3];
  ContactRecord* nearLists[2];
  CollisionModel* model;
  CollisionMeshModel* meshModel;
  // The two sets of three further probe segments: the side probes, and the extra ground probes on ground
  // of a step.
  CollisionSegment* sideSegments[3];
  CollisionSegment* stepSegments[3];
  ContactRecord* sideContacts[3];
  ContactRecord* stepContacts[3];
  Point3 bodyOrigin;            // the frame's origin at the last registration
  u32 registered;               // kProbe... bits of the colliders registered this frame
  s32 followWord;               // set while a rail volume is followed by other means
  Point3 sideLowerPoints[3];    // the side probes' lower ends at their last registration
  s32 groundWork[2];            // cleared whenever a classification finds no ground under the probes
  ContactRecord* meshContacts;  // the mesh model's contacts
};
static_assert(sizeof(CharaCollisionBlock) == 236);

// The model and texture sets: the current ones, then the main and the alternate set.
struct CharaModelSets {
  TextureList* texList;
  ObjectNode* model;
  ObjectNode* lowModel;
  ObjectNode* extraModel;
  TextureList* mainTexList;
  ObjectNode* mainModel;
  ObjectNode* mainLowModel;
  TextureList* altTexList;
  ObjectNode* altModel;
  ObjectNode* altLowModel;
  TextureList* lowTexList;
  TextureList* altLowTexList;
  TextureList* extraTexList;
};
static_assert(sizeof(CharaModelSets) == 52);

struct CharaRecord {
  TaskRecord task;
  CharaModeFn modeFn;
  s32 modeNumber;
  u32 flags;
  s32 action;
  s32 kind;  // as spawned: 16 stays 16
  s32 cameraRequest;
  s32 cameraReset;
  const SkaterMoveParams* moveParams;
  const CharaParams* params;
  s32 justPlaced;
  s32 goalReached;
  s32 frameCounter;
  s32 cameraReinit;
  s32 introRunning;
  s32 releaseWord;
  s32 defeated;
  s32 voiceBank;
  s32 effectBank;
  s32 variant;
  Point3 position;
  Point3 prevPosition;
  Vector3 velocity;
  float speed;
  float speedCap;
  float jumpVerticalSpeed;
  float jumpRiseStep;
  float jumpGravity;
  s32 jumpPhaseFrames;
  s32 jumpButtonHeld;
  s32 groundFrames;
  float groundY;
  float peakHeight;
  float takeOffGroundY;
  s32 dashHeld;
  s32 dashFrames;
  s32 dashCooldown;
  float crouchWeight;
  s32 lateralHeading;
  float lateralSpeed;
  float lateralDecay;
  s32 glanceResult;
  s32 edgeSide;
  s32 edgeWord;
  u32 nearAxisData[6];
  Point3 edgePoint;
  Vector3 edgeNormal;
  s32 trickWord;
  s32 flickWord;
  s32 heading;
  s32 angleX;
  s32 angleZ;
  s32 slopeAngle;
  s32 groundObjectId;
  float motionSpeedFactor;
  s32 groundAxisAngle;
  s32 groundSteepness;
  s32 groundAxisHeading;
  s32 nearObjectId;
  s32 desiredHeadingHistory[9];
  float stickHistory[9];
  float lean;
  s32 lowMotion;
  s32 mirrorSide;
  s32 grindVariant;
  s32 grindStopCounter;
  s32 knockWord;
  s32 voiceFrameCounter;
  s32 voiceWork;  // the work word after the voice frame counter
  s32 brakeWord;
  s32 grindBonusCounter;
  s32 jumpAction;
  s32 jumpPhase;
  s32 tilt;
  float deceleration;
  s32 braking;
  s32 brakingDone;
  s32 holdBraking;
  s32 stopMarker;
  s32 hitHeading;
  s32 modeClass;  // the class of the mode's frame
  s32 actionHold;
  float slopeWeight;  // the slope blend of the ramp player, approached every frame
  float pinWeight;
  s32 jumpLock;
  u32 surfaceData[6];
  s32 sideProbesKept;  // the side probes were registered last frame: their lower ends are current
  s32 jumpHeading;
  s32 lockTargetHeading;
  s32 lockTurnRate;
  s32 underAttackWord;
  s32 aimedAtWord;
  SprayTarget* spotObject;
  s32 spotMarker;
  float spotMarkerFrame;
  SprayState spray;
  s32 sprayCans;
  s32 sprayCansMax;
  s32 comboCount;
  float trickDistance;
  s32 trickCountdown;
  void* trickTables[4];
  u32 work900[3];
  CharaCollisionBlock collision;
  ContactRecord* contactList;
  s32 zoneRelease;
  s32 reactionBlock;
  s32 anchorHeading;
  Point3 anchorPosition;
  Point3 volumePoint;
  const VolumeHit* volumeHit;
  s32 object27Timer;
  const ZoneParameters* zoneHit;
  u32 pitBlock[9];
  s32 pitFrames;
  CollisionSegment* bodySegment;
  ContactRecord* bodySegmentContacts;
  s32 markerFlag;
  Point3 markerPoint;
  CharaModelSets models;
  ZbMotion* workMotions[8];
  float actionFrame;
  float dashBlendWeight;
  s32 headOn;
  float blendInWeight;
  s32 motionEnded;
  float frameRatio;
  s32 idleCounter;
  s32 motionRow;
  u32 actionEffectFlags;
  s32 endWord;
  s32 slowDownCountdown;
  s32 overlayFrames;
  s32 overlayRow;
  float overlayFrame;
  float overlayWeight;
  float heldOverlayFrame;
  float heldOverlayWeight;
  void* motionList;
  CollisionDefNode* collisionDef;
  CollisionDefNode* collisionDefMain;
  CollisionDefNode* collisionDefAlt;
  s32 previousAction;
  s32 player6Phase;
  float player6Curve;
  float player6StartFrame;
  void* route;
  float routeDistance;
  float routeTime;
  s32* routeDone;
  s32 faceState;
  s32 prevFaceState;
  float faceFrame;
  u32 bodyEntry[16];
  ObjectNode* faceModel;
  TextureList* faceTexList;
  void* faceMotionList;
  s32 drawAngles[3];
  Point3 posedPoints[30];
  Point3 holdAnchors[3];
  s32 holdSlots[3];
  const WarpGate* warpGateHit;
  Vector3 warpOffset;
  Vector3 lateralOffset;
  Vector3 pushVelocity;
  Vector3 groundPush;
  TaskRecord* cameraTask;
  Point3 cameraLookAt;
  const VolumeTrigger* cameraVolume[2];
  s32 groundKindA;
  s32 groundKindB;
  float hitFlashTimer;
  TaskRecord* loopSoundTasks[2];
  s32 frameWork;  // cleared at the start of each exec
  s32 invulnerableTimer;
  s32 pushTimer;
  s32 holdTimer;
  float holdTimeLeft;
  s32 healthGlowTimer;
  s32 tutorialEvent[5];
  float tutorialCounters[2];
  s32 previousHeading;
  float heldTimer;  // seconds held in a row, for the stage run's held flag
  s32 health;
  s32 healthMax;
  u16 randomSeed;
};
static_assert(sizeof(CharaRecord) == kCharaRecordSize);
static_assert(offsetof(CharaRecord, modeFn) == 108 && offsetof(CharaRecord, position) == 184 &&
              offsetof(CharaRecord, heading) == 360 && offsetof(CharaRecord, spray) == 628 &&
              offsetof(CharaRecord, sprayCans) == 968 && offsetof(CharaRecord, collision) == 1016 &&
              offsetof(CharaRecord, posedPoints) == 1668 && offsetof(CharaRecord, holdSlots) == 2064 &&
              offsetof(CharaRecord, health) == 2232 && offsetof(CharaRecord, randomSeed) == 2240);

// The tutorial event words of a frame.
enum CharaTutorialWord : s32 {
  kTutorialMode = 0,   // the mode code's event code of this frame
  kTutorialSpray = 1,  // the spray button was pressed
  kTutorialCan = 2,    // a spray can was picked up
  kTutorialPieceStart = 3,
  kTutorialPieceDone = 4,
};
constexpr s32 kHudIconTutorial = 24;

// The task callbacks; the init argument is the spawn record.
void charaInit(TaskRecord* task, s32 spawnRecord);
void charaExec(TaskRecord* task);
void charaDestroy(TaskRecord* task);
void charaModeWaitStart(CharaRecord* chara);

// The character's controller (its parent task).
TaskRecord* charaController(const CharaRecord* chara);
// The kind the resources and parameters are found by: 16 becomes the flow's selected character in the
// attract demo, else kind 0; a kind outside 0..16 is reported and taken as 0.
s32 charaResolveKind(s32 kind);
// The camera task's heading, 0 without a camera task.
s32 charaCameraHeading(const CharaRecord* chara);
// 1 when the own spot exists and is completed.
s32 charaSpotCompleted(const CharaRecord* chara);

s32 charaRandom(CharaRecord* chara, s32 n);
s32 charaHoldCount(const CharaRecord* chara);
s32 charaIsHumanPlayer(const CharaRecord* chara);
s32 charaPlayerDashing();
void charaVibrate11(CharaRecord* chara);
void charaVibrate12(CharaRecord* chara);
void charaVibrate13(CharaRecord* chara);
void charaVibrate14(CharaRecord* chara);
s32 charaStickOpposes(const CharaRecord* chara);
s32 charaStickReleasedAfterPush(const CharaRecord* chara);
s32 charaStickJustReleased(const CharaRecord* chara);
s32 charaStickFlickBack(const CharaRecord* chara);
s32 charaStickRelativeAngle(const CharaRecord* chara);
s32 charaPickRandom6(CharaRecord* chara);
s32 charaPickGrindAction(const CharaRecord* chara);
s32 charaPickJumpA(CharaRecord* chara);
s32 charaPickJumpB(CharaRecord* chara);
s32 charaPickJumpC(CharaRecord* chara);
void charaStartOverlay(CharaRecord* chara, s32 row, s32 frames);
void charaStopOverlay(CharaRecord* chara, s32 force);
void charaHistoryFill(CharaRecord* chara);
void charaSetOffsetToPoint(CharaRecord* chara, float x, float y, float z);
void charaTutorialStep(CharaRecord* chara);
void charaTutorialDone(CharaRecord* chara);
