// sampledata: writes the project's sample install — a small install folder of the project's own making
// that the program boots and plays on without the game's data.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

#include "kit/sample_install.h"
#include "kit/temp_dir.h"

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: sampledata <folder>   write the sample install into folder (replacing it)\n");
    return 2;
  }
  const std::filesystem::path target = std::filesystem::absolute(argv[1]);
  const std::filesystem::path partial = target.string() + ".partial";
  std::error_code ec;
  std::filesystem::remove_all(partial, ec);
  try {
    const kit::TempDir out(partial.string(), kit::KeepFolder{});
    kit::WriteSampleInstall(out);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sampledata: cannot write %s: %s\n", partial.c_str(), e.what());
    std::filesystem::remove_all(partial, ec);
    return 1;
  }
  // The finished folder replaces the old one only once it is complete.
  std::filesystem::remove_all(target, ec);
  std::filesystem::rename(partial, target, ec);
  if (ec) {
    std::fprintf(stderr, "sampledata: cannot move %s to %s: %s\n", partial.c_str(), target.c_str(),
                 ec.message().c_str());
    return 1;
  }
  std::printf("sampledata: wrote %s\n", target.c_str());
  return 0;
}
