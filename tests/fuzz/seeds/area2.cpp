// Seeds of area module 2's list walks: a small district block with visible lists, scenery and static
// arrays, placement lists of every kind family and a swap list.
#include "SRCGAME/stages/areas/area2.h"

#include <cstring>
#include <vector>

#include "HOST/base/memory.h"
#include "SRCGAME/stages/placement.h"
#include "SRCGAME/stages/stageState.h"
#include "common/console_block.h"
#include "common/fuzz_support.h"
#include "kit/area2_writer.h"
#include "seeds.h"

namespace {

// Lays the block out from the start of a scratch place of the image and answers the input.
fuzz::Bytes District(u32 flags, const std::vector<s32>& firstTypes, const std::vector<s32>& secondTypes) {
  constexpr u32 kAt = 0x20400000;
  u8* base = ImagePtr(kAt);
  constexpr size_t kBytes = 0x4000;
  // Later steps rely on these zeros: a section that gets no list keeps null table entries, and
  // pointer lists end in a word left untouched from here.
  std::memset(base, 0, kBytes);
  size_t next = 0;
  // Hands out the block piece by piece, each size rounded up to a multiple of 4, so 5 bytes move
  // next on by 8. It does not check kBytes, so all the pieces together must stay within 0x4000.
  auto take = [&](size_t bytes) {
    u8* p = base + next;
    next += (bytes + 3) & ~size_t{3};
    return p;
  };
  auto offset = [&](const void* p) { return static_cast<u32>(static_cast<const u8*>(p) - base); };
  auto* sections = reinterpret_cast<StageSection*>(take(sizeof(StageSection) * kArea2Sections));
  auto* visible = reinterpret_cast<s32*>(take(4 * 3));
  visible[0] = 1;
  visible[1] = 12;
  visible[2] = -1;
  // Sections 0 and 3 share one visible list, which names 1 and 12 and ends at -1.
  for (s32 s : {0, 3}) sections[s] = {0xFFFFFFFFu, visible};
  void** tables[6];
  for (void**& table : tables) table = reinterpret_cast<void**>(take(4 * kArea2Sections));
  // One extra record closes the list with type -2, so even an empty types gives one record.
  auto records = [&](const std::vector<s32>& types) {
    auto* r = reinterpret_cast<ScaledPlacement*>(take(sizeof(ScaledPlacement) * (types.size() + 1)));
    for (size_t i = 0; i < types.size(); ++i) r[i] = kit::Scaled(types[i], {static_cast<float>(i), 0, -10});
    r[types.size()].type = -2;
    return r;
  };
  // The extra slot is never written and keeps its zero, so the pointer list ends with a null;
  // empty types give just that null.
  auto pointed = [&](const std::vector<s32>& types) {
    ScaledPlacement* r = records(types);
    auto** list = reinterpret_cast<ScaledPlacement**>(take(4 * (types.size() + 1)));
    for (size_t i = 0; i < types.size(); ++i) list[i] = &r[i];
    return list;
  };
  auto plain = [&](const std::vector<s32>& types) {
    auto* r = reinterpret_cast<PlacementObject*>(take(sizeof(PlacementObject) * (types.size() + 1)));
    for (size_t i = 0; i < types.size(); ++i) r[i] = {types[i], {static_cast<float>(i), 0, -10}, {}, 0, 0, nullptr};
    r[types.size()].type = -2;
    return r;
  };
  for (s32 s : {0, 1, 12}) {
    tables[0][s] = plain({0, 3, -1, 6});
    tables[1][s] = plain({7, 9});
    tables[2][s] = records({83, 2});
    tables[3][s] = records({4});
    tables[4][s] = pointed(firstTypes);
    tables[5][s] = pointed(secondTypes);
  }
  ScaledPlacement* swap = records({3, 6});
  fuzz::FuzzInputWriter w;
  w.Word(flags).Word(offset(sections));
  for (void** table : tables) w.Word(offset(table));
  w.Word(offset(swap));
  // next now covers all that was taken, so a new piece must be taken above here to be part of the
  // input.
  return w.Rest(fuzz::ConsoleBlockOf(base, next)).bytes();
}

}  // namespace

// The image must be mapped before District writes through ImagePtr. Each call clears and reuses
// the same place.
ZT_FUZZ_SEEDS(area2_lists) {
  fuzz::MapImage();
  out.Add("doors-and-machines", District(0, {23, 46, 48, 65, 0, 6, 47}, {0, 3}));
  out.Add("props-and-swings", District(0x3F, {7, 32, 51, 60, 62, 57, 11, 22, 20}, {1, 4, 6, 9}));
  out.Add("swaps-only", District(0x15, {}, {}));
}
