/*
 * Copies a format text character by character and puts the given values in place of its
 * conversions, with every character passing the length check in put.
 */
#include "UI/MenuText.h"

#include <string>

std::u16string FormatMenuText(const WideChar* format, size_t maxLength, std::initializer_list<MenuTextValue> values) {
  std::u16string out;
  auto put = [&](WideChar c) {
    // Characters past the limit are dropped one by one, so a value can be cut: "ab%d" with 123 and
    // limit 4 gives "ab12".
    if (out.size() < maxLength) out.push_back(c);
  };
  auto putNumber = [&](s32 n) {
    for (char c : std::to_string(static_cast<long long>(n))) put(static_cast<WideChar>(c));
  };
  const MenuTextValue* next = values.begin();
  for (const WideChar* p = format ? format : u""; *p && out.size() < maxLength; ++p) {
    if (*p != u'%') {
      put(*p);
      continue;
    }
    if (p[1] == u'%') {
      put(u'%');
      ++p;
      continue;
    }
    const WideChar* q = p + 1;
    if (*q == u'l' || *q == u'h') ++q;
    const bool isText = *q == u's' || *q == u'S';
    // A length letter belongs only to a text conversion; "%ld" is not one of ours.
    const bool isNumber = *q == u'd' && q == p + 1;
    if ((!isText && !isNumber) || next == values.end()) {
      // Only the percent sign is copied here; the following characters take their normal turn in
      // the loop.
      put(*p);
      continue;
    }
    if (next->isText) {
      for (const WideChar* t = next->text ? next->text : u""; *t; ++t) put(*t);
    } else {
      putNumber(next->number);
    }
    ++next;
    // Stops on the conversion letter, and the loop's own step moves past it.
    p = q;
  }
  return out;
}
