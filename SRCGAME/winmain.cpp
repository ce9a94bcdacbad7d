// Program entry: takes the install folder from the command line, then runs the game main.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "HOST/base/report.h"
#include "SRCGAME/characters/install.h"
#include "SRCGAME/enemies/install.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/frontend/install.h"
#include "SRCGAME/stageplay/install.h"
#include "SRCGAME/stages/install.h"
#include "UI/Install.h"

namespace {

void Usage() {
  std::printf(
      "usage: zubtok [--install-dir DIR] [--frames N]\n"
      "  DIR is the game's install folder, holding DATA/ and CUSTOM/ (default: the current folder).\n"
      "  The game's archives lie in DATA/ZUBWAVES/ of the install folder, the edition's files in CUSTOM/.\n"
      "  --frames N ends the game after N passes of its main loop (1 to 1000000) and prints the frames run\n"
      "  and the game mode; without it the game runs until it is quit or its window is closed.\n");
}

}  // namespace

// Runs the install steps before gameMain starts and hands gameMain's return value back as the exit
// status of the process.
int WinMain() {
  InstallCharacters();
  InstallStages();
  InstallEnemies();
  InstallFrontEnd();
  InstallEditionMenus();
  InstallStagePlay();
  return gameMain();
}

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    // An option given last without its value fails the i + 1 test, falls through to the
    // unknown-argument branch and ends the program with 1.
    if ((std::strcmp(argv[i], "--install-dir") == 0 || std::strcmp(argv[i], "-C") == 0) && i + 1 < argc) {
      // The change of folder takes effect at once, so a second relative --install-dir is resolved
      // from the first one.
      if (chdir(argv[++i]) != 0) {
        std::fprintf(stderr, "zubtok: cannot enter the install folder %s\n", argv[i]);
        return 1;
      }
    } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      char* end = nullptr;
      const long n = std::strtol(argv[++i], &end, 10);
      // Text left after the digits, as in 12x, is refused through end; an empty value parses as 0
      // and an overflowing one saturates, so the range test refuses both. The range also lets the
      // cast to s32 keep the value.
      if (!end || *end != '\0' || n < 1 || n > 1000000) {
        std::fprintf(stderr, "zubtok: --frames takes a count from 1 to 1000000, not %s\n", argv[i]);
        return 1;
      }
      gameSetPassLimit(static_cast<s32>(n));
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
