// Program entry: takes the install folder from the command line, then runs the game main.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "HOST/base/report.h"
#include "SRCGAME/framework/gameMain.h"
#include "UI/Install.h"

namespace {

void Usage() {
  std::printf(
      "usage: zubtok [--install-dir DIR] [--frames N]\n"
      "  DIR is the game's install folder, holding DATA/ and CUSTOM/ (default: the current folder).\n"
      "  --frames N opens the game window, runs N empty frames and closes the window again.\n");
}

}  // namespace

int WinMain() {
  InstallEditionMenus();
  return gameMain();
}

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if ((std::strcmp(argv[i], "--install-dir") == 0 || std::strcmp(argv[i], "-C") == 0) && i + 1 < argc) {
      if (chdir(argv[++i]) != 0) {
        std::fprintf(stderr, "zubtok: cannot enter the install folder %s\n", argv[i]);
        return 1;
      }
    } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      char* end = nullptr;
      const long n = std::strtol(argv[++i], &end, 10);
      if (!end || *end != '\0' || n < 1 || n > 1000000) {
        std::fprintf(stderr, "zubtok: --frames takes a count from 1 to 1000000, not %s\n", argv[i]);
        return 1;
      }
      gameSetCheckFrames(static_cast<s32>(n));
    } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      Usage();
      return 0;
    } else {
      std::fprintf(stderr, "zubtok: unknown argument %s\n", argv[i]);
      Usage();
      return 1;
    }
  }
  host::InstallDefaultReportSink();
  return WinMain();
}
