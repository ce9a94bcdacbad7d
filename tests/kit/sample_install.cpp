#include "kit/sample_install.h"

#include <algorithm>
#include <filesystem>

#include "kit/game_install.h"
#include "kit/sample_stage.h"

namespace kit {

std::vector<std::string> WriteSampleInstall(const TempDir& dir) {
  WriteGameInstall(dir);
  WriteSampleStage(dir);
  std::vector<std::string> written;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
    if (entry.is_regular_file()) written.push_back(std::filesystem::relative(entry.path(), dir.path()).string());
  std::sort(written.begin(), written.end());
  return written;
}

}  // namespace kit
