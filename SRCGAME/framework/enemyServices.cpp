/*
 * Holds the single table of enemy calls, built on first use.
 */
#include "SRCGAME/framework/enemyServices.h"

EnemyServices& enemyServices() {
  static EnemyServices table;
  return table;
}
