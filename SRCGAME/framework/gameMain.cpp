#include "SRCGAME/framework/gameMain.h"

#include <cstdio>

#include "BRANKEL/dvSystem.h"
#include "FRAMEWORK/system.h"
#include "HOST/base/memory.h"
#include "HOST/files/files.h"

namespace {

void Report(const char* what, bool found, const char* where) {
  std::printf("  %-28s %s  %s\n", what, found ? "found  " : "MISSING", where);
}

}  // namespace

// Not yet built: the game's start-up, frame loop and shut-down come with the game-main issue. Until then
// the program starts what exists, says what it found in the install folder, and ends.
s32 gameMain() {
  std::printf("Zub Tok Waves: platform check\n");
  if (!dvMapMemory()) return -1;
  std::printf("  console-memory image at 0x%08X (16 MB)\n", host::kImageBase);
  CApplication* app = GetApplication();
  app->SetupDirectories();
  std::printf("  install folder: %s\n", host::CurrentFolder().c_str());
  std::printf("  user data:      %s\n", app->SaveDirectory());
  const char* data = app->DataPath(nullptr);
  Report("game data folder DATA\\", host::IsFolder(data), data);
  const char* custom = app->CustomPath(nullptr);
  Report("edition folder CUSTOM\\", host::IsFolder(custom), custom);
  for (const char* name : {"STRINGS.STR", "FONTS.ARC", "IMAGES.ARC", "SOUNDS.ARC", "MUSIC.ARC"}) {
    char path[256];
    const char* p = app->CustomPath(name, path);
    Report(name, p && host::FileExists(p), p ? p : "(path too long)");
  }
  std::printf("  strings loaded: %u, language index %d\n", app->StringCount(), app->Language());
  dvUnmapMemory();
  return 0;
}
