// The humanoid enemy body: one task per member of a humanoid squad, child of the squad's record. It keeps
// its place in the formation, dives at the player on its squad's order, hangs on to the player when it
// catches it, is knocked back or down when the player runs into it, and draws a blended skeletal pose
// with a shadow and a distance fade. Behaviour and animation are two machines over tables of functions
// that each kind installs (copies of the default tables with single entries replaced).
#pragma once

#include <cstddef>
#include <functional>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/enemies/enemyHumanoidParams.h"
#include "SRCGAME/enemies/enemyTypes.h"
#include "SRCGAME/framework/task.h"

struct CharaRecord;
struct CollisionDefNode;
struct CollisionMeshModel;
struct CollisionModel;
struct CollisionSegment;
struct ContactDetail;
struct ContactRecord;
struct SoundEffectTaskRecord;
struct ZbMotion;
struct ZbPointRequest;

// The kind's motions by role; a word holding -1 (or null) is absent.
enum EnemyMotionWord : s32 {
  kMotionAlert = 0,
  kMotionLean = 2,
  kMotionRecoverBehind = 4,
  kMotionRecover = 5,
  kMotionWalk = 7,
  kMotionTurnLook = 8,
  kMotionIdle = 9,
  kMotionFidget = 10,
  kMotionStand = 11,
  kMotionDive = 12,
  kMotionLanding = 13,
  kMotionLying = 14,
  kMotionGetUp = 15,
  kMotionKnockedBehindLight = 16,
  kMotionKnockedBehindHeavy = 17,
  kMotionKnockedLight = 18,
  kMotionKnockedHeavy = 19,
  kMotionLookStanding = 20,
  kMotionHoldSecond = 21,
  kMotionHoldFirst = 22,
  kMotionRun = 23,
  kMotionNearOverlay = 24,
  kMotionThrowFirst = 26,  // kind 4's throw, 26 to 31
  kMotionSetWords = 36,    // kind 1's copy holds up to word 35
};
struct EnemyMotionSet {
  ZbMotion* word[kMotionSetWords];
};
// The motion of the word, null when absent or beyond the set.
ZbMotion* enemyMotionWord(const EnemyMotionSet* set, s32 word);

// Body flags.
enum EnemyBodyFlags : u32 {
  kBodyDormant = 0x1,
  kBodyAttack = 0x2,
  kBodyTouched = 0x4,
  kBodyRetreat = 0x10,
  kBodyInactive = 0x20,
  kBodyInFormation = 0x40,
  kBodyAirborne = 0x80,
  kBodyHidden = 0x100,
  kBodyAgainstWall = 0x200,
  kBodyPauseRequest = 0x10000,
  kBodyCulled = 0x40000,
  kBodyKnocked = 0x1000000,
  kBodyTumbling = 0x2000000,
  kBodyHolding = 0x4000000,
  kBodyNear = 0x8000000,
  kBodyOnCharacter = 0x10000000,
  kBodyReturning = 0x80000000u,
};

// The body's fixed shapes in body space.
struct EnemyBodyShapes {
  SphereRecord fade;
  Point3 tumble[3];  // two feet, then the head
  Point3 throwOff[2];
  Point3 hold[2];
  float holdHeights[2];
  s32 throwOffYawOffset;
};
// Kind 0's (kinds 1 and 3 have the same).
extern const EnemyBodyShapes enemyBodyShapesKind0;

struct EnemyBody;
struct EnemyRecord;
using EnemyBodyFn = void (*)(EnemyBody* body);

constexpr s32 kEnemyBodyStates = 19;
constexpr s32 kEnemyBodyMotions = 20;

struct EnemyBody {
  TaskRecord task;
  // The member data, reached by the brain and the squad controller through the record's members.
  EnemyMember member;  // position, flags, formation point, next member
  s32 angles[3];       // pitch, yaw, roll
  float speed;
  Point3 aimPoint;  // set by the squad controller
  const EnemyHumanoidParams* params;
  s32 work0[2];
  float playerDistance;
  s32 drawYaw;
  s32 memberIndex;
  const SphereRecord* fadeSphere;
  const Point3* tumbleShape;  // the three tumble points in body space
  s32 work1;
  s32 state;
  s32 standCounter;  // frames standing still in formation
  Point3 nextPosition;
  Point3 prevPosition;
  s32 knockYaw;
  float verticalSpeed;
  float diveVerticalSpeed;
  s32 frameCounter;
  float tumbleSpeeds[3];
  Vector3 wallNormal;
  s32 kind4Counter;
  Point3 tumblePoints[3];  // world space
  s32 work2[2];
  ZbPointRequest* carriedRequest;  // kind 4
  Vector3 knockDirection;
  const Point3* throwOffPoints;
  float holdTravel;
  s32 holdSlot;  // -1 none
  s32 shakeOffCount;
  const Point3* holdPoints;
  const float* holdHeights;
  s32 throwOffYawOffset;
  s32 prevYaw;
  s32 playerPrevMode;
  float arrivalDistance;
  s32 turnRate;
  s32 work3;
  s32 sideStepCountdown;
  Point3 sideStepPosition;
  s32 sideToggle;
  TextureList* textures;
  ObjectNode* model;
  ObjectNode* secondModel;
  ObjectNode* carriedModel;      // kind 4
  TextureList* carriedTextures;  // kind 4
  ObjectNode* shadowModel;
  const EnemyMotionSet* motionSet;
  ZbMotion* motion;         // current
  ZbMotion* blendMotion;    // blend-from, or null
  ZbMotion* overlayMotion;  // or null
  ZbMotion* work[2];        // the pose and the snapshot of the last pose, one frame each
  ZbMotion* carriedMotion;  // kind 4
  float frame;
  float blendFrame;
  float overlayFrame;
  float kind4Frames[2];
  float blendWeight;
  float blendCountdown;
  s32 motionStarted;  // 0 new, 1 running, 2 a motion played once has ended
  s32 motionState;    // the motion number
  s32 prevMotionState;
  float runFrame;
  float runBlend;
  CollisionSegment* groundProbe;
  ContactRecord* groundContacts;
  CollisionSegment* tumbleProbes[3];
  ContactRecord* tumbleContacts[3];
  CollisionModel* standModel;
  CollisionModel* attackModel;
  CollisionModel* handModel;  // optional
  ContactRecord* modelContacts;
  CollisionMeshModel* meshModel;  // optional
  ContactRecord* meshContacts;
  TaskRecord* brain;
  EnemyBodyFn collision;     // null: enemyBodyCollision
  EnemyBodyFn extraDisplay;  // or null
  const EnemyBodyFn* stateTable;
  const EnemyBodyFn* motionTable;
  SoundEffectTaskRecord* soundA;
  SoundEffectTaskRecord* soundB;
  // Reserved words: the installed tables' lengths and the hands' point request.
  s32 stateCount;
  s32 motionCount;
  ZbPointRequest* handRequest;
  s32 reserved[3];
};
static_assert(offsetof(EnemyBody, member) == 108 && offsetof(EnemyBody, stateCount) == 592 && sizeof(EnemyBody) == 616);

// The body of a member of the record's list.
inline EnemyBody* enemyBodyOfMember(EnemyMember* member) {
  return reinterpret_cast<EnemyBody*>(reinterpret_cast<u8*>(member) - offsetof(EnemyBody, member));
}
inline EnemyRecord* enemyBodyRecord(EnemyBody* body) { return reinterpret_cast<EnemyRecord*>(body->task.parent); }

// The default tables; kinds copy them and replace entries.
extern const EnemyBodyFn enemyBodyDefaultStates[kEnemyBodyStates];
extern const EnemyBodyFn enemyBodyDefaultMotions[kEnemyBodyMotions];

// What a kind's body set-up hands the common steps; any pointer may be null where the kind has none.
struct EnemyBodySetup {
  ObjectNode* model;
  TextureList* textures;
  ObjectNode* shadow;
  const EnemyMotionSet* motionSet;
  const EnemyBodyFn* stateTable;  // null: the defaults
  s32 stateCount;
  const EnemyBodyFn* motionTable;  // null: the defaults
  s32 motionCount;
  const EnemyHumanoidParams* params;
  const EnemyBodyShapes* shapes;  // null: kind 0's
  CollisionDefNode* standing;
  CollisionDefNode* attack;  // null: the standing model serves
  CollisionDefNode* hand;
  CollisionDefNode* mesh;
  ZbPointRequest* handRequest;  // where the hand model sits, posed with the body (a list ending in node -1)
  s32 modelKind;                // told to the other side of a model contact
};
void enemyBodySetupCommon(EnemyBody* body, const EnemyBodySetup* setup);

// Task callbacks.
void enemyBodyExec(TaskRecord* task);
void enemyBodyDisplay(TaskRecord* task);
void enemyBodyDestroy(TaskRecord* task);

// The default states.
void enemyBodyStateStart(EnemyBody* body);
void enemyBodyStateIdle(EnemyBody* body);
void enemyBodyStateAlert(EnemyBody* body);
void enemyBodyStateFollow(EnemyBody* body);
void enemyBodyStateDiveStart(EnemyBody* body);
void enemyBodyStateDive(EnemyBody* body);
void enemyBodyStateDown(EnemyBody* body);
void enemyBodyStateGetUp(EnemyBody* body);
void enemyBodyStateReturn(EnemyBody* body);
void enemyBodyStateLook(EnemyBody* body);
void enemyBodyStateKnock(EnemyBody* body);
void enemyBodyStateRecover(EnemyBody* body);
void enemyBodyStateKnockAway(EnemyBody* body);
void enemyBodyStateRecoverAway(EnemyBody* body);
void enemyBodyStateHold(EnemyBody* body);
void enemyBodyStateThrownBack(EnemyBody* body);
void enemyBodyStateThrownSide(EnemyBody* body);

// The default motions, by motion number.
void enemyBodyMotionStand(EnemyBody* body);               // 0
void enemyBodyMotionRun(EnemyBody* body);                 // 1
void enemyBodyMotionTurnLook(EnemyBody* body);            // 2
void enemyBodyMotionLookStanding(EnemyBody* body);        // 3
void enemyBodyMotionDive(EnemyBody* body);                // 4
void enemyBodyMotionLanding(EnemyBody* body);             // 5
void enemyBodyMotionLying(EnemyBody* body);               // 6
void enemyBodyMotionGetUp(EnemyBody* body);               // 7
void enemyBodyMotionIdle(EnemyBody* body);                // 8
void enemyBodyMotionAlert(EnemyBody* body);               // 9
void enemyBodyMotionKnockedLight(EnemyBody* body);        // 10
void enemyBodyMotionKnockedHeavy(EnemyBody* body);        // 11
void enemyBodyMotionRecover(EnemyBody* body);             // 12
void enemyBodyMotionKnockedBehindLight(EnemyBody* body);  // 13
void enemyBodyMotionKnockedBehindHeavy(EnemyBody* body);  // 14
void enemyBodyMotionRecoverBehind(EnemyBody* body);       // 15
void enemyBodyMotionGrab(EnemyBody* body);                // 16
void enemyBodyMotionHold(EnemyBody* body);                // 17
void enemyBodyMotionThrown(EnemyBody* body);              // 18
void enemyBodyMotionThrownBehind(EnemyBody* body);        // 19

// Steps the kinds reuse.
void enemyBodyGroundStep(EnemyBody* body);
void enemyBodyTumbleStep(EnemyBody* body);
void enemyBodyPushApart(EnemyBody* body);
// Answers the remaining distance minus the speed.
float enemyBodyMoveToTarget(EnemyBody* body);
void enemyBodyFaceTarget(EnemyBody* body);
void enemyBodyDiveAim(EnemyBody* body);
void enemyBodyDiveStep(EnemyBody* body);
// 1 when the player is in the models' contact list (sets the touch flag).
s32 enemyBodyNotePlayerTouch(EnemyBody* body);
void enemyBodyCheckPlayerContact(EnemyBody* body);
// 0 in front and approaching, 1 behind and moving away, 2 in front and moving away, 3 behind and approaching.
s32 enemyBodyContactSide(const EnemyBody* body, const ContactDetail* detail);
void enemyBodyReactStrike(EnemyBody* body, const ContactDetail* detail);
void enemyBodyReactTouch(EnemyBody* body, const ContactDetail* detail);
void enemyBodyKnockAway(EnemyBody* body, const ContactDetail* detail);
void enemyBodyKnockFacing(EnemyBody* body, const ContactDetail* detail);
// 1 when a hold slot was taken.
s32 enemyBodyGrab(EnemyBody* body);
void enemyBodyHoldSegment(EnemyBody* body);
// 1 when the hold segment met a collider of kind 28 or 29.
s32 enemyBodyHoldProbe(EnemyBody* body);
void enemyBodyMotionStep(EnemyBody* body);
// The lean motion's weight for a pitch (16-bit).
float enemyBodyLeanWeight(s32 pitch);
void enemyBodyLean(EnemyBody* body);
void enemyBodyCollision(EnemyBody* body);
// Places the record's squad in its formation: the formation's offsets for the record's member count
// (nothing more when there are none), then, under the record's place and heading (fullTurn: all three of
// its angles), one body per member from makeBody (null ends the squad), each joined to the formation.
void enemySquadPlace(EnemyRecord* record, const Point3* offsets, TaskRecord* brain, bool fullTurn,
                     const std::function<EnemyBody*(EnemyRecord*)>& makeBody);
