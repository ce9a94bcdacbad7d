// The edition's one gateway to the store client: start-up and shut-down, per-frame callbacks, the store
// overlay, the game language and paths in the user's data folder.
#pragma once

#include "HOST/base/types.h"

class SteamWrapper {
 public:
  SteamWrapper();
  ~SteamWrapper();
  SteamWrapper(const SteamWrapper&) = delete;
  SteamWrapper& operator=(const SteamWrapper&) = delete;

  void Update();
  // Language index of the string table: 0 English, 1 Spanish, 2 Japanese, 4 French, 5 German.
  int GetLanguage();
  // The user's data folder + "\" + name, in the wrapper's own buffer.
  const char* UserDataPath(const char* name);
  bool IsOverlayActive() const { return overlayActive != 0; }
  bool IsInitialized() const { return initialised != 0; }
  void OnGameOverlayActivated(bool active) { overlayActive = active ? 1 : 0; }

 private:
  u8 initialised = 0;
  u8 overlayActive = 0;
  u8 statsPending = 0;
  char userDataPath[256];
};

SteamWrapper* GetSteamWrapper();
// Shuts the store client down (the application object's destructor, or process exit).
void DestroySteamWrapper();
