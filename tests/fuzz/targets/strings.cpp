// The localised string table "STRINGS.STR": loaded in one of the edition's languages, then every text
// handed out is walked to its terminator, as every caller of GetString does.
// Input: a language byte, then the file.
#include <algorithm>
#include <cstdlib>

#include "FRAMEWORK/system.h"
#include "common/fuzz_input.h"
#include "common/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::Install& install = fuzz::Install::Get();
  fuzz::FuzzInput in(data, size);
  static const char* const kLocales[] = {"en_US.UTF-8", "es_ES.UTF-8", "ja_JP.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8"};
  setenv("LC_ALL", kLocales[in.Byte() % 5], 1);
  install.Write("CUSTOM/STRINGS.STR", in.Rest());
  CApplication* app = GetApplication();
  app->LocalizationInit();
  // The edition asks for its 234 ids; a few hundred cover every path.
  const u32 count = std::min<u32>(app->StringCount() + 1, 400);
  volatile int total = 0;
  for (u32 id = 0; id < count; ++id) total = total + WideLength(app->GetString(id));
  return 0;
}
