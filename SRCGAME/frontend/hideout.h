// The hideout: the front end's place between runs.
#pragma once

#include "HOST/base/types.h"

// Whether each of the hideout's three notices was shown already (set when it shows, cleared for a new game,
// set at the end of a load when its situation is past).
extern s32 hideoutNoticeShown[3];
