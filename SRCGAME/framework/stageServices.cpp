/*
 * Owns the one stage service table, built on first use.
 */
#include "SRCGAME/framework/stageServices.h"

StageServices& stageServices() {
  static StageServices table;
  return table;
}
