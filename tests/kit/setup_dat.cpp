/*
 * Serialises display and key settings field by field and stores them at the path the Steam wrapper
 * gives for user data, so the wrapper must be available before a write or removal.
 */
#include "kit/setup_dat.h"

#include <gtest/gtest.h>

#include "FRAMEWORK/steam_wrapper.h"
#include "HOST/files/files.h"

namespace kit {
namespace {

void Put32(std::vector<u8>& out, u32 v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<u8>(v >> (8 * i)));
}

std::string SetupPath() { return host::ResolvePath(GetSteamWrapper()->UserDataPath("setup.dat")); }

}  // namespace

// The order of the pushes is the file layout: windowed lands at offset 12, the keys at 13 to 24,
// borderless at 25, backKey at 26 and multisample at 27.
std::vector<u8> SetupDatBytes(const SetupDat& s) {
  std::vector<u8> out;
  Put32(out, s.width);
  Put32(out, s.height);
  Put32(out, s.unused);
  out.push_back(s.windowed);
  for (u8 k : s.keys) out.push_back(k);
  out.push_back(s.borderless);
  out.push_back(s.backKey);
  Put32(out, s.multisample);
  return out;
}

std::string WriteSetupDat(const SetupDat& setup, size_t length) {
  std::vector<u8> bytes = SetupDatBytes(setup);
  // A length below 31 cuts the file short, so 20 ends it within the keys.
  bytes.resize(length, 0);
  const std::string path = SetupPath();
  EXPECT_TRUE(host::WriteFileAtomic(path, bytes.data(), bytes.size())) << path;
  return path;
}

void RemoveSetupDat() { host::RemoveFile(SetupPath()); }

}  // namespace kit
