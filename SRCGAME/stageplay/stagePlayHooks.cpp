/*
 * Keeps one shared hook table, built on the first call.
 */
#include "SRCGAME/stageplay/stagePlayHooks.h"

StagePlayHooks& stagePlayHooks() {
  static StagePlayHooks table;
  return table;
}
