// Skater spawning and placing: the spawn functions that fill a spawn record and create a controller task
// with it (the controller creates the character), the four slots of ids, the skater counter and table,
// and the placements that put an existing skater at a start record.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"

struct TaskRecord;
struct CharaRecord;
struct SkaterSegment;

// The head of every recorded stream, and the start of a pad-driven or scripted skater. Loaded data.
struct SkaterStartRecord {
  s32 kind;  // 0..15; 16 = the selected character
  float speed;
  Point3 position;
  s32 angleX;
  s32 heading;
  s32 angleZ;
};
static_assert(sizeof(SkaterStartRecord) == 32);
static_assert(offsetof(SkaterStartRecord, speed) == 4 && offsetof(SkaterStartRecord, position) == 8 &&
              offsetof(SkaterStartRecord, angleX) == 20 && offsetof(SkaterStartRecord, heading) == 24 &&
              offsetof(SkaterStartRecord, angleZ) == 28);

// Controller types.
enum ControllerType : s32 {
  kControllerPad = 0,
  kControllerNone = 1,
  kControllerRecorded = 2,      // at its end the drawing switch goes off
  kControllerScripted = 3,      // segments, each started by a condition
  kControllerRecordedDone = 4,  // at its end the owner's done word is set
};

struct SkaterSpawnRecord {
  void* start;  // a SkaterStartRecord, or a recorded stream beginning with one
  u32 charaFlags;
  s32 controllerType;
  s32 controllerId;
  s32 charaId;
  s32 childIdFirst;
  s32 childIdLast;
  s32 slot;
  void* route;
  s32* routeDone;
  s32 voiceBank;
  s32 effectBank;
  s32 variant;
};
static_assert(sizeof(SkaterSpawnRecord) == 52);

struct SkaterSlot {
  s32 controllerId;
  s32 charaId;
  s32 childIdFirst;
  s32 childIdLast;
};
constexpr s32 kSkaterSlotCount = 4;
extern const SkaterSlot skaterSlots[kSkaterSlotCount];

// The number of slots handed out by the counting spawns: the next slot to use.
extern s32 skaterCounter;

// A row of the skater table of charaSpawnFromTable: only rows that were set spawn.
struct SkaterTableRow {
  SkaterStartRecord start;
  u32 charaFlags;
};
void skaterTableSet(s32 row, const SkaterStartRecord* start, u32 charaFlags);
void skaterTableClear();

// Spawns. Each answers the controller task, or null when it could not be made.
TaskRecord* charaSpawnPlayer(TaskRecord* parent, s32 kind, void* route, s32* routeDone);
// The record's first word is the stream.
TaskRecord* charaSpawnRecordedPlayer(TaskRecord* parent, void* const* record, s32* doneWord);
TaskRecord* charaSpawnScripted(TaskRecord* parent, SkaterSegment* segments, s32 rival, s32* doneWord);
TaskRecord* charaSpawnScriptedB(TaskRecord* parent, SkaterSegment* segments, s32 rival, s32* doneWord);
void charaSpawnDemoSkaters(TaskRecord* parent);
void charaSpawnFromTable(TaskRecord* parent);

// Placing.
void charaPlaceAt(CharaRecord* chara, const SkaterStartRecord* start, s32 keep);
void charaPlaceInit(CharaRecord* chara, const SkaterStartRecord* start);
// Null when the spawn record's character does not exist.
CharaRecord* charaPlaceAtStart(const SkaterSpawnRecord* spawn, s32 keep);
// angles: three 16-bit angles applied in X, Y, Z order, or null to keep the player's.
void charaPlayerWarp(const Point3* position, const s32* angles, s32 stop);
