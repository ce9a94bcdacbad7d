// Task 550: the export of the graffiti tools (asks whether to save the picture and saves it).
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"

constexpr TaskId kTaskIdGraffitiExport = 550;

TaskRecord* graffitiExportCreate(TaskRecord* parent);
