#include "FRAMEWORK/audio_playback.h"

// Not yet built: the mixer comes with the audio issue; until then these calls have no voices to act on.
void AudioPlayback::OggQueuePop() {}
void AudioPlayback::OggStop(int) {}
void AudioPlayback::MidSetBank(int, int) {}
