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
  // Keys of the inputs confirm, right trigger, left trigger, start, left, right, up, down, right-stick left,
  // right-stick right, right-stick up, right-stick down (the program's own defaults).
  u8 keys[12] = {57, 18, 16, 28, 30, 32, 17, 31, 36, 38, 23, 37};
  u8 borderless = 0;
  u8 backKey = 0x01;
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

// Writes the first length bytes (all 31 by default; more adds zero bytes) into the user-data folder and
// answers the host path; the file stays until RemoveSetupFile.
std::string WriteSetupFile(const SetupFile& setup, size_t length = 31);
// Removes a "setup.dat" left in the user-data folder (tests that need none call it first).
void RemoveSetupFile();

}  // namespace kit
