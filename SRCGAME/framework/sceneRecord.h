// Scene and stage records: the loaded scene list (at 0x20DE0000) and mission set (at 0x20DE6000) are linked
// lists of fixed-size records; the game selects one of each by position and reads their fields only through
// these getters, which keep the file layout in one place.
//
// The getters read the current record without checks. Before any selection the records at position 0 are
// current, which is also what the stage runner leaves after a run.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"

constexpr u32 kSceneListAddress = 0x20DE0000;
constexpr u32 kMissionSetAddress = 0x20DE6000;
constexpr s32 kFixedStartMissionSet = 12;

// Three angle words (16-bit units held in 32 bits).
struct AngleTriple {
  s32 x, y, z;
};

struct SceneRecord {
  s32 word0;
  s32 value4;
  s32 stage;  // stage data set 0..6 (load kind 14)
  s32 progress;
  s32 missionSet;  // mission-set file number (load kind 18)
  s32 type;        // area module 0..9
  s32 category;
  s32 setting28;
  s32 rival;  // load script number of a second character, 0 none
  s32 specialGraffiti;
  s32 flags;
  s32* rankTable;  // ended by -1
  void* groupTable;
  void* placeLists[7];
  void* routeList;
  void* commandsA;
  void* commandsB;
  void* commands;
  void* objectGroups;
  void* groupLists[3];
  Point3 startPos;
  AngleTriple startAngle;
  Point3 introPoint;
  Point3 introPoint2;
  s32 introMode;
  Point3 restartPos;
  AngleTriple restartAngle;
  Point3* areaPos;  // one entry per area
  AngleTriple* areaAngle;
  Point3* areaPosB;  // scene type 2
  AngleTriple* areaAngleB;
  s32 word204;
  s32 word208;
  s32 areaIndex;
  s32 introEvent;
  s32 value220;
  s32 areaFlags;
  s32 time;
  void* tutorialSteps;  // per language, null when none
  SceneRecord* next;    // null ends the list
};
static_assert(sizeof(SceneRecord) == 240);
static_assert(offsetof(SceneRecord, value4) == 4 && offsetof(SceneRecord, stage) == 8 &&
              offsetof(SceneRecord, progress) == 12 && offsetof(SceneRecord, missionSet) == 16 &&
              offsetof(SceneRecord, type) == 20 && offsetof(SceneRecord, category) == 24 &&
              offsetof(SceneRecord, setting28) == 28 && offsetof(SceneRecord, rival) == 32 &&
              offsetof(SceneRecord, specialGraffiti) == 36 && offsetof(SceneRecord, flags) == 40 &&
              offsetof(SceneRecord, rankTable) == 44 && offsetof(SceneRecord, groupTable) == 48 &&
              offsetof(SceneRecord, placeLists) == 52 && offsetof(SceneRecord, routeList) == 80 &&
              offsetof(SceneRecord, commandsA) == 84 && offsetof(SceneRecord, commandsB) == 88 &&
              offsetof(SceneRecord, commands) == 92 && offsetof(SceneRecord, objectGroups) == 96 &&
              offsetof(SceneRecord, groupLists) == 100 && offsetof(SceneRecord, startPos) == 112 &&
              offsetof(SceneRecord, startAngle) == 124 && offsetof(SceneRecord, introPoint) == 136 &&
              offsetof(SceneRecord, introPoint2) == 148 && offsetof(SceneRecord, introMode) == 160 &&
              offsetof(SceneRecord, restartPos) == 164 && offsetof(SceneRecord, restartAngle) == 176 &&
              offsetof(SceneRecord, areaPos) == 188 && offsetof(SceneRecord, areaAngle) == 192 &&
              offsetof(SceneRecord, areaPosB) == 196 && offsetof(SceneRecord, areaAngleB) == 200 &&
              offsetof(SceneRecord, areaIndex) == 212 && offsetof(SceneRecord, introEvent) == 216 &&
              offsetof(SceneRecord, value220) == 220 && offsetof(SceneRecord, areaFlags) == 224 &&
              offsetof(SceneRecord, time) == 228 && offsetof(SceneRecord, tutorialSteps) == 232 &&
              offsetof(SceneRecord, next) == 236);

struct StageRecord {
  s32 word0;
  s32 value4;
  s32 value8;
  s32 value12;
  void* areaGroupsA;
  void* areaGroupsB;
  void** spawnTable;  // the tables at 24, 28, 32, 36, 40, 48 and 68 end with a 0 word
  void** pathTable;
  void** eventTable;
  void** routeTable;
  void** walkTable;
  void* areaTableA;
  void** swapTable;
  void* areaTableB;
  void* areaLists;
  void* spotLists;
  void* areaLists2;
  void** objectTable;
  s32 value72;
  s32 value76;
  StageRecord* next;  // null ends the list
};
static_assert(sizeof(StageRecord) == 84);
static_assert(offsetof(StageRecord, value4) == 4 && offsetof(StageRecord, value8) == 8 &&
              offsetof(StageRecord, value12) == 12 && offsetof(StageRecord, areaGroupsA) == 16 &&
              offsetof(StageRecord, areaGroupsB) == 20 && offsetof(StageRecord, spawnTable) == 24 &&
              offsetof(StageRecord, pathTable) == 28 && offsetof(StageRecord, eventTable) == 32 &&
              offsetof(StageRecord, routeTable) == 36 && offsetof(StageRecord, walkTable) == 40 &&
              offsetof(StageRecord, areaTableA) == 44 && offsetof(StageRecord, swapTable) == 48 &&
              offsetof(StageRecord, areaTableB) == 52 && offsetof(StageRecord, areaLists) == 56 &&
              offsetof(StageRecord, spotLists) == 60 && offsetof(StageRecord, areaLists2) == 64 &&
              offsetof(StageRecord, objectTable) == 68 && offsetof(StageRecord, value72) == 72 &&
              offsetof(StageRecord, value76) == 76 && offsetof(StageRecord, next) == 80);

// Makes record n of the list current and answers 1; answers 0 and keeps the selection when the list has no
// record n (the list ends at a null next pointer or one that does not lie inside the image).
s32 sceneRecordSelect(s32 n);
s32 stageRecordSelect(s32 n);
s32 sceneRecordIndex();
s32 stageRecordIndex();
SceneRecord* sceneRecordCurrent();
StageRecord* stageRecordCurrent();

s32 sceneRecordValue4();
s32 sceneRecordStage();
s32 sceneRecordProgress();
s32 sceneRecordMissionSet();
s32 sceneRecordType();
s32 sceneRecordCategory();
s32 sceneRecordSetting28();
s32 sceneRecordRival();
s32 sceneRecordSpecialGraffiti();
s32 sceneRecordFlags();
s32* sceneRecordRankTable();
void* sceneRecordGroupTable();
void* sceneRecordPlaceList0();
void* sceneRecordPlaceList1();
void* sceneRecordPlaceList2();
void* sceneRecordPlaceList3();
void* sceneRecordPlaceList4();
void* sceneRecordPlaceList5();
void* sceneRecordPlaceList6();
void* sceneRecordRouteList();
void* sceneRecordCommandsA();
void* sceneRecordCommandsB();
void* sceneRecordCommands();
void* sceneRecordObjectGroups();
void* sceneRecordGroupList0();
void* sceneRecordGroupList1();
void* sceneRecordGroupList2();
// With mission set 12 the start position is first set to the fixed start and the second angle to 0.
Point3* sceneRecordStartPos();
AngleTriple* sceneRecordStartAngle();
Point3* sceneRecordIntroPoint();
Point3* sceneRecordIntroPoint2();
s32 sceneRecordIntroMode();
// While the area task 98 exists the current area's entry of the per-area table (the second table for scene
// type 2) is first copied into the restart position or angles.
Point3* sceneRecordRestartPos();
AngleTriple* sceneRecordRestartAngle();
Point3* sceneRecordAreaPos(s32 n);
AngleTriple* sceneRecordAreaAngle(s32 n);
Point3* sceneRecordAreaPosB(s32 n);
AngleTriple* sceneRecordAreaAngleB(s32 n);
s32 sceneRecordAreaIndex();
s32 sceneRecordIntroEvent();
s32 sceneRecordValue220();
s32 sceneRecordAreaFlags();
s32 sceneRecordTime();
void* sceneRecordTutorialSteps();

s32 stageRecordValue4();
s32 stageRecordValue8();
s32 stageRecordValue12();
void* stageRecordAreaGroupsA();
void* stageRecordAreaGroupsB();
void** stageRecordSpawnTable();
void** stageRecordPathTable();
void** stageRecordEventTable();
void** stageRecordRouteTable();
void** stageRecordWalkTable();
void* stageRecordAreaTableA();
void** stageRecordSwapTable();
void* stageRecordAreaTableB();
void* stageRecordAreaLists();
void* stageRecordSpotLists();
void* stageRecordAreaLists2();
void** stageRecordObjectTable();
s32 stageRecordValue72();
s32 stageRecordValue76();
// The number of non-zero words before the table's first 0 word; 0 for a null table and for one that does
// not lie inside the image (reported).
s32 stageRecordSpawnCount();
s32 stageRecordPathCount();
s32 stageRecordEventCount();
s32 stageRecordRouteCount();
s32 stageRecordWalkCount();
s32 stageRecordSwapCount();
s32 stageRecordObjectCount();
