#include "HOST/store/store_client.h"

#include <atomic>

#include "HOST/files/files.h"
#include "HOST/locale/locale.h"

namespace host {
namespace {

std::atomic<StoreClient*> g_store{nullptr};

}  // namespace

StoreClient& Store() {
  static LocalStore local;
  StoreClient* s = g_store.load();
  return s ? *s : local;
}

StoreClient* SetStore(StoreClient* client) { return g_store.exchange(client); }

bool LocalStore::Init() {
  folder_ = UserDataFolder();
  running_ = !folder_.empty() && MakeFolder(folder_ + "/store");
  return running_;
}

void LocalStore::Shutdown() { running_ = false; }

void LocalStore::RunCallbacks() {}

bool LocalStore::RequestCurrentStats() { return running_; }

std::string LocalStore::GetUserDataFolder() {
  if (folder_.empty()) folder_ = UserDataFolder();
  return folder_;
}

std::string LocalStore::GetAvailableGameLanguages() { return "english,spanish,french,german,japanese"; }

std::string LocalStore::GetCurrentGameLanguage() { return UserLanguageName(); }

void LocalStore::SetOverlayListener(std::function<void(bool)> listener) { overlayListener_ = std::move(listener); }

}  // namespace host
