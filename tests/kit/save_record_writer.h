// The save slot's own files: the system file (a save record scrambled with a key) and the graffiti files
// (the export's record of one design), as data and as whole file images.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "SRCGAME/frontend/saveRecord.h"

namespace kit {

using SaveKey = std::array<uint8_t, kSaveKeyBytes>;

// A record as a new game has it (version 1, 00 00 00 3F, character 0 met, the default designs owned).
SaveRecord NewSaveRecord();
// The 1016 bytes of the system file's data: the record scrambled with the key (rotated by rotateBits after
// each use; a key byte of 0 is written as it stands), then the key as the walk leaves it.
std::vector<unsigned char> SystemFileData(const SaveRecord& record, const SaveKey& key,
                                          int rotateBits = kSaveKeyRotateBits);
// The same as a file image of the slot (4 blocks).
std::vector<unsigned char> SystemFile(const SaveRecord& record, const SaveKey& key = {17, 200, 3, 99, 128, 1, 77, 250},
                                      int rotateBits = kSaveKeyRotateBits);
// An export record (title and comment after their u32 lengths, the u32 pixel length, the pixels), padded
// to whole blocks.
std::vector<unsigned char> GraffitiRecord(const std::string& title, const std::string& comment,
                                          const std::vector<uint16_t>& pixels);
// The pixels of a design of size n (0 small, 1 large, 2 extra large) in a pattern of the seed.
std::vector<uint16_t> GraffitiPixels(int n, uint16_t seed);
// The export record of size n as a slot file image.
std::vector<unsigned char> GraffitiFile(int n, uint16_t seed, const std::string& title = "TAG",
                                        const std::string& comment = "MINE");

}  // namespace kit
