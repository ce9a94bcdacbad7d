/*
 * Puts a test store under the Steam wrapper, destroying the wrapper before each change of store so
 * that none lives on over a store it was not made with.
 */
#include "kit/store_fixture.h"

#include "FRAMEWORK/steam_wrapper.h"

namespace kit {

StoreFixture::StoreFixture() : store_(std::make_unique<host::TestStore>(dir_.path())) {
  DestroySteamWrapper();
  previous_ = host::SetStore(store_.get());
}

StoreFixture::~StoreFixture() {
  DestroySteamWrapper();
  host::SetStore(previous_);
}

SteamWrapper* StoreFixture::Start() {
  DestroySteamWrapper();
  return GetSteamWrapper();
}

SteamWrapper* StoreFixture::Restart() {
  DestroySteamWrapper();
  // Opened on the same directory, so files left there carry over.
  store_ = std::make_unique<host::TestStore>(dir_.path());
  host::SetStore(store_.get());
  return GetSteamWrapper();
}

void StoreFixture::Frames(int n) {
  for (int i = 0; i < n; ++i) GetSteamWrapper()->Update();
}

}  // namespace kit
