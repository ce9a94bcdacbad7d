/*
 * Fills two tables of function pointers with the stage functions, so that the framework and the
 * character code can call into the stages without including their headers.
 */
#include "SRCGAME/stages/install.h"

#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/framework/stageServices.h"
#include "SRCGAME/stages/areaGroups.h"
#include "SRCGAME/stages/areaStream.h"
#include "SRCGAME/stages/areaTask.h"
#include "SRCGAME/stages/areaType.h"
#include "SRCGAME/stages/areas/area2.h"
#include "SRCGAME/stages/placement.h"
#include "SRCGAME/stages/stageState.h"
#include "SRCGAME/stages/warpGate.h"

void InstallStages() {
  // Both tables are taken by reference, so the assignments change the shared tables themselves.
  // They only store addresses and call none of the functions, which makes their order free and a
  // repeated call harmless.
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
  services.areaLoaderTaskId = areaLoaderTaskId;
  services.areaSlotsInit = areaSlotsInit;
  services.areaStreamUseHeap = areaStreamUseHeap;
  services.areaSlotRequest = areaSlotRequest;
  services.areaSlotReleaseAll = areaSlotReleaseAll;
  services.area2SlotForQuery = area2SlotForQuery;
  services.graffitiClassSprayed = graffitiClassSprayed;
  services.pickupTouched = pickupTouched;

  // The character hooks are a separate table; graffitiSpot.cpp reads demoPlayWord from it, an
  // entry that is not set here.
  CharaHooks& chara = charaHooks();
  chara.warpGateMoverRegister = warpGateMoverRegister;
  chara.areaTypeSetQueryPoint = areaTypeSetQueryPoint;
  chara.stageGetTimeLeft = stageGetTimeLeft;
  chara.placementGoSignal = placementGoSignal;
  chara.areaTaskEnd = areaTaskEnd;
}
