#include "KAPPO/kpScreen.h"

// Not yet built: the screen record comes with the screen-and-view issue; until then the virtual width.
int kpScreenOutputWidth() { return 640; }
