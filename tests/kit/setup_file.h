// Writes "setup.dat", the user's display and key settings (31 bytes, little-endian), for start-up tests.
#pragma once

#include <string>
#include <vector>

#include "HOST/base/types.h"

namespace kit {

struct SetupFile {
  s32 width = 1280;
  s32 height = 720;
  s32 unused = 0;
  u8 windowed = 1;
  u8 keys[12] = {0x11, 0x1F, 0x1E, 0x20, 0x1C, 0x39, 0xC8, 0xD0, 0xCB, 0xCD, 0x10, 0x12};
  u8 borderless = 0;
  u8 escapeKey = 0x01;
  s32 multisampleLevel = 0;
};

std::vector<unsigned char> SetupFileBytes(const SetupFile& setup);

// Writes the bytes (possibly cut short) as "setup.dat" in the user-data folder and removes it again.
class ScopedSetupFile {
 public:
  explicit ScopedSetupFile(const std::vector<unsigned char>& bytes);
  explicit ScopedSetupFile(const SetupFile& setup) : ScopedSetupFile(SetupFileBytes(setup)) {}
  ~ScopedSetupFile();
  ScopedSetupFile(const ScopedSetupFile&) = delete;
  ScopedSetupFile& operator=(const ScopedSetupFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Removes a "setup.dat" left in the user-data folder (tests that need none call it first).
void RemoveSetupFile();

}  // namespace kit
