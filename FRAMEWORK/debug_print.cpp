#include "FRAMEWORK/debug_print.h"

// Not yet built: the debug print font and its drawing come with the images-and-fonts issue; until then the
// graphics library's start-up has no font to make.
void DebugPrintInitFont() {}
