// A game install folder for runs of the real program: DATA/ZUBWAVES/ with a tiny valid AFS archive for
// every registered row of a language's archive table, each holding every file the program's load lists
// name, and CUSTOM/ with a string table and empty edition archives; with the edition also the bonus
// gallery's sample music previews and bonus movie.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/temp_dir.h"

namespace kit {

struct GameInstall {
  int32_t language = 1;               // the archive table's language word
  std::vector<std::string> leaveOut;  // archive or CUSTOM/ file names not written
  bool edition = true;                // write CUSTOM/
};

// Answers the archive names written.
std::vector<std::string> WriteGameInstall(const TempDir& dir, const GameInstall& install = {});

}  // namespace kit
