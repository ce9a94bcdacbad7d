#include "SRCGAME/stageplay/hudCounters.h"

#include "HOST/base/report.h"
#include "SRCGAME/framework/frontEndServices.h"

// Not yet built: the can counter's notice of a changed spot. Only the save record's byte and the change
// count are kept.

s32 graffitiSpotChangeCount;

void graffitiSpotSet(s32 index, s32 value) {
  if (!ZT_CHECK_TEXT(index >= 0 && index < kSaveRecordSpots, "graffiti spot 0..110")) return;
  if (SaveRecord* record = saveRecordFields()) {
    u8& spot = record->spots[index];
    spot = static_cast<u8>(value | (spot & 0x80));
  }
  ++graffitiSpotChangeCount;
}

// Not yet built: the can counter. Nothing is made or drawn.
TaskRecord* canCounterCreate(TaskRecord*, s32) { return nullptr; }
