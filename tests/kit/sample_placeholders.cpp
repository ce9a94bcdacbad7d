#include "kit/sample_placeholders.h"

namespace kit {

void AddSamplePlaceholders(SampleArchives& archives) { (void)archives; }

}  // namespace kit
