/*
 * Sets up, steps, draws and tears down the arena area, and runs the two small state machines
 * behind it: the phase order and the recovery from a fall. Set-up keeps a heap record in the area
 * task's first module word and creates the sentinel, targets, base and core under that task. Those
 * objects and the exec do not call each other; they meet in the shared phase, pending flag and
 * carry matrix. Each exec passes the player's state to the stage, steps both machines, then writes
 * the quadrant the sentinel reads. End and exit may both run, so the record's release accepts one
 * that is already gone.
 */
#include "SRCGAME/stages/areas/area3.h"

#include <cstring>

#include "BRANKEL/dvSystem.h"
#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpQueue.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/characters/charaLight.h"
#include "SRCGAME/characters/spawn.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/stagePlayServices.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/stages/areaGroups.h"
#include "SRCGAME/stages/areaTask.h"
#include "SRCGAME/stages/areas/areaModuleTable.h"
#include "SRCGAME/stages/placement.h"
#include "SRCGAME/stages/stageHooks.h"
#include "SRCGAME/stages/stageLight.h"
#include "SRCGAME/stages/stageObject.h"
#include "SRCGAME/stages/stageState.h"

namespace {

const Area3Table& T() { return *area3Table(); }

template <class T>
T* Item(u32 address, u32 bytes = sizeof(T)) {
  return reinterpret_cast<T*>(areaTablePtr<u8>(address, bytes));
}

// Targets raise the phase from 0 to 4 as they break, the touch event takes it to 5, the core's own
// target to 6, and area3PhaseStep to 7 and 8. It outlives the task, so set-up must reset it.
s32 g_phase = 0;
s32 g_pending = 0;
Matrix44 g_carry{};
// Null until the base publishes its matrix; the core stands at its own position meanwhile.
const Matrix44* g_carryPointer = nullptr;
// The fade task the fall made itself (a fade that already existed is only borrowed).
bool g_fadeOwned = false;

void TimeUp() {}

// The pointer's bytes are copied because the word array has another type. The 20-byte record,
// three s32 and two pointers, means 4-byte pointers, so words[1] is not touched.
void SetRecord(TaskRecord* area, Area3Record* r) { std::memcpy(&areaTask(area)->words[0], &r, sizeof r); }

// The fade is killed only when the module made it and task 535 is still that task: a teardown may have
// freed it with the area task's children already.
void FadeForget(Area3Record* r) {
  if (!r) return;
  // The stored pointer is compared with the task's current holder and not read, so it may already
  // dangle.
  if (r->fade && g_fadeOwned && taskGet(kArea3TaskIdFade) == r->fade) taskKill(r->fade);
  r->fade = nullptr;
  g_fadeOwned = false;
}

// Frees the module record once, by whichever of end and exit runs first.
void RecordFree(TaskRecord* area) {
  Area3Record* r = area3Record(area);
  if (!r) return;
  // Must come before the free, since it reads the fade out of the record.
  FadeForget(r);
  dvMemFree(r);
  // Clearing the word makes a second call return early, and lets SentinelDestroy see that no
  // record is left.
  SetRecord(area, nullptr);
}

// Drops the fade but keeps the record; end and exit free it as a later step.
void Teardown(TaskRecord* area) {
  if (Area3Record* r = area3Record(area)) FadeForget(r);
  stageLightOff();
  stageColorOff();
}

CharaRecord* Player() { return reinterpret_cast<CharaRecord*>(taskGet(kTaskIdPlayer)); }

void Warp(const Point3& to, const s32* angles) { area3PlayerWarp()(&to, angles, 1); }

}  // namespace

s32& area3Phase() { return g_phase; }
Area3Warp& area3PlayerWarp() {
  static Area3Warp warp = charaPlayerWarp;
  return warp;
}
s32& area3Pending() { return g_pending; }
Matrix44& area3CarryMatrix() { return g_carry; }
const Matrix44*& area3CarryPointer() { return g_carryPointer; }

// Hands out the pointer itself by reference, and T() reads it again on each call, so a replaced
// table takes effect at once.
const Area3Table*& area3Table() {
  static const Area3Table* table = &area3TableBuiltIn();
  return table;
}

Area3Record* area3Record(TaskRecord* area) {
  if (!area) return nullptr;
  Area3Record* r;
  std::memcpy(&r, &areaTask(area)->words[0], sizeof r);
  return r;
}

s32 area3EventRunning() {
  StageHooks& h = stageHooks();
  // An empty hook reads as "no event", so code waiting for an event to end moves on and does not
  // hang.
  if (!h.eventRunningNumber.filled()) {
    serviceReportEmpty(h.eventRunningNumber.name());
    return -1;
  }
  return h.eventRunningNumber();
}

// ---- The area-mode column.

s32 areaInit3(TaskRecord*) {
  kpSetBackColor(0xFF000000u);
  return 0;
}

// The exit also ends the placement: a replay of the arena must find its commands' run-time words clear.
s32 areaExit3(TaskRecord* task) {
  Teardown(task);
  placementExit(task);
  graffitiSpotGroupsForget();
  RecordFree(task);
  kpSetBackColor(0xFF000000u);
  return 0;
}

s32 areaSetup3(TaskRecord* task) {
  const Area3Table& t = T();
  // 1. The kinds' shared data; the word after the module record.
  AreaEffectSet& effects = areaEffectSet();
  effects.effectTree1 = Item<ObjectNode>(t.effects[0]);
  effects.effectMotion1 = Item<const ZbMotion>(t.effects[1]);
  effects.effectTextures = Item<TextureList>(t.effects[2]);
  effects.effectTree2 = Item<ObjectNode>(t.effects[3]);
  effects.effectMotion2 = Item<const ZbMotion>(t.effects[4]);
  effects.sparkModel = Item<ObjectNode>(t.effects[5]);
  effects.sparkTextures = Item<TextureList>(t.effects[6]);
  areaTask(task)->words[1] = 0;
  // 2. The module record and the sentinel.
  RecordFree(task);
  auto* r = static_cast<Area3Record*>(dvMemAlloc(sizeof(Area3Record)));
  // If the allocation fails, the other objects are still created, but there is no sentinel and the
  // exec skips the phases and the fall.
  if (r) std::memset(r, 0, sizeof *r);
  SetRecord(task, r);
  // Cleared after RecordFree, which still needs the old value to decide about an old fade.
  g_fadeOwned = false;
  g_carryPointer = nullptr;
  if (r) r->sentinel = area3SentinelCreate(task);
  g_phase = 0;
  g_pending = 0;
  // 3. The targets, the base, the core and the sound banks.
  for (s32 i = 0; i < 4; ++i) area3TargetCreate(task, i);
  area3BaseCreate(task);
  area3CoreCreate(task);
  stageHooks().enemySoundBanksLoad(task);
  // 4. Time.
  stageStateReset();
  const s32 time = sceneRecordTime();
  // A time of 60 is passed on as 1800. Zero sets neither a limit nor a hook.
  if (time != 0) {
    stageSetTimeLeft(time * 30);
    stageSetTimeUpHook(TimeUp);
  }
  // 5. View.
  stageSetViewNear(2000, 200.0f);
  stageSetRangeNear(120.0f, 110.0f);
  stageSetRangeMid(1200.0f, 800.0f);
  stageSetRangeFar(1750.0f, 1250.0f);
  // 6. Lights.
  stageLightInit(0.64f, 0.83f, 1.0f, 0.09f, 0.84f, -0.01f, 0.95f, 0.73f, nullptr);
  stageColorInit(&charaLightColorWord, &charaLightAmbientWord, charaLightDirection, 0, 112, 173, 254, 180, 85, -0.01f,
                 -0.6f, 0.04f, nullptr);
  // 7. The rest of the record, placement and groups.
  if (r) {
    r->frame = 0;
    r->eventFlags = 0;
    r->fallState = 0;
    r->fade = nullptr;
  }
  placementSetup(task, nullptr);
  areaGroupSetList(task, stageRecordAreaLists());
  collectGroupSetup(task, stageRecordSpotLists());
  areaGroupOn(0);
  collectGroupOn(0);
  return 0;
}

s32 areaEnd3(TaskRecord* task) {
  Teardown(task);
  areaGroupsForget();
  collectGroupsForget();
  placementEnd(task);
  graffitiSpotsKill();
  RecordFree(task);
  return 0;
}

s32 areaExec3(TaskRecord* task) {
  // 1. Player, tracking, placement.
  if (CharaRecord* c = Player()) {
    stageSetPlayerPoint(&c->position);
    stageSetPlayerMotion(&c->velocity, c->speed);
  }
  stageTrackFrame();
  placementExec(task);
  Area3Record* r = area3Record(task);
  if (r) {
    // 2 and 3. Phases and the fall.
    area3PhaseStep(r);
    area3FallStep(task, r);
    // 4. The quadrant the sentinel watches.
    if (r->sentinel) {
      auto* s = reinterpret_cast<Area3Sentinel*>(r->sentinel);
      const CharaRecord* c = Player();
      // Without a player the word says "no quadrant", which also sends an attacking sentinel back
      // to rest.
      s->quadrantWord = c ? area3Quadrant(&c->position) : kArea3NoQuadrant;
    }
  }
  // 5. The matrix.
  task->flags |= kTaskMatrixValid;
  kpGetMatrix(&task->matrix);
  // Negative in each phase, so the area does not end itself here; the finish goes through the
  // hooks called in phase 7.
  return -1;
}

s32 areaDisp3(TaskRecord* task) {
  stageViewSet(stageDisplayView());
  stageLightStep();
  stageLightsApply();
  const Area3Table& t = T();
  Area3Record* r = area3Record(task);
  ObjectNode* tree = Item<ObjectNode>(t.stageModel);
  const ZbMotion* motion = Item<const ZbMotion>(t.stageMotion);
  kpSet3DControl(0);
  if (TextureList* textures = Item<TextureList>(t.stageTextures)) kpSetTextureList(textures);
  kpSetStripRestart(1);
  kpCnkSetSplitStrips(1);
  kpSetStripTag(255);
  if (tree && motion && r) zbDrawMotionFrame(tree, motion, r->frame, 1);
  // The three strip settings go back to zero so that they do not carry over into later drawing.
  kpSetStripRestart(0);
  kpCnkSetSplitStrips(0);
  kpSetStripTag(0);
  if (r && motion) {
    // The frame advances after the draw, so with 100 frames the model shows 0 to 99 and then 0
    // again.
    ++r->frame;
    if (r->frame >= static_cast<s32>(motion->frameCount)) r->frame = 0;
  }
  return 0;
}

s32 areaDraw3(DisplayEntry*) {
  stageViewSet(stageDisplayView());
  stageLightStep();
  stageLightsApply();
  return 0;
}

s32 areaSlotQuery3(s32) { return 0; }

// ---- The exec's steps.

// While pending, event 90 is started again (and the sentinel killed) every frame until it ends: harmless,
// the same number and a null kill.
void area3PhaseStep(Area3Record* r) {
  StageHooks& h = stageHooks();
  // A pending touch takes precedence: the phase switch is not reached until the event is over and
  // the player has been moved.
  if (g_pending) {
    if (!(r->eventFlags & kArea3EventTouch) || area3EventRunning() >= 0) {
      h.eventScriptStart(90);
      if (r->sentinel) taskKill(r->sentinel);
      r->sentinel = nullptr;
      r->eventFlags |= kArea3EventTouch;
    } else {
      // The middle angle is half a turn, with 32768 units to pi.
      static constexpr s32 kFacing[3] = {0, 0x8000, 0};
      Warp({3.02f, -1.55f, 242.097f}, kFacing);
      ++g_phase;
      // The phase bit is still set from phase 3. Left set, it would stop phase 5 from starting
      // event 103.
      r->eventFlags &= ~(kArea3EventTouch | kArea3EventPhase);
      g_pending = 0;
    }
    return;
  }
  switch (g_phase) {
    case 3:
      // The phase stays at 3 for many frames; the bit makes the start happen once.
      if (!(r->eventFlags & kArea3EventPhase)) {
        r->eventFlags |= kArea3EventPhase;
        h.eventScriptStartFlagged(90);
      }
      break;
    case 5:
      // While task 2390 exists the bit stays clear, so the test repeats on the next frame.
      if (!(r->eventFlags & kArea3EventPhase) && !taskGet(kArea3TaskIdEventManager)) {
        r->eventFlags |= kArea3EventPhase;
        h.eventScriptStartFlagged(103);
      }
      break;
    case 6:
      h.eventScriptStart(103);
      // Phase 6 lasts for one step. The end of the event is first tested on the next frame, after
      // it had a chance to start.
      g_phase = 7;
      break;
    case 7:
      if (area3EventRunning() < 0) {
        charaHooks().sessionSetState(5);
        h.sessionSetFlagA(1);
        // No case handles 8, so the machine rests there.
        g_phase = 8;
      }
      break;
    default: break;
  }
}

void area3FallStep(TaskRecord* area, Area3Record* r) {
  StagePlayServices& s = stagePlayServices();
  // Loops so that states which need no waiting share a frame: a player at height -101 passes
  // states 0 and 1 and reaches the fade test of state 2 in one call.
  for (;;) {
    switch (r->fallState) {
      case 0: {
        const CharaRecord* c = Player();
        if (eventCameraWord() || !c || !(c->position.y < kArea3FallHeight)) return;
        r->fallState = 1;
        break;
      }
      case 1: {
        // Must be asked before the create call; afterwards the id is taken whether or not the fade
        // is new.
        const bool existed = taskGet(kArea3TaskIdFade) != nullptr;
        r->fade = s.screenFadeCreate(area);
        g_fadeOwned = r->fade && !existed;
        s.screenFadeSet(r->fade, 0xFF000000u, 0.04f);
        r->fallState = 2;
        break;
      }
      case 2:
        if (s.screenFadeTaskState(r->fade) != 0) return;
        r->fallState = 3;
        break;
      case 3:
        // The warp lies between the two fades, so the jump is made while the screen is covered.
        Warp({40.0f, 200.0f, 40.0f}, nullptr);
        s.screenFadeSet(r->fade, 0xFF000000u, -0.04f);
        r->fallState = 4;
        break;
      case 4:
        if (s.screenFadeTaskState(r->fade) != 0) return;
        FadeForget(r);
        r->fallState = 0;
        // Returns instead of looping, so the height is tested again only on the next frame.
        return;
      default: r->fallState = 0; return;
    }
  }
}

s32 area3Quadrant(const Point3* player) {
  if (!player) return kArea3NoQuadrant;
  const Area3Table& t = T();
  for (s32 q = 0; q < 4; ++q) {
    const float dx = t.quadrants[q].x - player->x;
    const float dz = t.quadrants[q].z - player->z;
    // Squares are compared, which saves the root. The limit itself is outside: offsets of 210 and
    // 280 give 122500, equal to 350 squared, so there is no match. Where two circles overlap, the
    // lower index wins.
    if (dx * dx + dz * dz < kArea3QuadrantReach * kArea3QuadrantReach) return q;
  }
  return kArea3NoQuadrant;
}
