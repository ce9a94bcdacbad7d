// Area module 2's walks of its loaded lists (common/console_block.h): the section table's visible lists,
// the per-section scenery, static and animated record arrays, the first and second placement lists of
// scaled records and the per-type model table, and the swap list. The module's tables are pointed at the
// block; its list swaps, motion assignment, set-up objects, section switches, section drawer and kills run
// over it.
// The per-type model tables are the target's own (every type one empty tree outside the block): drawing a
// loaded tree is the tree drawers' business, not these walks'.
// Input: the area-flag word, eight block offsets (section table; scenery A, scenery B, statics, animated,
// first and second per-section tables; the swap list), then the block.
#include <cstring>

#include "HOST/base/memory.h"
#include "KAPPO/kpMatrix.h"
#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/stages/areaTask.h"
#include "SRCGAME/stages/areas/area2.h"
#include "SRCGAME/stages/stageState.h"
#include "common/console_block.h"
#include "common/fuzz_input.h"
#include "common/fuzz_support.h"

namespace {
// A scratch place of the image below the block: the model table and its tree.
constexpr u32 kModels = 0x20300000u;
constexpr u32 kTree = kModels + 0x400;
void Nothing(TaskRecord*) {}
u32 Nominal(const void* p) {
  return static_cast<u32>(reinterpret_cast<uintptr_t>(p)) - host::kImageBase + host::kNominalImageBase;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Install::Get();
  fuzz::MapImage();
  fuzz::UseRecordingVideo();
  fuzz::FuzzInput in(data, size);
  const u32 flags = in.Word();
  u32 at[8];
  for (u32& a : at) a = in.Word();
  fuzz::ConsoleBlock block(in.Rest());
  if (!block.size()) return 0;
  Area2Table t = area2TableBuiltIn();
  t.sections = Nominal(block.At(at[0]));
  u32* lists[6] = {&t.sceneryA, &t.sceneryB, &t.statics, &t.animated, &t.firstLists, &t.secondLists};
  for (s32 k = 0; k < 6; ++k) *lists[k] = Nominal(block.At(at[1 + k]));
  for (Area2TypeTables* types :
       {&t.sceneryATypes, &t.sceneryBTypes, &t.staticTypes, &t.animatedTypes, &t.firstTypes, &t.secondTypes})
    *types = {kModels, 0, 0, 0, 128};
  for (u32& swap : t.swapLists) swap = Nominal(block.At(at[7]));
  for (u32& m : t.typeMotions) m = 0;
  t.secondMotion = 0;
  area2Table() = &t;
  auto* models = ImagePtr<u32>(kModels);
  std::memset(ImagePtr(kTree), 0, 64);
  for (s32 type = 0; type < 128; ++type) models[type] = type % 3 ? ImageAddress(kTree) : 0;
  fuzz::FreshTasks();
  stageStateReset();
  TaskRecord* area = taskCreate(nullptr, Nothing, nullptr, nullptr, nullptr, kAreaTaskSize, kTaskIdArea, 0);
  taskCreate(nullptr, Nothing, nullptr, nullptr, nullptr, sizeof(TaskRecord), kTaskIdPlacedObjects, 0);
  taskCreate(nullptr, Nothing, nullptr, nullptr, nullptr, sizeof(TaskRecord), kTaskIdModuleObjects, 0);
  area2SwapReset();
  area2SwapApply(flags);
  area2ParamsAssign();
  area2FixedObjectsCreate();
  s32 before = -1;
  for (s32 s : {0, 1, 12, 45, 3}) {
    area2SectionObjectsSwitch(area, s, before);
    before = s;
  }
  for (s32 s = 0; s < kArea2Sections; ++s) area2DrawSection(s);
  for (s32 s = 0; s < kArea2Sections; ++s) {
    area2ObjectsKill(area, s);
    area2SecondObjectsKill(area, s);
  }
  area2SwapRestore();
  taskDestroyAll();
  blockPoolFree();
  area2SignalSlot() = nullptr;
  area2Table() = &area2TableBuiltIn();
  std::memset(ImagePtr(kModels), 0, 0x440);
  return 0;
}
