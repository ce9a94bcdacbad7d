#include "FRAMEWORK/xfont.h"

// Not yet built: fonts come with the images-and-fonts issue.
bool OpenFontsArchive(const char*) { return false; }
