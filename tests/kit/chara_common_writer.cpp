/*
 * Writes a pointer table at the given address and packs the tables it refers to directly behind
 * it, then points the block's header at it. The cursor holds the next free address, so the order
 * of its calls is the layout in memory. Tables left empty in the spec take no space, and their
 * entries stay null.
 */
#include "kit/chara_common_writer.h"

#include <cstring>

#include "HOST/base/memory.h"
#include "SRCGAME/framework/relocate.h"

namespace kit {
namespace {

class Cursor {
 public:
  explicit Cursor(u32 at) : at_(at) {}
  // Always takes room for count pointers: a shorter list is filled up with nulls, a longer one is
  // cut off.
  void** Pointers(const std::vector<void*>& values, size_t count) {
    auto* out = ImagePtr<void*>(at_);
    for (size_t i = 0; i < count; ++i) out[i] = i < values.size() ? values[i] : nullptr;
    at_ += static_cast<u32>(count * sizeof(void*));
    return out;
  }
  void* Table(const std::vector<std::array<void*, 3>>& rows) {
    auto* count = ImagePtr<s32>(at_);
    *count = static_cast<s32>(rows.size());
    auto* out = ImagePtr<CharaStageRow>(at_ + 4);
    for (size_t i = 0; i < rows.size(); ++i)
      for (int k = 0; k < 3; ++k) out[i].items[k] = rows[i][k];
    at_ += static_cast<u32>(4 + rows.size() * sizeof(CharaStageRow));
    return count;
  }

 private:
  u32 at_;
};

}  // namespace

void WriteCharaCommonBlock(const CharaCommonSpec& spec, u32 at) {
  Cursor cursor(at);
  // An empty list yields a table of nulls, which put fills in later.
  void** table = cursor.Pointers({}, static_cast<size_t>(spec.tableCount));
  auto put = [&](s32 index, void* value) {
    // An index outside the table is dropped, so a small tableCount leaves out the entries beyond
    // it.
    if (index >= 0 && index < spec.tableCount) table[index] = value;
  };
  if (!spec.effectModels.empty())
    put(kCharaCommonEffectModels, cursor.Pointers(spec.effectModels, kCharaCommonModelCount));
  for (s32 i = 0; i < 4; ++i)
    if (!spec.guide[i].empty()) put(kCharaCommonGuideModels + i, cursor.Pointers(spec.guide[i], kCharaStrokeRows));
  for (s32 i = 0; i < 3; ++i)
    if (!spec.stageTables[i].empty()) put(kCharaCommonPickupTable + i, cursor.Table(spec.stageTables[i]));
  // Runs last, so an explicit entry replaces a table pointer set above at the same index.
  for (const auto& [index, value] : spec.entries) put(index, value);
  auto* header = ImagePtr<CommonBlockHeader>(kCommonBlockAddress);
  header->word0 = 0;
  header->group = nullptr;
  header->count = spec.tableCount;
  header->table = table;
}

}  // namespace kit
