/*
 * Gives each enemy kind 0..32 its create, relocation and sound id function through three writable
 * tables indexed by the kind number. The fixed rows live in constant arrays, and enemyTablesReset
 * copies them over the writable tables. That copy also runs once during static initialisation. A
 * static initialiser elsewhere that runs earlier can still find null rows, since the writable
 * tables start out zeroed.
 */
#include "SRCGAME/enemies/enemyTables.h"

#include <algorithm>
#include <iterator>

#include "SRCGAME/enemies/enemyArmedVehicles.h"
#include "SRCGAME/enemies/enemyCrew.h"
#include "SRCGAME/enemies/enemyHumanoid.h"
#include "SRCGAME/enemies/enemyKind10.h"
#include "SRCGAME/enemies/enemyKind11.h"
#include "SRCGAME/enemies/enemyKind12.h"
#include "SRCGAME/enemies/enemyKind14.h"
#include "SRCGAME/enemies/enemyKind16.h"
#include "SRCGAME/enemies/enemyKind17.h"
#include "SRCGAME/enemies/enemyKind21.h"
#include "SRCGAME/enemies/enemyKind22.h"
#include "SRCGAME/enemies/enemyKind7.h"
#include "SRCGAME/enemies/enemyKind8.h"
#include "SRCGAME/enemies/enemyKinds18To20.h"
#include "SRCGAME/enemies/enemyKinds2And6.h"
#include "SRCGAME/enemies/enemyKinds5And31.h"
#include "SRCGAME/enemies/enemyKinds9And25.h"

namespace {

// Kind 7's create function takes the record alone.
void CreateKind7Row(EnemyRecord* record, const EnemyPlacement*) { enemyCreateKind7(record); }

// The position in the list is the kind number, so inserting or dropping a row shifts every kind
// after it. Some kinds share a function: 13, 15 and 32 use kind 13's, 18 to 20 use kind 18's, and
// 23, 24 and 25 use those of 5, 8 and 9.
constexpr EnemyCreateFn kCreate[kEnemyKindCount] = {
    enemyCreateSquad,  enemyCreateKind1,  enemyCreateKind2,  enemyCreateKind3,  enemyCreateKind4,  enemyCreateKind5,
    enemyCreateKind6,  CreateKind7Row,    enemyCreateKind8,  enemyCreateKind9,  enemyCreateKind10, enemyCreateKind11,
    enemyCreateKind12, enemyCreateKind13, enemyCreateKind14, enemyCreateKind13, enemyCreateKind16, enemyCreateKind17,
    enemyCreateKind18, enemyCreateKind18, enemyCreateKind18, enemyCreateKind21, enemyCreateKind22, enemyCreateKind5,
    enemyCreateKind8,  enemyCreateKind9,  enemyCreateKind26, enemyCreateKind27, enemyCreateKind28, enemyCreateKind29,
    enemyCreateKind30, enemyCreateKind31, enemyCreateKind13,
};

// Only 23 rows are written, for kinds 0 to 22; the language fills rows 23 to 32 with null. Kinds
// 15, 19 and 20 have relocations of their own although they share a create function.
constexpr EnemyRelocateFn kRelocate[kEnemyKindCount] = {
    enemyRelocateKind0,  enemyRelocateKind1,  enemyRelocateKind2,  enemyRelocateKind3,  enemyRelocateKind1,
    enemyRelocateKind5,  enemyRelocateKind6,  enemyRelocateKind7,  enemyRelocateKind8,  enemyRelocateKind9,
    enemyRelocateKind10, enemyRelocateKind11, enemyRelocateKind12, enemyRelocateKind13, enemyRelocateKind14,
    enemyRelocateKind15, enemyRelocateKind16, enemyRelocateKind17, enemyRelocateKind18, enemyRelocateKind19,
    enemyRelocateKind20, enemyRelocateKind21, enemyRelocateKind22,
};

// The nulls hold places and must stay, or later kinds would take the wrong sounds. Kinds 10 to 15,
// 18 to 20 and 30 to 32 have no function, so a row needs a null check before the call. Kind 27
// borrows kind 4's.
constexpr EnemySoundIdFn kSoundId[kEnemyKindCount] = {
    enemySoundIdKind0,
    enemySoundIdKind1,
    enemySoundIdKind2,
    enemySoundIdKind3,
    enemySoundIdKind4,
    enemySoundIdKind5,
    enemySoundIdKind6,
    enemySoundIdKind7,
    enemySoundIdKind8,
    enemySoundIdKind9,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    enemySoundIdKind16,
    enemySoundIdKind17,
    nullptr,
    nullptr,
    nullptr,
    enemySoundIdKind21,
    enemySoundIdKind22,
    enemySoundIdKind5,
    enemySoundIdKind8,
    enemySoundIdKind9,
    enemySoundIdKind26,
    enemySoundIdKind4,
    enemySoundIdKind28,
    enemySoundIdKind29,
    nullptr,
    nullptr,
    nullptr,
};

}  // namespace

EnemyCreateFn EnemyCreateTable[kEnemyKindCount];
EnemyRelocateFn EnemyRelocateTable[kEnemyKindCount];
EnemySoundIdFn EnemySoundIdTable[kEnemyKindCount];

// Copies whole tables, nulls included, so a replaced row whose program value is empty becomes null
// again.
void enemyTablesReset() {
  std::copy(std::begin(kCreate), std::end(kCreate), EnemyCreateTable);
  std::copy(std::begin(kRelocate), std::end(kRelocate), EnemyRelocateTable);
  std::copy(std::begin(kSoundId), std::end(kSoundId), EnemySoundIdTable);
}

namespace {
// The tables hold the program's rows from the start.
const bool g_filled = (enemyTablesReset(), true);
}  // namespace
