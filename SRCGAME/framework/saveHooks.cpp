/*
 * Empty bodies: calls from the save code return without effect.
 */
#include "SRCGAME/framework/saveHooks.h"

void savedDataPackHook() {}
void savedDataEditBegin() {}
void savedDataEditEnd() {}
