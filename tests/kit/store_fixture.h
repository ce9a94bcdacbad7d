// A scripted store client over a fresh user-data folder, installed for the life of the object, and the
// store wrapper started over it on demand.
#pragma once

#include <memory>
#include <string>

#include "HOST/store/store_client.h"
#include "kit/temp_dir.h"

class SteamWrapper;

namespace kit {

class StoreFixture {
 public:
  StoreFixture();
  ~StoreFixture();
  StoreFixture(const StoreFixture&) = delete;
  StoreFixture& operator=(const StoreFixture&) = delete;

  host::TestStore& store() { return *store_; }
  const std::string& folder() const { return dir_.path(); }
  // A new wrapper over the store (the store's knobs are read by its Init).
  SteamWrapper* Start();
  // Shuts wrapper and store down and starts both again over the same folder, as a new run would.
  SteamWrapper* Restart();
  // Runs the wrapper's per-frame update n times.
  void Frames(int n);

 private:
  TempDir dir_;
  std::unique_ptr<host::TestStore> store_;
  host::StoreClient* previous_ = nullptr;
};

}  // namespace kit
