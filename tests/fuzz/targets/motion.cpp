// Key-framed motions over object trees in loaded data: the tree posed and drawn at a frame in Simple or
// Easy mode, and the single-node queries of the first block.
// Input: a flag byte (1 Easy mode, 2 the single-node queries too, 4 Catmull-Rom positions there), the
// frame (float), the 3D control word, the tree's and the motion's block offsets, then the block
// (chunk_scene.h; a tree offset of 0 poses no tree, a motion offset of 0 plays none).
#include "KAPPO/kpMotion.h"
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
  if (flags & 1)
    kpCnkEasyDrawMotion(root, motion, frame);
  else
    kpCnkSimpleDrawMotion(root, motion, frame);
  if (flags & 2) {
    kpMotionBegin(motion, frame);
    Point3 p{};
    s32 a[3] = {};
    kpMotionCalcPosition(&p, (flags & 4) ? 1 : 0);
    kpMotionCalcAngle(a, 0);
  }
  return 0;
}
