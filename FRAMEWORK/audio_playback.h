// The software audio mixer: logical voices, their request records and the music queue.
#pragma once

#include "HOST/base/types.h"

class AudioPlayback {
 public:
  static void OggQueuePop();
  static void OggStop(int id);
  static void MidSetBank(int slot, int value);
};
