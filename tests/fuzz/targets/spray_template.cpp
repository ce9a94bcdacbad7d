// Spray templates in loaded data (common/console_block.h): a target made from the template (its items,
// volumes and a paintable copy of its node tree), posed, painted to a layer and coloured, registered and
// queried with a point, and probed for the volume nearest to it.
// Input: a flag byte (1 outlined), the template's block offset, the layers done and the progress (words),
// the query point (floats), then the block.
#include <set>
#include <vector>

#include "KAPPO/kpMatrix.h"
#include "SRCGAME/framework/sprayTarget.h"
#include "common/console_block.h"
#include "common/fuzz_input.h"
#include "common/fuzz_support.h"

namespace {

// The pointer fields of the template, its node tree with the models and the step-code tree.
void KeepPointers(fuzz::ConsoleBlock& block, u32 at) {
  u32 items, volumes, nodes = 0, steps = 0;
  block.Pointer(at + offsetof(SprayTemplate, items), &items);
  block.Pointer(at + offsetof(SprayTemplate, volumes), &volumes);
  std::vector<u32> pendingNodes, pendingSteps;
  if (block.Pointer(at + offsetof(SprayTemplate, nodes), &nodes)) pendingNodes.push_back(nodes);
  if (block.Pointer(at + offsetof(SprayTemplate, steps), &steps)) pendingSteps.push_back(steps);
  std::set<u32> seen;
  while (!pendingNodes.empty()) {
    const u32 node = pendingNodes.back();
    pendingNodes.pop_back();
    if (!seen.insert(node).second || node >= block.size()) continue;
    u32 next;
    if (block.Pointer(node + offsetof(ObjectNode, model), &next)) {
      u32 list;
      block.Pointer(next + offsetof(ChunkModel, vertexList), &list);
      block.Pointer(next + offsetof(ChunkModel, polygonList), &list);
    }
    if (block.Pointer(node + offsetof(ObjectNode, child), &next)) pendingNodes.push_back(next);
    if (block.Pointer(node + offsetof(ObjectNode, sibling), &next)) pendingNodes.push_back(next);
  }
  seen.clear();
  while (!pendingSteps.empty()) {
    const u32 step = pendingSteps.back();
    pendingSteps.pop_back();
    if (!seen.insert(step).second || step >= block.size()) continue;
    u32 next;
    block.Pointer(step + offsetof(SprayStepNode, codes), &next);
    if (block.Pointer(step + offsetof(SprayStepNode, child), &next)) pendingSteps.push_back(next);
    if (block.Pointer(step + offsetof(SprayStepNode, sibling), &next)) pendingSteps.push_back(next);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Install::Get();
  fuzz::MapImage();
  fuzz::FuzzInput in(data, size);
  const uint8_t flags = in.Byte();
  const u32 templateAt = in.Word();
  const s32 layers = static_cast<s32>(in.Word()), progress = static_cast<s32>(in.Word());
  Point3 point;
  point.x = in.Float();
  point.y = in.Float();
  point.z = in.Float();
  fuzz::ConsoleBlock block(in.Rest());
  if (!block.size()) return 0;
  KeepPointers(block, block.Offset(templateAt));
  static Matrix44 stack[32];
  kpInitMatrix(stack, 32, 0);
  kpUnitMatrix(nullptr);
  sprayTargetReset();
  SprayTarget* target = sprayTargetCreate(static_cast<const SprayTemplate*>(block.At(templateAt)), flags & 1);
  if (!target) return 0;
  target->layersDone = layers;
  target->progress = progress;
  sprayTargetUpdateColors(target);
  s32 flag = 0, volume = -1;
  SprayTarget* found = nullptr;
  sprayTargetEntry(target, &flag);
  sprayTargetAddQuery(&point, &found);
  sprayProbeAddPoint(&point);
  sprayProbeSet(&point, target, &volume);
  sprayTargetCheckAll();
  sprayTargetUpdate(target);
  sprayTargetReset();
  sprayTargetFree(target);
  return 0;
}
