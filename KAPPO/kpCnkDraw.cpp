#include "KAPPO/kpCnkDraw.h"

// Not yet built: the Simple-mode model draw comes with the Simple-mode drawing issue; it draws nothing.
s32 kpCnkSimpleDrawModelInner(ChunkModel*) { return 0; }

// Not yet built: the Easy-mode model draw comes with the Easy-mode drawing issue; it draws nothing.
s32 kpCnkEasyDrawModelInner(ChunkModel*) { return 0; }
