// The program's one pseudo-random generator (the console C library's rand and srand).
#pragma once

#include "HOST/base/types.h"

extern "C" {
// 0..32767: state = state x 214013 + 2531011 (mod 2^32), answer (state >> 16) & 0x7FFF.
int rand(void) noexcept;
void srand(unsigned int seed) noexcept;
}
