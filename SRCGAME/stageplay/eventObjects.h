// The event objects of the scripts: text labels, enemy-model and model actors, effect objects and the two
// skater actors (commands 24 to 79 and 91 to 95). Each is a task under the event-script manager 2390 with
// an id from eventScriptObjectId; the slot tables let later commands address the actors.
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/stageplay/eventScript.h"

constexpr s32 kEventEnemyActorSlots = 30;
constexpr s32 kEventModelActorSlots = 36;

// Module state: the slot tables (an actor empties its slot when it dies), skater actors A and B and the
// current text label; null where none.
extern TaskRecord* eventEnemyActorSlot[kEventEnemyActorSlots];
extern TaskRecord* eventModelActorSlot[kEventModelActorSlots];
extern TaskRecord* eventSkaterActorA;
extern TaskRecord* eventSkaterActorB;
extern TaskRecord* eventCurrentLabel;

// Carries out one command of types 24 to 79 or 91 to 95 for the manager.
void eventObjectsCommand(EventScriptTask* manager, const EventCommand* command);
// End action 0x1: the player character takes skater actor A's place, heading and pose.
void eventSkaterPlacePlayer(TaskRecord* actorA);
// Empties the slot tables and forgets the skater actors and the label (tests start over with it).
void eventObjectsReset();
