/*
 * Builds the settings file's bytes and keeps such a file on disk for the life of a scope object.
 * The file is not restored to earlier contents afterwards, and two live objects would share one
 * path, so the first destroyed removes the file for both.
 */
#include "kit/setup_file.h"

#include <cstdio>

#include "HOST/files/files.h"

namespace kit {
namespace {

void Put32(std::vector<unsigned char>& b, s32 v) {
  const u32 u = static_cast<u32>(v);
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(u >> (8 * i)));
}

std::string SetupPath() { return host::UserDataFolder() + "/setup.dat"; }

}  // namespace

std::vector<unsigned char> SetupFileBytes(const SetupFile& s) {
  std::vector<unsigned char> b;
  Put32(b, s.width);
  Put32(b, s.height);
  Put32(b, s.unused);
  b.push_back(s.windowed);
  for (u8 k : s.keys) b.push_back(k);
  b.push_back(s.borderless);
  b.push_back(s.escapeKey);
  Put32(b, s.multisampleLevel);
  return b;  // 31 bytes
}

ScopedSetupFile::ScopedSetupFile(const std::vector<unsigned char>& bytes) : path_(SetupPath()) {
  if (FILE* f = std::fopen(path_.c_str(), "wb")) {
    // Empty input still leaves a file of zero length, since opening with "wb" creates or truncates
    // it.
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

// Uses the path stored at construction, so the same file is removed even if the user-data folder
// has changed since.
ScopedSetupFile::~ScopedSetupFile() { std::remove(path_.c_str()); }

void RemoveSetupFile() { std::remove(SetupPath().c_str()); }

}  // namespace kit
