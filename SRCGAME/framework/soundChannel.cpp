#include "SRCGAME/framework/soundChannel.h"

#include "BRANKEL/sound_driver.h"

// Not yet built: the channel and stream layer. The bank question is answered straight from the driver.
s32 soundBankIsLoaded(SoundTransfer* transfer) {
  if (!transfer) return 0;
  s32 result = 0;
  SoundDriverIsLoaded(transfer, &result);
  return result != 0 ? 1 : 0;
}

void soundApplyVolumeLevel(s32) {}
