#include "FRAMEWORK/steam_wrapper.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "HOST/locale/locale.h"
#include "HOST/store/store_client.h"

namespace {

// Destroyed by the application object's destructor or at process exit, whichever comes first.
SteamWrapper* g_wrapper = nullptr;

}  // namespace

SteamWrapper* GetSteamWrapper() {
  if (!g_wrapper) {
    g_wrapper = new SteamWrapper();
    static const bool registered = (std::atexit(DestroySteamWrapper), true);
    (void)registered;
  }
  return g_wrapper;
}

void DestroySteamWrapper() {
  SteamWrapper* w = g_wrapper;
  g_wrapper = nullptr;
  delete w;
}

SteamWrapper::SteamWrapper() {
  userDataPath[0] = '\0';
  host::StoreClient& store = host::Store();
  store.SetOverlayListener([this](bool active) { OnGameOverlayActivated(active); });
  overlayActive = 0;
  statsPending = 0;
  initialised = store.Init() ? 1 : 0;
  if (initialised) store.RequestCurrentStats();
}

SteamWrapper::~SteamWrapper() {
  host::StoreClient& store = host::Store();
  store.Shutdown();
  store.SetOverlayListener(nullptr);
}

void SteamWrapper::Update() { host::Store().RunCallbacks(); }

int SteamWrapper::GetLanguage() {
  if (initialised) {
    host::StoreClient& store = host::Store();
    store.GetAvailableGameLanguages();
    const std::string lang = store.GetCurrentGameLanguage();
    if (lang == "english") return 0;
    if (lang == "spanish") return 1;
    if (lang == "french") return 4;
    if (lang == "german") return 5;
    if (lang == "japanese") return 2;
    return 0;
  }
  switch (host::UserPrimaryLanguage()) {
    case host::kLangGerman: return 5;
    case host::kLangSpanish: return 1;
    case host::kLangFrench: return 4;
    case host::kLangJapanese: return 2;
    default: return 0;
  }
}

const char* SteamWrapper::UserDataPath(const char* name) {
  const std::string folder = host::Store().GetUserDataFolder();
  std::snprintf(userDataPath, sizeof userDataPath, "%s\\%s", folder.empty() ? "." : folder.c_str(),
                name ? name : "");
  return userDataPath;
}
