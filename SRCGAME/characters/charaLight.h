// The characters' light: the colour words (0xAARRGGBB), the direction and the Tiny-mode intensity that the
// areas' set-up writes when a stage starts and the skater camera lights the models with every frame.
#pragma once

#include "HOST/base/types.h"

extern u32 charaLightColorWord;
extern u32 charaLightAmbientWord;
extern float charaLightDirection[3];
// Intensity and ambient term.
extern float charaLightIntensity[2];

// Puts the light back to its start-up values: a plain white light from above.
void charaLightRestore();
