// The humanoid kinds 0, 1, 3 and 4: foot squads of one to five bodies in formation under brain A, with the
// standard squad controller (kind 4: the throw controller, its members throwing objects). Each kind's
// static tables name its resources inside its data slot; the kind's relocation function rebases them when
// the kind is loaded into a slot.
//
// How a kind's tables name its data: every table word starts out as the address the resource has when the
// kind's data lie in slot 0 (the slots' image address plus the resource's offset in the kind's data file;
// the offsets below are the layout of the project's own data files, shared with the kit's writer). A
// relocation (old base, new base) receives the slots' offsets from the first slot, as the kind loader
// passes them: each word moves by the difference of the two slot addresses and the record it names is
// relocated with the new slot's address. A kind loaded again elsewhere is rebased by the difference once
// more; the working copies of the motion sets are refreshed after every load.
#pragma once

#include <cstddef>

#include "HOST/base/memory.h"
#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"
#include "SRCGAME/enemies/enemyBody.h"
#include "SRCGAME/enemies/enemyData.h"
#include "SRCGAME/enemies/enemyTypes.h"

struct CollisionDefNode;
struct ObjectNode;
struct ZbMotion;

// Ours: the layout of a humanoid kind's data file (kinds 0, 1 and 3; kind 4 lies in kind 1's file). Each
// table word's resource starts at these offsets; what the records name follows after kHumanoidRecordsEnd.
namespace humanoidlayout {
constexpr s32 kModels = 4;          // 0 the body, 1 its second model; kind 1: 2 kind 4's body, 3 the carried object
constexpr s32 kMotionWords = 37;    // the motion set's words
constexpr s32 kCollisionSlots = 5;  // standing, attack, hand, mesh; kind 1: 4 kind 4's body
constexpr s32 kThrownModels = 8;    // {first, second} burst model of variants 0 and 1, then the stage-set-2 four
constexpr s32 kThrownVariants = 2;  // a collision definition each
constexpr s32 kThrownBursts = 2;    // the first and second burst motion
constexpr u32 ModelAt(s32 i) { return 0x040u + 0x40u * static_cast<u32>(i); }
constexpr u32 MotionAt(s32 w) { return 0x200u + 0x10u * static_cast<u32>(w); }
constexpr u32 CollisionAt(s32 i) { return 0x460u + 0x50u * static_cast<u32>(i); }
constexpr u32 ThrownModelAt(s32 i) { return 0x600u + 0x40u * static_cast<u32>(i); }
constexpr u32 ThrownCollisionAt(s32 i) { return 0x800u + 0x50u * static_cast<u32>(i); }
constexpr u32 ThrownBurstAt(s32 i) { return 0x8A0u + 0x10u * static_cast<u32>(i); }
constexpr u32 kRecordsEnd = 0x900u;
// The motion words each base kind's data hold (the others are absent, -1).
bool MotionPresent(s32 kind, s32 word);
// The collision slots each base kind's data hold (the others are none, 0).
bool CollisionPresent(s32 kind, s32 slot);
// Ours: the word of kind 1's set that holds the carried object's motion.
constexpr s32 kCarriedMotionWord = 33;
// Ours: the node of the body's tree that holds the hands.
constexpr s16 kHandNode = 2;

// The rule's words before a relocation: a record at the offset in data slot 0, the absent motion word,
// and the image address of a slot's base.
template <class T>
T* SlotZero(u32 offset) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(ImageAddress(kEnemyDataBase) + offset));
}
inline ZbMotion* Absent() { return reinterpret_cast<ZbMotion*>(uintptr_t{0xFFFFFFFFu}); }
inline u32 SlotAddress(u32 base) { return ImageAddress(kEnemyDataBase) + base; }
}  // namespace humanoidlayout

// A humanoid base kind's static tables.
struct EnemyHumanoidTables {
  ObjectNode* models[humanoidlayout::kModels];
  ZbMotion* motions[humanoidlayout::kMotionWords];
  ZbMotion** motionSlots[humanoidlayout::kMotionWords + 1];  // the present words, 0-ended
  CollisionDefNode* collision[humanoidlayout::kCollisionSlots];
};
// The thrown object's tables (in kind 1's data).
struct EnemyThrownTables {
  ObjectNode* models[humanoidlayout::kThrownModels];
  CollisionDefNode* collision[humanoidlayout::kThrownVariants];
  ZbMotion* bursts[humanoidlayout::kThrownBursts];
};

// The tables of base kind 0, 1 or 3 (kind 4 answers kind 1's), null for others.
EnemyHumanoidTables* enemyHumanoidTables(s32 kind);
EnemyThrownTables* enemyThrownTables();
// The working copies of the motion sets: kind 0's (kind 26 uses it) and kind 1's (kinds 4 and 27).
const EnemyMotionSet* enemyHumanoidMotionCopyKind0();
const EnemyMotionSet* enemyHumanoidMotionCopyKind1();
// Builds the working copy of the base kind's motion set from its table (kind 0: word 9 from word 32; kind
// 1: word 11 from word 9).
void enemyHumanoidCopyRefresh(s32 kind);
// Every table word back to its slot-0 address (program start; tests start over with it).
void enemyHumanoidTablesReset();

// The formation offsets of the kind for the member count (count + 1 points, the last one the tail), null
// for a count outside 1 to 5.
const Point3* enemyHumanoidFormation(s32 kind, s32 count);
// The member count a placement asks for, held to the formations' 1 to 5 (reported above 5).
s32 enemyHumanoidMemberCount(s32 count);
// The humanoid parameters of kind 0, 1, 3 or 4.
const EnemyHumanoidParams* enemyHumanoidParamsOf(s32 kind);

void enemyCreateSquad(EnemyRecord* record, const EnemyPlacement* placement);
void enemyCreateKind1(EnemyRecord* record, const EnemyPlacement* placement);
void enemyCreateKind3(EnemyRecord* record, const EnemyPlacement* placement);
void enemyCreateKind4(EnemyRecord* record, const EnemyPlacement* placement);
void enemyRelocateKind0(u32 oldBase, u32 newBase);
void enemyRelocateKind1(u32 oldBase, u32 newBase);
void enemyRelocateKind3(u32 oldBase, u32 newBase);
s32 enemySoundIdKind0(s32 event, s32 argument);
s32 enemySoundIdKind1(s32 event, s32 argument);
s32 enemySoundIdKind3(s32 event, s32 argument);
s32 enemySoundIdKind4(s32 event, s32 argument);
// A draw of rand() scaled to 0..1 (15 bits of the generator, whatever its range).
float enemyHumanoidDraw();

// The bodies' init callbacks.
void enemyBodySetupKind0(TaskRecord* task);
void enemyBodySetupKind1(TaskRecord* task);
void enemyBodySetupKind3(TaskRecord* task);
void enemyBodySetupKind4(TaskRecord* task);

// Kind 4's states and motions.
void enemyBodyStateThrowReady(EnemyBody* body);
void enemyBodyStateThrow(EnemyBody* body);
void enemyBodyMotionWindUp(EnemyBody* body);    // 20
void enemyBodyMotionThrow(EnemyBody* body);     // 21
void enemyBodyMotionThrowEnd(EnemyBody* body);  // 22
constexpr s32 kEnemyKind1Motions = 23;
extern EnemyBodyFn enemyBodyMotionsKind1[kEnemyKind1Motions];  // kinds 1 and 4
extern EnemyBodyFn enemyBodyStatesKind4[kEnemyBodyStates];
