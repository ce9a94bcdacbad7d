#include "SRCGAME/characters/charaRoute.h"

#include "SRCGAME/characters/chara.h"

// Not yet built: the route checkpoints. No route advances.
void charaRouteLeftArea(CharaRecord*) {}

// Not yet built: the route steps, the run-end tests and the run-end modes. No run ends; a run-end mode
// only names itself.
void charaRouteStep6(CharaRecord*) {}
void charaRouteStep8(CharaRecord*) {}
void charaRouteStepJump(CharaRecord*) {}
s32 charaSessionGoal(CharaRecord*) { return 0; }
s32 charaMustStop(CharaRecord*) { return 0; }
s32 charaSessionFlagB(CharaRecord*) { return 0; }
void charaEnterGoalMode(CharaRecord* chara) { chara->modeNumber = kModeGoal; }
void charaEnterEndMode(CharaRecord* chara, s32) { chara->modeNumber = kModeEnd; }
void charaEnterWaitMode(CharaRecord* chara) { chara->modeNumber = kModeEnd; }
// Not yet built: the spraying's route hooks. No carried spot or route advances.
void charaRouteSpotHook(CharaRecord*) {}
void charaRouteSpotDone(CharaRecord*) {}
void charaRouteSpotReached(CharaRecord*) {}
