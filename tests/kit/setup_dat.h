// Writes "setup.dat", the user's display and key settings (31 bytes, little-endian), into the user-data
// folder the program reads it from.
#pragma once

#include <string>
#include <vector>

#include "HOST/base/types.h"

namespace kit {

struct SetupDat {
  u32 width = 1280;
  u32 height = 720;
  u32 unused = 0;
  u8 windowed = 1;
  // Keys of the inputs confirm, right trigger, left trigger, start, left, right, up, down, right-stick left,
  // right-stick right, right-stick up, right-stick down.
  u8 keys[12] = {57, 18, 16, 28, 30, 32, 17, 31, 36, 38, 23, 37};
  u8 borderless = 0;
  u8 backKey = 1;
  u32 multisample = 0;
};

std::vector<u8> SetupDatBytes(const SetupDat& setup);
// Writes the first length bytes (all 31 by default, more adds zero bytes) and answers the host path.
std::string WriteSetupDat(const SetupDat& setup, size_t length = 31);
void RemoveSetupDat();

}  // namespace kit
