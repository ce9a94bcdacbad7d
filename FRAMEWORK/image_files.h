// Pictures loaded from files into image textures: entries of the image archive ("IMAGES.ARC" in the
// custom-data folder, names with '/') or loose files in the custom-data folder. Loaded textures hold
// A8R8G8B8 texels with three mip levels in the managed pool and have the picture's size.
#pragma once

#include "FRAMEWORK/images.h"

// Opens the image archive and keeps it for LoadImageTexture; false (and no archive) when it does not open.
bool OpenImagesArchive(const char* name);

// A new image of the picture, or null when the file is missing or cannot be decoded. A name found in the
// archive (looked up with every '\' turned into '/') is loaded from there only; otherwise the loose file
// of that name in the custom-data folder is read.
ImageTexture* LoadImageTexture(const char* name);
