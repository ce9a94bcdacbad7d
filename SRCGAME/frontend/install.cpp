#include "SRCGAME/frontend/install.h"

#include "SRCGAME/framework/frontEndServices.h"
#include "SRCGAME/frontend/bootNotices.h"
#include "SRCGAME/frontend/intro.h"
#include "SRCGAME/frontend/lcd.h"
#include "SRCGAME/frontend/saveCatalogue.h"

void InstallFrontEnd() {
  FrontEndServices& services = frontEndServices();
  services.IntroRecord = introSequence;
  services.bootNoticeExec = bootNoticeExec;
  services.saveCatalogueStart = saveCatalogueStart;
  services.lcdTaskCreate = lcdTaskCreate;
  services.lcdShowImage = lcdShowImage;
  services.lcdCycleImages = lcdCycleImages;
}
