// Camera motions in loaded data posing a view: the motion's one block of key lists applied to a copy of a
// view record that lies in the block too (or, with offset 0, in the program's memory).
// Input: the frame (float), the view's and the motion's block offsets, then the block (chunk_scene.h).
#include "KAPPO/kpCameraMotion.h"
#include "KAPPO/kpView.h"
#include "common/chunk_scene.h"
#include "common/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput in(data, size);
  const float frame = in.Float();
  const u32 viewAt = in.Word(), motionAt = in.Word();
  fuzz::ChunkScene scene(0);
  fuzz::LoadedBlock block(in.Rest(), false);
  const MotionRecord* motion = block.RelocateMotion(motionAt);
  static ViewRecord own{};
  const auto* view = viewAt ? static_cast<const ViewRecord*>(block.RootAt(viewAt)) : nullptr;
  if (!view) view = &own;
  kpCameraMotionEx(view, motion, frame);
  return 0;
}
