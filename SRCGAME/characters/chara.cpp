/*
 * Runs a skater character as a task: charaInit fills the record from a spawn record, charaExec
 * advances it by one frame, and charaDestroy releases its collision pieces, motion works and spray
 * spot. Each frame first shifts the stick and heading histories, then calls the current mode
 * function, and only afterwards steps motion, tutorial, body registration and timers, so these see
 * what the mode decided. The stick tests, random picks and overlay controls all work on the same
 * CharaRecord, and the gesture tests depend on history entry 0 being the current frame.
 */
#include "SRCGAME/characters/chara.h"

#include <cstring>

#include "FRAMEWORK/game_settings.h"
#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/characters/charaCamera.h"
#include "SRCGAME/characters/charaCommonData.h"
#include "SRCGAME/characters/charaDamage.h"
#include "SRCGAME/characters/charaEffect.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/characters/charaMode.h"
#include "SRCGAME/characters/charaMotion.h"
#include "SRCGAME/characters/charaMove.h"
#include "SRCGAME/characters/charaRoute.h"
#include "SRCGAME/characters/charaSound.h"
#include "SRCGAME/characters/charaTrick.h"
#include "SRCGAME/characters/controller.h"
#include "SRCGAME/characters/spawn.h"
#include "SRCGAME/framework/calcUtil.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/relocate.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/sprayTarget.h"
#include "SRCGAME/framework/stagePlayServices.h"
#include "SRCGAME/framework/volume.h"
#include "SRCGAME/framework/zbMotionWork.h"

namespace {

constexpr s32 kCollisionGroup = 1;
constexpr s32 kCollisionMask = 2031;
// Ours: the entry of the common data block whose collision definition the mesh model is built from.
constexpr s32 kCommonMeshDefinition = kCharaCommonMeshDefinition;  // entry 0 is the spray cone's
constexpr s32 kWorkFlagsComputer = 0x400;
constexpr s32 kWorkFlagsSkater = 0x100;
constexpr s32 kOverlayRowStoppable = 158;
constexpr s32 kTutorialMissionSet = 5;
constexpr s32 kTutorialCameraStep = 4;

constexpr float kStickPushed = 0.5f;
constexpr float kStickMoved = 0.1f;
constexpr float kStickReleased = 0.05f;
// A sixth of a full turn (0x10000 / 6, rounded down), or about 60 degrees to either side.
constexpr s32 kAlongAngle = 10922;

// The cast relies on the TaskRecord lying at the very start of CharaRecord.
CharaRecord* Chara(TaskRecord* task) { return reinterpret_cast<CharaRecord*>(task); }

bool DemoRunning() { return charaHooks().demoPlayWord() != 0; }

const ControllerRecord* PlayerController() {
  return reinterpret_cast<const ControllerRecord*>(taskGet(kTaskIdPlayerController));
}

// The character's resources by its resolved kind (Data model of the record).
void FindResources(CharaRecord* chara, s32 kind) {
  CharaModelSets& m = chara->models;
  // Computer characters look their resources up by kind and variant, the others by kind alone.
  // Both flags and variant must therefore be set before this runs, and the extra model fields are
  // written only under their own flag.
  if (chara->flags & kCharaComputer) {
    const s32 v = chara->variant;
    m.mainModel = static_cast<ObjectNode*>(playDataGroup0(kind, v));
    m.mainLowModel = static_cast<ObjectNode*>(playDataGroup1(kind, v));
    m.altModel = static_cast<ObjectNode*>(playDataGroup2(kind, v));
    m.altLowModel = static_cast<ObjectNode*>(playDataGroup3(kind, v));
    chara->faceModel = static_cast<ObjectNode*>(playDataGroup5(kind, v));
    m.mainTexList = playTexGroup0(kind, v);
    m.lowTexList = playTexGroup1(kind, v);
    m.altTexList = playTexGroup2(kind, v);
    m.altLowTexList = playTexGroup3(kind, v);
    chara->faceTexList = playTexGroup5(kind, v);
    if (chara->flags & kCharaExtraModel) {
      m.extraModel = static_cast<ObjectNode*>(playDataGroup4(kind, v));
      m.extraTexList = playTexGroup4(kind, v);
    }
  } else {
    m.mainModel = playDataModel(kind);
    m.mainLowModel = static_cast<ObjectNode*>(playDataSlot3(kind));
    m.altModel = static_cast<ObjectNode*>(playDataSlot7(kind));
    m.altLowModel = static_cast<ObjectNode*>(playDataSlot11(kind));
    chara->faceModel = static_cast<ObjectNode*>(playDataSlot19(kind));
    m.mainTexList = playTexList(kind);
    m.lowTexList = playTexSlot3(kind);
    m.altTexList = playTexSlot7(kind);
    m.altLowTexList = playTexSlot11(kind);
    chara->faceTexList = playTexSlot19(kind);
    if (chara->flags & kCharaExtraModel) {
      m.extraModel = static_cast<ObjectNode*>(playDataSlot15(kind));
      m.extraTexList = playTexSlot15(kind);
    }
  }
  // The main set becomes the current one; the alternative set is only kept beside it. The
  // collision definition below starts the same way.
  m.model = m.mainModel;
  m.lowModel = m.mainLowModel;
  m.texList = m.mainTexList;
  chara->motionList = playDataSlot23(kind);
  chara->faceMotionList = playDataSlot24(kind);
  chara->collisionDefMain = static_cast<CollisionDefNode*>(playDataSlot25(kind));
  chara->collisionDefAlt = static_cast<CollisionDefNode*>(playDataSlot26(kind));
  chara->collisionDef = chara->collisionDefMain;
  chara->trickTables[0] = playDataSlot28(kind);
  chara->trickTables[1] = playDataSlot29(kind);
  chara->trickTables[2] = playDataSlot30(kind);
  chara->trickTables[3] = playDataSlot31(kind);
}

void CreateSpot(CharaRecord* chara, s32 kind) {
  // A kind without a spot template simply gets no spot, and spotObject stays as it was.
  const SprayTemplate* spot = static_cast<const SprayTemplate*>(playDataSlot27(kind));
  if (!spot) return;
  // The spot is created through the current matrix, so the character's placement is built on a
  // level of its own and the caller's matrix comes back on return. The position and angles must be
  // set before this point.
  ScopedMatrix level;
  unitMatrix();
  translateMatrixVec(&chara->position);
  rotateMatrixX(chara->angleX);
  rotateMatrixZ(chara->angleZ);
  // 0x8000 is half a turn: the spot faces opposite to the character's heading.
  rotateMatrixY(chara->heading + 0x8000);
  chara->spotObject = sprayTargetCreatePlain(spot);
}

// The common data block's collision definition for the mesh model, null while the block has none.
CollisionDefNode* CommonMeshDefinition() {
  const CommonBlockHeader* header = ImagePtr<CommonBlockHeader>(kCommonBlockAddress);
  // The count has to reach past the wanted entry, and the whole table has to pass imageRecord,
  // before an entry is read. The product is taken in 64 bits so that a huge count cannot wrap to a
  // small size.
  if (header->count <= kCommonMeshDefinition || !imageRecord(header->table, u64(header->count) * 4)) return nullptr;
  return static_cast<CollisionDefNode*>(header->table[kCommonMeshDefinition]);
}

// Segments and capsules are allocated under the task's id. The two models are created only where a
// definition exists, which is why charaDestroy tests every pointer before freeing it.
void CreateCollision(CharaRecord* chara) {
  CharaCollisionBlock& c = chara->collision;
  const TaskId id = chara->task.id;
  for (CollisionSegment*& s : c.probeSegments) s = collisionAllocSegment(id);
  for (CollisionCapsule*& k : c.capsules) k = collisionAllocCapsule(id);
  if (chara->collisionDef) c.model = collisionCreateModel(kCollisionGroup, kCollisionMask, 0, chara->collisionDef);
  if (CollisionDefNode* mesh = CommonMeshDefinition()) c.meshModel = collisionCreateMeshModel(mesh);
  for (CollisionSegment*& s : c.sideSegments) s = collisionAllocSegment(id);
  for (CollisionSegment*& s : c.stepSegments) s = collisionAllocSegment(id);
  chara->bodySegment = collisionAllocSegment(id);
}

bool Pushed(const CharaRecord* chara, s32 i) { return chara->stickHistory[i] > kStickPushed; }
// Size of the turn between the present heading and the heading asked for i frames ago. Old entries
// are measured against the heading of now, not the one the character had then.
s32 Off(const CharaRecord* chara, s32 i) {
  const s32 d = calcAngleDiff(chara->heading, chara->desiredHeadingHistory[i]);
  return d < 0 ? -d : d;
}
bool Along(const CharaRecord* chara, s32 i) { return Off(chara, i) <= kAlongAngle; }
// The limit comes from the character's parameters, so an angle past 60 degrees but within the turn
// limit counts as neither along nor away.
bool Away(const CharaRecord* chara, s32 i) { return Off(chara, i) > chara->params->i(kParamTurnLimit); }
bool PushedAlong(const CharaRecord* chara, s32 i) { return Pushed(chara, i) && Along(chara, i); }
bool PushedAway(const CharaRecord* chara, s32 i) { return Pushed(chara, i) && Away(chara, i); }

// Needs the character's vibration flag, and stays silent while a demo plays.
void Vibrate(CharaRecord* chara, s32 pattern) {
  if (!DemoRunning() && (chara->flags & kCharaVibration)) vibrationStart(pattern, 1.0f);
}

// A button-4 press resets the camera for everyone but the pad-driven player, who asks for it in the
// settings or gets it while the tutorial waits for that step.
bool CameraResetOnPress(const CharaRecord* chara) {
  const ControllerRecord* player = PlayerController();
  // The null test has to come first, because the controller type is read through player further
  // on.
  return !player || DemoRunning() || (chara->flags & (kCharaComputer | kCharaCountedComputer)) ||
         player->spawn.controllerType != kControllerPad ||
         (sceneRecordMissionSet() == kTutorialMissionSet && tutorialCurrentStep() == kTutorialCameraStep) ||
         GetGameSetting(0) != 0;
}

void StepFace(CharaRecord* chara) {
  // A new state spends its first step at frame 0; stepping begins on the following call.
  if (chara->faceState != chara->prevFaceState) {
    chara->prevFaceState = chara->faceState;
    chara->faceFrame = 0.0f;
    return;
  }
  // Face states 0, 1, 2 play face motions 0, 1, 2; state 1 stops at its end.
  const ZbMotion* motion = nullptr;
  ZbMotion* const* list = static_cast<ZbMotion* const*>(chara->faceMotionList);
  // All three list entries must be readable before one is picked. When no motion is found, the
  // frame below still counts up by 1.
  if (list && chara->faceState >= 0 && chara->faceState < 3 && imageRecord(list, 3 * sizeof(void*)))
    motion = list[chara->faceState];
  if (motion && imageRecord(motion, 4)) {
    zbStepMotionFrame(motion, &chara->faceFrame, 1.0f, chara->faceState == 1 ? 1 : 0);
  } else {
    chara->faceFrame += 1.0f;
  }
}

// Two timers in turn. While invulnerable, the character takes no hold damage here, and when that
// time runs out the hold timer is restarted if anyone still holds on. Otherwise the hold timer
// runs down only while at least one slot is taken.
void StepHold(CharaRecord* chara) {
  if (chara->invulnerableTimer > 0) {
    --chara->invulnerableTimer;
    // StepFace runs later in the same frame, so it already sees this state.
    chara->faceState = 0;
    if (chara->releaseWord) chara->modeNumber = kModeHeld;
    if (chara->invulnerableTimer == 0) {
      chara->releaseWord = 0;
      if (charaHoldCount(chara) > 0) chara->holdTimer = chara->moveParams->i(kMoveHoldTimerFrames);
    }
    return;
  }
  // Damage falls on the step from 1 to 0 only: a timer at 2 goes to 1 without harm, then to 0 with
  // one hit. At 0 the middle test fails, so no more damage comes from here until the timer is set
  // again.
  if (charaHoldCount(chara) > 0 && chara->holdTimer > 0 && --chara->holdTimer == 0)
    charaTakeDamage(chara, chara->params->i(kParamHoldDamage), 1);
}

}  // namespace

TaskRecord* charaController(const CharaRecord* chara) { return chara ? chara->task.parent : nullptr; }

// Turns a spawn kind into one usable as a table index. The placeholder kCharaKindSelected takes
// the flow task's first selection, but only while a demo plays; outside a demo, without a flow
// task, or with a value out of range, the answer is 0.
s32 charaResolveKind(s32 kind) {
  if (!ZT_CHECK_TEXT(kind >= 0 && kind < kCharaKindCount, "character kind 0..16")) return 0;
  if (kind != kCharaKindSelected) return kind;
  if (!DemoRunning()) return 0;
  const FlowTaskRecord* flow = reinterpret_cast<const FlowTaskRecord*>(taskGet(kTaskIdFlow));
  if (!flow) return 0;
  const s32 selected = flow->selection[0];
  return ZT_CHECK_TEXT(selected >= 0 && selected < kCharaKindSelected, "selected character 0..15") ? selected : 0;
}

s32 charaCameraHeading(const CharaRecord* chara) { return chara->cameraTask ? cameraHeading(chara->cameraTask) : 0; }

s32 charaSpotCompleted(const CharaRecord* chara) {
  return chara->spotObject && chara->spotObject->layerComplete != 0 ? 1 : 0;
}

void charaInit(TaskRecord* task, s32 spawnRecord) {
  CharaRecord* chara = Chara(task);
  // The task argument carries the spawn record's address as an integer.
  const SkaterSpawnRecord* spawn = reinterpret_cast<const SkaterSpawnRecord*>(static_cast<uintptr_t>(spawnRecord));
  const SkaterStartRecord* start = static_cast<const SkaterStartRecord*>(spawn->start);

  // Placement comes before CreateSpot, which builds its matrix from the position and angles.
  charaPlaceInit(chara, start);
  chara->spray.childIdFirst = spawn->childIdFirst;
  chara->spray.childIdLast = spawn->childIdLast;
  // The unresolved kind is kept in the record, since the spray can count below asks whether it was
  // kCharaKindSelected. Resources and parameters use the resolved kind instead.
  chara->kind = start->kind;
  const s32 kind = charaResolveKind(start->kind);
  chara->flags = spawn->charaFlags;
  chara->voiceBank = spawn->voiceBank;
  chara->effectBank = spawn->effectBank;
  chara->variant = spawn->variant;

  FindResources(chara, kind);
  if (chara->flags & kCharaOwnSpot) CreateSpot(chara, kind);

  chara->route = spawn->route;
  chara->routeDone = spawn->routeDone;
  chara->moveParams = &skaterMoveParams;
  chara->params = charaParamsTable[kind];

  // Must follow FindResources, which supplies the collision definition for the model.
  CreateCollision(chara);
  charaCreateMotionWorks(chara);

  chara->blendInWeight = 1.0f;
  std::memset(chara->desiredHeadingHistory, 0, sizeof chara->desiredHeadingHistory);
  std::memset(chara->stickHistory, 0, sizeof chara->stickHistory);
  chara->lean = 0.0f;
  // Stays set through the whole first charaExec, where it keeps the warp offset at zero, and is
  // cleared near its end.
  chara->justPlaced = 1;

  if (chara->flags & kCharaWaitStart) {
    chara->modeFn = charaModeWaitStart;
  } else {
    charaSetBaseMode(chara, 1);
  }

  charaRegisterBody(chara);
  // A character without its own camera shares the main one. That lookup may give null, and
  // charaCameraHeading then answers 0.
  chara->cameraTask = (chara->flags & kCharaOwnCamera)
                          ? cameraTaskCreate(chara, (chara->flags & kCharaMainCamera) ? 1 : 0)
                          : taskGet(kTaskIdMainCamera);

  charaMotionStep(chara);
  charaCreateSubTasks(chara, chara->models.texList);

  chara->healthMax = chara->health = chara->params->healthMax;
  chara->spray.sprayGestureSet = chara->params->gestureSet;
  chara->sprayCansMax = chara->params->sprayCansMax;
  // The selected character and those flagged for it start with full cans; the others start with
  // none.
  chara->sprayCans = (chara->kind == kCharaKindSelected || (chara->flags & kCharaFullCans)) ? chara->sprayCansMax : 0;
  chara->mirrorSide = chara->grindStopCounter = chara->knockWord = chara->defeated = 0;
  chara->warpGateHit = nullptr;
  chara->invulnerableTimer = chara->pushTimer = 0;
  chara->loopSoundTasks[0] = chara->loopSoundTasks[1] = nullptr;
  chara->frameCounter = chara->goalReached = 0;
  charaComboReset(chara);
  chara->randomSeed = 1;
  charaComboReset(chara);
  chara->tutorialCounters[0] = chara->tutorialCounters[1] = 0.0f;

  taskAttachWork(task, (chara->flags & kCharaComputer) ? kWorkFlagsComputer : kWorkFlagsSkater, task->id);
}

void charaExec(TaskRecord* task) {
  CharaRecord* chara = Chara(task);
  TaskRecord* controller = charaController(chara);

  // Uses the gate pointer whose address was handed to the gate mover on an earlier frame; a
  // freshly placed character ignores it.
  if (chara->warpGateHit && !chara->justPlaced) {
    chara->warpOffset = *warpGateOffset(chara->warpGateHit);
  } else {
    chara->warpOffset = {};
  }
  // Events last a single frame: whatever is raised between here and charaTutorialStep is judged in
  // this frame and then forgotten.
  std::memset(chara->tutorialEvent, 0, sizeof chara->tutorialEvent);
  chara->groundPush = {};
  // Saved before the mode function can move the character, so that the pair given to the gate
  // mover below spans this frame's movement.
  chara->prevPosition = chara->position;
  chara->cameraReset = chara->markerFlag = chara->headOn = chara->frameWork = 0;

  // State 2 needs both no invulnerability and health at or above the low mark; otherwise the face
  // starts the frame in state 0.
  chara->faceState = (chara->invulnerableTimer <= 0 && chara->health >= chara->params->lowHealth) ? 2 : 0;
  chara->dashHeld = inputHeld(controller, kButtonDash);

  // Runs from the oldest entry down, as the other direction would copy entry 0 over all the rest.
  // Afterwards entry i holds the value from i frames ago, up to 8.
  for (s32 i = 8; i > 0; --i) {
    chara->desiredHeadingHistory[i] = chara->desiredHeadingHistory[i - 1];
    chara->stickHistory[i] = chara->stickHistory[i - 1];
  }
  chara->stickHistory[0] = inputStickMagnitude(controller);
  // Angles wrap: only their low 16 bits count.
  chara->desiredHeadingHistory[0] =
      static_cast<s32>(static_cast<u32>(charaCameraHeading(chara)) - static_cast<u32>(inputStickAngle(controller)));

  // Called once the histories hold this frame's input, so that the stick tests work on fresh
  // values.
  if (chara->modeFn) chara->modeFn(chara);

  if (inputNewPress(controller, kButtonSpray)) {
    if (CameraResetOnPress(chara)) chara->cameraReset = 1;
    chara->tutorialEvent[kTutorialSpray] = 1;
  }

  charaMotionStep(chara);
  charaTutorialStep(chara);

  if (chara->motionEnded) chara->actionHold = 0;
  if (chara->object27Timer > 0) --chara->object27Timer;
  if (chara->slowDownCountdown > 0) --chara->slowDownCountdown;
  charaRegisterBody(chara);

  taskAddDisplayEntry(task, charaDrawEntry, charaDrawEntryInit, charaDrawEntryRelease, kCharaDrawEntrySize);

  charaHooks().warpGateMoverRegister(&chara->prevPosition, &chara->position, &chara->warpGateHit, task->id);
  // The old volume has to move to slot 1 before the query is given slot 0 to fill.
  chara->cameraVolume[1] = chara->cameraVolume[0];
  volumeTriggerAddPoint(&chara->position, &chara->cameraVolume[0]);
  charaRouteLeftArea(chara);

  StepHold(chara);

  if (chara->pushTimer > 0) --chara->pushTimer;
  if (chara->healthGlowTimer > 0) --chara->healthGlowTimer;
  if (chara->hitFlashTimer > 0.0f) chara->hitFlashTimer -= 1.0f;
  // The marker animation stops advancing once the spot is complete.
  if (chara->spotObject && !charaSpotCompleted(chara)) chara->spotMarkerFrame += 1.0f;

  chara->justPlaced = 0;
  StepFace(chara);
  ++chara->frameCounter;
  charaClearUnregistered(chara);
}

// Each pointer freed directly here is tested first and set to null afterwards, so a second pass
// over them finds nothing left to free. The loops take references, which makes the null land in
// the record itself.
void charaDestroy(TaskRecord* task) {
  CharaRecord* chara = Chara(task);
  CharaCollisionBlock& c = chara->collision;
  for (CollisionSegment*& s : c.probeSegments) {
    if (s) collisionFreeSegment(s);
    s = nullptr;
  }
  for (CollisionSegment*& s : c.sideSegments) {
    if (s) collisionFreeSegment(s);
    s = nullptr;
  }
  for (CollisionSegment*& s : c.stepSegments) {
    if (s) collisionFreeSegment(s);
    s = nullptr;
  }
  if (chara->bodySegment) collisionFreeSegment(chara->bodySegment);
  chara->bodySegment = nullptr;
  for (CollisionCapsule*& k : c.capsules) {
    if (k) collisionFreeCapsule(k);
    k = nullptr;
  }
  if (c.model) collisionFreeModel(c.model);
  c.model = nullptr;
  if (c.meshModel) collisionFreeMeshModel(c.meshModel);
  c.meshModel = nullptr;
  charaFreeMotionWorks(chara);
  if (chara->spotObject) sprayTargetFree(chara->spotObject);
  chara->spotObject = nullptr;
}

// There are two ways to wait. With the idle flag, the mode holds until the controller reports a
// start, and rewinds the action whenever its motion ends so that it keeps repeating. Without the
// flag, it holds while the intro runs. Then the base mode takes over.
void charaModeWaitStart(CharaRecord* chara) {
  if (chara->flags & kCharaIdleUntilStarted) {
    if (ctrlStarted(charaController(chara)) == 0) {
      if (chara->motionEnded) chara->actionFrame = 0.0f;
      return;
    }
  } else if (chara->introRunning) {
    return;
  }
  charaSetBaseMode(chara, 0);
}

// Adds the raw bits of the speed, the frame counter and the seed, then takes the remainder by n,
// giving 0 to n - 1. With speed 0, frame 10, seed 1 and n 6 the result is 11 % 6 = 5. The seed
// then moves on by a factor of 259 in 16 bits (1, 259, 1545), so two draws in one frame use
// different seeds. An n of 0 or less returns 0 and leaves the seed alone.
s32 charaRandom(CharaRecord* chara, s32 n) {
  if (!ZT_CHECK(n > 0)) return 0;
  u32 bits;
  std::memcpy(&bits, &chara->speed, sizeof bits);
  const u32 r = (bits + static_cast<u32>(chara->frameCounter) + chara->randomSeed) % static_cast<u32>(n);
  chara->randomSeed = static_cast<u16>(chara->randomSeed * 259u);
  return static_cast<s32>(r);
}

s32 charaHoldCount(const CharaRecord* chara) {
  s32 n = 0;
  for (s32 slot : chara->holdSlots) n += slot != 0;
  return n;
}

// Judges by the player controller and by this character's flags: the controller must exist and be
// a pad, no demo may be playing, and the character must not be computer-driven.
s32 charaIsHumanPlayer(const CharaRecord* chara) {
  if (!chara) return 0;
  const ControllerRecord* player = PlayerController();
  if (!player || DemoRunning() || (chara->flags & (kCharaComputer | kCharaCountedComputer)) ||
      player->spawn.controllerType != kControllerPad)
    return 0;
  return 1;
}

s32 charaPlayerDashing() {
  const CharaRecord* player = reinterpret_cast<const CharaRecord*>(taskGet(kTaskIdPlayer));
  return player && player->dashFrames != 0 ? 1 : 0;
}

void charaVibrate11(CharaRecord* chara) { Vibrate(chara, 11); }
void charaVibrate12(CharaRecord* chara) { Vibrate(chara, 12); }
void charaVibrate13(CharaRecord* chara) { Vibrate(chara, 13); }
void charaVibrate14(CharaRecord* chara) { Vibrate(chara, 14); }

// Uses the light threshold of 0.1, so a slight pull backwards is enough, where the push tests want
// more than 0.5.
s32 charaStickOpposes(const CharaRecord* chara) { return chara->stickHistory[0] > kStickMoved && Away(chara, 0); }

// Looking two frames back catches a stick that passes through the middle on its way home: 0.8,
// 0.3, 0.0 still counts, although the previous frame was no longer a push.
s32 charaStickReleasedAfterPush(const CharaRecord* chara) {
  return chara->stickHistory[0] <= kStickReleased && (Pushed(chara, 1) || Pushed(chara, 2));
}

s32 charaStickJustReleased(const CharaRecord* chara) {
  return chara->stickHistory[0] <= kStickReleased && chara->stickHistory[1] > kStickReleased;
}

// Looks for a quick away-and-back flick within the nine recorded frames: pushed along now, away at
// some frame i before, and along again at an older frame j.
s32 charaStickFlickBack(const CharaRecord* chara) {
  if (!PushedAlong(chara, 0)) return 0;
  // If both preceding frames were already along, the return is no longer fresh and the flick is
  // not reported again.
  if (PushedAlong(chara, 1) + PushedAlong(chara, 2) >= 2) return 0;
  for (s32 i = 1; i < 8; ++i) {
    if (!PushedAway(chara, i)) continue;
    for (s32 j = i + 1; j < 9; ++j)
      if (PushedAlong(chara, j)) return 1;
  }
  return 0;
}

// Works the wanted heading out from the camera and stick anew instead of reading history entry 0.
s32 charaStickRelativeAngle(const CharaRecord* chara) {
  const s32 desired = charaCameraHeading(chara) - inputStickAngle(charaController(chara));
  return calcAngleSigned(chara->heading - desired);
}

s32 charaPickRandom6(CharaRecord* chara) { return charaRandom(chara, 6); }

s32 charaPickGrindAction(const CharaRecord* chara) {
  static constexpr s32 kActions[6] = {22, 26, 30, 34, 38, 42};
  const s32 v = chara->grindVariant;
  // The actions lie four apart, so variant 3 gives 34. A variant outside the table is reported and
  // plays the first action.
  return ZT_CHECK_TEXT(v >= 0 && v < 6, "grind variant 0..5") ? kActions[v] : kActions[0];
}

// One draw decides both the trick passed on and the action returned, which keeps the two matched:
// 0 goes with 56, 1 with 57. The B and C versions work the same way with their own pairs.
s32 charaPickJumpA(CharaRecord* chara) {
  const s32 r = charaRandom(chara, 2);
  charaTrickAirA(chara, r);
  return r ? 57 : 56;
}
s32 charaPickJumpB(CharaRecord* chara) {
  const s32 r = charaRandom(chara, 2);
  charaTrickAirB(chara, r);
  return r ? 59 : 58;
}
s32 charaPickJumpC(CharaRecord* chara) {
  const s32 r = charaRandom(chara, 2);
  charaTrickAirC(chara, r);
  return r ? 26 : 22;
}

// Replaces any overlay already running and starts from zero weight. A frame count of 0 or less
// reads as no overlay to charaStopOverlay.
void charaStartOverlay(CharaRecord* chara, s32 row, s32 frames) {
  chara->overlayFrames = frames;
  chara->overlayRow = row;
  chara->overlayFrame = 0.0f;
  chara->overlayWeight = 0.0f;
}

void charaStopOverlay(CharaRecord* chara, s32 force) {
  // An overlay with no frames left is not touched. Without force, only the stoppable row is ended
  // and other rows play on.
  if (chara->overlayFrames <= 0 || !(force || chara->overlayRow == kOverlayRowStoppable)) return;
  chara->overlayFrames = 0;
  chara->overlayRow = 0;
  chara->overlayFrame = 0.0f;
  chara->overlayWeight = 0.0f;
}

// Makes the past look like the present, so that no earlier push is left for the release and flick
// tests to find.
void charaHistoryFill(CharaRecord* chara) {
  for (s32 i = 1; i < 9; ++i) {
    chara->desiredHeadingHistory[i] = chara->desiredHeadingHistory[0];
    chara->stickHistory[i] = chara->stickHistory[0];
  }
}

// The point is given in the space of the current matrix, which the caller must have loaded. The
// velocity becomes the whole way from the present position to the transformed point, not a unit
// direction.
void charaSetOffsetToPoint(CharaRecord* chara, float x, float y, float z) {
  Point3 p{x, y, z};
  calcPoint(&p, &p);
  chara->velocity = {p.x - chara->position.x, p.y - chara->position.y, p.z - chara->position.z};
}

void charaTutorialStep(CharaRecord* chara) {
  const s32 step = tutorialCurrentStep();
  const s32 ev = chara->tutorialEvent[kTutorialMode];
  float* counters = chara->tutorialCounters;
  bool done = false;
  switch (step) {
    case 0:
      // Adds up the speed over frames with event 2 or 3. At a speed of 2, 50 frames make exactly
      // 100 and the 51st completes the step. Event 0 merely pauses the sum, while a different
      // event clears it.
      if (ev == 2 || ev == 3) {
        counters[0] += chara->speed;
        done = counters[0] > 100.0f;
      } else if (ev != 0) {
        counters[0] = 0.0f;
      }
      break;
    case 1:
      // Each frame adds a thirtieth, so about 600 frames in a row are needed. Unlike the step
      // above, a frame with event 0 also starts the count over.
      if (ev == 1 || ev == 2 || ev == 3) {
        counters[1] += 1.0f / 30.0f;
        done = counters[1] > 20.0f;
      } else {
        counters[1] = 0.0f;
      }
      break;
    case 2: done = ev == 3; break;
    case 3: done = ev == 4; break;
    case 4: done = chara->tutorialEvent[kTutorialSpray] != 0; break;
    // Some steps accept the event of the following step as well: 6 completes step 5 here, while
    // step 6 takes 6 alone.
    case 5: done = ev == 5 || ev == 6; break;
    case 6: done = ev == 6; break;
    case 7: done = ev == 7; break;
    case 8: done = ev == 8 || ev == 9; break;
    case 9: done = ev == 9; break;
    case 10: done = ev == 10 || ev == 11; break;
    case 11: done = ev == 11; break;
    // More than 9 means the step completes at a combo of 10.
    case 12: done = chara->comboCount > 9; break;
    case 13: done = ev == 12; break;
    case 14: done = ev == 13; break;
    case 15: done = chara->comboCount >= 20; break;
    case 16: done = chara->tutorialEvent[kTutorialCan] != 0; break;
    case 17: done = chara->tutorialEvent[kTutorialPieceStart] != 0; break;
    case 18: done = chara->tutorialEvent[kTutorialPieceDone] != 0; break;
    case 19: done = chara->comboCount >= 30; break;
    case 20: done = ev == 14; break;
    case 21: done = ev == 15; break;
    case 22: done = chara->comboCount >= 50; break;
    // Steps outside 0 to 22 clear both running totals, so the first two steps begin from zero when
    // they come up again.
    default: counters[0] = counters[1] = 0.0f; break;
  }
  if (done) charaTutorialDone(chara);
}

void charaTutorialDone(CharaRecord* chara) {
  tutorialStepDone();
  stagePlayServices().hudIconShow(kHudIconTutorial);
  charaSoundSpray(chara);
}
