/*
 * Runs a squad of flying machines: creates its brain, wave controller and member tasks, then
 * flies, arms, draws and frees the members. Relocation has to come before the members are created,
 * since the tree, motion and texture lookups answer null until then. In a frame, a machine first
 * moves to the point chosen last time, steers for the next, steps its flight states, then its
 * attack states and volley, then the motion controller, and finally sets its matrix and collision.
 * Orders arrive as member flags, which the states read and clear; the states ask for motions
 * through request bytes and wait on the motion state.
 */
#include "SRCGAME/enemies/enemyKind8.h"

#include <cstdlib>

#include "BRANKEL/dvSystem.h"
#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpTex.h"
#include "OTHERS/asmfuncs.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/enemies/enemyBrainB.h"
#include "SRCGAME/enemies/enemyData.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyKindData.h"
#include "SRCGAME/enemies/enemyKindSlots.h"
#include "SRCGAME/enemies/enemyLib.h"
#include "SRCGAME/enemies/enemyManager.h"
#include "SRCGAME/enemies/enemyShot.h"
#include "SRCGAME/enemies/enemySound.h"
#include "SRCGAME/enemies/enemySquad.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/relocate.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/sprayTarget.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/framework/zbMotionWork.h"

namespace {

constexpr s32 kKind = 8;
constexpr s32 kMirrorKind = 24;
constexpr s32 kBodyGroup = 4;
constexpr s32 kBodyMask = 1;
constexpr s32 kRollStep = 1274;
constexpr s32 kRollLimit = 0x4000;
constexpr float kMuzzleHeight = 10.0f;

EnemyFlyerSlots g_slots;
u32 g_slotsBase = 0;  // the slot base (offset from slot 0) the words assume
bool g_relocated = false;

// The six one-texture lists (A the machine's, B the part's), entries of the kind's texture group.
TextureList g_lists[kFlyerTextureLists];
// Copies of the group's entries, one behind each list: g_lists[i] points at g_listEntries[i], so
// the two arrays must live equally long.
TextureNameEntry g_listEntries[kFlyerTextureLists];
bool g_haveLists = false;  // the kind's texture group gave textures

// The kinds' data rows: words the rows name, refreshed by each relocation.
struct Row {
  ObjectNode* model;
  TextureList* textures;
  ObjectNode* shadow;
  ObjectNode* firstTree;
  ObjectNode* partTree;
  TextureList* partTextures;
  ZbMotion* partMotion;
  // Stays null. The first sub-model has no motion, but its entry still needs the address of a word
  // to read.
  ZbMotion* noMotion;
  EnemyKindSubModel subModels[2];
};
// The shared data rows keep addresses of fields in here, not their values. The rows must therefore
// stay at fixed addresses, and refilling them is enough to show readers the new models.
Row g_rows[2];  // kind 8, kind 24

// The two point pairs the draw fills, used within the one machine's display call.
Point3 g_mountPair[2];
Point3 g_muzzlePair[2];

// Runs the reset at program start. It has to stand below the variables it fills, because globals
// of one source file are initialised in the order they are declared.
const bool g_started = (enemyKind8SlotsReset(), true);

EnemyFlyer* FlyerOf(TaskRecord* t) { return reinterpret_cast<EnemyFlyer*>(t); }

// Falls back to the default block while a machine has no brain, so callers can use the result
// without a check.
const BrainBParams& Params(const EnemyFlyer* f) {
  return f->brain && f->brain->params ? *f->brain->params : kBrainBParams;
}

CharaRecord* PlayerOf(const EnemyRecord* r) { return r ? reinterpret_cast<CharaRecord*>(r->player) : nullptr; }

// Turns a stored address word into a pointer. Before the first relocation the words name slot 0,
// where this kind's block need not lie, so the answer is null until then; afterwards the address
// must also have the given number of bytes inside the image.
template <class T>
T* InImageOrNull(u32 word, u32 bytes) {
  auto* p = reinterpret_cast<T*>(static_cast<uintptr_t>(word));
  return g_relocated && host::InImage(p, bytes) ? p : nullptr;
}

// Reads through the public lookups, so it depends on g_relocated and the texture lists being set
// beforehand; otherwise the row would be filled with nulls.
void FillRow(Row& row, s32 kind, s32 mainTree, s32 firstTree, s32 partTree) {
  row.model = enemyKind8Tree(mainTree);
  row.textures = enemyKind8TextureList(0);
  row.shadow = static_cast<ObjectNode*>(enemyCommonEntry(kEnemyCommonShadowModel));
  row.firstTree = enemyKind8Tree(firstTree);
  row.partTree = enemyKind8Tree(partTree);
  row.partTextures = enemyKind8TextureList(1);
  row.partMotion = enemyKind8Part(0);
  row.noMotion = nullptr;
  row.subModels[0] = {reinterpret_cast<void**>(&row.firstTree), reinterpret_cast<void**>(&row.textures),
                      reinterpret_cast<void**>(&row.noMotion)};
  row.subModels[1] = {reinterpret_cast<void**>(&row.partTree), reinterpret_cast<void**>(&row.partTextures),
                      reinterpret_cast<void**>(&row.partMotion)};
  if (EnemyKindData* d = enemyKindDataRow(kind))
    *d = EnemyKindData{&row.model, &row.textures, &row.shadow, 2, row.subModels};
}

// Spreads the group's textures over the six lists, wrapping when there are fewer: with four
// textures, lists 0 to 5 take entries 0, 1, 2, 3, 0, 1. With none, the lists get empty entries and
// g_haveLists stays false, which makes the lookup answer null.
void FillLists() {
  const TextureGroupItem* group = enemyKindTextureGroup(kKind);
  const TextureList* from = group ? group->list : nullptr;
  g_haveLists = from && from->entries && from->count > 0;
  for (s32 i = 0; i < kFlyerTextureLists; ++i) {
    const bool has = from && from->entries && from->count > 0;
    g_listEntries[i] = has ? from->entries[static_cast<u32>(i) % from->count] : TextureNameEntry{};
    g_lists[i] = TextureList{&g_listEntries[i], 1};
  }
}

// ---- The states.

void Face(EnemyFlyer* f, const EnemyRecord* r) {
  const CharaRecord* p = PlayerOf(r);
  f->lastYaw = f->angles[1];
  if (p) {
    const Vector3 d{p->position.x - f->member.position.x, p->position.y - f->member.position.y,
                    p->position.z - f->member.position.z};
    enemyLibTurnToVector(f->angles, &d, Params(f).turnStep);
  }
  // The turn towards the player may also pitch the machine; clearing pitch and roll keeps it
  // level, so what remains is the yaw.
  f->angles[0] = f->angles[2] = 0;
  for (s32 i = 0; i < 3; ++i) f->drawAngles[i] = f->angles[i];
}

// Answers 1 once aligned with the squad's heading.
s32 TurnToSquad(EnemyFlyer* f, const EnemyRecord* r) {
  // Turns by at most one turn step per call and tests the result, so the call that closes the last
  // of the gap already answers 1.
  f->angles[1] = zbAngleApproach(f->angles[1], r->angles[1], Params(f).turnStep);
  f->drawAngles[1] = f->angles[1];
  return enemyLibAngleDiff(f->angles[1], r->angles[1]) == 0 ? 1 : 0;
}

// Steps the flight states. The motion state is read once on entry, and requests made here are
// picked up by the motion update later in the same frame. States such as 11 or 15 rely on this:
// they leave as soon as the motion differs from the one requested, so a request picked up late
// would end them at once.
void State(EnemyFlyer* f, EnemyRecord* r) {
  u32& flags = f->member.flags;
  const u8 motion = f->motionState;
  switch (f->state) {
    case 0:
      // Steering has already run this frame from a position not yet set. Overwriting position and
      // angles here starts the machine exactly on its place with the squad's heading.
      f->member.position = f->nextPosition = f->member.targetPoint;
      for (s32 i = 0; i < 3; ++i) f->angles[i] = r->angles[i];
      f->lastYaw = f->angles[1];
      f->attackState = 0;
      f->overlayRequest = 13;
      f->state = 1;
      break;
    case 1:
      // The waiting flag is cleared from outside these states; until then the machine stays
      // hidden.
      if (!(flags & kFlyerWaiting)) {
        flags &= ~kFlyerNotShown;
        f->state = 2;
      }
      break;
    case 2:
      // An order to fly is already met in this state, so it is dropped. States 3 and 4 do the same
      // with the land and landing orders.
      flags &= ~kBrainBMemberFly;
      if (flags & (kBrainBMemberRetreat | kBrainBMemberLand))
        f->state = 14;
      else if (flags & kBrainBMemberLooping)
        f->state = 5;
      else if (flags & kBrainBMemberLanding)
        f->state = 14;
      break;
    case 3:
      // The landing order is left standing on the way here through 14 and 15, so a machine told to
      // land while flying passes 2, 14, 15, 3, 8, 9 and ends in 4, where the order is finally
      // cleared.
      flags &= ~kBrainBMemberLand;
      if (flags & kBrainBMemberRetreat)
        f->state = 7;
      else if (flags & kBrainBMemberFly)
        f->state = 12;
      else if (flags & kBrainBMemberLanding)
        f->state = 8;
      if (r->flags & kBrainBPlayerNear) Face(f, r);
      break;
    case 4:
      flags &= ~kBrainBMemberLanding;
      // Both orders leave by the same way, through 10 and 11 to state 2. A fly order is done
      // there, while a land order is still set and carries on through 14 and 15 to state 3.
      if (flags & (kBrainBMemberFly | kBrainBMemberLand))
        f->state = 10;
      else if (flags & kBrainBMemberStunned)
        f->motionRequest = 12;
      else
        f->motionRequest = TurnToSquad(f, r) ? 10 : 11;
      break;
    case 5:
      f->motionRequest = 7;
      f->state = 6;
      break;
    case 6:
      if (motion != 7) {
        flags &= ~kBrainBMemberLooping;
        // The drawn angles were free to differ from the flight angles during the loop. Taking them
        // over lets steering go on from the attitude last shown, without a jump.
        for (s32 i = 0; i < 3; ++i) f->angles[i] = f->drawAngles[i];
        f->state = 2;
      }
      break;
    case 7:
      if (motion == 9) f->motionRequest = 8;
      break;
    case 8:
      if (motion == 9) {
        f->motionRequest = 0;
      } else if (motion == 0 && !(r->flags & kEnemyWaveRunning)) {
        f->motionRequest = 4;
        f->state = 9;
      }
      break;
    case 9:
      if (motion != 4) f->state = 4;
      break;
    case 10:
      if (motion == 10 || motion == 11) {
        f->motionRequest = 3;
        f->state = 11;
      }
      break;
    case 11:
      if (motion != 3) {
        f->motionRequest = 1;
        f->state = 2;
      }
      break;
    case 12:
      if (motion == 9) {
        f->motionRequest = 6;
        f->state = 13;
      }
      break;
    case 13:
      if (motion != 6) f->state = 2;
      break;
    case 14:
      if (motion == 1) {
        f->motionRequest = 5;
        f->state = 15;
      }
      break;
    case 15:
      if (motion != 5) f->state = 3;
      break;
    default: break;
  }
}

// Arms a volley: full shot count, the delay before the first shot, and no aim carried over from
// the previous volley. The next attack state begins counting down on the following frame.
void VolleyStart(EnemyFlyer* f, u8 next, u8 overlay) {
  const EnemyVolleyParams* v = enemyKind8VolleyParams(f->brain && f->brain->record ? f->brain->record->kind : kKind);
  f->attackState = next;
  f->overlayRequest = overlay;
  f->shotTimer = v->firstShotFrames;
  f->shotsLeft = flyerShotsPerVolley(*v);
  f->member.flags &= ~(kFlyerAimHeld | kFlyerAimStarted);
  f->firstShot = 1;
}

// Steps the attack states in two parallel chains: 2, 3, 4 when the attack order finds motion 9,
// and 5, 6, 7 when it finds motion 1. In other motions the order waits in state 0. A forced
// stretch outranks an attack order and blocks it until the squad's flag drops.
void Attack(EnemyFlyer* f, const EnemyRecord* r) {
  u32& flags = f->member.flags;
  switch (f->attackState) {
    case 0:
      if (flags & kBrainBMemberForced) {
        f->attackState = 1;
      } else if (flags & kBrainBMemberAttack) {
        if (f->motionState == 9)
          f->attackState = 2;
        else if (f->motionState == 1)
          f->attackState = 5;
      }
      break;
    case 1:
      if (!(r->flags & kBrainBForcedStretch)) {
        flags &= ~kBrainBMemberForced;
        f->attackState = 0;
      }
      break;
    case 2: VolleyStart(f, 3, 14); break;
    case 5: VolleyStart(f, 6, 17); break;
    case 3:
    case 6:
      enemyFiringSignal = 1;
      enemyKind8Volley(f);
      // The volley clears the attack flag with its last shot, so the closing overlay is requested
      // in that same frame. The same test also ends a volley early if the flag is cleared from
      // outside.
      if (!(flags & kBrainBMemberAttack)) {
        f->attackState = f->attackState == 3 ? 4 : 7;
        f->overlayRequest = f->attackState == 4 ? 16 : 19;
      }
      break;
    case 4:
    case 7:
      // A volley cut short never reaches the drop made with the last shot, so the sound is dropped
      // here as well.
      enemySoundDrop(f->sound);
      if (f->overlayState != (f->attackState == 4 ? 16 : 19)) {
        f->overlayRequest = 13;
        f->attackState = 0;
      }
      break;
    default: break;
  }
}

// Uses the drawn angles, not the flight angles, since the two part during the loop and when pitch
// is held level. Pitch and roll go in negated, and the order yaw, pitch, roll matters.
void PlaceMatrix(const EnemyFlyer* f) {
  const Point3& p = f->member.position;
  kpTranslate(nullptr, p.x, p.y, p.z);
  kpRotateY(nullptr, f->drawAngles[1]);
  kpRotateX(nullptr, -f->drawAngles[0]);
  kpRotateZ(nullptr, -f->drawAngles[2]);
}

// Enters one of the two capsules for this frame, the alternate one while the machine is forced and
// at its place. The other only has its position brought up to date, so it is not left behind when
// the choice switches.
void Collision(EnemyFlyer* f) {
  const bool alt = (f->member.flags & kBrainBMemberForced) && (f->member.flags & kFlyerAtPlace);
  CollisionModel* entered = alt ? f->altCollisionModel : f->collisionModel;
  CollisionModel* kept = alt ? f->collisionModel : f->altCollisionModel;
  if (entered) collisionEntryModel(entered, f->workMotion, 0.0f, &f->contacts, f->task.id, nullptr);
  if (kept) enemyLibUpdateCollisionPos(kept);
}

CollisionDefNode* Capsule(s32 entry) { return static_cast<CollisionDefNode*>(enemyCommonEntry(entry)); }

}  // namespace

// ---- Data.

EnemyFlyerSlots* enemyKind8Slots() { return &g_slots; }

// Puts the words back to slot 0 addresses and empties the lists, the rows and both kinds' shared
// data. The base and the relocated flag must be reset together with the words, as the next
// relocation computes its shift from them.
void enemyKind8SlotsReset() {
  const u32 base = ImageAddress(kEnemyDataBase);
  g_slots = EnemyFlyerSlots{};
  for (s32 i = 0; i < kFlyerTextures; ++i) g_slots.textures[i] = base + kFlyerTextureOffsets[i];
  for (s32 i = 0; i < kFlyerTrees; ++i) g_slots.trees[i] = base + kFlyerTreeOffsets[i];
  for (s32 i = 0; i < kFlyerMotions; ++i) g_slots.motions[i] = base + kFlyerMotionOffsets[i];
  for (s32 i = 0; i < kFlyerParts; ++i) g_slots.parts[i] = base + kFlyerPartOffsets[i];
  g_slotsBase = 0;
  g_relocated = false;
  for (TextureList& l : g_lists) l = TextureList{};
  g_haveLists = false;
  for (Row& row : g_rows) row = Row{};
  for (s32 kind : {kKind, kMirrorKind})
    if (EnemyKindData* d = enemyKindDataRow(kind)) *d = EnemyKindData{};
}

ObjectNode* enemyKind8Tree(s32 n) {
  return n >= 0 && n < kFlyerTrees ? InImageOrNull<ObjectNode>(g_slots.trees[n], sizeof(ObjectNode)) : nullptr;
}
ZbMotion* enemyKind8Motion(s32 n) {
  return n >= 0 && n < kFlyerMotions ? InImageOrNull<ZbMotion>(g_slots.motions[n], sizeof(ZbMotion)) : nullptr;
}
ZbMotion* enemyKind8Part(s32 n) {
  return n >= 0 && n < kFlyerParts ? InImageOrNull<ZbMotion>(g_slots.parts[n], sizeof(ZbMotion)) : nullptr;
}
TextureList* enemyKind8TextureList(s32 n) {
  return g_haveLists && n >= 0 && n < kFlyerTextureLists ? &g_lists[n] : nullptr;
}

const EnemyVolleyParams* enemyKind8VolleyParams(s32 kind) {
  return kind == kMirrorKind ? &enemyVolleyParamsKind24 : &enemyVolleyParamsKind8;
}

// Moves the block's addresses to the slot just loaded; the old base passed in is ignored. If the
// words assume base 0 and the new base is 0x1000, each texture word grows by 0x1000, and a later
// load at 0x3000 adds 0x2000 more.
void enemyRelocateKind8(u32, u32 newBase) {
  // The words are rebased from the slot they last named (slot 0 before the first load).
  const u32 from = ImageAddress(kEnemyDataBase + g_slotsBase);
  const u32 to = ImageAddress(kEnemyDataBase + newBase);
  for (u32& t : g_slots.textures) t = t - from + to;
  for (s32 i = 0; i < 5; ++i) nodeTreeRelocate(&g_slots.trees[i], from, to);
  auto* tree0 = reinterpret_cast<ObjectNode*>(static_cast<uintptr_t>(g_slots.trees[0]));
  if (!host::InImage(tree0, sizeof(ObjectNode))) tree0 = nullptr;
  // Motions are relocated against tree 0, which must therefore be relocated first; the part
  // motions need tree 6 in the same way. Both lists are walked up to a zero word, so they must end
  // in one.
  for (u32* m = g_slots.motions; *m != 0; ++m) motionRelocate(tree0, m, from, to);
  nodeTreeRelocate(&g_slots.trees[5], from, to);
  nodeTreeRelocate(&g_slots.trees[6], from, to);
  auto* tree6 = reinterpret_cast<ObjectNode*>(static_cast<uintptr_t>(g_slots.trees[6]));
  if (!host::InImage(tree6, sizeof(ObjectNode))) tree6 = nullptr;
  for (u32* m = g_slots.parts; *m != 0; ++m) motionRelocate(tree6, m, from, to);
  g_slotsBase = newBase;
  // Has to be set before the rows are filled, since the tree and part lookups answer null without
  // it; the texture lists have to be filled first for the same reason.
  g_relocated = true;
  FillLists();
  FillRow(g_rows[0], kKind, 0, 1, 5);
  FillRow(g_rows[1], kMirrorKind, 2, 3, 6);
}

// Event 4 picks one of the kind's two sounds at random. For event 5, argument 1 gives common sound
// 3, arguments above 3 give 5, and the rest, such as 2 or 3, give 4. Other events answer -1.
s32 enemySoundIdKind8(s32 event, s32 argument) {
  if (event == 4) return enemySoundId(kKind, std::rand() & 1);
  if (event == 5) return argument == 1 ? enemySoundCommon(3) : argument > 3 ? enemySoundCommon(5) : enemySoundCommon(4);
  return -1;
}

// ---- The squad.

void enemyCreateKind8(EnemyRecord* record, const EnemyPlacement* placement) {
  if (!record) return;
  const BrainBParams* params = &kBrainBParams;
  BrainBTask* brain =
      enemyBrainBCreate(record, params, placement ? placement->count : 0, placement ? placement->data : nullptr);
  auto* ctrl =
      reinterpret_cast<EnemySquadWave*>(enemyTaskCreate(&record->task, enemySquadWaveExec, nullptr, enemySquadWaveInit,
                                                        enemySquadWaveDestroy, sizeof(EnemySquadWave), 0));
  EnemyVolleyParams* volley = record->kind == kMirrorKind ? &enemyVolleyParamsKind24 : &enemyVolleyParamsKind8;
  // Written into the block shared by squads of this kind, not into a copy for this squad.
  volley->wave.keepDistance = params->nearDistance;
  if (ctrl) {
    ctrl->record = record;
    ctrl->params = &volley->wave;
  }
  record->members = nullptr;
  const s32 members = record->memberCount;
  // A count outside 0 to 5 would index past the formation table, so the record is marked finished
  // and gets no members.
  if (!ZT_CHECK_TEXT(members >= 0 && members <= kFlyerMaxMembers, "a flying squad of at most five machines")) {
    record->memberOffsets = nullptr;
    record->flags |= kEnemyFinished;
    return;
  }
  // The table starts at one machine, so a squad of three uses row 2; an empty squad has no row.
  record->memberOffsets = members > 0 ? kFlyerFormations[members - 1] : nullptr;
  EnemyMember* last = nullptr;
  for (s32 i = 0; i < members; ++i) {
    auto* f =
        FlyerOf(enemyTaskCreateArg(&record->task, enemyKind8MemberExec, enemyKind8MemberDisplay, enemyKind8MemberInit,
                                   enemyKind8MemberDestroy, sizeof(EnemyFlyer), record->kind, 0));
    // If a task can't be made, the squad goes on with the members already linked. Appending at the
    // tail keeps the list in memberIndex order.
    if (!ZT_CHECK_TEXT(f, "a task for a flying machine")) break;
    f->brain = brain;
    f->volleyCtrl = ctrl;
    f->memberIndex = i;
    f->member.next = nullptr;
    if (last)
      last->next = &f->member;
    else
      record->members = &f->member;
    last = &f->member;
  }
}

// ---- The machine.

EnemyRecord* enemyKind8Record(const EnemyFlyer* f) { return f && f->brain ? f->brain->record : nullptr; }

// Takes the kind as an argument because the brain, which leads to the record, is assigned only
// after the creating call returns. The tree choice has to match the rows filled on relocation: 0,
// 1, 5 for kind 8 and 2, 3, 6 for the other.
void enemyKind8MemberInit(TaskRecord* task, s32 kind) {
  EnemyFlyer* f = FlyerOf(task);
  const bool own = kind == kKind;
  f->mainTree = enemyKind8Tree(own ? 0 : 2);
  f->secondTree = enemyKind8Tree(own ? 1 : 3);
  f->partTree = enemyKind8Tree(own ? 5 : 6);
  f->textureList = enemyKind8TextureList(0);
  f->boundSphere = &kFlyerBoundSphere;
  f->flashTree = static_cast<ObjectNode*>(enemyCommonEntry(kEnemyCommonFlashModel1));
  f->effectModel = enemyCommonEntry(kEnemyCommonFlashModel2);
  f->state = 0;
  f->motionStarted = 0;
  f->motionRequest = 1;
  f->motionState = 1;
  // Starts hidden and waiting, so nothing is drawn before state 0 has placed the machine and state
  // 1 has released it.
  f->member.flags = kFlyerWaiting | kFlyerNotShown;
  ZbMotion* m0 = enemyKind8Motion(0);
  if (f->mainTree && m0) {
    f->workMotion = zbCreateMotionWork(f->mainTree, m0, 1);
    f->spareWorkMotion = zbCreateMotionWork(f->mainTree, m0, 1);
  }
  f->segment = collisionAllocSegment(task->id);
  if (CollisionDefNode* d = Capsule(kEnemyCommonBodyCapsule1))
    f->collisionModel = collisionCreateModel(kBodyGroup, kBodyMask, 0, d);
  if (CollisionDefNode* d = Capsule(kEnemyCommonBodyCapsule2))
    f->altCollisionModel = collisionCreateModel(kBodyGroup, kBodyMask, 0, d);
}

void enemyKind8MemberDestroy(TaskRecord* task) {
  EnemyFlyer* f = FlyerOf(task);
  for (ZbMotion** w : {&f->workMotion, &f->spareWorkMotion}) {
    if (*w) dvMemFree(*w);
    *w = nullptr;
  }
  if (f->segment) collisionFreeSegment(f->segment);
  f->segment = nullptr;
  for (CollisionModel** m : {&f->collisionModel, &f->altCollisionModel}) {
    if (*m) collisionFreeModel(*m);
    *m = nullptr;
  }
  // The sound task is a child of this one: the task system ended it before this destroy.
  f->sound = nullptr;
  enemyFreeTaskId(task->id);
}

// Turns the machine towards its target point and makes that point the next position. The target is
// reached in one frame whatever the turn step; speed is not used to move, but feeds the banking.
void enemyKind8Steer(EnemyFlyer* f) {
  const Vector3 d{f->member.targetPoint.x - f->member.position.x, f->member.targetPoint.y - f->member.position.y,
                  f->member.targetPoint.z - f->member.position.z};
  // Already on the target: there is no direction to turn to, so the heading is kept and only the
  // speeds drop to zero.
  if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f) {
    f->lastSpeed = f->speed = 0.0f;
    return;
  }
  f->lastYaw = f->angles[1];
  enemyLibTurnToVector(f->angles, &d, f->state == 12 || f->state == 14 ? 0x8000 : Params(f).turnStep);
  asmEnemyLibCalcVector(f->angles, &f->direction);
  // State 2 shows pitch and yaw, and the others show yaw alone. State 6 is left out so that
  // steering does not overwrite the loop's drawn angles.
  if (f->state == 2) {
    f->drawAngles[0] = f->angles[0];
    f->drawAngles[1] = f->angles[1];
  } else if (f->state != 6) {
    f->drawAngles[0] = 0;
    f->drawAngles[1] = f->angles[1];
  }
  f->lastSpeed = f->speed;
  f->member.flags |= kFlyerAtPlace;
  f->nextPosition = f->member.targetPoint;
  const EnemyRecord* r = enemyKind8Record(f);
  f->speed = r ? r->speed : 0.0f;
}

// Advances the volley by one frame. The countdown is tested first for a shot, then for the aiming
// window before it: with an aim lead of 20, the sight probe goes out when the timer reaches 20,
// and the following frames check the hold until the shot at 0.
void enemyKind8Volley(EnemyFlyer* f) {
  EnemyRecord* r = enemyKind8Record(f);
  const EnemyVolleyParams* v = enemyKind8VolleyParams(r ? r->kind : kKind);
  u32& flags = f->member.flags;
  const s32 kind = r ? r->kind : kKind;
  --f->shotTimer;
  const Point3 muzzle{f->member.position.x, f->member.position.y + kMuzzleHeight, f->member.position.z};
  const Point3 target = enemyPlayerTrack[enemyPlayerTrackIndex];
  if (f->shotTimer <= 0) {
    f->motionStarted = 0;
    // The opening shot is a near miss even with the aim held. Later shots are aimed only while the
    // hold lasts.
    if (!f->firstShot && (flags & kFlyerAimHeld)) {
      enemyShotCreate(&muzzle, &target, kShotAimed, kind, nullptr);
    } else {
      enemyShotCreate(&muzzle, &target, kShotNearMiss, kind, nullptr);
      f->firstShot = 0;
    }
    // True just for the first shot, before the count drops: the overlay moves from 14 to 15 or
    // from 17 to 18, and the flash and the firing sound start once per volley.
    if (f->shotsLeft == flyerShotsPerVolley(*v)) {
      f->overlayRequest = f->overlayRequest == 14 ? 15 : 18;
      f->flashMotion = static_cast<ZbMotion*>(enemyCommonEntry(kEnemyCommonFlashMotion1));
      f->flashFrame = 0.0f;
      if (!f->sound) f->sound = enemyPlaySoundAt(&f->task, &f->member.position, kFlyerCueFire);
    }
    if (--f->shotsLeft <= 0) {
      flags &= ~(kBrainBMemberAttack | kFlyerAimHeld | kFlyerAimStarted | kFlyerAttacking);
      f->shotTimer = 0;
      enemySoundDrop(f->sound);
    } else {
      f->shotTimer = flyerShotInterval(*v);
    }
    return;
  }
  if (f->shotTimer > v->aimLead) return;
  // The started flag stays set between shots, so one probe serves the whole volley. Returning here
  // leaves its result to be read from the next frame on.
  if (!(flags & kFlyerAimStarted)) {
    enemyShotCreate(&muzzle, &target, kShotProbe, kind, &f->sightResult);
    flags |= kFlyerAimHeld | kFlyerAimStarted;
    return;
  }
  // A lost hold is not regained within the volley, so the remaining shots become near misses.
  if (!(flags & kFlyerAimHeld)) return;
  const CharaRecord* p = PlayerOf(r);
  const bool dodging = p && p->modeNumber == 1 && p->trickCountdown > 0;
  if (f->sightResult == 0 && enemyLibCheckPlayerState() && !dodging)
    enemyTargetSignal = 1;
  else
    flags &= ~kFlyerAimHeld;
}

void enemyKind8MemberExec(TaskRecord* task) {
  EnemyFlyer* f = FlyerOf(task);
  EnemyRecord* r = enemyKind8Record(f);
  if (!r || (f->member.flags & kBrainBMemberFinished)) return;
  enemySoundFollow(f->sound, &f->member.position);
  // Applied before steering, so the machine trails its target point by one frame.
  f->member.position = f->nextPosition;
  if (f->state == 2) {
    const s32 d = enemyLibAngleDiff(f->lastYaw, f->angles[1]);
    // Banks by last frame's yaw change, less the faster it flies. At speed 0 the factor is about
    // 12.86, so a change of 1000 gives 12860 and one of 2000 is capped at 0x4000; at speed 4.63
    // the roll goes to about zero.
    s32 target = static_cast<s32>(static_cast<float>(d) * ((4.6296296f - f->speed) * 0.216f * 12.860283f));
    if (target > kRollLimit) target = kRollLimit;
    f->drawAngles[2] = zbAngleApproach(f->drawAngles[2], target, kRollStep);
  }
  // In state 4 the machine stays where it is and turns only to the squad's heading, so target
  // points are not followed.
  if (f->state != 4) enemyKind8Steer(f);
  State(f, r);
  Attack(f, r);
  enemyKind8MotionUpdate(f);
  if (f->partMotion) enemySoundReportNearest(&f->member.position, 0);
  kpPushMatrix(nullptr);
  PlaceMatrix(f);
  task->flags |= kTaskMatrixValid;
  // Kept in the task because the pop below discards it and the display call builds no matrix of
  // its own.
  kpGetMatrix(&task->matrix);
  if (!(f->member.flags & kFlyerNotShown)) {
    Collision(f);
    f->member.flags &= ~kFlyerPaintable;
    // Worked out anew each shown frame: painting is open in states 4, 8 and 9 while the spray
    // target's layer is incomplete.
    if ((f->state == 4 || f->state == 8 || f->state == 9) && r->sprayTarget && !r->sprayTarget->layerComplete) {
      sprayTargetUpdate(r->sprayTarget);
      sprayTargetEntry(r->sprayTarget, nullptr);
      f->member.flags |= kFlyerPaintable;
    }
    if (r->kind == kMirrorKind) enemyPositionReport(&f->member.position, kMirrorKind);
    if (!(f->member.flags & kFlyerWaiting)) sprayProbeAddPoint(&f->member.position);
  }
  kpPopMatrix(1);
}

void enemyKind8MemberDisplay(TaskRecord* task) {
  EnemyFlyer* f = FlyerOf(task);
  EnemyRecord* r = enemyKind8Record(f);
  if (!r || (f->member.flags & (kBrainBMemberFinished | kFlyerNotShown))) return;
  const BrainBParams& p = Params(f);
  // Out of drawing range, the machine is marked as free to end; the mark is taken back once it can
  // be drawn again.
  if (!enemyLibDepthFadeRadius(f->boundSphere, p.bodyWord2, p.fadeNear, p.fadeFar)) {
    f->member.flags |= kBrainBMemberMayEnd;
    return;
  }
  f->member.flags &= ~kBrainBMemberMayEnd;
  if (!f->mainTree || !f->workMotion) return;
  // A tagged squad skips the paint effect call and goes straight to drawing the paint. The paint
  // nodes use the machine's own pose, so they stay on its body.
  if ((r->flags & kEnemyTagged) ||
      ((f->member.flags & kFlyerPaintable) && enemyLibDrawPaintEffect(r->sprayTarget, &r->markerFrame))) {
    if (r->sprayTarget && r->sprayTarget->nodes) {
      if (r->sprayTextures)
        kpSetTextureList(const_cast<TextureList*>(static_cast<const TextureList*>(r->sprayTextures)));
      zbDrawMotion(r->sprayTarget->nodes, f->workMotion, 0.0f, kZbDrawSimple);
    }
  }
  // Set after the paint, which may have put its own texture list in place.
  if (f->textureList) kpSetTextureList(f->textureList);
  ZbPointRequest requests[3] = {
      {kFlyerMountNode, 2, kFlyerMountPoints, g_mountPair},
      {kFlyerMuzzleNode, 2, kFlyerMuzzlePoints, g_muzzlePair},
      {-1, 0, nullptr, nullptr},
  };
  // The draw takes the request list through a pointer it can change, hence a separate variable. It
  // fills both point pairs while posing the body, so the part and the flash, which hang on those
  // points, must be drawn after it.
  ZbPointRequest* list = requests;
  zbDrawMotionPoints(f->mainTree, f->workMotion, 0.0f, kZbDrawTiny, &list);
  if (f->partMotion && f->partTree) {
    if (TextureList* b = enemyKind8TextureList(1)) kpSetTextureList(b);
    enemyLibDrawCarried(f->partTree, f->partMotion, f->partFrame, g_mountPair);
  }
  if (f->flashMotion && f->flashTree) {
    if (auto* t = static_cast<TextureList*>(enemyCommonEntry(kEnemyCommonEffectTextures))) kpSetTextureList(t);
    enemyLibDrawCarried(f->flashTree, f->flashMotion, f->flashFrame, g_muzzlePair);
  }
}
