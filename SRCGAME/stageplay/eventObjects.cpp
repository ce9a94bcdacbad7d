#include "SRCGAME/stageplay/eventObjects.h"

// Not yet built: the event objects. The commands do nothing, no actor or label is ever made, so the slot
// tables stay empty and skater actor A is null.
TaskRecord* eventEnemyActorSlot[kEventEnemyActorSlots] = {};
TaskRecord* eventModelActorSlot[kEventModelActorSlots] = {};
TaskRecord* eventSkaterActorA = nullptr;
TaskRecord* eventSkaterActorB = nullptr;
TaskRecord* eventCurrentLabel = nullptr;

void eventObjectsCommand(EventScriptTask*, const EventCommand*) {}
void eventSkaterPlacePlayer(TaskRecord*) {}
