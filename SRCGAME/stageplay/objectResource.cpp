#include "SRCGAME/stageplay/objectResource.h"

#include "SRCGAME/framework/relocate.h"

// Not yet built: the resource tables. No model and no value; the common-data entry is the block's own.
void objectResourceGet(s32 n, ObjectNode** model, void** entry, void** value) {
  if (model) *model = nullptr;
  if (entry) *entry = n >= 0 && n < kObjectResources ? commonDataEntry(n) : nullptr;
  if (value) *value = nullptr;
}
