// The stand-in for the Win32 window and its message queue over an SDL2 window: a registered class with
// its window procedure, window creation and placement, and the pump that turns SDL events into the
// messages the window procedure expects. Other parts (the input devices) can reach the SDL window and
// listen to every SDL event the pump takes.
#pragma once

#include <functional>

#include "HOST/base/types.h"

struct SDL_Window;
union SDL_Event;

namespace host {

struct Window;
using HWND = Window*;

// The messages the program's window procedure handles (numbering as the platform's).
enum : u32 {
  WM_DESTROY = 0x0002,
  WM_SIZE = 0x0005,
  WM_ACTIVATE = 0x0006,
  WM_SETFOCUS = 0x0007,
  WM_KILLFOCUS = 0x0008,
  WM_PAINT = 0x000F,
  WM_CLOSE = 0x0010,
  WM_QUIT = 0x0012,
  WM_ERASEBKGND = 0x0014,
  WM_ACTIVATEAPP = 0x001C,
  WM_SETCURSOR = 0x0020,
  WM_MOUSEACTIVATE = 0x0021,
  WM_NCPAINT = 0x0085,
  WM_KEYDOWN = 0x0100,
  WM_KEYUP = 0x0101,
  WM_CHAR = 0x0102,
  WM_SYSKEYDOWN = 0x0104,
  WM_SYSKEYUP = 0x0105,
};

// WM_ACTIVATE low word.
enum : u32 { WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2 };
// WM_SIZE wparam.
enum : u32 { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2 };
// Virtual-key codes carried by the key messages (the few the window procedure looks at, and letters and
// digits as their upper-case characters).
enum : u32 { VK_RETURN = 0x0D, VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_F4 = 0x73, VK_MENU = 0x12 };

using WPARAM = u32;
using LPARAM = s32;
using LRESULT = s32;
using WindowProcedure = LRESULT (*)(HWND window, u32 message, WPARAM wparam, LPARAM lparam);

struct Message {
  HWND window = nullptr;
  u32 message = 0;
  WPARAM wparam = 0;
  LPARAM lparam = 0;
};

// Brings up SDL's video subsystem once for the process (false with the reason printed when there is none).
bool EnsureVideoSubsystem();

// Registers a window class with its procedure; fails when no video subsystem can be brought up.
bool RegisterWindowClass(const char* className, WindowProcedure procedure);

struct WindowPlacement {
  bool popup = false;       // no border or caption
  bool topmost = false;     // full-screen window over every other
  bool fullScreen = false;  // the display switches to the window's size
  bool defaultPosition = false;
  int x = 0, y = 0;
  int width = 640, height = 480;  // client area
};

// Creates a hidden window of a registered class (null when the class is unknown or SDL refuses).
HWND CreateAppWindow(const char* className, const char* title, const WindowPlacement& placement);
// Sends WM_DESTROY and forgets the window. An SDL window that a drawing device still draws into (its
// OpenGL context marks it with kSdlDeviceKey) is only hidden and marked kSdlRetiredKey: the device
// destroys it when it goes, since the context must stay usable until the device's last call.
void DestroyAppWindow(HWND window);
constexpr const char* kSdlDeviceKey = "zt.device";
constexpr const char* kSdlRetiredKey = "zt.retired";
void ShowAppWindow(HWND window);
void FocusAppWindow(HWND window);
void MoveAppWindow(HWND window, int x, int y);
void SetClientSize(HWND window, int width, int height);
void GetClientSize(HWND window, int* width, int* height);
void ShowPointer(bool show);
// The size of the primary screen (the desktop mode).
bool ScreenSize(int* width, int* height);

SDL_Window* SdlWindowOf(HWND window);
// The first window created and not yet destroyed (the program has one), or null.
HWND MainWindow();
SDL_Window* GetSdlWindow();

// Every SDL event the pump takes is shown to each listener (in registration order) before it is
// translated; the id removes the listener again.
using EventListener = std::function<void(const SDL_Event& event)>;
int AddEventListener(EventListener listener);
void RemoveEventListener(int id);

// Takes the next waiting message (polling SDL for new events first); false when none waits.
bool PeekAppMessage(Message* out);
// Calls the window procedure of the message's window (0 for WM_QUIT or an unknown window).
LRESULT DispatchAppMessage(const Message& message);
// Sends a message straight to a window's procedure.
LRESULT SendAppMessage(HWND window, u32 message, WPARAM wparam, LPARAM lparam);
// What the platform does with a message the procedure passes on: WM_CLOSE destroys the window, Alt+F4
// (WM_SYSKEYDOWN with VK_F4) closes it; everything else answers 0.
LRESULT DefaultWindowProcedure(HWND window, u32 message, WPARAM wparam, LPARAM lparam);
void PostQuitMessage(int code);
// Queues a message for a window as if the platform had sent it (tests script the queue through it).
void PostAppMessage(HWND window, u32 message, WPARAM wparam, LPARAM lparam);

inline u32 LowWord(u32 v) { return v & 0xFFFF; }
inline u32 HighWord(u32 v) { return (v >> 16) & 0xFFFF; }

}  // namespace host
