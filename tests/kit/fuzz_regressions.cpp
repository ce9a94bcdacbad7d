/*
 * Loads a stored input by target and name; an empty file counts as missing, and the test runs on
 * after the failure.
 */
#include "kit/fuzz_regressions.h"

#include <gtest/gtest.h>

#include "kit/temp_dir.h"

namespace kit {

std::vector<unsigned char> FuzzRegression(const std::string& target, const std::string& name) {
  const std::string path = std::string(ZT_FUZZ_REGRESSIONS) + "/" + target + "/" + name;
  std::vector<unsigned char> bytes = ReadFile(path);
  if (bytes.empty()) ADD_FAILURE() << "no regression file " << path;
  return bytes;
}

}  // namespace kit
