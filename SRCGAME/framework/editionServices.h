// What the game framework calls of the edition's menus and overlays: the loading indicator the boot shows.
// Filled by the edition's menus at start-up; empty until then.
#pragma once

#include "SRCGAME/framework/services.h"

struct EditionServices {
  // Shows the loading indicator picture in the lower right corner of the screen.
  ServiceEntry<"ShowLoadIndicator", void()> ShowLoadIndicator;
  // Closes the loading indicator when one is shown.
  ServiceEntry<"HideLoadIndicator", void()> HideLoadIndicator;
};
EditionServices& editionServices();
