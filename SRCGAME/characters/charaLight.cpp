// Ours: the values before a stage writes its own.
#include "SRCGAME/characters/charaLight.h"

// charaLightRestore repeats these start-up values by hand; change both together, or a restored
// light will differ from the one at start-up.
u32 charaLightColorWord = 0xFFFFFFFFu;
u32 charaLightAmbientWord = 0xFF404040u;
float charaLightDirection[3] = {0.0f, -1.0f, 0.0f};
float charaLightIntensity[2] = {1.0f, 0.25f};

void charaLightRestore() {
  charaLightColorWord = 0xFFFFFFFFu;
  charaLightAmbientWord = 0xFF404040u;
  charaLightDirection[0] = 0.0f;
  charaLightDirection[1] = -1.0f;
  charaLightDirection[2] = 0.0f;
  charaLightIntensity[0] = 1.0f;
  charaLightIntensity[1] = 0.25f;
}
