#include "HOST/locale/locale.h"

#include <cctype>
#include <cstdlib>

namespace host {
namespace {

std::string LanguageCode() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) {
      std::string code;
      for (const char* p = v; *p && std::isalpha(static_cast<unsigned char>(*p)); ++p)
        code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*p))));
      return code;
    }
  }
  return "";
}

}  // namespace

int UserPrimaryLanguage() {
  const std::string c = LanguageCode();
  if (c == "de") return kLangGerman;
  if (c == "en" || c == "c" || c == "posix") return kLangEnglish;
  if (c == "es") return kLangSpanish;
  if (c == "fr") return kLangFrench;
  if (c == "ja") return kLangJapanese;
  return 0;
}

std::string UserLanguageName() {
  const std::string c = LanguageCode();
  if (c == "de") return "german";
  if (c == "es") return "spanish";
  if (c == "fr") return "french";
  if (c == "ja") return "japanese";
  if (c.empty() || c == "en" || c == "c" || c == "posix") return "english";
  return c;
}

}  // namespace host
