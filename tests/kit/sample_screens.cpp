#include "kit/sample_screens.h"

namespace kit {

void AddSampleScreens(SampleArchives& archives) {
  // Not yet built: the screens' files follow.
  (void)archives;
}

}  // namespace kit
