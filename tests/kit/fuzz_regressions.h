// The regression inputs of the fuzz targets (tests/fuzz/regressions/<target>/<name>), for the unit tests
// that check what a mended reader does with them.
#pragma once

#include <string>
#include <vector>

namespace kit {

// The file's bytes; fails the running test when it is missing.
std::vector<unsigned char> FuzzRegression(const std::string& target, const std::string& name);

}  // namespace kit
