// The sample install's fill-in files: every file the program's load lists name that no other part of the
// sample gave gets valid minimal bytes for the entry type that reads it (a texture entry a real small
// texture in the format its loader reads, a model entry an empty model, and so on), so that every load
// on the sample's path reads sound data. Call it after the other parts have added their files.
#pragma once

#include "kit/sample_install.h"

namespace kit {

// Adds to archives, for every (row, file) the load lists name and archives lacks, the bytes its entry
// type reads cleanly. Files already in archives stay as they are.
void AddSamplePlaceholders(SampleArchives& archives);

}  // namespace kit
