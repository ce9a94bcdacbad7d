// The polygon queue: strips of pre-transformed vertices in four lists, written straight into the video
// object's locked vertex buffer and handed to the video object once a frame.
#pragma once

#include "HOST/base/types.h"

// Lets go of the locked vertex buffer (the video object is about to reset its device) and locks it again.
void kpQueueUnlock();
void kpQueueLock();
// The cursor empty: vertex buffer 0, no vertices, no open strip.
void kpQueueResetCursor();
