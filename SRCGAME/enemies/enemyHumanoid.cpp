/*
 * Supplies the data tables, squad creation, sound ids and body set-ups of the humanoid kinds 0, 1,
 * 3 and 4, with kind 4 working from kind 1's tables. The tables are first filled with addresses
 * for data slot 0 and are moved by the relocate functions when a kind's data lie elsewhere; the
 * adjusted motion copies must be refreshed after each such change. A create function makes the
 * brain, a squad controller and the bodies under a record, and each body's set-up then reads the
 * tables. The last part drives kind 4's throw, where a body state starts a chain of three motions
 * that plays both standing and running.
 */
#include "SRCGAME/enemies/enemyHumanoid.h"

#include <algorithm>
#include <cstdlib>

#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "KAPPO/kpMatrix.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/enemies/enemyBrainA.h"
#include "SRCGAME/enemies/enemyData.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyKindData.h"
#include "SRCGAME/enemies/enemyKindSlots.h"
#include "SRCGAME/enemies/enemyLib.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "SRCGAME/enemies/enemySound.h"
#include "SRCGAME/enemies/enemySquad.h"
#include "SRCGAME/enemies/enemyThrown.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/relocate.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/framework/zbMotionWork.h"

using namespace humanoidlayout;

// ---- Layout (ours).

bool humanoidlayout::MotionPresent(s32 kind, s32 word) {
  // Words 1, 3 and 6 are absent for every kind. Kind 0 thus has 23 motions: words 0 to 24 less
  // those three, and word 32.
  if (word < 0 || word >= kMotionWords || word == 1 || word == 3 || word == 6) return false;
  switch (kind) {
    case 0: return word <= 24 || word == 32;
    case 1: return word != 25 && word <= 35 && word != 32;
    case 3: return word <= 24;
    default: return false;
  }
}

bool humanoidlayout::CollisionPresent(s32 kind, s32 slot) {
  if (slot < 0 || slot >= kCollisionSlots) return false;
  // Slots 0 to 3 exist for all three tables. Those from 4 up exist for kind 1 alone, whose slot 4
  // serves the bodies of kind 4.
  return slot < 4 ? (kind == 0 || kind == 1 || kind == 3) : kind == 1;
}

namespace {

constexpr s32 kBodySize = sizeof(EnemyBody);
constexpr s32 kMaxMembers = 5;
constexpr s32 kKind1 = 1;
constexpr s32 kCueThrow = 12;

EnemyHumanoidTables g_tables[3];  // kinds 0, 1, 3
EnemyThrownTables g_thrown;
// Copies of the motion tables with one word exchanged, handed to the bodies in place of the
// tables. They hold pointer values, so they go stale when the tables are relocated.
ZbMotion* g_copy0[kMotionWords];
ZbMotion* g_copy1[kMotionSetWords];
// g_copy1 is handed out through a cast to EnemyMotionSet, so the two must be the same size.
static_assert(sizeof(EnemyMotionSet) == sizeof(g_copy1));

// Kinds 1 and 4 share one table. Other kinds give -1, so code that indexes with the result
// unchecked must be called with one of the four.
s32 TableIndex(s32 kind) {
  switch (kind) {
    case 0: return 0;
    case 1:
    case 4: return 1;
    case 3: return 2;
    default: return -1;
  }
}

using humanoidlayout::Absent;
using humanoidlayout::SlotAddress;
using humanoidlayout::SlotZero;

// ---- Formations: member count + 1 offsets (x, 0, z), the last one the tail point.

constexpr Point3 kForm0[5][6] = {
    {{0, 0, -10}, {0, 0, 15}},
    {{-10, 0, -10}, {10, 0, -10}, {0, 0, 15}},
    {{0, 0, -10}, {15, 0, 8}, {-15, 0, 8}, {0, 0, 33}},
    {{8, 0, -10}, {-23, 0, -4}, {23, 0, 2}, {-8, 0, 8}, {0, 0, 33}},
    {{0, 0, -10}, {25, 0, -3}, {-25, 0, -3}, {14, 0, 8}, {-14, 0, 8}, {0, 0, 33}},
};
// Row count - 1 serves a squad of count members. Shorter rows are padded with zero points: the row
// for one member uses two of its six, so a reader must stop after count + 1.
constexpr Point3 kForm1[5][6] = {
    {{0, 0, 0}, {0, 0, 7}},
    {{9, 0, 0}, {-9, 0, 0}, {0, 0, 7}},
    {{0, 0, 0}, {9, 0, 3}, {-9, 0, 3}, {0, 0, 8}},
    {{-8, 0, 0}, {23, 0, 6}, {-23, 0, 12}, {8, 0, 18}, {0, 0, 33}},
    {{0, 0, 0}, {-25, 0, 7}, {25, 0, 7}, {-14, 0, 18}, {14, 0, 18}, {0, 0, 33}},
};
// Covers squads of up to three; enemyHumanoidFormation takes larger ones from kForm1.
constexpr Point3 kForm4[3][4] = {
    {{0, 0, 0}, {0, 0, 15}},
    {{-10, 0, 0}, {10, 0, 0}, {0, 0, 15}},
    {{0, 0, 0}, {-15, 0, 18}, {15, 0, 18}, {0, 0, 33}},
};

// ---- Kind data records: the words of the tables that the kind's drawing takes.

EnemyKindSubModel g_subModels4[5];
// Static because the kind rows keep pointers to these entries.
EnemyKindSubModel g_subModels[3][1];

TextureList* KindTextures(s32 kind) {
  TextureGroupItem* g = enemyKindTextureGroup(TableIndex(kind) == 1 ? kKind1 : kind);
  return g ? g->list : nullptr;
}

void FillKindRows() {
  const s32 kinds[3] = {0, 1, 3};
  for (s32 i = 0; i < 3; ++i) {
    EnemyKindData* row = enemyKindDataRow(kinds[i]);
    EnemyHumanoidTables& t = g_tables[i];
    // The rows take the addresses of the table slots and not the pointers in them, so a relocated
    // model is seen without filling the rows again.
    g_subModels[i][0] = {reinterpret_cast<void**>(&t.models[1]), nullptr, nullptr};
    if (TextureGroupItem* g = enemyKindTextureGroup(kinds[i])) row->textures = &g->list;
    row->model = &t.models[0];
    row->shadow = nullptr;
    row->subModelCount = 1;
    row->subModels = g_subModels[i];
  }
  // Kind 4: entry 0 its own body (ours), 1 and 2 the first and second burst model with their motions,
  // 3 and 4 the stage-set-2 pair.
  EnemyKindData* row4 = enemyKindDataRow(4);
  EnemyHumanoidTables& t1 = g_tables[1];
  TextureGroupItem* g1 = enemyKindTextureGroup(kKind1);
  void** textures1 = g1 ? reinterpret_cast<void**>(&g1->list) : nullptr;
  g_subModels4[0] = {reinterpret_cast<void**>(&t1.models[2]), textures1, nullptr};
  for (s32 i = 0; i < 2; ++i) {
    // Entries 1 and 2 take thrown models 0 and 1, entries 3 and 4 models 4 and 5, and both pairs
    // use bursts 0 and 1. Entry 4, for example, is model 5 with burst 1.
    g_subModels4[1 + i] = {reinterpret_cast<void**>(&g_thrown.models[i]), textures1,
                           reinterpret_cast<void**>(&g_thrown.bursts[i])};
    g_subModels4[3 + i] = {reinterpret_cast<void**>(&g_thrown.models[4 + i]), textures1,
                           reinterpret_cast<void**>(&g_thrown.bursts[i])};
  }
  if (g1) row4->textures = &g1->list;
  row4->model = &t1.models[2];
  row4->shadow = nullptr;
  row4->subModelCount = 5;
  row4->subModels = g_subModels4;
}

// ---- Relocation.

void RelocateTables(s32 kind, u32 oldBase, u32 newBase) {
  EnemyHumanoidTables& t = g_tables[TableIndex(kind)];
  const u32 from = SlotAddress(oldBase), to = SlotAddress(newBase);
  // The models go first, because the motions below are relocated with the help of models[0], which
  // must already point at its new place.
  for (ObjectNode*& m : t.models) nodeTreeRelocate(&m, from, to);
  // motionSlots lists just the motions the kind has and ends with null, so the absent words are
  // never passed to motionRelocate.
  for (ZbMotion** const* s = t.motionSlots; *s; ++s) motionRelocate(t.models[0], *s, from, to);
  for (CollisionDefNode*& c : t.collision)
    if (c) dataTreeRelocate(&c, from, to);
}

}  // namespace

EnemyHumanoidTables* enemyHumanoidTables(s32 kind) {
  const s32 i = TableIndex(kind);
  return i < 0 ? nullptr : &g_tables[i];
}
EnemyThrownTables* enemyThrownTables() { return &g_thrown; }
const EnemyMotionSet* enemyHumanoidMotionCopyKind0() { return reinterpret_cast<const EnemyMotionSet*>(g_copy0); }
const EnemyMotionSet* enemyHumanoidMotionCopyKind1() { return reinterpret_cast<const EnemyMotionSet*>(g_copy1); }

// Has to run after every change to the tables of kind 0 or 1. Other kinds are ignored, as they
// have no copy.
void enemyHumanoidCopyRefresh(s32 kind) {
  if (kind == 0) {
    std::copy(std::begin(g_tables[0].motions), std::end(g_tables[0].motions), g_copy0);
    // In the copy, kind 0 idles with word 32 of its table; the table itself keeps its own idle
    // word.
    g_copy0[kMotionIdle] = g_tables[0].motions[32];
  } else if (kind == 1) {
    std::copy(g_tables[1].motions, g_tables[1].motions + kMotionSetWords, g_copy1);
    // In the copy, kind 1 stands with its idle motion.
    g_copy1[kMotionStand] = g_tables[1].motions[kMotionIdle];
  }
}

// Puts every pointer back to its address for data slot 0. The copies and kind rows come last
// because they are built from the tables filled here.
void enemyHumanoidTablesReset() {
  const s32 kinds[3] = {0, 1, 3};
  for (s32 i = 0; i < 3; ++i) {
    EnemyHumanoidTables& t = g_tables[i];
    for (s32 m = 0; m < kModels; ++m) t.models[m] = SlotZero<ObjectNode>(ModelAt(m));
    s32 n = 0;
    for (s32 w = 0; w < kMotionWords; ++w) {
      const bool present = MotionPresent(kinds[i], w);
      t.motions[w] = present ? SlotZero<ZbMotion>(MotionAt(w)) : Absent();
      // Packs the addresses of the present motions to the front. The loop below fills the rest
      // with null up to index kMotionWords, so there is an end mark even if every word were
      // present.
      if (present) t.motionSlots[n++] = &t.motions[w];
    }
    for (; n <= kMotionWords; ++n) t.motionSlots[n] = nullptr;
    for (s32 c = 0; c < kCollisionSlots; ++c)
      t.collision[c] = CollisionPresent(kinds[i], c) ? SlotZero<CollisionDefNode>(CollisionAt(c)) : nullptr;
  }
  for (s32 m = 0; m < kThrownModels; ++m) g_thrown.models[m] = SlotZero<ObjectNode>(ThrownModelAt(m));
  for (s32 c = 0; c < kThrownVariants; ++c) g_thrown.collision[c] = SlotZero<CollisionDefNode>(ThrownCollisionAt(c));
  for (s32 b = 0; b < kThrownBursts; ++b) g_thrown.bursts[b] = SlotZero<ZbMotion>(ThrownBurstAt(b));
  enemyHumanoidCopyRefresh(0);
  enemyHumanoidCopyRefresh(1);
  FillKindRows();
}

namespace {
// The variable exists to run the reset once during static initialisation.
const bool g_tablesSet = (enemyHumanoidTablesReset(), true);
}  // namespace

void enemyRelocateKind0(u32 oldBase, u32 newBase) {
  RelocateTables(0, oldBase, newBase);
  enemyHumanoidCopyRefresh(0);
}

// Kind 1's data also hold the thrown objects, so their models, collision and bursts move together
// with the body tables. The thrown models must be done before the bursts, which are relocated
// against the first of them.
void enemyRelocateKind1(u32 oldBase, u32 newBase) {
  RelocateTables(1, oldBase, newBase);
  const u32 from = SlotAddress(oldBase), to = SlotAddress(newBase);
  for (ObjectNode*& m : g_thrown.models) nodeTreeRelocate(&m, from, to);
  for (CollisionDefNode*& c : g_thrown.collision) dataTreeRelocate(&c, from, to);
  for (ZbMotion*& b : g_thrown.bursts) motionRelocate(g_thrown.models[0], &b, from, to);
  enemyHumanoidCopyRefresh(1);
}

// Needs no copy refresh, because kind 3's bodies read their motions straight from the table.
void enemyRelocateKind3(u32 oldBase, u32 newBase) { RelocateTables(3, oldBase, newBase); }

// ---- Formations and counts.

const Point3* enemyHumanoidFormation(s32 kind, s32 count) {
  // A count of 0 also gives null, which is what an empty squad gets.
  if (count < 1 || count > kMaxMembers) return nullptr;
  switch (kind) {
    case 0: return kForm0[count - 1];
    case 1:
    case 3: return kForm1[count - 1];
    // A squad of four uses kForm1's fourth row, with four member offsets and the tail (0, 0, 33).
    case 4: return count <= 3 ? kForm4[count - 1] : kForm1[count - 1];
    default: return nullptr;
  }
}

s32 enemyHumanoidMemberCount(s32 count) {
  // The formations hold five members and their tail: a larger count from the data would read past them.
  if (!ZT_CHECK_TEXT(count <= kMaxMembers, "humanoid squad of at most 5 members")) return kMaxMembers;
  // A negative count becomes an empty squad: 7 gives 5, 3 stays 3 and -2 gives 0.
  return count < 0 ? 0 : count;
}

const EnemyHumanoidParams* enemyHumanoidParamsOf(s32 kind) {
  switch (kind) {
    case 0: return &enemyHumanoidParamsKind0;
    case 1: return &enemyHumanoidParamsKind1;
    case 3: return &enemyHumanoidParamsKind3;
    case 4: return &enemyHumanoidParamsKind4;
    default: return nullptr;
  }
}

// ---- Create functions.

namespace {

// Builds a whole squad under the record. The brain comes first because its task is passed on to
// the placing of the bodies; if it can't be made, the bodies are still placed with a null brain
// task.
void CreateSquad(EnemyRecord* r, s32 kind, TaskCallback setup, bool fullTurn) {
  const EnemyHumanoidParams* params = enemyHumanoidParamsOf(kind);
  auto* brain = reinterpret_cast<EnemyBrain*>(
      enemyTaskCreate(&r->task, enemyBrainExec, nullptr, enemyBrainInit, enemyBrainDestroy, sizeof(EnemyBrain), 0));
  if (brain) {
    brain->params = params;
    brain->record = r;
  }
  // Kind 4 gets the throwing controller with its own parameters, the other kinds the common
  // controller.
  if (kind == 4) {
    auto* c =
        reinterpret_cast<EnemySquadThrow*>(enemyTaskCreate(&r->task, enemySquadThrowExec, nullptr, enemySquadThrowInit,
                                                           enemySquadThrowDestroy, sizeof(EnemySquadThrow), 0));
    if (c) {
      c->record = r;
      c->params = &enemyThrowParamsKind4;
    }
  } else {
    EnemySquadParams* sp = kind == 0   ? &enemySquadParamsKind0
                           : kind == 1 ? &enemySquadParamsKind1
                                       : &enemySquadParamsKind3;
    // The squad parameters are shared by all squads of the kind, and their lead points into the
    // humanoid parameters instead of holding a copy.
    sp->lead = &params->diveFrames;
    auto* c = reinterpret_cast<EnemySquadCtrl*>(enemyTaskCreate(
        &r->task, enemySquadCtrlExec, nullptr, enemySquadCtrlInit, enemySquadCtrlDestroy, sizeof(EnemySquadCtrl), 0));
    if (c) {
      c->record = r;
      c->params = sp;
    }
  }
  // The count must be limited before the formation lookup, which returns null above five, and the
  // record keeps the limited value.
  r->memberCount = enemyHumanoidMemberCount(r->memberCount);
  enemySquadPlace(r, enemyHumanoidFormation(kind, r->memberCount), brain ? &brain->task : nullptr, fullTurn,
                  [&](EnemyRecord* record) {
                    // Makes one body task. The kind's set-up is passed as the task's init
                    // callback, which is how bodies of different kinds get their own models and
                    // tables.
                    return reinterpret_cast<EnemyBody*>(enemyTaskCreate(&record->task, enemyBodyExec, enemyBodyDisplay,
                                                                        setup, enemyBodyDestroy, kBodySize, 0));
                  });
}

}  // namespace

// Despite its general name this is kind 0's create function, and the only one of the four to ask
// for the full turn.
void enemyCreateSquad(EnemyRecord* record, const EnemyPlacement*) { CreateSquad(record, 0, enemyBodySetupKind0, true); }
void enemyCreateKind1(EnemyRecord* record, const EnemyPlacement*) {
  CreateSquad(record, 1, enemyBodySetupKind1, false);
}
void enemyCreateKind3(EnemyRecord* record, const EnemyPlacement*) {
  CreateSquad(record, 3, enemyBodySetupKind3, false);
}
void enemyCreateKind4(EnemyRecord* record, const EnemyPlacement*) {
  CreateSquad(record, 4, enemyBodySetupKind4, false);
}

// ---- Sound ids.

float enemyHumanoidDraw() {
  // The generator's range differs between platforms; its low 15 bits give the same 0..1 scale everywhere.
  return static_cast<float>(std::rand() & 0x7FFF) * (1.0f / 32767.0f);
}

namespace {
s32 Thirds(s32 owner) {
  const float r = enemyHumanoidDraw();
  return enemySoundId(owner, r <= 0.33f ? 0 : r <= 0.66f ? 1 : 2);
}
// An argument of 1 gives one, 2 and 3 give few, and 4 or more gives many. Zero and negative
// arguments fall under few as well.
s32 ByCount(s32 argument, s32 one, s32 few, s32 many, bool fewBelow4) {
  if (argument == 1) return one;
  return (fewBelow4 ? argument < 4 : argument <= 3) ? few : many;
}
s32 CommonByCount(s32 argument) {
  return ByCount(argument, enemySoundCommon(3), enemySoundCommon(4), enemySoundCommon(5), false);
}
}  // namespace

// The four sound id functions share one contract: an event maps to a sound id, and -1 means that
// the kind has no sound for it.
s32 enemySoundIdKind0(s32 event, s32 argument) {
  switch (event) {
    case 0: return Thirds(0);
    case 1: return ByCount(argument, enemySoundId(0, 8), enemySoundId(0, 9), enemySoundId(0, 10), true);
    case 3: return enemySoundId(0, 4);
    case 4: return enemySoundId(0, 5);
    case 5: return CommonByCount(argument);
    case 7: return enemySoundId(0, 13);
    default: return -1;
  }
}

s32 enemySoundIdKind1(s32 event, s32 argument) {
  switch (event) {
    case 0: return Thirds(1);
    // Kind 1 uses the same three ids as kind 0 here, while its other own cues come from owner 1.
    case 1: return ByCount(argument, enemySoundId(0, 8), enemySoundId(0, 9), enemySoundId(0, 10), true);
    case 3: return enemySoundId(1, 4);
    case 4: return enemySoundId(1, 5);
    case 5: return CommonByCount(argument);
    case 7: return enemySoundId(1, 14);
    default: return -1;
  }
}

s32 enemySoundIdKind3(s32 event, s32 argument) {
  switch (event) {
    case 0: return enemySoundId(3, enemyHumanoidDraw() <= 0.5f ? 0 : 1);
    case 1: return ByCount(argument, enemySoundId(3, 5), enemySoundId(3, 6), enemySoundId(3, 7), false);
    case 3: return enemySoundId(3, 2);
    case 4: return enemySoundId(3, 3);
    case 5: return CommonByCount(argument);
    case 7: return enemySoundId(3, 9);
    default: return -1;
  }
}

// Kind 4 has no bank of its own, so its cues are taken from owner 1. It answers event 2, which the
// other three don't, and has nothing for events 1 and 4.
s32 enemySoundIdKind4(s32 event, s32 argument) {
  switch (event) {
    case 0: return Thirds(1);
    case 2: return enemySoundId(1, 6);
    case 3: return enemySoundId(1, 7);
    case 5: return CommonByCount(argument);
    case 7: return enemySoundId(1, 14);
    default: return -1;
  }
}

// ---- Body set-ups.

namespace {

// Each body's point requests (hands and carried object), kept by its task id so that every body poses its
// own points.
struct BodyPoints {
  // Each request list has one real entry and an end mark with node -1.
  ZbPointRequest hand[2];
  ZbPointRequest carried[2];
  Point3 handPoint;
  Point3 carriedPoints[2];
};
// The requests hold pointers into this table, so it has to outlive the set-up call that fills
// them.
BodyPoints g_points[kEnemyIdCount];
const Point3 kHandSource{0.0f, 0.0f, 0.0f};
const Point3 kCarriedSource[2] = {{0.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}};

// Null for a task id outside the enemy range; such a body simply gets no request.
BodyPoints* PointsOf(TaskRecord* t) {
  const s32 i = t->id - kEnemyIdFirst;
  return i >= 0 && i < kEnemyIdCount ? &g_points[i] : nullptr;
}
ZbPointRequest* HandRequest(TaskRecord* t) {
  BodyPoints* p = PointsOf(t);
  if (!p) return nullptr;
  p->hand[0] = {kHandNode, 1, &kHandSource, &p->handPoint};
  p->hand[1] = {-1, 0, nullptr, nullptr};
  return p->hand;
}
ZbPointRequest* CarriedRequest(TaskRecord* t) {
  BodyPoints* p = PointsOf(t);
  if (!p) return nullptr;
  // Both points hang on the hand node: its origin and a point one unit down its y axis.
  p->carried[0] = {kHandNode, 2, kCarriedSource, p->carriedPoints};
  p->carried[1] = {-1, 0, nullptr, nullptr};
  return p->carried;
}

EnemyBodyFn g_statesKind1[kEnemyBodyStates];
EnemyBodyFn g_statesKind3[kEnemyBodyStates];
EnemyBodyFn g_motionsKind3[kEnemyBodyMotions];
// The defaults are copied by value during static initialisation, so a later change to them would
// not reach these tables.
const bool g_copied = [] {
  std::copy(std::begin(enemyBodyDefaultStates), std::end(enemyBodyDefaultStates), g_statesKind1);
  std::copy(std::begin(enemyBodyDefaultStates), std::end(enemyBodyDefaultStates), g_statesKind3);
  std::copy(std::begin(enemyBodyDefaultMotions), std::end(enemyBodyDefaultMotions), g_motionsKind3);
  return true;
}();

// Common to kinds 0, 1 and 3. Kind 0 passes null tables with counts of 0, the other two their own
// state and motion tables.
void SetUp(EnemyBody* b, s32 kind, const EnemyMotionSet* set, const EnemyBodyFn* states, s32 stateCount,
           const EnemyBodyFn* motions, s32 motionCount) {
  const EnemyHumanoidTables& t = g_tables[TableIndex(kind)];
  EnemyBodySetup s{};
  s.model = t.models[0];
  s.textures = KindTextures(kind);
  s.shadow = static_cast<ObjectNode*>(enemyCommonEntry(kEnemyCommonShadowModel));
  s.motionSet = set;
  s.stateTable = states;
  s.stateCount = stateCount;
  s.motionTable = motions;
  s.motionCount = motionCount;
  s.params = enemyHumanoidParamsOf(kind);
  s.standing = t.collision[0];
  s.attack = t.collision[1];
  s.hand = t.collision[2];
  s.mesh = t.collision[3];
  // Hand points are requested only when the kind has a hand collision definition to use them.
  s.handRequest = s.hand ? HandRequest(&b->task) : nullptr;
  enemyBodySetupCommon(b, &s);
  b->secondModel = t.models[1];
}

}  // namespace

void enemyBodySetupKind0(TaskRecord* task) {
  SetUp(reinterpret_cast<EnemyBody*>(task), 0, enemyHumanoidMotionCopyKind0(), nullptr, 0, nullptr, 0);
}
void enemyBodySetupKind1(TaskRecord* task) {
  SetUp(reinterpret_cast<EnemyBody*>(task), 1, enemyHumanoidMotionCopyKind1(), g_statesKind1, kEnemyBodyStates,
        enemyBodyMotionsKind1, kEnemyKind1Motions);
}
// The motion set is the table itself, so a relocation is visible through it at once.
void enemyBodySetupKind3(TaskRecord* task) {
  SetUp(reinterpret_cast<EnemyBody*>(task), 3, reinterpret_cast<const EnemyMotionSet*>(g_tables[2].motions),
        g_statesKind3, kEnemyBodyStates, g_motionsKind3, kEnemyBodyMotions);
}

void enemyBodySetupKind4(TaskRecord* task) {
  auto* b = reinterpret_cast<EnemyBody*>(task);
  const EnemyHumanoidTables& t = g_tables[1];
  // Zero-initialised, so the collision definitions and hand request that kind 4 doesn't set stay
  // null.
  EnemyBodySetup s{};
  s.model = t.models[2];
  s.textures = KindTextures(kKind1);
  s.shadow = static_cast<ObjectNode*>(enemyCommonEntry(kEnemyCommonShadowModel));
  s.motionSet = enemyHumanoidMotionCopyKind1();
  s.stateTable = enemyBodyStatesKind4;
  s.stateCount = kEnemyBodyStates;
  s.motionTable = enemyBodyMotionsKind1;
  s.motionCount = kEnemyKind1Motions;
  s.params = &enemyHumanoidParamsKind4;
  enemyBodySetupCommon(b, &s);
  // Kind 4 never tumbles: only the ground segment stays.
  for (CollisionSegment*& p : b->tumbleProbes) {
    // The pointer is cleared after the free so that nothing later uses or frees the segment again.
    if (p) collisionFreeSegment(p);
    p = nullptr;
  }
  b->carriedModel = t.models[3];
  b->carriedTextures = KindTextures(kKind1);
  // Nothing plays on the carried object until enemyBodyMotionThrow sets its motion.
  b->carriedMotion = nullptr;
  b->carriedRequest = CarriedRequest(task);
  // One collision model serves for both standing and attacking, made from the slot that kind 1's
  // table alone has.
  if (t.collision[4]) b->standModel = b->attackModel = collisionCreateModel(16, 5, 0, t.collision[4]);
}

// ---- Kind 4's states and motions.

namespace {

ZbMotion* Word(const EnemyBody* b, s32 w) { return enemyMotionWord(b->motionSet, w); }
bool Moving(const EnemyBody* b) { return b->speed != 0.0f; }

// The pose while moving: the run (blended with the walk) looping, with the overlay at the throw's frame.
void RunPose(EnemyBody* b, ZbMotion* overlay) {
  // Falls back to the walk when there is no run. Blending needs both, so a single motion plays
  // unblended.
  ZbMotion* run = Word(b, kMotionRun);
  ZbMotion* walk = Word(b, kMotionWalk);
  b->motion = run ? run : walk;
  if (b->motion) zbStepMotionFrame(b->motion, &b->frame, 1.0f, 0);
  if (run && walk) {
    b->blendMotion = walk;
    // The walk follows the run's frame while it is long enough, else it is held at 0: with a walk
    // of 20 frames, run frame 12 gives 12 and frame 25 gives 0.
    b->blendFrame = b->frame < walk->frameCount ? b->frame : 0.0f;
    // The walk gets what the run leaves: a runBlend of 0.75 weighs it at 0.25.
    b->blendWeight = 1.0f - b->runBlend;
  } else {
    b->blendMotion = nullptr;
  }
  b->overlayMotion = overlay;
  // kind4Frames[1] is the throw's own frame, apart from the run's. StandPose reads it too, so the
  // throw goes on at the same point when the body starts or stops moving.
  b->overlayFrame = b->kind4Frames[1];
}
void StandPose(EnemyBody* b, ZbMotion* pose) {
  b->motion = pose;
  b->frame = b->kind4Frames[1];
  b->blendMotion = nullptr;
  b->overlayMotion = nullptr;
}
// Steps the throw's own frame through the motion once: 1 at its end (at once without the motion).
bool StepOnce(EnemyBody* b, ZbMotion* m) {
  // Relies on motionStarted being 0 when a motion is entered; otherwise the frame would carry on
  // from the previous motion.
  if (b->motionStarted == 0) {
    b->motionStarted = 1;
    b->kind4Frames[1] = 0.0f;
  }
  // A missing or one-frame motion counts as ended, so the chain of motions can't get stuck on it.
  if (!m || m->frameCount <= 1) return true;
  return zbStepMotionFrame(m, &b->kind4Frames[1], 1.0f, 1) &&
         b->kind4Frames[1] >= static_cast<float>(m->frameCount - 1);
}

}  // namespace

void enemyBodyStateThrowReady(EnemyBody* b) {
  b->state = 5;
  // Starts at 2 so that the first throw wraps the counter to 0.
  b->kind4Counter = 2;
  enemyBodyMoveToTarget(b);
}

void enemyBodyStateThrow(EnemyBody* b) {
  enemyBodyMoveToTarget(b);
  enemyFiringSignal |= 1;
  u32& flags = b->member.flags;
  if (flags & kBodyReturning) {
    // Each returning flag starts one throw and moves the counter through 0, 1, 2 and back to 0.
    // enemyBodyMotionThrow passes it on when it makes the thrown object. Clearing the flag below
    // keeps the wind-up from restarting every step.
    b->kind4Counter = b->kind4Counter >= 2 ? 0 : b->kind4Counter + 1;
    b->motionState = 20;
    flags &= ~kBodyReturning;
  }
  const EnemyRecord* r = enemyBodyRecord(b);
  // When the record's alarm ends, or there is no record, the body leaves the attack for state 3.
  // The motion state is left alone here.
  if (!r || !(r->flags & kEnemyAlarm)) {
    flags &= ~kBodyAttack;
    b->state = 3;
    b->frameCounter = 0;
  }
}

void enemyBodyMotionWindUp(EnemyBody* b) {
  ZbMotion* wind = Word(b, kMotionThrowFirst);
  // The standing wind-up sets the length of this phase even while the body runs and shows the next
  // word as an overlay.
  const bool done = StepOnce(b, wind);
  if (Moving(b))
    RunPose(b, Word(b, kMotionThrowFirst + 1));
  else
    StandPose(b, wind);
  if (done) b->motionState = 21;
}

void enemyBodyMotionThrow(EnemyBody* b) {
  ZbMotion* thr = Word(b, kMotionThrowFirst + 2);
  // Must come before StepOnce, which sets motionStarted, so that one object is made per throw.
  if (b->motionStarted == 0) {
    // The object starts 10 units above the body's position.
    const Point3 from{b->member.position.x, b->member.position.y + 10.0f, b->member.position.z};
    enemyThrownCreate(&b->task, &from, b->kind4Counter);
    // No new cue is started while the body still holds a sound in soundA.
    if (!b->soundA) b->soundA = enemyPlaySoundAt(&b->task, &b->member.position, enemySoundId(kKind1, kCueThrow));
    b->carriedMotion = Word(b, kCarriedMotionWord);
    b->kind4Frames[0] = 0.0f;
    b->work2[0] = b->angles[1];
  }
  const bool done = StepOnce(b, thr);
  // The carried object's motion has its own frame, kind4Frames[0], since its length may differ
  // from the throw's.
  if (b->carriedMotion) zbStepMotionFrame(b->carriedMotion, &b->kind4Frames[0], 1.0f, 1);
  if (Moving(b)) {
    RunPose(b, Word(b, kMotionThrowFirst + 3));
  } else {
    StandPose(b, Word(b, kMotionThrowFirst + 2));
    // Compares the yaw with that of the previous step: a turn one way overlays word 34, the other
    // way word 35, and no turn leaves the overlay empty.
    const s32 turned = enemyLibAngleDiff(b->work2[0], b->angles[1]);
    ZbMotion* turn = turned < 0 ? Word(b, 34) : turned > 0 ? Word(b, 35) : nullptr;
    // Set after StandPose, which clears the overlay.
    b->overlayMotion = turn;
    b->overlayFrame = b->kind4Frames[1];
  }
  // Kept up to date while running too, so that the first standing step after a run measures one
  // step's turn and not the whole run's.
  b->work2[0] = b->angles[1];
  if (done) b->motionState = 22;
}

void enemyBodyMotionThrowEnd(EnemyBody* b) {
  ZbMotion* end = Word(b, kMotionThrowFirst + 4);
  const bool done = StepOnce(b, end);
  if (Moving(b))
    RunPose(b, Word(b, kMotionThrowFirst + 5));
  else
    StandPose(b, end);
  if (done) {
    // Dropped at the end of the throw, so the carried object is still until the next one.
    b->carriedMotion = nullptr;
    // Hands over to motion 1 if the body is moving and to motion 0 if not.
    b->motionState = Moving(b) ? 1 : 0;
  }
}

EnemyBodyFn enemyBodyMotionsKind1[kEnemyKind1Motions];
EnemyBodyFn enemyBodyStatesKind4[kEnemyBodyStates];

namespace {
// Kind 1's motions are the defaults and the three of the throw; kind 4's states the defaults with its own
// throw in slots 4 and 5 and no dive (slots 6 and 7).
const bool g_kindTables = [] {
  std::copy(std::begin(enemyBodyDefaultMotions), std::end(enemyBodyDefaultMotions), enemyBodyMotionsKind1);
  // Slots 20 to 22 are the motionState numbers that enemyBodyStateThrow, the wind-up and the throw
  // write, so they must be changed together.
  enemyBodyMotionsKind1[20] = enemyBodyMotionWindUp;
  enemyBodyMotionsKind1[21] = enemyBodyMotionThrow;
  enemyBodyMotionsKind1[22] = enemyBodyMotionThrowEnd;
  std::copy(std::begin(enemyBodyDefaultStates), std::end(enemyBodyDefaultStates), enemyBodyStatesKind4);
  // The ready state in slot 4 sets state 5 itself, so these two positions are tied to that number.
  enemyBodyStatesKind4[4] = enemyBodyStateThrowReady;
  enemyBodyStatesKind4[5] = enemyBodyStateThrow;
  enemyBodyStatesKind4[6] = nullptr;
  enemyBodyStatesKind4[7] = nullptr;
  return true;
}();
}  // namespace
