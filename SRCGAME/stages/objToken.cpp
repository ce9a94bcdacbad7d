/*
 * Runs the touchable stage objects: a token, and a collectible that is either placed or dropped.
 * The init functions turn an integer-borne address into a record and hand over to Build, which
 * fills the model, motion, textures and collision model. Each exec reads the contacts left by the
 * previous frame's Register, so a touch is noticed one frame after the contact was registered.
 * State 0 is live and state 1 is taken: a taken object stops drawing and colliding at once, and
 * its task is killed on the next exec.
 */
#include "SRCGAME/stages/objToken.h"

#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "SRCGAME/characters/charaSpray.h"
#include "SRCGAME/framework/relocate.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/stages/areaGroups.h"
#include "SRCGAME/stages/placement.h"
#include "SRCGAME/stages/stageState.h"

namespace {

constexpr s16 kTokenGroup = 1024, kCollectGroup = 512, kTouchMask = 1;

TokenObject* Token(TaskRecord* task) { return reinterpret_cast<TokenObject*>(task); }

// Program data: three spheres about the object's position (radii ours).
SphereRecord g_spheres[kTokenDefinitionCount] = {
    {{0.0f, 0.0f, 0.0f}, 6.0f}, {{0.0f, 0.0f, 0.0f}, 8.0f}, {{0.0f, 0.0f, 0.0f}, 10.0f}};
// Entry i points at sphere i, so the radii 6, 8 and 10 belong to variants 0, 1 and 2.
CollisionDefNode g_definitions[kTokenDefinitionCount] = {
    {kCollisionShapeSphere, 0, &g_spheres[0], nullptr, {}, {}, {1.0f, 1.0f, 1.0f}, {}, nullptr, nullptr},
    {kCollisionShapeSphere, 0, &g_spheres[1], nullptr, {}, {}, {1.0f, 1.0f, 1.0f}, {}, nullptr, nullptr},
    {kCollisionShapeSphere, 0, &g_spheres[2], nullptr, {}, {}, {1.0f, 1.0f, 1.0f}, {}, nullptr, nullptr}};

// The row picks the model, the motion and the collision definition together, so these three stay
// in step; the texture entry is chosen by the caller.
void Build(TokenObject* t, const Point3& position, s32 row, s32 textures, s16 group) {
  StageObject& o = t->head;
  o.position = position;
  o.scale = {1.0f, 1.0f, 1.0f};
  o.tree = static_cast<ObjectNode*>(charaStageModel(kStageTokens, row, kStageItemModel));
  o.motion = charaStageModel(kStageTokens, row, kStageItemMotion);
  o.textures = static_cast<TextureList*>(commonDataEntry(textures));
  // The object's translation is on the matrix stack while the collision model is made; the pop
  // must match this push or later drawing would inherit the offset.
  kpPushMatrix(nullptr);
  kpTranslate(nullptr, position.x, position.y, position.z);
  o.model = collisionCreateModel(group, kTouchMask, 0, const_cast<CollisionDefNode*>(objTokenDefinition(row)));
  kpPopMatrix(1);
}

void Advance(StageObject& o) {
  const auto* motion = static_cast<const ZbMotion*>(o.motion);
  o.frame += 1.0f;
  // With a frameCount of 30 the frame runs 0 to 29 and then returns to 0. Without a motion it
  // stays at 0.
  if (!motion || o.frame >= motion->frameCount) o.frame = 0.0f;
}

// Clearing contacts in the other branch matters: a far or taken object would otherwise keep
// showing its exec the last registered contacts.
void Register(TaskRecord* task) {
  StageObject& o = Token(task)->head;
  if (o.state == 0 && o.model && stageDistToPlayerSq(&o.position) < kObjCollide30)
    collisionEntryModelStatic(o.model, &o.contacts, task->id);
  else
    o.contacts = nullptr;
}

void Display(TaskRecord* task, s32 mode) {
  StageObject& o = Token(task)->head;
  if (o.state != 0 || !o.tree || !stageObjectDisplayBegin(&o.position, kWedgeNear, 0, o.textures)) return;
  kpPushMatrix(nullptr);
  kpTranslate(nullptr, o.position.x, o.position.y, o.position.z);
  // The x scale is used on the three axes, so changing only y or z has no effect on the picture.
  kpScale(nullptr, o.scale.x, o.scale.x, o.scale.x);
  zbDrawMotion(o.tree, static_cast<const ZbMotion*>(o.motion), o.frame, mode);
  if (ObjectNode* second = Token(task)->second) {
    kpSet3DControl(0x2000);
    zbDrawMotion(second, static_cast<const ZbMotion*>(o.motion), o.frame, 4);
  }
  kpPopMatrix(1);
}

}  // namespace

// A variant outside 0 to 2 gets definition 0, so the result is a valid pointer for whatever row is
// passed.
const CollisionDefNode* objTokenDefinition(s32 variant) {
  return &g_definitions[variant >= 0 && variant < kTokenDefinitionCount ? variant : 0];
}

void objTokenInit(TaskRecord* task, s32 record) {
  TokenObject* t = Token(task);
  // The address goes through u32 first, so that one with its top bit set is not sign-extended on a
  // 64-bit build.
  auto* r = reinterpret_cast<TokenRecord*>(static_cast<uintptr_t>(static_cast<u32>(record)));
  if (!r) return;
  t->head.record = r;
  t->variant = static_cast<s16>(r->variant >= 0 && r->variant <= 2 ? r->variant : 0);
  Build(t, r->position, t->variant, 19, kTokenGroup);
}

void objTokenExec(TaskRecord* task) {
  StageObject& o = Token(task)->head;
  switch (o.state) {
    case 0:
      if (stageObjectPlayerTouch(o.contacts)) {
        graffitiSpotMark(static_cast<TokenRecord*>(o.record));
        o.state = 1;
      }
      Advance(o);
      break;
    // Returns straight after the kill, so the task is not registered for collision again.
    case 1: taskKill(task); return;
    default: break;
  }
  Register(task);
}

void objTokenDisplay(TaskRecord* task) { Display(task, 1); }

void objCollectInit(TaskRecord* task, s32 record) {
  TokenObject* t = Token(task);
  auto* r = reinterpret_cast<CollectRecord*>(static_cast<uintptr_t>(static_cast<u32>(record)));
  if (!r) return;
  t->head.record = r;
  t->placed = 1;
  t->variant = r->variant == 1 ? 1 : 0;
  // Variant 1 takes texture entry 18 and variant 0 takes entry 40.
  Build(t, r->position, t->variant, t->variant ? 18 : 40, kCollectGroup);
}

// No record is kept here: a take is counted only for an object with both a record and the placed
// mark, so the placement totals concern placed collectibles alone.
void objCollectInitDropped(TaskRecord* task, s32 drop) {
  TokenObject* t = Token(task);
  auto* d = reinterpret_cast<const GroupDrop*>(static_cast<uintptr_t>(static_cast<u32>(drop)));
  if (!d) return;
  t->variant = d->value == 1 ? 1 : 0;
  Build(t, d->position, t->variant, t->variant ? 18 : 40, kCollectGroup);
}

void objCollectExec(TaskRecord* task) {
  TokenObject* t = Token(task);
  StageObject& o = t->head;
  switch (o.state) {
    case 0:
      if (stageObjectPlayerTouch(o.contacts)) {
        if (t->placed && o.record) {
          // The mark is written to the record itself and so outlasts this task; CountCollectibles
          // leaves marked records out at the next set-up.
          static_cast<CollectRecord*>(o.record)->collected = 1;
          placementCollectibleTake();
        }
        o.state = 1;
      }
      Advance(o);
      break;
    case 1: taskKill(task); return;
    default: break;
  }
  Register(task);
}

void objCollectDisplay(TaskRecord* task) { Display(task, 0); }

// The record is the group's, not a placement record: only the object's own parts are given back.
void objTokenDestroy(TaskRecord* task) {
  StageObject& o = Token(task)->head;
  o.record = nullptr;
  stageObjectRelease(&o);
}
