#include "KAPPO/kpQueue.h"

// Not yet built: the polygon queue; until then there is no locked buffer and no cursor to empty.
void kpQueueUnlock() {}
void kpQueueLock() {}
void kpQueueResetCursor() {}
