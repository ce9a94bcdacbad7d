// Volume triggers, moving volumes and the zone query: per-frame registries of volumes and points.
#pragma once

void volumeTriggerReset();
void volumeTriggerCheckAll();
void volumeObjectReset();
void volumeObjectCheckAll();
// Also switches the fallback off.
void zoneQueryReset();
void zoneQueryCheckAll();
