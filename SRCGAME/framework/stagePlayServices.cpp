/*
 * Holds the one shared table, built at the first call.
 */
#include "SRCGAME/framework/stagePlayServices.h"

StagePlayServices& stagePlayServices() {
  static StagePlayServices table;
  return table;
}
