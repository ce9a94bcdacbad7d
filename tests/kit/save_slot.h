// Cloud save slot files as the local store keeps them (<user data>/cloud/SAVE/<slot>/<name>), the game's
// block-sized file images and the settings file.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace kit {

// A saved file image: 128-byte header, icon blocks of 512 bytes, then the data, padded to whole blocks.
std::vector<unsigned char> SaveFileImage(const std::vector<unsigned char>& data, int iconBlocks = 1);
// Writes bytes as the cloud file "SAVE/<slot>/<name>" under the user-data folder; returns its path.
std::string WriteSlotFile(const std::string& userData, int slot, const std::string& name,
                          const std::vector<unsigned char>& bytes);
std::string SlotFilePath(const std::string& userData, int slot, const std::string& name);
// The settings file: the values as little-endian 32-bit integers.
std::vector<unsigned char> SettingsFile(std::initializer_list<int32_t> values);

}  // namespace kit
