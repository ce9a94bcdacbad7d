/*
 * Holds the one hook table, built on first use.
 */
#include "SRCGAME/enemies/enemyHooks.h"

EnemyHooks& enemyHooks() {
  static EnemyHooks table;
  return table;
}

void enemyHooksReset() { enemyHooks() = EnemyHooks{}; }
