/*
 * Hands a message to the installed handler, or else prints it and shows an SDL box if a display
 * seems present.
 */
#include "HOST/window/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace host {
namespace {

std::mutex g_mutex;
std::function<void(const std::string&, const std::string&)> g_handler;

bool DisplayPresent() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  // These drivers show nothing on a screen, so they rule out a box even when DISPLAY is set.
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) return false;
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

}  // namespace

void SetMessageBoxHandler(std::function<void(const std::string&, const std::string&)> handler) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_handler = std::move(handler);
}

void ShowMessageBox(const std::string& caption, const std::string& text) {
  std::function<void(const std::string&, const std::string&)> h;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Copied so that it runs without the lock and may call SetMessageBoxHandler itself; std::mutex
    // is not recursive.
    h = g_handler;
  }
  if (h) {
    h(caption, text);
    return;
  }
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  if (DisplayPresent()) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr);
}

}  // namespace host
