// Windows BMP pictures through the picture decoder of the texture loader. Input: the file.
#include "common/image_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzz::DecodePicture(data, size); }
