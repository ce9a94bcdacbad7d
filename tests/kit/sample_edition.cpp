#include "kit/sample_edition.h"

namespace kit {

// Not yet built: the edition's files of the sample install.
void WriteSampleEdition(const TempDir&) {}

}  // namespace kit
