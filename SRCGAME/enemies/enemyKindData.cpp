/*
 * Finds the data record a kind draws with and resolves entries of the common data block. The
 * records sit in a fixed table that relocation fills; enemyKindData hands one out once the kind's
 * bases are loaded, while enemyKindDataRow skips that check so the row can be filled first. The
 * effect record and the shadow disc both go through enemyCommonEntry, which turns an unusable
 * entry into null.
 */
#include "SRCGAME/enemies/enemyKindData.h"

#include "HOST/base/memory.h"
#include "SRCGAME/enemies/enemyKindSlots.h"
#include "SRCGAME/framework/relocate.h"

namespace {

constexpr s32 kKindDataRows = 26;  // kinds 0..25
EnemyKindData g_rows[kKindDataRows];
EnemyEffectRecord g_effects;

void FillSet(void* out[6], s32 first) {
  for (s32 i = 0; i < 6; ++i) out[i] = enemyCommonEntry(first + i);
}

}  // namespace

EnemyKindData* enemyKindDataRow(s32 kind) { return kind >= 0 && kind < kKindDataRows ? &g_rows[kind] : nullptr; }

EnemyKindData* enemyKindData(s32 kind) {
  if (kind == 31) return reinterpret_cast<EnemyKindData*>(enemyEffectRecord());
  if (kind < 0 || kind >= kEnemyKindCount || (kind >= 26 && kind <= 30)) return nullptr;
  if (!enemyKindLoaded(kind)) return nullptr;
  // Kind 32 has no record of its own: it draws with its base's.
  return enemyKindDataRow(kind == 32 ? 15 : kind);
}

EnemyEffectRecord* enemyEffectRecord() {
  // One static record is rebuilt in place, so pointers from earlier calls see the new contents.
  g_effects = EnemyEffectRecord{};
  FillSet(g_effects.blast, kEnemyCommonBlastAModel);
  FillSet(g_effects.blastSecond, kEnemyCommonBlast2AModel);
  // The first set stands in only when all six second entries are null; a partly filled second set
  // keeps its gaps.
  bool second = false;
  for (void* p : g_effects.blastSecond) second = second || p;
  if (!second)
    for (s32 i = 0; i < 6; ++i) g_effects.blastSecond[i] = g_effects.blast[i];
  g_effects.billboardA = enemyCommonEntry(kEnemyCommonBillboardModel1);
  g_effects.billboardB = enemyCommonEntry(kEnemyCommonBillboardModel2);
  g_effects.billboardTextures = enemyCommonEntry(kEnemyCommonBillboardTextures);
  return &g_effects;
}

void* enemyCommonEntry(s32 index) {
  const auto* header = ImagePtr<CommonBlockHeader>(kCommonBlockAddress);
  // Without the block (or before it is relocated) there is nothing to draw.
  if (index < 0 || index >= header->count || !host::InImage(header->table, u64(header->count) * 4)) return nullptr;
  void* entry = commonDataEntry(index);
  // A result that points at its own table cell counts as an empty entry.
  return entry == static_cast<void*>(&header->table[index]) ? nullptr : entry;
}

EnemyShadowDisc enemyShadowDisc() {
  return EnemyShadowDisc{static_cast<TextureList*>(enemyCommonEntry(kEnemyCommonShadowDiscTextures)),
                         static_cast<ObjectNode*>(enemyCommonEntry(kEnemyCommonShadowDiscModel))};
}
