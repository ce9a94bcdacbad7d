/*
 * Gives SDL2 windows a Win32-style message interface. PeekAppMessage drains SDL, shows each event
 * to the listeners and has Translate turn it into queue entries; the caller takes these one at a
 * time and hands them to DispatchAppMessage, which calls the window's procedure. One State object
 * holds the classes, windows, queue and listeners with no lock, so calls must not overlap between
 * threads. A class has to be registered before a window of it can be created.
 */
#include "HOST/window/window.h"

#include <SDL.h>

#include <cstdio>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace host {

struct Window {
  SDL_Window* sdl = nullptr;
  WindowProcedure procedure = nullptr;
  bool destroyed = false;
};

namespace {

struct State {
  // Set on the first attempt whether or not it works, so a failed start is not tried again and
  // later calls get the same answer.
  bool videoTried = false;
  bool videoUp = false;
  std::map<std::string, WindowProcedure> classes;
  // Kept in order of creation, so the front one is the main window. DestroyAppWindow both removes
  // and deletes an entry.
  std::vector<Window*> windows;
  std::deque<Message> queue;
  std::vector<std::pair<int, EventListener>> listeners;
  // Ids only count up and are not handed out again after a removal, so removing a stale id does
  // not hit a newer listener.
  int nextListener = 1;
};

State& S() {
  static State* s = new State;  // outlives every static destructor that might still pump
  return *s;
}

Window* FindBySdlId(u32 id) {
  for (Window* w : S().windows)
    if (w->sdl && SDL_GetWindowID(w->sdl) == id) return w;
  return nullptr;
}

u32 VirtualKey(SDL_Keycode key) {
  // SDL's letter keycodes are the lower-case characters, so SDLK_c gives 'A' + 2, which is 'C'.
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<u32>('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<u32>('0' + (key - SDLK_0));
  // F4 gives 0x70 + 3 = 0x73, the VK_F4 that DefaultWindowProcedure tests for.
  if (key >= SDLK_F1 && key <= SDLK_F12) return 0x70 + static_cast<u32>(key - SDLK_F1);
  switch (key) {
    case SDLK_RETURN: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    default: return 0;
  }
}

void Queue(Window* w, u32 message, WPARAM wparam, LPARAM lparam) {
  // Events for a window that is unknown or already forgotten are dropped here, so Translate need
  // not check its lookups.
  if (w) S().queue.push_back(Message{w, message, wparam, lparam});
}

void Translate(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: Queue(MainWindow(), WM_CLOSE, 0, 0); break;
    case SDL_WINDOWEVENT: {
      Window* w = FindBySdlId(e.window.windowID);
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: Queue(w, WM_CLOSE, 0, 0); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          Queue(w, WM_ACTIVATEAPP, 1, 0);
          Queue(w, WM_ACTIVATE, WA_ACTIVE, 0);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // The reverse of the order used on gaining focus: the window goes inactive before the
          // application does.
          Queue(w, WM_ACTIVATE, WA_INACTIVE, 0);
          Queue(w, WM_ACTIVATEAPP, 0, 0);
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          Queue(w, WM_SIZE, SIZE_MINIMIZED, 0);
          // The low word says inactive and the high word is 1 for minimized: the value is 0x10000,
          // so LowWord gives 0 and HighWord gives 1.
          Queue(w, WM_ACTIVATE, WA_INACTIVE | (1u << 16), 0);
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // Width goes in the low word and height in the high word: 640 by 480 becomes 0x01E00280.
          Queue(w, WM_SIZE, SIZE_RESTORED,
                static_cast<LPARAM>((static_cast<u32>(e.window.data1) & 0xFFFF) |
                                    (static_cast<u32>(e.window.data2) << 16)));
          break;
        case SDL_WINDOWEVENT_EXPOSED: Queue(w, WM_PAINT, 0, 0); break;
        default: break;
      }
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      Window* w = FindBySdlId(e.key.windowID);
      // A key event may carry an id that matches no window here; the main window gets it then.
      if (!w) w = MainWindow();
      const u32 vk = VirtualKey(e.key.keysym.sym);
      // Testing the key as well as the modifier state keeps the release of Alt itself a system key
      // message, even if the modifier is already cleared by then.
      const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0 || vk == VK_MENU;
      const bool down = e.type == SDL_KEYDOWN;
      const u32 msg = alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
      // Bit 29 of lparam is the platform's "Alt held" context bit.
      Queue(w, msg, vk, static_cast<LPARAM>(1u | (alt ? 1u << 29 : 0u)));
      break;
    }
    default: break;
  }
}

}  // namespace

bool EnsureVideoSubsystem() {
  State& s = S();
  if (!s.videoTried) {
    s.videoTried = true;
    s.videoUp = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    if (!s.videoUp) std::fprintf(stderr, "SDL video: %s\n", SDL_GetError());
  }
  return s.videoUp;
}

bool RegisterWindowClass(const char* className, WindowProcedure procedure) {
  if (!className || !EnsureVideoSubsystem()) return false;
  // Registering a name again changes the procedure for later windows only, since each window
  // copies the pointer when it is created.
  S().classes[className] = procedure;
  return true;
}

HWND CreateAppWindow(const char* className, const char* title, const WindowPlacement& p) {
  State& s = S();
  auto it = className ? s.classes.find(className) : s.classes.end();
  if (it == s.classes.end()) return nullptr;
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
  if (p.popup) flags |= SDL_WINDOW_BORDERLESS;
  if (p.topmost) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
  // Full screen keeps the desktop mode; the device scales its back buffer to the screen when presenting.
  if (p.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const int x = p.defaultPosition ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : p.x;
  const int y = p.defaultPosition ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : p.y;
  SDL_Window* sdl = SDL_CreateWindow(title ? title : "", x, y, p.width, p.height, flags);
  if (!sdl) {
    std::fprintf(stderr, "SDL window: %s\n", SDL_GetError());
    return nullptr;
  }
  Window* w = new Window;
  w->sdl = sdl;
  w->procedure = it->second;
  s.windows.push_back(w);
  return w;
}

void DestroyAppWindow(HWND window) {
  State& s = S();
  // Only pointers are compared until one matches, so a null or unlisted handle does nothing.
  for (size_t i = 0; i < s.windows.size(); ++i) {
    if (s.windows[i] != window) continue;
    if (!window->destroyed) {
      window->destroyed = true;
      SendAppMessage(window, WM_DESTROY, 0, 0);
    }
    s.windows.erase(s.windows.begin() + static_cast<long>(i));
    // Waiting messages hold the raw pointer, so they must go before the delete or a later dispatch
    // would use a freed window. WM_QUIT carries a null window and stays in the queue.
    for (auto q = s.queue.begin(); q != s.queue.end();) q = (q->window == window) ? s.queue.erase(q) : q + 1;
    if (SDL_GetWindowData(window->sdl, kSdlDeviceKey)) {
      SDL_HideWindow(window->sdl);
      SDL_SetWindowData(window->sdl, kSdlRetiredKey, window->sdl);
    } else {
      SDL_DestroyWindow(window->sdl);
    }
    delete window;
    return;
  }
}

void ShowAppWindow(HWND window) {
  if (window) SDL_ShowWindow(window->sdl);
}

void FocusAppWindow(HWND window) {
  if (window) SDL_RaiseWindow(window->sdl);
}

void MoveAppWindow(HWND window, int x, int y) {
  if (window) SDL_SetWindowPosition(window->sdl, x, y);
}

void SetClientSize(HWND window, int width, int height) {
  if (window) SDL_SetWindowSize(window->sdl, width, height);
}

void GetClientSize(HWND window, int* width, int* height) {
  // A null window reports 0 by 0.
  int w = 0, h = 0;
  if (window) SDL_GetWindowSize(window->sdl, &w, &h);
  if (width) *width = w;
  if (height) *height = h;
}

void ShowPointer(bool show) {
  if (EnsureVideoSubsystem()) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

bool ScreenSize(int* width, int* height) {
  SDL_DisplayMode mode;
  if (!EnsureVideoSubsystem() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return false;
  if (width) *width = mode.w;
  if (height) *height = mode.h;
  return true;
}

SDL_Window* SdlWindowOf(HWND window) { return window ? window->sdl : nullptr; }

HWND MainWindow() { return S().windows.empty() ? nullptr : S().windows.front(); }

SDL_Window* GetSdlWindow() { return SdlWindowOf(MainWindow()); }

int AddEventListener(EventListener listener) {
  State& s = S();
  const int id = s.nextListener++;
  s.listeners.emplace_back(id, std::move(listener));
  return id;
}

void RemoveEventListener(int id) {
  auto& l = S().listeners;
  for (auto it = l.begin(); it != l.end(); ++it) {
    if (it->first == id) {
      l.erase(it);
      return;
    }
  }
}

bool PeekAppMessage(Message* out) {
  State& s = S();
  // Without video there is nothing to poll, yet posted messages are still delivered below.
  if (s.videoUp) {
    SDL_Event e;
    // Takes in every waiting SDL event before one message is returned. A focus change alone queues
    // two, so the rest wait for later calls.
    while (SDL_PollEvent(&e)) {
      // A listener may remove itself (or another) while it runs: walk a copy.
      const auto listeners = s.listeners;
      for (const auto& [id, fn] : listeners)
        if (fn) fn(e);
      Translate(e);
    }
  }
  if (s.queue.empty()) return false;
  // With a null out the message is still removed, and so discarded.
  if (out) *out = s.queue.front();
  s.queue.pop_front();
  return true;
}

LRESULT DispatchAppMessage(const Message& m) {
  if (m.message == WM_QUIT) return 0;
  return SendAppMessage(m.window, m.message, m.wparam, m.lparam);
}

LRESULT SendAppMessage(HWND window, u32 message, WPARAM wparam, LPARAM lparam) {
  if (!window) return 0;
  if (window->procedure) return window->procedure(window, message, wparam, lparam);
  return DefaultWindowProcedure(window, message, wparam, lparam);
}

LRESULT DefaultWindowProcedure(HWND window, u32 message, WPARAM wparam, LPARAM) {
  switch (message) {
    // The window is deleted by this call, so nothing after it may use the pointer.
    case WM_CLOSE: DestroyAppWindow(window); return 0;
    case WM_SYSKEYDOWN:
      // Goes through the window's own procedure, which can thus handle or ignore the close instead
      // of the window being destroyed outright.
      if (wparam == VK_F4) SendAppMessage(window, WM_CLOSE, 0, 0);
      return 0;
    default: return 0;
  }
}

// Pushed directly because Queue drops messages without a window. It lines up behind the messages
// already waiting, and a code of -1 travels as 0xFFFFFFFF in wparam.
void PostQuitMessage(int code) { S().queue.push_back(Message{nullptr, WM_QUIT, static_cast<WPARAM>(code), 0}); }

void PostAppMessage(HWND window, u32 message, WPARAM wparam, LPARAM lparam) { Queue(window, message, wparam, lparam); }

}  // namespace host
