// The sample stage: chapter 0's missions 0 and 10 as one scene list and mission set (scene type 0,
// progress 1, stage data set 6 and so area module 6, second character 1, a 20 s limit, a crossing trigger
// 30 units ahead of the start whose list holds command 17, skipping allowed, a set-up list that places one
// group of enemy kind 0 from the stage record's spawn table, acting within a radius of the player), module
// 6's stage model (a checkered floor with its collision grid), enemy kind 0's data file, every character's
// player files (a skater of flat-coloured boxes with one motion a motion row), and the stage-play block (the
// HUD's fonts and sprites, the message window, notices, cards, and the sample screens' results and continue
// menu words). Module 6 runs only the scene's set-up list: its crossing and spray lists never fire and it
// has no graffiti spot groups. The other files keep the install's placeholder bytes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "kit/sample_install.h"
#include "kit/temp_dir.h"

namespace kit {

constexpr float kSampleCrossingAhead = 30.0f;

// Rewrites the archive of the row with the files given and the install's placeholders for the rest.
void WriteArchiveFiles(const TempDir& dir, int32_t row, const std::map<int32_t, std::vector<uint8_t>>& files,
                       int32_t language = 1, const std::string& folder = "DATA/ZUBWAVES/");

// Adds the sample stage's files to the archives (above). introEvent: the scene's opening event (-1 none).
void AddSampleStage(SampleArchives& archives, int32_t introEvent = -1);

// Writes the sample stage's archives into an install folder that WriteGameInstall made.
void WriteSampleStage(const TempDir& dir, int32_t language = 1, const std::string& folder = "DATA/ZUBWAVES/",
                      int32_t introEvent = -1);

}  // namespace kit
