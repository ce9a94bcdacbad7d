// The console's disc file-system calls, served from the install folder through the application object.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"

// Sets up the folders (with the string table and the font and image archives) and the AFS partitions.
s32 dkFsInit(s32 handles, void* workBuffer, s32 size);
void dkFsFinish();
s32 dkFsChangeDir(const char* name);
// Copies the path of name in the current folder into buffer (bufferSize bytes) and returns the place just
// past the copied terminator; a path that does not fit leaves an empty string.
char* dkFsTranslatePath(const char* name, char* buffer, size_t bufferSize = 256);
s32 dkFsReadDirRec(const char* name, void* buffer);
void* dkFsClearDirRec(void* buffer, s32 size);
s32 dkFsGetDriveStatus();
void dkFsExecServer();
void dkFsStartUpStep();
void dkSystemInit(u32 memoryStart, u32 memorySize);
void dkSystemExit();
