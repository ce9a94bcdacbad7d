// Fills the string table's format texts that the menus show with numbers or texts. Only "%d" and "%s"
// (also written "%ls", "%hs" or "%S") take values, in order; whatever else a translated text holds is
// copied as it stands, so a text can never make the menus read values they did not give.
#pragma once

#include <initializer_list>
#include <string>

#include "HOST/base/types.h"

// Implicit on purpose, so that a call reads FormatMenuText(format, 64, {unlocked, total}).
struct MenuTextValue {
  MenuTextValue(s32 n) : isText(false), number(n) {}
  MenuTextValue(const WideChar* t) : isText(true), text(t) {}
  bool isText;
  s32 number = 0;
  const WideChar* text = nullptr;
};

// The format with its conversions filled, cut to at most maxLength characters. A conversion past the last
// value is copied as it stands and "%%" becomes "%". Each conversion shows its value as what it is: a
// number given for "%s" is written in decimal, a text given for "%d" as the text.
std::u16string FormatMenuText(const WideChar* format, size_t maxLength, std::initializer_list<MenuTextValue> values);
