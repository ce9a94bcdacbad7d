/*
 * Hosts an overlay menu as one of the hideout's screens. Init fills the record and opens the
 * overlay with the task as user data; after that the screen moves on only through the callback,
 * since exec does nothing. The callback either starts the records screen as a child of this task
 * or asks the hideout for screen 1.
 */
#include "SRCGAME/frontend/extrasMenu.h"

#include "FRAMEWORK/overlay_bridge.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpView.h"
#include "SRCGAME/frontend/hideout.h"
#include "SRCGAME/frontend/records.h"

namespace {

constexpr s32 kScreenRoom = 1;

ExtrasMenuRecord* Extras(TaskRecord* t) { return reinterpret_cast<ExtrasMenuRecord*>(t); }

void ExtrasInit(TaskRecord* task) {
  ExtrasMenuRecord* m = Extras(task);
  m->state = 0;
  m->zero0 = m->zero1 = 0;
  m->setX = m->setY = 0.0f;
  m->setZ = -44.0f;
  m->setScale = 1.0f;
  m->setFrame = 0.0f;
  m->recordsTask = nullptr;
  // Opened last, so none of the stores above can overwrite the recordsTask that the handler sets.
  OpenGameOverlay(kOverlayExtrasMenu, task, extrasMenuHandler);
}

void ExtrasExec(TaskRecord*) {}

// The flat camera and the set's place; the set itself has no model to draw in this screen's only state.
void ExtrasDisplay(TaskRecord* task) {
  const ExtrasMenuRecord* m = Extras(task);
  static ViewRecord flat;
  kpInitView(&flat);
  kpSetView(&flat);
  kpPushMatrix(nullptr);
  kpTranslate(nullptr, m->setX, m->setY, m->setZ);
  kpScale(nullptr, m->setScale, m->setScale, m->setScale);
  kpPopMatrix(1);
}

}  // namespace

TaskRecord* extrasMenuCreate(TaskRecord* parent) {
  return taskCreate(parent, ExtrasExec, ExtrasDisplay, ExtrasInit, nullptr, sizeof(ExtrasMenuRecord), kTaskIdExtrasMenu,
                    0);
}

void extrasMenuHandler(void* userData, s32 code, s32) {
  TaskRecord* task = taskGet(kTaskIdExtrasMenu);
  if (task == nullptr || task != userData) return;
  ExtrasMenuRecord* m = Extras(task);
  if (code == kExtrasCodeScoreView) {
    m->recordsTask = recordsCreate(task, 1);
  } else {
    hideoutSetNext(kScreenRoom);
  }
}
