/*
 * Hands out one shared service table, constructed no later than its first use.
 */
#include "SRCGAME/framework/charaServices.h"

CharaServices& charaServices() {
  static CharaServices table;
  return table;
}
