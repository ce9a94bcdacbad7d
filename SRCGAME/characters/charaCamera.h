// The skater camera: the main camera task 1 or a skater's own camera task.
#pragma once

#include "HOST/base/types.h"

struct CharaRecord;
struct TaskRecord;

// With main set the main camera task 1, else a camera with an id from 110 to 114; null when none was made.
TaskRecord* cameraTaskCreate(CharaRecord* chara, s32 main);
// The camera's heading word (16-bit units).
s32 cameraHeading(const TaskRecord* camera);
