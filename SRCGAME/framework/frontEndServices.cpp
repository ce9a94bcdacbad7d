/*
 * Keeps the single service table, constructed on the first call.
 */
#include "SRCGAME/framework/frontEndServices.h"

FrontEndServices& frontEndServices() {
  static FrontEndServices table;
  return table;
}
