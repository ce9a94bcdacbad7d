// Model trees in loaded data copied into the clone pool, and blended from three trees of the same shape;
// each copy drawn with the Tiny drawer (it must stand on its own) and given back.
// Input: the three trees' block offsets, the three weights (floats), then the block (chunk_scene.h; the
// first tree is also copied alone).
#include "SRCGAME/framework/clone.h"

#include "KAPPO/kpCnkTiny.h"
#include "common/chunk_scene.h"
#include "common/fuzz_input.h"
#include "common/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput in(data, size);
  const u32 at1 = in.Word(), at2 = in.Word(), at3 = in.Word();
  const float w1 = in.Float(), w2 = in.Float(), w3 = in.Float();
  fuzz::ChunkScene scene(0);
  static const bool pool = [] {
    fuzz::OnceForTheRun once;
    clonePoolInit();
    return true;
  }();
  (void)pool;
  clonePoolInit();
  fuzz::LoadedBlock block(in.Rest(), false);
  ObjectNode* tree1 = block.RelocateTree(at1);
  ObjectNode* tree2 = block.RelocateTree(at2);
  ObjectNode* tree3 = block.RelocateTree(at3);
  if (ObjectNode* copy = cloneObject(tree1)) {
    kpCnkTinyDrawObject(copy);
    cloneFree(copy);
  }
  if (ObjectNode* blend = cloneObjectMorph(tree1, tree2, tree3, w1, w2, w3)) {
    kpCnkTinyDrawObject(blend);
    cloneFree(blend);
  }
  return 0;
}
