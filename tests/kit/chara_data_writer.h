// Writes a character's loaded data: the 'PTEX' and 'PLAY' entries of one kind (texture lists and the model
// and resource slots), placed in a player slot of the image and relocated as the loader does.
#pragma once

#include <cstdint>

#include "SRCGAME/framework/relocate.h"

namespace kit {

// What the placed records became: every model slot 0..23 and 28..31 holds its own node (slots 24 to 27,
// the motions, collision definitions and spot, stay empty), every texture slot its own list.
struct CharaDataPlaced {
  PlayResourceRecord* play = nullptr;
  PtexTextureRecord* ptex = nullptr;
};
CharaDataPlaced PlaceCharaData(int playerSlot, int kind);

}  // namespace kit
