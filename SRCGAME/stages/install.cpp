#include "SRCGAME/stages/install.h"

#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/framework/stageServices.h"
#include "SRCGAME/stages/areaTask.h"
#include "SRCGAME/stages/areaType.h"
#include "SRCGAME/stages/placement.h"
#include "SRCGAME/stages/stageState.h"
#include "SRCGAME/stages/warpGate.h"

void InstallStages() {
  StageServices& services = stageServices();
  services.warpGateFrameReset = warpGateFrameReset;
  services.warpGateMatchAll = warpGateMatchAll;
  services.areaTypeReset = areaTypeReset;
  services.areaTypeClearQuery = areaTypeClearQuery;
  services.areaTypeUpdate = areaTypeUpdate;
  services.stageGetArea = stageGetArea;
  services.stageViewRecord = stageViewRecordFloats;
  services.areaTypeCurrent = areaTypeCurrent;
  services.areaSlotQuery = areaSlotQuery;

  CharaHooks& chara = charaHooks();
  chara.warpGateMoverRegister = warpGateMoverRegister;
  chara.areaTypeSetQueryPoint = areaTypeSetQueryPoint;
  chara.stageGetTimeLeft = stageGetTimeLeft;
  chara.placementGoSignal = placementGoSignal;
  chara.areaTaskEnd = areaTaskEnd;
}
