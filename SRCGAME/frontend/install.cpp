/*
 * Connects the front end to the framework by storing its functions in the framework's service and
 * hook tables. Callers then reach the intro, the hideout menu, the memory-unit display and the
 * save functions through those pointers, without including the front end's headers. Apart from the
 * two register calls nothing is set going here; an entry does its work when a caller uses it.
 */
#include "SRCGAME/frontend/install.h"

#include "SRCGAME/framework/frontEndServices.h"
#include "SRCGAME/frontend/backupTask.h"
#include "SRCGAME/frontend/bootNotices.h"
#include "SRCGAME/frontend/bootPictures.h"
#include "SRCGAME/frontend/hideout.h"
#include "SRCGAME/frontend/intro.h"
#include "SRCGAME/frontend/lcd.h"
#include "SRCGAME/frontend/nameEntryLoad.h"
#include "SRCGAME/frontend/saveCatalogue.h"
#include "SRCGAME/frontend/saveRecord.h"
#include "SRCGAME/frontend/texelPaint.h"
#include "SRCGAME/stageplay/stagePlayHooks.h"
#include "SRCGAME/stages/stageHooks.h"

void InstallFrontEnd() {
  FrontEndServices& services = frontEndServices();
  services.IntroRecord = introSequence;
  services.bootNoticeExec = bootNoticeExec;
  services.hideoutMenuCreate = hideoutMenuCreate;
  // Hands out the variable's address, not its value, so a caller sees the last screen as it stands
  // when it looks.
  services.hideoutLastScreen = [] { return &hideoutLastScreen; };
  services.saveCatalogueStart = saveCatalogueStart;
  services.lcdTaskCreate = lcdTaskCreate;
  services.lcdShowImage = lcdShowImage;
  services.lcdCycleImages = lcdCycleImages;
  bootPicturesRegister();
  services.backupTaskIdle = backupTaskIdle;
  services.backupTaskStart = backupTaskStart;
  services.saveDataReset = saveDataReset;
  services.saveRecord = saveRecordBytes;
  services.saveRecordCounterAdd = saveRecordCounterAdd;
  // The vibration byte: 0 off, anything else on.
  services.vibrationOff = [] { return saveRecord().vibration == 0 ? s32{1} : s32{0}; };
  // The tokens' saved bytes are the record's spot bytes.
  stagePlayHooks().drawQuad2D = drawQuad2D;
  // Gives the record's own bytes, not a copy of them.
  stageHooks().saveTokenBytes = [] { return &saveRecord().spots[0]; };
  // The lettering fonts' texture lists are filled by the loader through load kind 23.
  nameEntryFontsRegister();
}
