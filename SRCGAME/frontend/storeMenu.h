// The hideout's store-features menu, screen 7: task 555 only hosts the edition's store menu (overlay type
// 6, leaderboards and achievements) and returns to the room when it reports back.
#pragma once

#include "HOST/base/types.h"
#include "SRCGAME/framework/task.h"

constexpr TaskId kTaskIdStoreMenu = 555;

struct StoreMenuRecord {
  TaskRecord task;
  s32 zero[4];
};

// Task 555 under the parent; its init opens the store menu at once.
TaskRecord* storeMenuCreate(TaskRecord* parent);
// The overlay's answer, with the task as user data: whatever the code, back to the room, while task 555
// is still that record.
void storeMenuHandler(void* userData, s32 code, s32 extra);
