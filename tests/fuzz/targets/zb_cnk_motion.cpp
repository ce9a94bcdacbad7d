// Keyed motions over object trees in loaded data as the zb library poses them: the tree drawn at a frame
// with the Tiny drawer, and its shadow volumes posed by the same motion.
// Input: as the motion target: a flag byte (2 the shadow pose too), the frame (float), the 3D control
// word, the tree's and the motion's block offsets, then the block (chunk_scene.h).
#include "SRCGAME/framework/shadow.h"
#include "SRCGAME/framework/zbCnkMotion.h"
#include "common/chunk_scene.h"
#include "common/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput in(data, size);
  const uint8_t flags = in.Byte();
  const float frame = in.Float();
  const u32 control = in.Word();
  const u32 tree = in.Word(), motionAt = in.Word();
  fuzz::ChunkScene scene(control);
  fuzz::LoadedBlock block(in.Rest(), false);
  ObjectNode* root = block.RelocateTree(tree);
  const MotionRecord* motion = block.RelocateMotion(motionAt);
  zbCnkDrawMotion(root, motion, frame);
  if (flags & 2) {
    static const Vector3 light = {0.0f, -1.0f, 0.0f};
    zbSetShadowLight(&light, 20.0f);
    zbCnkShadowDrawMotion(root, motion, frame);
  }
  return 0;
}
