#include "kit/sample_install.h"

#include <algorithm>
#include <filesystem>

#include "kit/game_install.h"
#include "kit/sample_edition.h"
#include "kit/sample_placeholders.h"
#include "kit/sample_screens.h"
#include "kit/sample_stage.h"

namespace kit {

std::vector<std::string> WriteSampleInstall(const TempDir& dir) {
  WriteGameInstall(dir);
  // The parts in the order that decides who owns a file two of them name: the first keeps it.
  SampleArchives archives;
  AddSampleStage(archives);
  AddSampleScreens(archives);
  AddSamplePlaceholders(archives);
  for (const auto& [row, files] : archives) WriteArchiveFiles(dir, row, files);
  WriteSampleEdition(dir);
  std::vector<std::string> written;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
    if (entry.is_regular_file()) written.push_back(std::filesystem::relative(entry.path(), dir.path()).string());
  std::sort(written.begin(), written.end());
  return written;
}

}  // namespace kit
