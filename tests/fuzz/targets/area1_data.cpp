// Area module 1's own readers of the district's loaded data (common/console_block.h): a section's four
// drawing lists (the scaled scenery A and static arrays, the scenery B and shadow arrays, each by its
// per-section table), a switchable section's chosen static list, the splash zones of the current area (a
// null-ended list of plane volumes), and the texture word of a billboard's model.
// Input: the block offsets of the four per-section tables, the zone list, the switchable list and the
// model tree; the section and the area-flag byte; then the block. The records' types name one still tree
// of the target's own.
#include <cstring>

#include "HOST/base/memory.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpView.h"
#include "SRCGAME/framework/volume.h"
#include "SRCGAME/stages/areas/area1.h"
#include "SRCGAME/stages/stageState.h"
#include "common/console_block.h"
#include "common/fuzz_input.h"
#include "common/fuzz_support.h"

namespace {
u32 Nominal(const void* p) {
  return p ? host::kNominalImageBase + static_cast<u32>(reinterpret_cast<uintptr_t>(p) - host::kImageBase) : 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Install::Get();
  fuzz::MapImage();
  fuzz::UseRecordingVideo();
  fuzz::FuzzInput in(data, size);
  u32 at[7];
  for (u32& a : at) a = in.Word();
  const u8 section = in.Byte();
  const u8 flags = in.Byte();
  fuzz::ConsoleBlock block(in.Rest());
  if (!block.size()) return 0;
  static Matrix44 stack[32];
  kpInitMatrix(stack, 32, 0);
  kpUnitMatrix(nullptr);
  Area1Table table = area1TableBuiltIn();
  table.sceneryA = Nominal(block.At(at[0]));
  table.sceneryB = Nominal(block.At(at[1]));
  table.statics = Nominal(block.At(at[2]));
  table.shadows = Nominal(block.At(at[3]));
  table.zones[1] = Nominal(block.At(at[4]));
  table.switchable[0].statics[flags & 1u] = Nominal(block.At(at[5]));
  // The per-type tables name one still tree of the target's own: loaded trees are loop-free once relocated,
  // and drawing them is the chunk targets' business.
  constexpr u32 kTypesAt = 0x20300000u;
  auto** types = ImagePtr<ObjectNode*>(kTypesAt);
  auto* tree = ImagePtr<ObjectNode>(kTypesAt + 0x100);
  std::memset(tree, 0, sizeof *tree);
  tree->scale[0] = tree->scale[1] = tree->scale[2] = 1.0f;
  for (s32 k = 0; k < 64; ++k) types[k] = tree;
  table.scaledModels = table.sceneryBModels = table.staticModels = table.shadowModels = kTypesAt;
  table.scaledTextures = table.sceneryBTextures = table.staticTextures = 0;
  table.scaledTypes = table.sceneryBTypes = table.staticTypes = table.shadowTypes = 64;
  table.zoneParameters[1] = Nominal(block.data());
  const Area1Table* before = area1Table();
  area1Table() = &table;
  stageStateReset();
  stageSetCallbacks(nullptr, nullptr, nullptr, nullptr, kArea1Sections, table.areaSizes, 50);
  static ViewRecord view;
  kpInitView(&view);
  stageViewSet(&view);
  area1SelectVariants(flags);
  area1DrawSection(section % 128);
  area1DrawSection(22);
  zoneQueryReset();
  area1ZoneSplash();
  zoneQueryReset();
  area1SplashHit() = nullptr;
  if (u8* word = area1TextureWord(static_cast<ObjectNode*>(block.At(at[6])))) *word = 15;
  area1SelectVariants(0);
  stageStateReset();
  area1Table() = before;
  return 0;
}
