#include "FRAMEWORK/images.h"

// Not yet built: image loading comes with the images-and-fonts issue.
bool OpenImagesArchive(const char*) { return false; }
