// Image textures and the image archive.
#pragma once

bool OpenImagesArchive(const char* name);
