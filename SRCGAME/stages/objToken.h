// The graffiti tokens and the collectibles that the per-area groups place (and that pickups drop): shown
// until the player touches them, then marked taken and gone.
#pragma once

#include "SRCGAME/stages/stageObject.h"

struct TokenObject {
  StageObject head;
  s16 variant;
  s16 placed;          // collectibles: 1 when made from a group's record (its collected word is set when taken)
  ObjectNode* second;  // drawn over the model when set
};
static_assert(sizeof(TokenObject) == 208);

// The kind's built-in collision definitions (spheres; their sizes are ours), chosen by the variant.
constexpr s32 kTokenDefinitionCount = 3;
const CollisionDefNode* objTokenDefinition(s32 variant);

void objTokenInit(TaskRecord* task, s32 record);
void objTokenExec(TaskRecord* task);
void objTokenDisplay(TaskRecord* task);
void objCollectInit(TaskRecord* task, s32 record);
void objCollectInitDropped(TaskRecord* task, s32 drop);
void objCollectExec(TaskRecord* task);
void objCollectDisplay(TaskRecord* task);
void objTokenDestroy(TaskRecord* task);
