#include "SRCGAME/framework/musicRequest.h"

// Not yet built: the music requests and the music player. No stream plays, so loading never waits.
s32 musicStreamSettled() { return 1; }

void soundLoaderHook() {}

void musicRequest(s32) {}

void musicPlayDemo() {}
