// The SDL back end: game controllers fill the XInput slots in the order they are plugged in, every joystick
// is a DirectInput game controller, the keyboard and mouse follow the focused SDL window. It keeps to
// SDL's own state calls and never takes events off the queue, which belongs to the window.
#include <SDL2/SDL.h>

#include <map>

#include "HOST/input/input_backend.h"
#include "HOST/input/key_codes.h"

namespace host {
namespace {

// Diagonals are single SDL values of two combined bits, hence their own cases. Centred and
// impossible combinations give -1.
s32 HatToCentidegrees(Uint8 hat) {
  switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return -1;
  }
}

// Scales 0..32767 to 0..255, rounding down: 16384 gives 127 and 32767 gives 255. The product is
// formed in 32 bits, as it would not fit in 16.
u8 TriggerByte(Sint16 v) { return v <= 0 ? 0 : static_cast<u8>(static_cast<s32>(v) * 255 / 32767); }
// SDL's sticks grow downwards, XInput's upwards; the one's complement maps the full range onto itself.
s16 FlipAxis(Sint16 v) { return static_cast<s16>(-1 - v); }

// Guards the focus, keyboard and mouse calls, which rest on SDL's video subsystem. This back end
// does not start that itself.
bool VideoUp() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

// Keeps two separate holds on the hardware: slots_ for the XInput side and open_ for the
// DirectInput side. One pad can be in both, since SDL counts opens and each side closes only its
// own.
class SdlInput final : public InputBackend {
 public:
  bool ReadGamepad(u32 user, XInputGamepad* out) override {
    // Each read refreshes first, so plugging and unplugging show up here without any event
    // handling.
    if (user >= kXInputMaxControllers || !Refresh()) return false;
    SDL_GameController* c = slots_[user];
    if (!c) return false;
    XInputGamepad pad{};
    static constexpr struct {
      SDL_GameControllerButton button;
      u16 bit;
    } kButtons[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, kXInputDpadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kXInputDpadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kXInputDpadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kXInputDpadRight},
        {SDL_CONTROLLER_BUTTON_START, kXInputStart},
        {SDL_CONTROLLER_BUTTON_BACK, kXInputBack},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, kXInputLeftThumb},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, kXInputRightThumb},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kXInputLeftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, kXInputRightShoulder},
        {SDL_CONTROLLER_BUTTON_A, kXInputA},
        {SDL_CONTROLLER_BUTTON_B, kXInputB},
        {SDL_CONTROLLER_BUTTON_X, kXInputX},
        {SDL_CONTROLLER_BUTTON_Y, kXInputY},
    };
    for (const auto& b : kButtons) {
      if (SDL_GameControllerGetButton(c, b.button)) pad.buttons |= b.bit;
    }
    pad.leftTrigger = TriggerByte(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    pad.rightTrigger = TriggerByte(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    pad.thumbLX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
    pad.thumbLY = FlipAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
    pad.thumbRX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTX);
    pad.thumbRY = FlipAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTY));
    *out = pad;
    return true;
  }

  bool DirectInputAvailable() override { return true; }
  bool HasFocus() override { return VideoUp() && SDL_GetKeyboardFocus() != nullptr; }
  bool KeyboardPresent() override { return true; }
  bool MousePresent() override { return true; }

  // Only sets bytes and never clears any, so the caller has to pass a zeroed buffer, as
  // GetDeviceState does.
  bool ReadKeys(u8* state256) override {
    if (!VideoUp()) return false;
    // Brings SDL's key array up to date; pumping adds events to the queue and takes none off.
    SDL_PumpEvents();
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    if (!keys) return false;
    for (int sc = 0; sc < count; ++sc) {
      if (!keys[sc]) continue;
      // Unmapped keys give 0 and are skipped. Where two scancodes share a code, the key reads as
      // down if either is held.
      if (const u8 code = dik::FromScancode(sc)) state256[code] = 0x80;
    }
    return true;
  }

  bool ReadMouse(DiMouseState* out) override {
    if (!VideoUp()) return false;
    int x = 0, y = 0;
    // SDL resets its motion count on this call, so any second reader would take motion away from
    // this one.
    const Uint32 buttons = SDL_GetRelativeMouseState(&x, &y);
    *out = {};
    out->x = x;
    out->y = y;
    out->buttons[0] = (buttons & SDL_BUTTON_LMASK) ? 0x80 : 0;
    out->buttons[1] = (buttons & SDL_BUTTON_RMASK) ? 0x80 : 0;
    out->buttons[2] = (buttons & SDL_BUTTON_MMASK) ? 0x80 : 0;
    out->buttons[3] = (buttons & SDL_BUTTON_X1MASK) ? 0x80 : 0;
    return true;
  }

  void CaptureMouse(bool captured) override {
    if (!VideoUp()) return;
    SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE);
    SDL_GetRelativeMouseState(nullptr, nullptr);  // motion from before the capture is not the game's
  }

  std::vector<JoystickInfo> ListJoysticks() override {
    std::vector<JoystickInfo> list;
    if (!Refresh()) return list;
    const int n = SDL_NumJoysticks();
    for (int d = 0; d < n; ++d) {
      JoystickInfo info{};
      // The index d shifts as devices come and go, while the instance id stays with one plugged
      // device, so only the id is handed out.
      info.id = SDL_JoystickGetDeviceInstanceID(d);
      if (info.id < 0) continue;
      char guid[64] = {};
      SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(d), guid, sizeof guid);
      info.guid = guid;
      const char* name = SDL_JoystickNameForIndex(d);
      info.name = name ? name : "";
      SDL_Joystick* j = SDL_JoystickOpen(d);  // counted open: cheap when we hold it already
      if (!j) continue;
      // SDL reports failure as a negative count, which the cast would otherwise turn into a huge
      // one.
      info.axes = static_cast<u32>(SDL_max(SDL_JoystickNumAxes(j), 0));
      info.hats = static_cast<u32>(SDL_max(SDL_JoystickNumHats(j), 0));
      info.buttons = static_cast<u32>(SDL_max(SDL_JoystickNumButtons(j), 0));
      SDL_JoystickClose(j);
      list.push_back(info);
    }
    return list;
  }

  // Opens are counted per id: the first takes an SDL handle and later ones raise refs, so several
  // devices can share a joystick and each must close it once.
  bool OpenJoystick(int id) override {
    if (!Refresh()) return false;
    auto it = open_.find(id);
    if (it != open_.end()) {
      ++it->second.refs;
      return true;
    }
    const int n = SDL_NumJoysticks();
    for (int d = 0; d < n; ++d) {
      if (SDL_JoystickGetDeviceInstanceID(d) != id) continue;
      SDL_Joystick* j = SDL_JoystickOpen(d);
      if (!j) return false;
      open_[id] = {j, 1};
      return true;
    }
    return false;
  }

  void CloseJoystick(int id) override {
    auto it = open_.find(id);
    if (it == open_.end()) return;
    // The handle is closed with the last user; an earlier close would cut off the other devices on
    // this id.
    if (--it->second.refs > 0) return;
    SDL_JoystickClose(it->second.joystick);
    open_.erase(it);
  }

  bool JoystickAttached(int id) override {
    Refresh();
    auto it = open_.find(id);
    // An id that was never opened here counts as not attached, even if the hardware is present.
    return it != open_.end() && SDL_JoystickGetAttached(it->second.joystick);
  }

  bool ReadJoystick(int id, JoystickState* out) override {
    if (!JoystickAttached(id)) return false;
    // JoystickAttached has just found the entry, so the index operator cannot insert an empty one.
    SDL_Joystick* j = open_[id].joystick;
    *out = {};
    const int axes = SDL_min(SDL_JoystickNumAxes(j), static_cast<int>(kJoystickMaxAxes));
    for (int i = 0; i < axes; ++i) out->axes[i] = SDL_JoystickGetAxis(j, i);
    // All hats are centred first, because the zero from the reset would mean up for those the
    // joystick lacks.
    for (u32 i = 0; i < kJoystickMaxHats; ++i) out->hats[i] = -1;
    const int hats = SDL_min(SDL_JoystickNumHats(j), static_cast<int>(kJoystickMaxHats));
    for (int i = 0; i < hats; ++i) out->hats[i] = HatToCentidegrees(SDL_JoystickGetHat(j, i));
    const int buttons = SDL_min(SDL_JoystickNumButtons(j), static_cast<int>(kJoystickMaxButtons));
    for (int i = 0; i < buttons; ++i) out->buttons[i] = SDL_JoystickGetButton(j, i) ? 1 : 0;
    return true;
  }

 private:
  struct OpenJoystickEntry {
    SDL_Joystick* joystick;
    int refs;
  };

  // Tries SDL only once and remembers the outcome, so after a failure each later call answers
  // false without trying again.
  bool Start() {
    if (started_) return ready_;
    started_ = true;
    // Like XInput, the pads answer while the window is in the background; the game decides what to read.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ready_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) == 0;
    return ready_;
  }

  // Updates the devices, drops unplugged controllers from their slots and puts new ones in the free slots.
  bool Refresh() {
    if (!Start()) return false;
    // Also updates plain joysticks, so the DirectInput reads get fresh values from the same call.
    SDL_GameControllerUpdate();
    bool changed = false;
    // Runs before the filling below, so a slot freed now can take a new pad in the same pass.
    for (SDL_GameController*& c : slots_) {
      if (c && !SDL_GameControllerGetAttached(c)) {
        SDL_GameControllerClose(c);
        c = nullptr;
        changed = true;
      }
    }
    const int n = SDL_NumJoysticks();
    if (n != lastCount_) changed = true;
    lastCount_ = n;
    // Skips the device scan on the usual call, where no slot was emptied and the count is the
    // same.
    if (!changed) return true;
    for (int d = 0; d < n; ++d) {
      if (!SDL_IsGameController(d)) continue;
      const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(d);
      bool held = false;
      for (SDL_GameController* c : slots_) {
        // Without this test a pad already in a slot would be opened again into a second one.
        if (c && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id) held = true;
      }
      if (held) continue;
      // Takes the lowest free slot and leaves the others where they are, so a player's number does
      // not move. If pads 0 and 1 are in use and 0 is pulled, the next new pad becomes 0. With no
      // slot free the pad is left out.
      for (SDL_GameController*& c : slots_) {
        if (c) continue;
        c = SDL_GameControllerOpen(d);
        break;
      }
    }
    return true;
  }

  bool started_ = false;
  bool ready_ = false;
  // -1 matches no count, so the first refresh always scans.
  int lastCount_ = -1;
  SDL_GameController* slots_[kXInputMaxControllers] = {};
  // Keyed by SDL instance id; an entry exists only while its refs are above 0.
  std::map<int, OpenJoystickEntry> open_;
};

// Not owned: whoever installs a back end must keep it alive until it is replaced.
InputBackend* g_override = nullptr;

}  // namespace

InputBackend& SdlInputBackend() {
  // Never destroyed: SDL may already be shut down at process exit.
  static SdlInput* backend = new SdlInput();
  return *backend;
}

// The SDL back end is created only when reached without an override, so a test that installs its
// own first does not start SDL here.
InputBackend& CurrentInputBackend() { return g_override ? *g_override : SdlInputBackend(); }

// Handing back the previous pointer lets ScopedInputBackend nest, each restoring what it found.
InputBackend* SetInputBackend(InputBackend* backend) {
  InputBackend* previous = g_override;
  g_override = backend;
  return previous;
}

}  // namespace host
