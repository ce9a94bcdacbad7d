/*
 * Checks the wrapper's user data path and its choice of language, both with the local store
 * running and with one that fails to start. The wrapper is a shared object, so the tests destroy
 * it before changing the store or when they need a new one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "FRAMEWORK/steam_wrapper.h"
#include "HOST/store/store_client.h"
#include "kit/temp_dir.h"

namespace {

// A store whose client cannot start.
class DeadStore : public host::LocalStore {
 public:
  bool Init() override { return false; }
};

TEST(SteamWrapperCore, UserDataPathIsInTheLocalStoreFolder) {
  DestroySteamWrapper();
  SteamWrapper* w = GetSteamWrapper();
  EXPECT_TRUE(w->IsInitialized());
  const std::string folder = std::string(std::getenv("XDG_DATA_HOME")) + "/zubtok";
  // The name is joined with a backslash, even behind a folder path with forward slashes, and a
  // trailing backslash is kept.
  EXPECT_EQ(std::string(w->UserDataPath("setup.dat")), folder + "\\setup.dat");
  EXPECT_EQ(std::string(w->UserDataPath("SAVE\\")), folder + "\\SAVE\\");
  EXPECT_FALSE(w->IsOverlayActive());
  DestroySteamWrapper();
}

TEST(SteamWrapperCore, LanguageFromTheStoreOrTheUser) {
  struct Case {
    const char* locale;
    int running, notRunning;
  };
  // The region makes no difference: es_MX gives 1 and fr_CA gives 4. Italian and the plain C
  // locale fall back to 0.
  const Case cases[] = {
      {"en_US.UTF-8", 0, 0}, {"es_MX.UTF-8", 1, 1}, {"ja_JP.UTF-8", 2, 2}, {"fr_CA.UTF-8", 4, 4},
      {"de_AT.UTF-8", 5, 5}, {"it_IT.UTF-8", 0, 0}, {"C", 0, 0},
  };
  DeadStore dead;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    kit::ScopedEnv env("LC_ALL", c.locale);
    DestroySteamWrapper();
    EXPECT_EQ(GetSteamWrapper()->GetLanguage(), c.running);
    DestroySteamWrapper();
    host::SetStore(&dead);
    EXPECT_FALSE(GetSteamWrapper()->IsInitialized());
    EXPECT_EQ(GetSteamWrapper()->GetLanguage(), c.notRunning);
    // Destroyed before the store is switched back, so the next wrapper starts on the default
    // store.
    DestroySteamWrapper();
    host::SetStore(nullptr);
  }
}

TEST(SteamWrapperCore, LanguageVariablesInOrder) {
  kit::ScopedEnv all("LC_ALL", nullptr);
  kit::ScopedEnv messages("LC_MESSAGES", "de_DE.UTF-8");
  kit::ScopedEnv lang("LANG", "fr_FR.UTF-8");
  DestroySteamWrapper();
  // LC_MESSAGES comes before LANG: German gives 5, where French would give 4.
  EXPECT_EQ(GetSteamWrapper()->GetLanguage(), 5);
  DestroySteamWrapper();
}

}  // namespace
