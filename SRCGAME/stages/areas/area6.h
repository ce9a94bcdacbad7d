// Area module 6: one fixed model tree with its collision data and the scene's set-up placement commands;
// no sections, tracking, streaming, lights or per-frame placement lists.
#pragma once

#include "SRCGAME/framework/task.h"

struct ObjectNode;
struct StageCollisionGrid;

// The stage model record, loaded with the stage data at a fixed address; either pointer may be null.
struct StageModelRecord {
  ObjectNode* tree;
  StageCollisionGrid* collision;
};
static_assert(sizeof(StageModelRecord) == 8);
constexpr u32 kStageModelAddress = 0x20B00000u;

// Module 6's part of the area task's work area.
struct Area6Work {
  StageModelRecord* model;  // set by the set-up
};

s32 areaInit6(TaskRecord* task);
s32 areaExit6(TaskRecord* task);
s32 areaSetup6(TaskRecord* task);
s32 areaEnd6(TaskRecord* task);
s32 areaExec6(TaskRecord* task);
s32 areaDisp6(TaskRecord* task);
s32 areaDraw6(DisplayEntry* entry);
s32 areaSlotQuery6(s32 section);
