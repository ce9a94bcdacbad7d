// The game main: start-up, the frame loop and shut-down.
#pragma once

#include "HOST/base/types.h"

s32 gameMain();
