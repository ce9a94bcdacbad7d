// What the game framework calls of the characters: the character task's exec and the start of the
// spraying mode. Filled by the characters at start-up; empty until then.
#pragma once

#include "SRCGAME/framework/services.h"

struct CharaRecord;

struct CharaServices {
  // The character task's exec, once a frame.
  ServiceTaskExec<"charaExec"> charaExec;
  // Enters the spraying mode on the spray target in the character's reach.
  ServiceEntry<"sprayStart", void(CharaRecord* chara)> sprayStart;
};
CharaServices& charaServices();
