// The SDL window stand-in: classes, the message queue, SDL events turned into messages, and listeners.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "HOST/window/window.h"

namespace {

// Global because the window procedure is a plain function and cannot capture a test's local.
std::vector<host::Message> g_seen;

// Records each message before passing it on, so messages caused by the default handling come after
// the one that caused them. Posting the quit on WM_DESTROY is the procedure's task.
host::LRESULT Proc(host::HWND w, u32 msg, host::WPARAM wp, host::LPARAM lp) {
  g_seen.push_back(host::Message{w, msg, wp, lp});
  if (msg == host::WM_DESTROY) host::PostQuitMessage(0);
  return host::DefaultWindowProcedure(w, msg, wp, lp);
}

// Empties the queue without waiting, and tells the caller if a quit message was among the rest.
void Pump(bool* quit) {
  host::Message m;
  while (host::PeekAppMessage(&m)) {
    if (m.message == host::WM_QUIT) *quit = true;
    host::DispatchAppMessage(m);
  }
}

TEST(WindowStandIn, EventsBecomeMessagesAndCloseEndsInQuit) {
  ASSERT_TRUE(host::RegisterWindowClass("TestClass", &Proc));
  // A class name that was never registered must give no window.
  EXPECT_EQ(host::CreateAppWindow("Unknown", "x", {}), nullptr);
  host::WindowPlacement p;
  p.width = 32;
  p.height = 16;
  host::HWND w = host::CreateAppWindow("TestClass", "Test", p);
  ASSERT_NE(w, nullptr);
  int seenByListener = 0;
  const int id = host::AddEventListener([&](const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN) ++seenByListener;
  });
  g_seen.clear();
  bool quit = false;
  Pump(&quit);

  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  // The window id ties the SDL event to this window, whose procedure should receive the message.
  key.key.windowID = SDL_GetWindowID(host::SdlWindowOf(w));
  key.key.keysym.sym = SDLK_F4;
  key.key.keysym.mod = KMOD_LALT;
  // Drops what creating the window produced, so that index 0 below is the key message.
  g_seen.clear();
  SDL_PushEvent(&key);
  Pump(&quit);
  // Listeners get the raw SDL event, besides the message made from it.
  EXPECT_EQ(seenByListener, 1);
  // Alt+F4 arrives as a system key, its default handling closes the window, and the end posts the quit.
  ASSERT_GE(g_seen.size(), 3u);
  EXPECT_EQ(g_seen[0].message, static_cast<u32>(host::WM_SYSKEYDOWN));
  EXPECT_EQ(g_seen[0].wparam, static_cast<u32>(host::VK_F4));
  EXPECT_EQ(g_seen[1].message, static_cast<u32>(host::WM_CLOSE));
  EXPECT_EQ(g_seen[2].message, static_cast<u32>(host::WM_DESTROY));
  EXPECT_TRUE(quit);
  EXPECT_EQ(host::MainWindow(), nullptr);
  host::RemoveEventListener(id);
}

}  // namespace
