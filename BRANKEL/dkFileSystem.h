// The console's disc file-system calls.
#pragma once

#include "HOST/base/types.h"

void dkSystemInit(u32 memoryStart, u32 memorySize);
void dkSystemExit();
