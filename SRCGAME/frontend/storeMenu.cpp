/*
 * Hosts the store menu for the hideout: the task's init opens the overlay with the task as user
 * data, its exec and display do nothing, and the handler sends the hideout on to screen 1.
 */
#include "SRCGAME/frontend/storeMenu.h"

#include "FRAMEWORK/overlay_bridge.h"
#include "SRCGAME/frontend/hideout.h"

namespace {

void StoreInit(TaskRecord* task) { OpenGameOverlay(kOverlayStoreMenu, task, storeMenuHandler); }
void StoreExec(TaskRecord*) {}
void StoreDisplay(TaskRecord*) {}

}  // namespace

TaskRecord* storeMenuCreate(TaskRecord* parent) {
  return taskCreate(parent, StoreExec, StoreDisplay, StoreInit, nullptr, sizeof(StoreMenuRecord), kTaskIdStoreMenu, 0);
}

void storeMenuHandler(void* userData, s32, s32) {
  TaskRecord* task = taskGet(kTaskIdStoreMenu);
  if (task == nullptr || task != userData) return;
  hideoutSetNext(1);
}
