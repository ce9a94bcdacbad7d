// Sound channels, banks and streams over the sound driver.
#pragma once

#include "HOST/base/types.h"

struct SoundTransfer;

// 1 once the sound driver reports the bank transfer complete; 0 for a null transfer.
s32 soundBankIsLoaded(SoundTransfer* transfer);
// Makes balance row `level` (0 to 16) the current channel and stream volumes.
void soundApplyVolumeLevel(s32 level);
