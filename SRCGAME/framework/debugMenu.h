// The debug menus: the game's own developer menus over the debug print.
#pragma once

struct TaskRecord;

// Closes every debug menu and forgets its selection.
void debugMenuReset();
// Creates the debug stage select, task 2557, under the parent.
TaskRecord* debugStageSelectStart(TaskRecord* parent);
