#include "SRCGAME/characters/charaMotion.h"

// Not yet built: the motion playback and the drawing. No motion plays and nothing is drawn.
void charaMotionStep(CharaRecord*) {}
void charaCreateMotionWorks(CharaRecord*) {}
void charaFreeMotionWorks(CharaRecord*) {}
void charaDisp(TaskRecord*) {}
void charaDrawEntryInit(TaskRecord*, DisplayEntry*) {}
void charaDrawEntry(DisplayEntry*) {}
void charaDrawEntryRelease(DisplayEntry*) {}
