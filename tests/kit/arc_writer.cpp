/*
 * Copies the entries into the packer's inputs in their given order and throws with the packer's
 * message when it refuses them, so no partial archive is returned.
 */
#include "kit/arc_writer.h"

#include <stdexcept>

#include "tools/arcpack/arcpack.h"

namespace kit {

std::vector<uint8_t> BuildArc(const std::vector<ArcFile>& files, bool allowDuplicates) {
  std::vector<arcpack::Input> inputs;
  for (const ArcFile& f : files) inputs.push_back({f.name, f.data});
  std::vector<uint8_t> out;
  std::string error;
  if (!arcpack::BuildArchive(inputs, &out, &error, allowDuplicates)) throw std::runtime_error("archive: " + error);
  return out;
}

ArcFile ArcText(const std::string& name, const std::string& text) {
  return {name, std::vector<uint8_t>(text.begin(), text.end())};
}

}  // namespace kit
