// The stage object resources: 42 numbered models of the common data with their companion values (mostly
// motions), shared by the event actors, some enemies and the HUD tasks.
#pragma once

#include "HOST/base/types.h"

struct ObjectNode;

constexpr s32 kObjectResources = 42;

// Each out pointer that is not null receives the model of resource n, the common-data entry n and the
// value of resource n.
void objectResourceGet(s32 n, ObjectNode** model, void** entry, void** value);
