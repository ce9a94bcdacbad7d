/*
 * One table shared by all callers, constructed on the first call.
 */
#include "SRCGAME/framework/editionServices.h"

EditionServices& editionServices() {
  static EditionServices table;
  return table;
}
