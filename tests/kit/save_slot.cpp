/*
 * Lays out save slot files in memory and puts them where the local cloud store looks for them.
 * SaveFileImage and SettingsFile only build bytes, while WriteSlotFile writes given bytes
 * unchanged, so a caller wanting the header and padding must wrap the data first.
 */
#include "kit/save_slot.h"

#include "HOST/files/files.h"

namespace kit {

std::vector<unsigned char> SaveFileImage(const std::vector<unsigned char>& data, int iconBlocks) {
  std::vector<unsigned char> image(128 + 512 * static_cast<size_t>(iconBlocks), 0);
  image.insert(image.end(), data.begin(), data.end());
  // The padding counts header and icon too: 1016 data bytes with one icon block make 640 + 1016 =
  // 1656, rounded up to 2048.
  image.resize((image.size() + 511) / 512 * 512, 0);
  return image;
}

std::string SlotFilePath(const std::string& userData, int slot, const std::string& name) {
  return userData + "/cloud/SAVE/" + std::to_string(slot) + "/" + name;
}

std::string WriteSlotFile(const std::string& userData, int slot, const std::string& name,
                          const std::vector<unsigned char>& bytes) {
  const std::string path = SlotFilePath(userData, slot, name);
  // The slot's folder has to exist before the file can be written into it.
  host::MakeFolders(path.substr(0, path.rfind('/')));
  host::WriteFileAtomic(path, bytes.data(), bytes.size());
  return path;
}

std::vector<unsigned char> SettingsFile(std::initializer_list<int32_t> values) {
  std::vector<unsigned char> out;
  for (int32_t v : values) {
    // Goes through unsigned so that negative values shift cleanly: -1 is written as FF FF FF FF.
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(u >> (8 * i)));
  }
  return out;
}

}  // namespace kit
