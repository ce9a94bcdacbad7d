// The kind table: bases, family and sound bank of kinds 0..32, every value as given. Kind 4 takes kind 1's
// data, slot and bank; the composite kinds 23..32 those of their bases and have no bank of their own.
#include "SRCGAME/enemies/enemyData.h"

namespace {
constexpr EnemyKindRow Own(EnemyFamily family, s32 bank, s8 kind) { return {{kind, -1}, family, 0, bank}; }
constexpr EnemyKindRow On(EnemyFamily family, s8 base, s8 second = -1) { return {{base, second}, family, 0, -1}; }
}  // namespace

const EnemyKindRow kEnemyKindRows[kEnemyKindCount] = {
    Own(kEnemyFamilyStandard, 45, 0),  Own(kEnemyFamilyStandard, 32, 1),  Own(kEnemyFamilyStandard, -1, 2),
    Own(kEnemyFamilyStandard, 55, 3),  On(kEnemyFamilyStandard, 1),       Own(kEnemyFamilyStandard, 27, 5),
    Own(kEnemyFamilyStandard, 31, 6),  Own(kEnemyFamilyStandard, 47, 7),  Own(kEnemyFamilyCounted, 48, 8),
    Own(kEnemyFamilyStandard, 29, 9),  Own(kEnemyFamilyCounted, 52, 10),  Own(kEnemyFamilyPlain, 41, 11),
    Own(kEnemyFamilyPlain, 46, 12),    Own(kEnemyFamilyCounted, 30, 13),  Own(kEnemyFamilyPlain, 28, 14),
    Own(kEnemyFamilyCounted, 30, 15),  Own(kEnemyFamilyAngled, 51, 16),   Own(kEnemyFamilySingle, 40, 17),
    Own(kEnemyFamilyReversed, 34, 18), Own(kEnemyFamilyReversed, 42, 19), Own(kEnemyFamilyReversed, 37, 20),
    Own(kEnemyFamilySingle, 53, 21),   Own(kEnemyFamilyAngled, 54, 22),   On(kEnemyFamilyStandard, 5),
    On(kEnemyFamilyCounted, 8),        On(kEnemyFamilyStandard, 9),       On(kEnemyFamilyReversed, 0, 11),
    On(kEnemyFamilyReversed, 1, 11),   On(kEnemyFamilyReversed, 7),       On(kEnemyFamilyReversed, 3, 14),
    On(kEnemyFamilyReversed, 10),      On(kEnemyFamilyKind31, -1),        On(kEnemyFamilyCounted, 15),
};
