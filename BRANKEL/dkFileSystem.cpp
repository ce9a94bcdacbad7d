#include "BRANKEL/dkFileSystem.h"

// Not yet built: the disc file system. Both calls have nothing to do on this platform.
void dkSystemInit(u32, u32) {}
void dkSystemExit() {}
