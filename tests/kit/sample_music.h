// The sample install's music: a tone for every stream entry the program's music tables name, under the
// name the stream library plays it by, for the music archive.
#pragma once

#include <vector>

#include "kit/arc_writer.h"

namespace kit {

std::vector<ArcFile> SampleMusicFiles();

}  // namespace kit
