#include "SRCGAME/framework/gameMain.h"

#include <cstdio>

#include "BRANKEL/dvSystem.h"
#include "FRAMEWORK/steam_wrapper.h"
#include "FRAMEWORK/system.h"
#include "FRAMEWORK/video.h"
#include "HOST/base/memory.h"
#include "HOST/files/files.h"
#include "HOST/window/window.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpScreen.h"

namespace {

s32 g_checkFrames = 0;

// The screen comes up as the game's start-up brings it up; then empty frames, paced as the game's are,
// until the count is reached or the window is closed (a quit message ends the process from the pump).
void RunCheckFrames(s32 frames) {
  const s32 mode[3] = {49, 0, 2};
  kpInitScreen(mode);
  kpSetBackColor(0xFF000000u);
  CVideo* video = GetVideo();
  std::printf("  window %d x %d, running %d frames\n", video->Width(), video->Height(), frames);
  std::fflush(stdout);
  for (s32 i = 0; i < frames; ++i) {
    dvHandleDeviceLost();
    if (!video->IsActive()) continue;
    video->BeginFrame(kpGetBackColor());
    video->EndFrame();
  }
  std::printf("  %d frames run; closing the window\n", frames);
  std::fflush(stdout);
  if (host::HWND window = host::MainWindow()) host::PostAppMessage(window, host::WM_CLOSE, 0, 0);
  // The close destroys the window, whose end posts the quit message; the pump ends the process on it.
  for (int pass = 0; pass < 100; ++pass) {
    video->BeginFrame(kpGetBackColor());
    video->EndFrame();
  }
  std::fprintf(stderr, "zubtok: the window did not close\n");
}

// Paths are shown as a person on this system writes them.
void Report(const char* what, bool found, const char* where) {
  std::printf("  %-28s %s  %s\n", what, found ? "found  " : "MISSING", host::DisplayPath(where).c_str());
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
  std::printf("  install folder: %s\n", host::DisplayPath(host::CurrentFolder()).c_str());
  // The folder under which the saves, the local store and the settings live (made when the store starts).
  const std::string userData = GetSteamWrapper()->UserDataPath("");
  if (host::IsFolder(userData))
    std::printf("  user data:      %s\n", host::DisplayPath(userData).c_str());
  else
    std::printf("  user data:      MISSING  %s (it could not be made)\n", host::DisplayPath(userData).c_str());
  const char* data = app->DataPath(nullptr);
  Report("game data folder DATA/", host::IsFolder(data), data);
  const char* custom = app->CustomPath(nullptr);
  Report("edition folder CUSTOM/", host::IsFolder(custom), custom);
  for (const char* name : {"STRINGS.STR", "FONTS.ARC", "IMAGES.ARC", "SOUNDS.ARC", "MUSIC.ARC"}) {
    char path[256];
    const char* p = app->CustomPath(name, path);
    Report(name, p && host::FileExists(p), p ? p : "(path too long)");
  }
  std::printf("  strings loaded: %u, language index %d\n", app->StringCount(), app->Language());
  if (g_checkFrames > 0) {
    RunCheckFrames(g_checkFrames);
    dvUnmapMemory();
    return 1;
  }
  dvUnmapMemory();
  return 0;
}

void gameSetCheckFrames(s32 frames) { g_checkFrames = frames; }
