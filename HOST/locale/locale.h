// The user's language, taken from the environment the way a desktop program does.
#pragma once

#include <string>

namespace host {

// Primary language numbers of the user's default language (the Windows numbering the program uses):
// 7 German, 9 English, 10 Spanish, 12 French, 17 Japanese; 0 when unknown.
enum : int { kLangGerman = 7, kLangEnglish = 9, kLangSpanish = 10, kLangFrench = 12, kLangJapanese = 17 };

// From LC_ALL, then LC_MESSAGES, then LANG (the first one set and not empty).
int UserPrimaryLanguage();
// The same language as a store language name: "german", "english", "spanish", "french", "japanese",
// or the two-letter code itself for any other language ("english" when nothing is set).
std::string UserLanguageName();

}  // namespace host
