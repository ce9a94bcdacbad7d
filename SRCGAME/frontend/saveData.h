// The save data shared by the front end's save and load paths and the save-device catalogue: the file
// image buffer that a save file is built in or read into.
#pragma once

#include "HOST/base/types.h"

constexpr s32 kBackupBlockBytes = 512;
constexpr s32 kFileImageBlocks = 802;
constexpr s32 kFileImageBytes = kFileImageBlocks * kBackupBlockBytes;
// A file image: 128-byte header, one 512-byte icon block, then the data.
constexpr s32 kFileImageDataOffset = 640;

// One save, load or catalogue read at a time uses it.
extern u8 backupFileImage[kFileImageBytes];
