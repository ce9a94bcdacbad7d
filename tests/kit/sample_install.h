// The project's sample install: a complete install folder of its own making that the program boots and
// plays on — every registered archive of the English table, the intro movie with its subtitles, and the
// edition's CUSTOM/ files — written by the same writers the tests load. The same bytes on every run.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "kit/temp_dir.h"

namespace kit {

// The files of the install's archives: by archive row, then file number. Every part of the sample adds
// its files; the rest of each archive's files are placeholders.
using SampleArchives = std::map<int32_t, std::map<int32_t, std::vector<uint8_t>>>;

// Writes the install into dir. Answers the files written, relative to dir, sorted.
std::vector<std::string> WriteSampleInstall(const TempDir& dir);

}  // namespace kit
