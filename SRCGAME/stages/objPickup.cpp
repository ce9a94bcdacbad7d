// The can pickups: shown, taken by the player's touch, back two minutes later (placed ones) or gone
// (dropped ones).
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/characters/charaSpray.h"
#include "SRCGAME/framework/relocate.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/stages/areaGroups.h"
#include "SRCGAME/stages/areaTask.h"
#include "SRCGAME/stages/stageObject.h"
#include "SRCGAME/stages/stageState.h"

namespace {

// Counted in runs of objPickupExec; it comes to two minutes at 30 runs a second.
constexpr s32 kPickupTakenFrames = 3600;
constexpr s16 kPickupGroup = 2, kPickupMask = 1;

// Placed records and the local built by objPickupDropCreate are both read through this layout, so
// the field order must match the start of the record.
struct PickupSource {  // the record's first four words
  Point3 position;
  s32 variant;
};

PickupObject* pickup(TaskRecord* task) { return reinterpret_cast<PickupObject*>(task); }

// Called at creation and again at the end of each run that does not kill the task, so the pointers
// follow the tables instead of being kept. Variants 0 and 1 use common data entries 8 and 9.
void refreshDrawInputs(PickupObject* p) {
  p->head.tree = static_cast<ObjectNode*>(charaStageModel(kStagePickups, p->variant, kStageItemModel));
  p->head.motion = charaStageModel(kStagePickups, p->variant, kStageItemMotion);
  p->head.textures = static_cast<TextureList*>(commonDataEntry(8 + p->variant));
}

void pickupInit(TaskRecord* task, s32 argument, bool once) {
  PickupObject* p = pickup(task);
  const PickupSource* source = reinterpret_cast<const PickupSource*>(static_cast<intptr_t>(argument));
  if (source) {
    p->head.position = source->position;
    // Anything but 1 becomes 0, so a loaded value such as 5 cannot index past the two entries.
    p->variant = source->variant == 1 ? 1 : 0;  // a table of two
  }
  p->once = once ? 1 : 0;
  refreshDrawInputs(p);
  CollisionDefNode* def =
      static_cast<CollisionDefNode*>(charaStageModel(kStagePickups, p->variant, kStageItemCollision));
  if (def) {
    kpPushMatrix(nullptr);
    kpTranslate(nullptr, p->head.position.x, p->head.position.y, p->head.position.z);
    p->head.model = collisionCreateModel(kPickupGroup, kPickupMask, 0, def);
    kpPopMatrix(1);
  }
  // Starting from zero makes the can grow into view.
  p->head.scale = {0.0f, 0.0f, 0.0f};
  p->head.frame = 0.0f;
  p->head.state = 0;
}

}  // namespace

void objPickupCreateInit(TaskRecord* task, s32 record) { pickupInit(task, record, false); }
void objPickupCreateInitOnce(TaskRecord* task, s32 record) { pickupInit(task, record, true); }

// State 0 is shown, 1 is waiting to return and 2 is leaving for good. The collision is entered
// after the state change, so the run that takes a can also drops its contacts, and one touch
// counts once.
void objPickupExec(TaskRecord* task) {
  PickupObject* p = pickup(task);
  StageObject& o = p->head;
  switch (o.state) {
    case 0: {
      const ZbMotion* motion = static_cast<const ZbMotion*>(o.motion);
      o.frame += 1.0f;
      // With 20 frames, the step from 19 to 20 wraps to 0.
      if (motion && o.frame >= motion->frameCount) o.frame = 0.0f;
      if (!motion) o.frame = 0.0f;
      // Full size is reached after about ten runs. Only x is kept up to date; the display uses it
      // for all three axes.
      o.scale.x += 0.1f;
      if (o.scale.x > 1.0f) o.scale.x = 1.0f;
      if (stageObjectPlayerTouch(o.contacts)) {
        pickupTouchedSet();
        o.scale.x = 0.0f;
        o.frame = 0.0f;
        // A dropped can is killed on its next run, while a placed one starts its wait.
        o.state = p->once ? 2 : 1;
      }
      break;
    }
    case 1:
      // The counter is raised before the test, so the can comes back on the 3600th waiting run,
      // and its collision may be entered again in that same run.
      if (++o.counter > kPickupTakenFrames - 1) {
        o.counter = 0;
        o.contacts = nullptr;
        o.state = 0;
      }
      break;
    case 2: taskKill(task); return;
    default: break;
  }
  const float d2 = stageDistToPlayerSq(&o.position);
  if (o.state == 0 && d2 < kObjCollide40 && o.model)
    collisionEntryModelStatic(o.model, &o.contacts, task->id);
  else
    o.contacts = nullptr;
  refreshDrawInputs(p);
}

void objPickupDisplay(TaskRecord* task) {
  PickupObject* p = pickup(task);
  StageObject& o = p->head;
  if (o.state != 0 || !o.tree) return;
  if (!stageObjectDisplayBegin(&o.position, kWedgeNear, 0, o.textures)) return;
  kpPushMatrix(nullptr);
  kpTranslate(nullptr, o.position.x, o.position.y, o.position.z);
  kpScale(nullptr, o.scale.x, o.scale.x, o.scale.x);
  zbDrawMotion(o.tree, static_cast<const ZbMotion*>(o.motion), o.frame, 0);
  kpPopMatrix(1);
}

void objPickupDestroy(TaskRecord* task) { stageObjectRelease(&pickup(task)->head); }

// The record is linked only for placed cans. The source of a dropped can is a local that ends with
// objPickupDropCreate, so its address must not be kept.
TaskRecord* objPickupCreate(TaskRecord* parent, const void* record) {
  TaskRecord* t = stageObjectCreate(parent, objPickupExec, objPickupDisplay, objPickupCreateInit, objPickupDestroy,
                                    kPickupSize, kIdGroupObjectFirst, 2076, record, 0);
  if (t) stageObject(t)->record = const_cast<void*>(record);
  return t;
}

TaskRecord* objPickupDropCreate(TaskRecord* parent, const Point3* position, s32 variant) {
  const PickupSource source{*position, variant};
  return stageObjectCreate(parent, objPickupExec, objPickupDisplay, objPickupCreateInitOnce, objPickupDestroy,
                           kPickupSize, kIdObjectFirst, kIdObjectLast, &source, 0);
}
