/*
 * Translates between SDL scancodes and the one-byte key codes of host::dik. One list of pairs is
 * the only source; on first use it is expanded into two lookup arrays, one for each direction, and
 * both public functions then just index them. In either direction 0 means that there is no
 * counterpart. A key is added by adding a row, and where several scancodes share a code the order
 * of the rows matters.
 */
#include "HOST/input/key_codes.h"

#include <SDL2/SDL_scancode.h>

#include <array>

namespace host::dik {
namespace {

// One row of the list, read in both directions.
struct KeyPair {
  SDL_Scancode scancode;
  u8 code;
};

// Where two SDL codes name one physical key position (the ISO hash key and the backslash), both give the
// same code; the first row is the one ToScancode answers.
constexpr KeyPair kPairs[] = {
    {SDL_SCANCODE_ESCAPE, kEscape},
    {SDL_SCANCODE_1, k1},
    {SDL_SCANCODE_2, k2},
    {SDL_SCANCODE_3, k3},
    {SDL_SCANCODE_4, k4},
    {SDL_SCANCODE_5, k5},
    {SDL_SCANCODE_6, k6},
    {SDL_SCANCODE_7, k7},
    {SDL_SCANCODE_8, k8},
    {SDL_SCANCODE_9, k9},
    {SDL_SCANCODE_0, k0},
    {SDL_SCANCODE_MINUS, kMinus},
    {SDL_SCANCODE_EQUALS, kEquals},
    {SDL_SCANCODE_BACKSPACE, kBack},
    {SDL_SCANCODE_TAB, kTab},
    {SDL_SCANCODE_Q, kQ},
    {SDL_SCANCODE_W, kW},
    {SDL_SCANCODE_E, kE},
    {SDL_SCANCODE_R, kR},
    {SDL_SCANCODE_T, kT},
    {SDL_SCANCODE_Y, kY},
    {SDL_SCANCODE_U, kU},
    {SDL_SCANCODE_I, kI},
    {SDL_SCANCODE_O, kO},
    {SDL_SCANCODE_P, kP},
    {SDL_SCANCODE_LEFTBRACKET, kLeftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, kRightBracket},
    {SDL_SCANCODE_RETURN, kReturn},
    {SDL_SCANCODE_LCTRL, kLeftControl},
    {SDL_SCANCODE_A, kA},
    {SDL_SCANCODE_S, kS},
    {SDL_SCANCODE_D, kD},
    {SDL_SCANCODE_F, kF},
    {SDL_SCANCODE_G, kG},
    {SDL_SCANCODE_H, kH},
    {SDL_SCANCODE_J, kJ},
    {SDL_SCANCODE_K, kK},
    {SDL_SCANCODE_L, kL},
    {SDL_SCANCODE_SEMICOLON, kSemicolon},
    {SDL_SCANCODE_APOSTROPHE, kApostrophe},
    {SDL_SCANCODE_GRAVE, kGrave},
    {SDL_SCANCODE_LSHIFT, kLeftShift},
    {SDL_SCANCODE_BACKSLASH, kBackslash},
    {SDL_SCANCODE_NONUSHASH, kBackslash},
    {SDL_SCANCODE_Z, kZ},
    {SDL_SCANCODE_X, kX},
    {SDL_SCANCODE_C, kC},
    {SDL_SCANCODE_V, kV},
    {SDL_SCANCODE_B, kB},
    {SDL_SCANCODE_N, kN},
    {SDL_SCANCODE_M, kM},
    {SDL_SCANCODE_COMMA, kComma},
    {SDL_SCANCODE_PERIOD, kPeriod},
    {SDL_SCANCODE_SLASH, kSlash},
    {SDL_SCANCODE_RSHIFT, kRightShift},
    {SDL_SCANCODE_KP_MULTIPLY, kMultiply},
    {SDL_SCANCODE_LALT, kLeftAlt},
    {SDL_SCANCODE_SPACE, kSpace},
    {SDL_SCANCODE_CAPSLOCK, kCapsLock},
    {SDL_SCANCODE_F1, kF1},
    {SDL_SCANCODE_F2, kF2},
    {SDL_SCANCODE_F3, kF3},
    {SDL_SCANCODE_F4, kF4},
    {SDL_SCANCODE_F5, kF5},
    {SDL_SCANCODE_F6, kF6},
    {SDL_SCANCODE_F7, kF7},
    {SDL_SCANCODE_F8, kF8},
    {SDL_SCANCODE_F9, kF9},
    {SDL_SCANCODE_F10, kF10},
    {SDL_SCANCODE_NUMLOCKCLEAR, kNumLock},
    {SDL_SCANCODE_SCROLLLOCK, kScrollLock},
    {SDL_SCANCODE_KP_7, kNumpad7},
    {SDL_SCANCODE_KP_8, kNumpad8},
    {SDL_SCANCODE_KP_9, kNumpad9},
    {SDL_SCANCODE_KP_MINUS, kSubtract},
    {SDL_SCANCODE_KP_4, kNumpad4},
    {SDL_SCANCODE_KP_5, kNumpad5},
    {SDL_SCANCODE_KP_6, kNumpad6},
    {SDL_SCANCODE_KP_PLUS, kAdd},
    {SDL_SCANCODE_KP_1, kNumpad1},
    {SDL_SCANCODE_KP_2, kNumpad2},
    {SDL_SCANCODE_KP_3, kNumpad3},
    {SDL_SCANCODE_KP_0, kNumpad0},
    {SDL_SCANCODE_KP_PERIOD, kDecimal},
    {SDL_SCANCODE_NONUSBACKSLASH, kOem102},
    {SDL_SCANCODE_F11, kF11},
    {SDL_SCANCODE_F12, kF12},
    {SDL_SCANCODE_F13, kF13},
    {SDL_SCANCODE_F14, kF14},
    {SDL_SCANCODE_F15, kF15},
    {SDL_SCANCODE_INTERNATIONAL2, kKana},
    {SDL_SCANCODE_INTERNATIONAL1, kAbntC1},
    {SDL_SCANCODE_INTERNATIONAL4, kConvert},
    {SDL_SCANCODE_INTERNATIONAL5, kNoConvert},
    {SDL_SCANCODE_INTERNATIONAL3, kYen},
    {SDL_SCANCODE_KP_EQUALS, kNumpadEquals},
    {SDL_SCANCODE_AUDIOPREV, kPrevTrack},
    {SDL_SCANCODE_STOP, kStop},
    {SDL_SCANCODE_AUDIONEXT, kNextTrack},
    {SDL_SCANCODE_KP_ENTER, kNumpadEnter},
    {SDL_SCANCODE_RCTRL, kRightControl},
    {SDL_SCANCODE_AUDIOMUTE, kMute},
    {SDL_SCANCODE_MUTE, kMute},
    {SDL_SCANCODE_CALCULATOR, kCalculator},
    {SDL_SCANCODE_AUDIOPLAY, kPlayPause},
    {SDL_SCANCODE_AUDIOSTOP, kMediaStop},
    {SDL_SCANCODE_VOLUMEDOWN, kVolumeDown},
    {SDL_SCANCODE_VOLUMEUP, kVolumeUp},
    {SDL_SCANCODE_AC_HOME, kWebHome},
    {SDL_SCANCODE_KP_COMMA, kNumpadComma},
    {SDL_SCANCODE_KP_DIVIDE, kDivide},
    {SDL_SCANCODE_PRINTSCREEN, kSysRq},
    {SDL_SCANCODE_RALT, kRightAlt},
    {SDL_SCANCODE_PAUSE, kPause},
    {SDL_SCANCODE_HOME, kHome},
    {SDL_SCANCODE_UP, kUp},
    {SDL_SCANCODE_PAGEUP, kPageUp},
    {SDL_SCANCODE_LEFT, kLeft},
    {SDL_SCANCODE_RIGHT, kRight},
    {SDL_SCANCODE_END, kEnd},
    {SDL_SCANCODE_DOWN, kDown},
    {SDL_SCANCODE_PAGEDOWN, kPageDown},
    {SDL_SCANCODE_INSERT, kInsert},
    {SDL_SCANCODE_DELETE, kDelete},
    {SDL_SCANCODE_LGUI, kLeftWin},
    {SDL_SCANCODE_RGUI, kRightWin},
    {SDL_SCANCODE_APPLICATION, kApps},
    {SDL_SCANCODE_POWER, kPower},
    {SDL_SCANCODE_SLEEP, kSleep},
    {SDL_SCANCODE_AC_SEARCH, kWebSearch},
    {SDL_SCANCODE_AC_BOOKMARKS, kWebFavorites},
    {SDL_SCANCODE_AC_REFRESH, kWebRefresh},
    {SDL_SCANCODE_AC_STOP, kWebStop},
    {SDL_SCANCODE_AC_FORWARD, kWebForward},
    {SDL_SCANCODE_AC_BACK, kWebBack},
    {SDL_SCANCODE_COMPUTER, kMyComputer},
    {SDL_SCANCODE_MAIL, kMail},
    {SDL_SCANCODE_MEDIASELECT, kMediaSelect},
};

// Both arrays start at 0 and the constructor fills in only the listed keys, so whatever has no row
// answers 0. That works because SDL's scancode 0 is its unknown key.
struct Tables {
  std::array<u8, SDL_NUM_SCANCODES> fromScancode{};
  // Holds int because some SDL scancodes, such as those of the AC_ browser keys, are above 255 and
  // would be cut off in a u8.
  std::array<int, 256> toScancode{};
  Tables() {
    for (const KeyPair& p : kPairs) {
      // Unconditional, so every scancode of a shared code gets it, and a scancode listed twice
      // would keep the code of its last row.
      fromScancode[p.scancode] = p.code;
      // Only the first row of a code is kept. SDL's backslash is 49 and its ISO hash 50: both give
      // kBackslash, but toScancode[kBackslash] is set to 49 and the later row finds it taken. In
      // the same way kMute answers SDL_SCANCODE_AUDIOMUTE.
      if (toScancode[p.code] == 0) toScancode[p.code] = p.scancode;
    }
  }
};

const Tables& GetTables() {
  // Built by the first lookup and constant from then on; C++ makes the initialization of a local
  // static happen once even if several threads arrive together.
  static const Tables tables;
  return tables;
}

}  // namespace

// Gives 0 for a scancode without a row as well as for one out of range, so callers have to test
// for 0 before using the result as an index, as the SDL back end's ReadKeys does.
u8 FromScancode(int sdlScancode) {
  // The argument is a plain int, so both ends are checked before it becomes an array index.
  if (sdlScancode < 0 || sdlScancode >= SDL_NUM_SCANCODES) return 0;
  return GetTables().fromScancode[static_cast<size_t>(sdlScancode)];
}

// Needs no range check, as a u8 cannot pass the 256 entries. Translating a listed code to a
// scancode and back gives the same code, but the other way round need not: the ISO hash comes back
// as the backslash.
int ToScancode(u8 code) { return GetTables().toScancode[code]; }

}  // namespace host::dik
