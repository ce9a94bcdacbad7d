// Writes ".ARC" archives with the packer's own code (tools/arcpack).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kit {

struct ArcFile {
  std::string name;
  std::vector<uint8_t> data;
};

// The archive's bytes; fails the running test when the packer refuses the entries. allowDuplicates
// keeps names that differ only in case (which the packer refuses).
std::vector<uint8_t> BuildArc(const std::vector<ArcFile>& files, bool allowDuplicates = false);
// A text entry, for short cases.
ArcFile ArcText(const std::string& name, const std::string& text);

}  // namespace kit
