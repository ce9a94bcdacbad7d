// Route checkpoints and the run-end modes of a skater.
#pragma once

#include "HOST/base/types.h"

struct CharaRecord;

// Every frame: the route step that notices the skater leaving its area.
void charaRouteLeftArea(CharaRecord* chara);

// The route steps of the ground modes: the quick turn, the sixth ground frame and the jump.
void charaRouteStep6(CharaRecord* chara);
void charaRouteStep8(CharaRecord* chara);
void charaRouteStepJump(CharaRecord* chara);
// The run-end tests of the base mode, and the run-end modes.
s32 charaSessionGoal(CharaRecord* chara);
s32 charaMustStop(CharaRecord* chara);
s32 charaSessionFlagB(CharaRecord* chara);
void charaEnterGoalMode(CharaRecord* chara);
void charaEnterEndMode(CharaRecord* chara, s32 action);
void charaEnterWaitMode(CharaRecord* chara);
// The spraying's route hooks: a one-press piece sprayed (the carried spot), the one-press fill finished
// for the player, and a piece completed.
void charaRouteSpotHook(CharaRecord* chara);
void charaRouteSpotDone(CharaRecord* chara);
void charaRouteSpotReached(CharaRecord* chara);
