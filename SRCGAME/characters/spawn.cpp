/*
 * Builds spawn records, creates controller tasks from them, and puts existing characters at a
 * start record. The spawn functions fill a record through Spawn with the ids of one slot and hand
 * it to Create, whose init callback copies it and creates the character. The record holds only the
 * address of its start, so starts lie in static storage or loaded data, not on the stack. Player
 * and demo spawns restart skaterCounter, and the table spawn uses it as its limit. The placements
 * work on a character that exists already: charaPlaceAt also resets its movement state, while
 * charaPlaceInit writes little more than position, angles and speed.
 */
#include "SRCGAME/characters/spawn.h"

#include <cmath>
#include <cstring>

#include "HOST/base/report.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/characters/charaMode.h"
#include "SRCGAME/characters/controller.h"
#include "SRCGAME/framework/relocate.h"
#include "SRCGAME/framework/sceneRecord.h"

// One row for each skater that can exist at once. Each child range holds 41 ids, such as 115 to
// 155, and the next begins right behind it, so a range cannot grow without moving the ones after
// it.
const SkaterSlot skaterSlots[kSkaterSlotCount] = {
    {102, 106, 115, 155},
    {103, 107, 156, 196},
    {104, 108, 197, 237},
    {105, 109, 238, 278},
};

s32 skaterCounter;

namespace {

constexpr u32 kFlagsPlayer = 0x1F64;
constexpr u32 kFlagsRecordedPlayer = 0x2F60;
constexpr u32 kFlagsScripted = 0x3203B;
constexpr u32 kFlagsScriptedB = 0xE238;
constexpr u32 kFlagsDemoFirst = 0xF60;
constexpr u32 kFlagsDemoOther = 0xF00;
constexpr s32 kVoiceBankPlayer = 6;
constexpr s32 kVoiceBankRecorded = 7;
constexpr s32 kVoiceBankRivals = 8;  // + the rival's number
constexpr s32 kEffectBankPlayer = 4;
constexpr s32 kEffectBankRivals = 5;
constexpr s32 kRivalCount = 3;

struct TableRow {
  SkaterTableRow row;
  // Needed because a row of zeros would otherwise pass for a real start at the origin.
  bool set;
};
TableRow skaterTable[kSkaterSlotCount];

// The player's start, kept for the controller's copy of the spawn record.
SkaterStartRecord playerStart;

void DisplayNone(TaskRecord*) {}
void CoverOnDestroy(TaskRecord*) { charaHooks().screenFadeCover(); }

// The slot must be 0 to 3, as it indexes skaterSlots unchecked. The empty initializer leaves route
// and routeDone null; charaSpawnPlayer alone fills them in afterwards.
SkaterSpawnRecord Spawn(void* start, u32 flags, s32 type, s32 slot, s32 voiceBank, s32 effectBank, s32 variant) {
  SkaterSpawnRecord r{};
  r.start = start;
  r.charaFlags = flags;
  r.controllerType = type;
  r.controllerId = skaterSlots[slot].controllerId;
  r.charaId = skaterSlots[slot].charaId;
  r.childIdFirst = skaterSlots[slot].childIdFirst;
  r.childIdLast = skaterSlots[slot].childIdLast;
  r.slot = slot;
  r.voiceBank = voiceBank;
  r.effectBank = effectBank;
  r.variant = variant;
  return r;
}

ControllerRecord* Create(TaskRecord* parent, const SkaterSpawnRecord& spawn, TaskCallback display = DisplayNone,
                         TaskCallback destroy = nullptr) {
  // The address of the caller's record travels as a 32-bit word and is good only during this call,
  // so ctrlInit has to read it before taskCreateArg returns.
  TaskRecord* task = taskCreateArg(parent, ctrlExec, display, ctrlInit, destroy, kControllerRecordSize,
                                   spawn.controllerId, static_cast<s32>(reinterpret_cast<uintptr_t>(&spawn)), 0);
  return reinterpret_cast<ControllerRecord*>(task);
}

// A start record named by loaded data (a demo or stage stream) must lie inside the image, on a word boundary.
// Its speed and position must be numbers: the skating code turns them into angles and indexes.
// A start angle beyond a full turn either way (loaded data can hold any word) is taken modulo the turn, so
// the angle sums of the skating code stay far from the word's limits; smaller ones are kept as written.
s32 StartAngle(s32 angle) {
  // 0x12345 becomes 0x2345, and -0x10001 becomes 0xFFFF, the same direction as a positive angle.
  // -0x4000 is within a turn and keeps its sign.
  return angle >= -0x10000 && angle <= 0x10000 ? angle : static_cast<s32>(static_cast<u32>(angle) & 0xFFFFu);
}

bool StartInImage(const void* start) {
  // The range is checked first, since the floats may be read only when the whole record lies in
  // the image.
  if (!imageRecord(start, sizeof(SkaterStartRecord))) return false;
  const auto* r = static_cast<const SkaterStartRecord*>(start);
  return std::isfinite(r->speed) && std::isfinite(r->position.x) && std::isfinite(r->position.y) &&
         std::isfinite(r->position.z);
}

TaskRecord* SpawnScripted(TaskRecord* parent, SkaterSegment* segments, s32 rival, s32* doneWord, u32 flags) {
  if (!ZT_CHECK_TEXT(rival >= 0 && rival < kRivalCount, "rival >= 0 && rival < 3")) return nullptr;
  // Cleared before the data is checked, so a list that is refused leaves 0 behind; a bad rival
  // number returns earlier and leaves the word as it was.
  if (doneWord) *doneWord = 0;
  // The list is the stage's data: the skater is placed at its first segment's start record.
  if (!ZT_CHECK_TEXT(imageRecord(segments, sizeof *segments) && StartInImage(segments->start),
                     "a scripted skater's first segment and start lie in the image"))
    return nullptr;
  // Slot 0 is left to the player: rival 0 takes slot 1 and voice bank 8, rival 2 takes slot 3 and
  // voice bank 10. The rival's number is also the variant by which ctrlCorrectFrame picks its
  // corrections.
  SkaterSpawnRecord spawn = Spawn(segments[0].start, flags, kControllerScripted, rival + 1, kVoiceBankRivals + rival,
                                  kEffectBankRivals, rival);
  ControllerRecord* c = Create(parent, spawn);
  if (!c) return nullptr;
  // The spawn record has no room for the list, so these fields can be set only after the creation.
  // The list and the done word are kept by address and must outlive the controller.
  c->segments = segments;
  c->segmentIndex = 0;
  c->scriptDone = doneWord;
  // Has to follow Create, because ctrlInit sets started to 1.
  if (segments[0].flags & kSegmentWaitStart) c->started = 0;
  return &c->task;
}

}  // namespace

// The start is copied into the table, so the caller's record need not last. A second call for the
// same row replaces the first.
void skaterTableSet(s32 row, const SkaterStartRecord* start, u32 charaFlags) {
  if (!ZT_CHECK_TEXT(row >= 0 && row < kSkaterSlotCount && start, "skater table row 0..3 with a start")) return;
  skaterTable[row] = TableRow{{*start, charaFlags}, true};
}

// Zeroing the rows also clears their set flags, so charaSpawnFromTable skips them until they are
// filled again.
void skaterTableClear() { std::memset(skaterTable, 0, sizeof skaterTable); }

TaskRecord* charaSpawnPlayer(TaskRecord* parent, s32 kind, void* route, s32* routeDone) {
  // The count restarts here, so the player gets slot 0 and the counter is left at 1.
  skaterCounter = 0;
  const s32 slot = skaterCounter++;
  playerStart = SkaterStartRecord{};
  playerStart.kind = kind;
  playerStart.speed = 0.0f;
  playerStart.position = *sceneRecordStartPos();
  const AngleTriple* angles = sceneRecordStartAngle();
  playerStart.angleX = angles->x;
  playerStart.heading = angles->y;
  playerStart.angleZ = angles->z;
  SkaterSpawnRecord spawn =
      Spawn(&playerStart, kFlagsPlayer, kControllerPad, slot, kVoiceBankPlayer, kEffectBankPlayer, 0);
  spawn.route = route;
  spawn.routeDone = routeDone;
  ControllerRecord* c = Create(parent, spawn);
  return c ? &c->task : nullptr;
}

// Takes slot 0 directly and leaves skaterCounter alone. The done word is cleared before the check,
// so a refused spawn shows as a null result with the word at 0.
TaskRecord* charaSpawnRecordedPlayer(TaskRecord* parent, void* const* record, s32* doneWord) {
  if (doneWord) *doneWord = 0;
  if (!ZT_CHECK_TEXT(record && StartInImage(record[0]), "a recorded player's start lies in the image")) return nullptr;
  SkaterSpawnRecord spawn =
      Spawn(record[0], kFlagsRecordedPlayer, kControllerRecordedDone, 0, kVoiceBankRecorded, kEffectBankPlayer, 0);
  // The destroy callback is what covers the screen when this controller goes.
  ControllerRecord* c = Create(parent, spawn, DisplayNone, CoverOnDestroy);
  if (!c) return nullptr;
  c->streamDone = doneWord;
  return &c->task;
}

TaskRecord* charaSpawnScripted(TaskRecord* parent, SkaterSegment* segments, s32 rival, s32* doneWord) {
  return SpawnScripted(parent, segments, rival, doneWord, kFlagsScripted);
}

TaskRecord* charaSpawnScriptedB(TaskRecord* parent, SkaterSegment* segments, s32 rival, s32* doneWord) {
  return SpawnScripted(parent, segments, rival, doneWord, kFlagsScriptedB);
}

void charaSpawnDemoSkaters(TaskRecord* parent) {
  skaterCounter = 0;
  const DemoRecord* demo = charaHooks().demoRecord();
  if (!demo) return;
  for (s32 i = 0; i < 4; ++i) {
    // Missing and rejected streams use up no slot: with only streams 0 and 2 present, the skaters
    // get slots 0 and 1. The flags follow the stream number instead, so stream 2 does not take
    // over the flags of the first.
    if (!demo->streams[i]) continue;
    if (!ZT_CHECK_TEXT(StartInImage(demo->streams[i]), "a demo skater's start lies in the image")) continue;
    const s32 slot = skaterCounter++;
    // Ours: the demo's skaters take the player's banks and variant 0 (no sound plays in the demo).
    SkaterSpawnRecord spawn = Spawn(demo->streams[i], i == 0 ? kFlagsDemoFirst : kFlagsDemoOther, kControllerRecorded,
                                    slot, kVoiceBankPlayer, kEffectBankPlayer, 0);
    Create(parent, spawn);
  }
}

void charaSpawnFromTable(TaskRecord* parent) {
  // The counter is only read here: after a demo spawn of three skaters, rows 0 to 2 are
  // considered. Row and slot numbers are the same, so a row that was not set leaves its slot
  // empty.
  for (s32 i = 0; i < skaterCounter && i < kSkaterSlotCount; ++i) {
    if (!skaterTable[i].set) continue;
    SkaterSpawnRecord spawn = Spawn(&skaterTable[i].row.start, skaterTable[i].row.charaFlags, kControllerNone, i,
                                    kVoiceBankPlayer, kEffectBankPlayer, 0);
    Create(parent, spawn);
  }
}

// Puts the character at the start and clears the jump, dash, sideways, push, braking and grind
// state, so that nothing of the old movement carries on from the new place. A field added to the
// character that holds such state belongs in this list as well.
void charaPlaceAt(CharaRecord* chara, const SkaterStartRecord* start, s32 keep) {
  if (!chara) return;
  chara->cameraReinit = 1;
  chara->position = start->position;
  chara->speed = start->speed;
  // Ground and peak height both begin at the start's height, so no height from the old place is
  // left to measure against.
  chara->groundY = start->position.y;
  chara->peakHeight = start->position.y;
  for (Point3& p : chara->collision.threeHeadPoints)
    p = {start->position.x, start->position.y + 14.0f, start->position.z};
  chara->angleX = StartAngle(start->angleX);
  chara->heading = StartAngle(start->heading);
  chara->angleZ = StartAngle(start->angleZ);
  // With keep at 0 the drawn angles stay as they were and only the movement angles change;
  // otherwise both agree at once.
  if (keep) {
    chara->drawAngles[0] = chara->angleX;
    chara->drawAngles[1] = chara->heading;
    chara->drawAngles[2] = chara->angleZ;
  }
  chara->velocity = {};
  chara->jumpVerticalSpeed = chara->jumpRiseStep = chara->jumpGravity = 0.0f;
  chara->jumpPhaseFrames = chara->jumpButtonHeld = 0;
  chara->dashFrames = 0;
  chara->frameCounter = 0;
  chara->lateralHeading = 0;
  chara->lateralSpeed = chara->lateralDecay = 0.0f;
  chara->lateralOffset = {};
  chara->pushVelocity = {};
  chara->glanceResult = chara->edgeSide = chara->edgeWord = chara->trickWord = 0;
  chara->slopeAngle = chara->groundObjectId = 0;
  chara->motionSpeedFactor = 0.0f;
  chara->groundAxisAngle = chara->groundSteepness = chara->groundAxisHeading = 0;
  // The histories hold headings and stick values from before the move, which would otherwise mix
  // with the first new ones.
  std::memset(chara->desiredHeadingHistory, 0, sizeof chara->desiredHeadingHistory);
  std::memset(chara->stickHistory, 0, sizeof chara->stickHistory);
  chara->lean = 0.0f;
  chara->lowMotion = chara->mirrorSide = chara->grindVariant = chara->grindStopCounter = chara->knockWord = 0;
  chara->voiceFrameCounter = chara->voiceWork = 0;
  chara->jumpAction = chara->jumpPhase = chara->tilt = 0;
  chara->deceleration = 0.0f;
  chara->braking = chara->brakingDone = chara->holdBraking = 0;
  chara->hitHeading = chara->actionHold = 0;
  chara->pinWeight = 0.0f;
  chara->jumpLock = 0;
  std::memset(chara->surfaceData, 0, sizeof chara->surfaceData);
  chara->jumpHeading = chara->lockTargetHeading = chara->lockTurnRate = 0;
  chara->slowDownCountdown = 0;
  chara->justPlaced = 1;
  // A fixed seed, so each placement starts from the same point in the character's random sequence.
  chara->randomSeed = 1;
}

// Takes no null character and clears no movement state, so the caller must provide a character
// whose other fields already hold sound starting values. The drawn angles are always set along
// with the real ones.
void charaPlaceInit(CharaRecord* chara, const SkaterStartRecord* start) {
  chara->position = start->position;
  chara->angleX = chara->drawAngles[0] = StartAngle(start->angleX);
  chara->heading = chara->drawAngles[1] = StartAngle(start->heading);
  chara->angleZ = chara->drawAngles[2] = StartAngle(start->angleZ);
  chara->speed = start->speed;
  for (Point3& p : chara->collision.threeHeadPoints)
    p = {start->position.x, start->position.y + 14.0f, start->position.z};
  chara->groundY = start->position.y;
}

CharaRecord* charaPlaceAtStart(const SkaterSpawnRecord* spawn, s32 keep) {
  CharaRecord* chara = reinterpret_cast<CharaRecord*>(taskGet(spawn->charaId));
  if (!chara) return nullptr;
  charaPlaceAt(chara, static_cast<const SkaterStartRecord*>(spawn->start), keep);
  // Comes after the placement, so the mode is set on a character that already has its new position
  // and cleared state.
  charaSetBaseMode(chara, 1);
  return chara;
}

// Builds a temporary start record from the player's present state, so whatever the caller does not
// override is kept: the angles when none are given, and the speed unless stop is set.
void charaPlayerWarp(const Point3* position, const s32* angles, s32 stop) {
  CharaRecord* player = reinterpret_cast<CharaRecord*>(taskGet(kTaskIdPlayer));
  if (!player) return;
  SkaterStartRecord start{};
  start.kind = player->kind;
  start.speed = stop ? 0.0f : player->speed;
  start.position = *position;
  start.angleX = player->angleX;
  start.heading = player->heading;
  start.angleZ = player->angleZ;
  if (angles) {
    Vector3 u{0.0f, 1.0f, 0.0f};
    Vector3 f{0.0f, 0.0f, 1.0f};
    {
      // The inner block ends this object's life as soon as both vectors are turned, before the
      // angles are worked out.
      ScopedMatrix level(true);
      rotateMatrixVec(angles);
      calcVector(&u, &u);
      calcVector(&f, &f);
    }
    // The turned up vector gives the two tilts: X from its z and y, Z from its x against the
    // length left in y and z. For u = (0, 0.6, 0.8) that length is 1 and there is no Z tilt. A
    // turn about the up axis leaves u unchanged, so the heading has to come from the forward
    // vector.
    start.angleX = -calcAngle2D(-u.z, u.y);
    start.angleZ = calcAngle2D(-u.x, mathSqrt(u.y * u.y + u.z * u.z));
    start.heading = calcAngle2D(-f.x, -f.z);
  }
  charaPlaceAt(player, &start, 1);
  charaSetBaseMode(player, 1);
}
