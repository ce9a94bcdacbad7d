// The sample install's screens: the boot logos and notices, the title (its block and logo), the attract's
// demo run data behind the title, the short event demo of progress 0, the results' screens and the hideout
// with its menus. Simple generated pictures (flat shapes, the kit's fonts) through the kit's writers, added
// to the install's archives by row and file number. The same bytes on every run.
#pragma once

#include "kit/sample_install.h"

namespace kit {

// Adds the screens' files to archives; a file another part already gave stays as it is.
void AddSampleScreens(SampleArchives& archives);

}  // namespace kit
