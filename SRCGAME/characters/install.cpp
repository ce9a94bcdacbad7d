/*
 * Stores charaExec in the framework's service table, where the framework finds it.
 */
#include "SRCGAME/characters/install.h"

#include "SRCGAME/characters/chara.h"
#include "SRCGAME/framework/charaServices.h"

void InstallCharacters() {
  CharaServices& services = charaServices();
  services.charaExec = charaExec;
}
