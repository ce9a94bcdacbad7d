// A skater's skeleton and motions for the motion and camera tests: a chain of 30 nodes, one motion per
// motion table row in the character's motion list (null-ended, in the image), and camera motions.
// Each row's motion moves the root to (row, frame, 0) and turns it about Y by row x 100 + frame, so a
// pose tells which rows were mixed, by how much and at which frame.
#pragma once

#include <memory>
#include <vector>

#include "HOST/base/types.h"
#include "OTHERS/zbCameraMotion.h"
#include "kit/motion_writer.h"
#include "kit/zb_motion_writer.h"

namespace kit {

constexpr int kSkeletonNodes = 30;

class SkaterMotionKit {
 public:
  // The lists are written at the image address (which must be free); frames of every motion but those
  // named in longRows.
  explicit SkaterMotionKit(u32 listAddress, u16 frames = 32);
  ObjectNode* Root() { return tree_.Root(); }
  ZbMotion* Motion(int row) { return motions_.at(row); }
  // The motion list (slot 23).
  void* List() const { return list_; }
  // Ends the list before the entry (motion numbers from there on are beyond the list).
  void EndListAt(int entry);
  // A camera motion list (slot 32) of camera motions of the frame counts, each moving the camera from
  // (0, 10, 20) to (0, 10 + n, 20) in the skater's frame and aiming at (0, 14, 0).
  void* CameraList(const std::vector<u32>& frameCounts);

 private:
  NodeTree tree_;
  std::vector<std::unique_ptr<ZbMotionWriter>> writers_;
  std::vector<ZbMotion*> motions_;
  ZbMotion** list_;
  u32 cameraAddress_;
  std::vector<std::unique_ptr<std::vector<MotionKeyPoint>>> keys_;
  std::vector<std::unique_ptr<ZbCameraKeys>> cameraKeys_;
  std::vector<std::unique_ptr<ZbCameraMotion>> cameraMotions_;
};

}  // namespace kit
