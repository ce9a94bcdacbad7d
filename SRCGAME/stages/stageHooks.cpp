/*
 * Keeps one hook table, built on first use; reset assigns over it, so references stay valid.
 */
#include "SRCGAME/stages/stageHooks.h"

StageHooks& stageHooks() {
  static StageHooks table;
  return table;
}

void stageHooksReset() { stageHooks() = StageHooks{}; }
