#include "SRCGAME/framework/soundTasks.h"

// Not yet built: the listener task that keeps the bank record. Without it there is nothing to note.
void soundNoteBankLoaded(s32 which, s32 index, s32 file) {
  (void)which;
  (void)index;
  (void)file;
}

// Not yet built: the sound manager's tasks. None is created.
void soundTasksCreate() {}
