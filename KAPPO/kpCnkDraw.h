// The chunk-model draws of the Simple and Easy modes as the tree walks use them.
#pragma once

#include "HOST/base/types.h"
#include "KAPPO/kpCnkTypes.h"

// Draw one model with the current matrix, without saving the render state around it (the polygon-list
// interpreter saves and restores it itself). 0 when drawn or null, -1 when culled.
s32 kpCnkSimpleDrawModelInner(ChunkModel* model);
s32 kpCnkEasyDrawModelInner(ChunkModel* model);
