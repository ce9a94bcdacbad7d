// The graffiti tokens and the collectibles that the per-area groups place (and that pickups drop): shown
// until the player touches them, then marked taken and gone.
#pragma once

#include "SRCGAME/stages/stageObject.h"

struct TokenObject {
  StageObject head;
  s32 variant;
  s32 placed;  // collectibles: 1 when made from a group's record (its collected word is set when taken)
};
static_assert(sizeof(TokenObject) == 208);

void objTokenInit(TaskRecord* task, s32 record);
void objTokenExec(TaskRecord* task);
void objTokenDisplay(TaskRecord* task);
void objCollectInit(TaskRecord* task, s32 record);
void objCollectInitDropped(TaskRecord* task, s32 drop);
void objCollectExec(TaskRecord* task);
void objCollectDisplay(TaskRecord* task);
void objTokenDestroy(TaskRecord* task);
