// Module 5's own kinds: scenery that loops its motion, and the gate that opens when the player comes near
// on the ground, closes after the player has left, and plays its long motion when pushed through.
#include <cstring>

#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/taskIdPool.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/stages/areas/area5.h"
#include "SRCGAME/stages/areas/areaLayout.h"
#include "SRCGAME/stages/areas/district.h"
#include "SRCGAME/stages/stageObject.h"
#include "SRCGAME/stages/stageState.h"
#include "SRCGAME/stages/uvAnim.h"

namespace {

// Square of 500: both kinds compare their placement result with it, and from this limit on queue
// no draw task.
constexpr float kReplaySq = 250000.0f;
constexpr s32 kFarLimit = 500;

using district::ScaledMotion;
using district::TableEntry;

// ---- Looping scenery.

LoopScenery* Loop(TaskRecord* t) { return reinterpret_cast<LoopScenery*>(t); }

void LoopInit(TaskRecord* task, s32 argument) {
  LoopScenery* s = Loop(task);
  ScaledPlacement* r = reinterpret_cast<ScaledPlacement*>(static_cast<intptr_t>(argument));
  s->record = r;
  if (const StagePlacementTables* tables = stagePlacementTables()) {
    s->tree = TableEntry(tables->models, r->type);
    s->textures = TableEntry(tables->textures, r->type);
  }
  s->motion = ScaledMotion(r);
  s->position = r->position;
  std::memcpy(s->angle, r->angle, sizeof s->angle);
  s->scale = r->scale;
}

void LoopExec(TaskRecord* task) {
  LoopScenery* s = Loop(task);
  if (s->state == 0) {
    s->state = 1;
  } else if (s->state == 1) {
    s->frame += 1.0f;
    // With 30 frames last is 29: the step from 28 gives 29, which wraps to 0, so 28 is the highest
    // frame shown. Without a motion last is 0 and the frame stays at 0.
    const float last = s->motion ? static_cast<float>(s->motion->frameCount) - 1.0f : 0.0f;
    if (s->frame >= last) s->frame = 0.0f;
  } else if (s->state == 2) {
    taskKill(task);
    return;
  }
  const float d2 = stageObjectPlaceAt(task, &s->position, s->angle, &s->scale);
  stageObjectPlaceEnd();
  if (d2 < kReplaySq) objDrawTaskCreate(task, s->textures, s->tree, s->motion, s->frame);
}

// Flag 0x04, which area5LoopSceneryCreate can pass in, picks the other way of drawing: mode 2
// instead of 1 with a motion, the simple culled call without one.
void LoopDisplay(TaskRecord* task) {
  LoopScenery* s = Loop(task);
  kpSet3DControl(0x400);
  if (s->textures) kpSetTextureList(s->textures);
  if (!s->tree) return;
  if (s->motion)
    zbDrawMotion(s->tree, s->motion, s->frame, (s->flags & 0x04) ? 2 : 1);
  else if (s->flags & 0x04)
    drawObjectCulledSimple(s->tree, kFarLimit);
  else
    drawObjectCulled(s->tree, kFarLimit);
}

void LoopDestroy(TaskRecord* task) {
  taskIdFree(task->id);
  scaledRecordRelease(Loop(task)->record);
}

// ---- The gate.

constexpr s32 kGateBank = 16;
// Indexed by slot number less one, so slot 3 plays cue 47. Slot 1 goes with the swing both ways,
// slot 2 with the shutting, slot 3 with the start of the push and of the rewind, slot 4 with a
// later point of each.
constexpr s32 kGateCues[4] = {45, 46, 47, 48};
// The rest pose lies inside the motion: frames 27 down to 0 open the gate, and frames above 27 are
// the push-through.
constexpr float kGateClosed = 27.0f;
constexpr float kGateSoundFrame = 201.0f;
constexpr float kGateNearSq = 22500.0f;
constexpr float kGateGround = 50.0f;

Gate* G(TaskRecord* t) { return reinterpret_cast<Gate*>(t); }

// Slots are numbered 1 to 4: the first lives in the common head, 2 to 4 are slots[0] to slots[2].
SoundEffectTaskRecord*& Slot(Gate* g, s32 n) { return n == 1 ? g->head.sound : g->slots[n - 2]; }

// The node whose posed origin the gate's sounds follow.
const Point3 kSoundNodeOrigin{0.0f, 0.0f, 0.0f};

// Poses the node under a unit matrix, so the result is an offset from the gate's origin, to which
// the position is added. Without a tree or motion the offset is zero and the sounds sit at the
// position.
Point3 SoundPoint(Gate* g) {
  Point3 posed{0.0f, 0.0f, 0.0f};
  if (g->head.tree && g->head.motion) {
    ZbPointRequest request[2] = {{1, 1, &kSoundNodeOrigin, &posed}, {-1, 0, nullptr, nullptr}};
    ZbPointRequest* list[2] = {request, nullptr};
    kpPushMatrix(nullptr);
    kpUnitMatrix(nullptr);
    zbCalcMotionPoints(g->head.tree, static_cast<const ZbMotion*>(g->head.motion), g->head.frame, list);
    kpPopMatrix(1);
  }
  return {g->head.position.x + posed.x, g->head.position.y + posed.y, g->head.position.z + posed.z};
}

// A filled slot is left alone, so a cue cannot start again until SlotKill or SlotsUpdate has
// emptied its slot.
void SlotStart(Gate* g, s32 n) {
  SoundEffectTaskRecord*& slot = Slot(g, n);
  if (slot || charaHooks().demoPlayWord()) return;
  slot = soundPlayEffect(0, &g->head.task, 0, kGateBank, kGateCues[n - 1], -1);
}

void SlotKill(Gate* g, s32 n) {
  SoundEffectTaskRecord*& slot = Slot(g, n);
  if (slot) taskKill(&slot->task);
  slot = nullptr;
}

void SlotsUpdate(Gate* g) {
  const Point3 point = SoundPoint(g);
  for (s32 n = 1; n <= 4; ++n) {
    SoundEffectTaskRecord*& slot = Slot(g, n);
    if (!slot) continue;
    if (slot->finished) {
      taskKill(&slot->task);
      slot = nullptr;
    } else {
      soundSourceUpdate(slot, &point.x);
    }
  }
}

// What touched the gate in the last collision pass: 1 the player, 2 something else, 0 nothing.
s32 Touch(const Gate* g) {
  s32 touch = 0;
  for (const ContactRecord* c = g->head.contacts; c; c = c->next) {
    // The player outranks other contacts wherever it stands in the list; 2 is returned only after
    // the whole list is walked.
    if (c->otherOwner == kTaskIdPlayer) return 1;
    touch = 2;
  }
  return touch;
}

float HorizontalSq(const Gate* g) {
  const Point3* p = stagePlayerPoint();
  const float dx = p->x - g->head.position.x, dz = p->z - g->head.position.z;
  return dx * dx + dz * dz;
}
// An upper bound only: 49 above the gate's origin passes, 50 does not, and a player below the
// origin passes too.
bool PlayerOnGround(const Gate* g) { return stagePlayerPoint()->y - g->head.position.y < kGateGround; }

void GateInit(TaskRecord* task, s32 argument) {
  Gate* g = G(task);
  StageObject& o = g->head;
  ScaledPlacement* r = reinterpret_cast<ScaledPlacement*>(static_cast<intptr_t>(argument));
  o.record = r;
  o.position = r->position;
  std::memcpy(o.angle, r->angle, sizeof o.angle);
  o.scale = r->scale;
  o.motion = ScaledMotion(r);
  o.bank = kGateBank;
  g->uvAnim = areaTablePtr<UvAnimTable>(areaLayout::k5GateUvAnim);
  CollisionDefNode* def = nullptr;
  if (const StagePlacementTables* tables = stagePlacementTables()) {
    o.tree = TableEntry(tables->models, r->type);
    o.textures = TableEntry(tables->textures, r->type);
    def = static_cast<CollisionDefNode*>(const_cast<void*>(TableEntry(tables->collisions, r->type)));
  }
  // The collision shapes are created with the gate's position and rotation on the matrix stack, so
  // both calls belong between this push and the pop.
  kpPushMatrix(nullptr);
  kpTranslate(nullptr, o.position.x, o.position.y, o.position.z);
  kpRotateXYZ(nullptr, o.angle[0], o.angle[1], o.angle[2]);
  if (CollisionDefNode* mesh = areaTablePtr<CollisionDefNode>(areaLayout::k5GateMesh))
    o.mesh = collisionCreateMeshModel(mesh);
  if (def) o.model = collisionCreateModel(16, 1, 0, def);
  kpPopMatrix(1);
}

// States 1 to 4 are shut, opening, open and closing; 5, 6 and 7 are pushed through, held at the
// last frame and rewinding. Both rounds return to state 1 at frame 27, so each starts from the
// same pose.
void GateStep(Gate* g) {
  StageObject& o = g->head;
  const s32 touch = Touch(g);
  const float last = o.motion ? static_cast<float>(static_cast<const ZbMotion*>(o.motion)->frameCount) - 1.0f : 0.0f;
  switch (o.state) {
    case 0:
      o.frame = kGateClosed;
      o.state = 1;
      break;
    case 1:
      // The player's touch is tested first and beats mere nearness; contact with something else
      // blocks the opening.
      if (touch == 1) {
        SlotStart(g, 3);
        o.state = 5;
      } else if (touch == 0 && PlayerOnGround(g) && HorizontalSq(g) < kGateNearSq) {
        SlotStart(g, 1);
        o.state = 2;
      }
      break;
    case 2:
      o.frame -= 1.0f;
      if (o.frame < 0.0f) {
        o.frame = 0.0f;
        // Slot 1 has to be empty before the closing starts, or the SlotStart in state 3 would play
        // nothing.
        SlotKill(g, 1);
        o.state = 3;
      }
      break;
    case 3:
      // Something other than the player touching the gate keeps it open, while the player's touch
      // closes it at any distance. Opening needs less than 150 and closing more, so at exactly 150
      // neither happens.
      if ((touch == 0 && HorizontalSq(g) > kGateNearSq) || touch == 1) {
        SlotStart(g, 1);
        o.state = 4;
      }
      break;
    case 4:
      o.frame += 1.0f;
      if (o.frame > kGateClosed) {
        o.frame = kGateClosed;
        SlotKill(g, 1);
        SlotStart(g, 2);
        o.state = 1;
      }
      break;
    case 5: {
      // The old and new frames are compared so that the cue fires once, on the step from 200 to
      // 201.
      const float before = o.frame;
      o.frame += 1.0f;
      if (before < kGateSoundFrame && o.frame >= kGateSoundFrame) SlotStart(g, 4);
      if (o.frame > last) {
        o.frame = last;
        o.state = 6;
      }
      break;
    }
    case 6:
      if (PlayerOnGround(g)) {
        SlotStart(g, 3);
        o.state = 7;
      }
      break;
    case 7:
      // Rewinds at twice the forward speed. From an even frame the steps reach 28, then 26, which
      // is clamped to 27.
      o.frame -= 2.0f;
      if (o.frame < kGateClosed) {
        o.frame = kGateClosed;
        SlotStart(g, 4);
        o.state = 1;
      }
      break;
    default: break;
  }
}

void GateExec(TaskRecord* task) {
  Gate* g = G(task);
  StageObject& o = g->head;
  if (o.state == 8) {
    taskKill(task);
    return;
  }
  GateStep(g);
  SlotsUpdate(g);
  const ZbMotion* motion = static_cast<const ZbMotion*>(o.motion);
  const float d2 = stageObjectPlaceBegin(&o, true);
  if (d2 < kReplaySq) {
    objDrawTaskCreate(task, o.textures, o.tree, motion, o.frame);
    if (o.mesh) collisionEntryMeshModel(o.mesh, motion, o.frame, nullptr, task->id, nullptr);
    if (o.model) collisionEntryModel(o.model, motion, o.frame, &o.contacts, task->id, nullptr);
  } else {
    // Out of range no collision is entered, so the old list is dropped; otherwise Touch would go
    // on reading stale contacts.
    o.contacts = nullptr;
  }
  stageObjectPlaceEnd();
}

void GateDisplay(TaskRecord* task) {
  Gate* g = G(task);
  StageObject& o = g->head;
  kpSet3DControl(0);
  uvAnimStep(o.tree, g->uvAnim);
  if (o.textures) kpSetTextureList(o.textures);
  if (o.tree && o.motion) zbDrawMotion(o.tree, static_cast<const ZbMotion*>(o.motion), o.frame, 1);
}

void GateDestroy(TaskRecord* task) {
  Gate* g = G(task);
  stageObjectRelease(&g->head);
  scaledRecordRelease(static_cast<ScaledPlacement*>(g->head.record));
}

}  // namespace

TaskRecord* area5LoopSceneryCreate(TaskRecord* parent, ScaledPlacement* record, s32 flags) {
  if (!record) return nullptr;
  TaskRecord* t = stageObjectCreate(parent, LoopExec, LoopDisplay, LoopInit, LoopDestroy, kLoopScenerySize,
                                    kIdObjectFirst, kIdObjectLast, record, 0x20);
  if (!t) return nullptr;
  Loop(t)->flags |= flags;
  record->object = t;
  return t;
}

TaskRecord* area5GateCreate(TaskRecord* parent, ScaledPlacement* record) {
  if (!record) return nullptr;
  TaskRecord* t = stageObjectCreate(parent, GateExec, GateDisplay, GateInit, GateDestroy, kGateSize, kIdObjectFirst,
                                    kIdObjectLast, record, 0);
  // The record is linked to the task only when the creation succeeded.
  if (t) record->object = t;
  return t;
}
