// The character's motion playback and drawing: the motion step of every frame, the work motions, the
// display callback and the deferred draw entry that replays a frozen frame.
#pragma once

#include "HOST/base/types.h"

struct CharaRecord;
struct TaskRecord;
struct DisplayEntry;

constexpr s32 kCharaDrawEntrySize = 100;

void charaMotionStep(CharaRecord* chara);
void charaCreateMotionWorks(CharaRecord* chara);
void charaFreeMotionWorks(CharaRecord* chara);
void charaDisp(TaskRecord* task);
void charaDrawEntryInit(TaskRecord* task, DisplayEntry* entry);
void charaDrawEntry(DisplayEntry* entry);
void charaDrawEntryRelease(DisplayEntry* entry);
