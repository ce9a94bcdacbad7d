// The store client the edition talks to. The real back end is a local store kept in the user-data folder
// (the overlay never opens); tests install a scripted one.
#pragma once

#include <functional>
#include <string>

namespace host {

class StoreClient {
 public:
  virtual ~StoreClient() = default;
  // Starts the client; false when it cannot run (no user-data folder, no rights).
  virtual bool Init() = 0;
  virtual void Shutdown() = 0;
  // Delivers every answer that is due, on the calling (main) thread.
  virtual void RunCallbacks() = 0;
  virtual bool RequestCurrentStats() = 0;
  // The user's data folder of this game, without a trailing separator.
  virtual std::string GetUserDataFolder() = 0;
  // Comma-separated list of the languages the game is offered in.
  virtual std::string GetAvailableGameLanguages() = 0;
  virtual std::string GetCurrentGameLanguage() = 0;
  // Called from RunCallbacks when the store overlay opens or closes.
  virtual void SetOverlayListener(std::function<void(bool active)> listener) = 0;
};

// The client in use: the local store unless a test installed another.
StoreClient& Store();
// Installs a client (null restores the local store); returns the previous one.
StoreClient* SetStore(StoreClient* client);

// The local store: files in UserDataFolder()/store; the game language from the environment.
class LocalStore : public StoreClient {
 public:
  bool Init() override;
  void Shutdown() override;
  void RunCallbacks() override;
  bool RequestCurrentStats() override;
  std::string GetUserDataFolder() override;
  std::string GetAvailableGameLanguages() override;
  std::string GetCurrentGameLanguage() override;
  void SetOverlayListener(std::function<void(bool active)> listener) override;

 protected:
  bool running_ = false;
  std::string folder_;
  std::function<void(bool)> overlayListener_;
};

}  // namespace host
