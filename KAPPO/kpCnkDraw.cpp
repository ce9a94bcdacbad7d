#include "KAPPO/kpCnkDraw.h"

// Not yet built: the Easy-mode model draw comes with the Easy-mode drawing issue; it draws nothing.
s32 kpCnkEasyDrawModelInner(ChunkModel*) { return 0; }
