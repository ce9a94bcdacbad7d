/*
 * Checks the two-way mapping between SDL scancodes and the one-byte key codes of the input layer,
 * where 0 on either side means no key. Fixed pairs pin the values, a sweep over scancode ranges
 * finds gaps and clashes, and a sweep over the codes checks that each mapped one leads back to
 * itself.
 */
#include <SDL2/SDL_keyboard.h>
#include <gtest/gtest.h>

#include <set>

#include "HOST/input/key_codes.h"

namespace {

// The codes "setup.dat" and the keyboard defaults are written in.
TEST(InputKeyCodes, KnownKeysGiveTheirCodes) {
  // Extended keys carry 0x80 on top of their plain partner: Return is 28 (0x1C) and keypad Enter
  // 0x9C, keypad 7 is 0x47 and Delete, on the keypad period's 0x53, is 0xD3.
  const struct {
    SDL_Scancode scancode;
    u8 code;
  } cases[] = {
      {SDL_SCANCODE_ESCAPE, 1},    {SDL_SCANCODE_BACKSPACE, 14}, {SDL_SCANCODE_Q, 16},
      {SDL_SCANCODE_W, 17},        {SDL_SCANCODE_E, 18},         {SDL_SCANCODE_Y, 21},
      {SDL_SCANCODE_I, 23},        {SDL_SCANCODE_O, 24},         {SDL_SCANCODE_P, 25},
      {SDL_SCANCODE_RETURN, 28},   {SDL_SCANCODE_A, 30},         {SDL_SCANCODE_S, 31},
      {SDL_SCANCODE_D, 32},        {SDL_SCANCODE_J, 36},         {SDL_SCANCODE_K, 37},
      {SDL_SCANCODE_L, 38},        {SDL_SCANCODE_X, 45},         {SDL_SCANCODE_SPACE, 57},
      {SDL_SCANCODE_UP, 200},      {SDL_SCANCODE_LEFT, 203},     {SDL_SCANCODE_RIGHT, 205},
      {SDL_SCANCODE_DOWN, 208},    {SDL_SCANCODE_F12, 0x58},     {SDL_SCANCODE_KP_ENTER, 0x9C},
      {SDL_SCANCODE_RCTRL, 0x9D},  {SDL_SCANCODE_RALT, 0xB8},    {SDL_SCANCODE_KP_7, 0x47},
      {SDL_SCANCODE_DELETE, 0xD3}, {SDL_SCANCODE_LGUI, 0xDB},    {SDL_SCANCODE_KP_DIVIDE, 0xB5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(host::dik::FromScancode(c.scancode), c.code) << SDL_GetScancodeName(c.scancode);
    EXPECT_EQ(host::dik::ToScancode(c.code), c.scancode) << int(c.code);
  }
}

TEST(InputKeyCodes, EveryOrdinaryKeyHasItsOwnCode) {
  // Shared by the three ranges below, so a clash between two ranges is caught as well.
  std::set<u8> seen;
  auto expectUnique = [&](int first, int last) {
    for (int sc = first; sc <= last; ++sc) {
      const u8 code = host::dik::FromScancode(sc);
      EXPECT_NE(code, 0) << SDL_GetScancodeName(static_cast<SDL_Scancode>(sc));
      EXPECT_TRUE(seen.insert(code).second) << "code " << int(code) << " given twice";
    }
  };
  expectUnique(SDL_SCANCODE_A, SDL_SCANCODE_BACKSLASH);          // letters, digits, editing keys, punctuation
  expectUnique(SDL_SCANCODE_SEMICOLON, SDL_SCANCODE_KP_PERIOD);  // through the function keys and the keypad
  expectUnique(SDL_SCANCODE_LCTRL, SDL_SCANCODE_RGUI);
}

TEST(InputKeyCodes, EveryCodeRoundTrips) {
  // The counter is an int because a u8 would wrap before reaching 256. Codes without a scancode
  // are skipped.
  for (int code = 1; code < 256; ++code) {
    const int sc = host::dik::ToScancode(static_cast<u8>(code));
    if (sc != 0) {
      EXPECT_EQ(host::dik::FromScancode(sc), code);
    }
  }
  // One below the first scancode and one past the last must both give 0 and not index outside a
  // table.
  EXPECT_EQ(host::dik::FromScancode(-1), 0);
  EXPECT_EQ(host::dik::FromScancode(SDL_NUM_SCANCODES), 0);
  EXPECT_EQ(host::dik::FromScancode(SDL_SCANCODE_UNKNOWN), 0);
}

}  // namespace
