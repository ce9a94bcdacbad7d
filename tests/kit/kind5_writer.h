// Kind 5's data for tests, put into its tables as its loaded data would be: one tree of twelve nodes (the
// root and its children; child n stands at (n, 10, 0), so nodes 9 and 11 are where kind 23's billboards
// hang; other kinds take more nodes) for all four models and the vanish model, a motion of four frames for every motion
// word (every node keeps its place), a vanish motion of the given
// length, and the standing and attack spheres. The collision records lie in the image.
#pragma once

#include <memory>
#include <vector>

#include "KAPPO/kpTypes.h"
#include "kit/collision_writer.h"
#include "kit/motion_writer.h"
#include "kit/zb_motion_writer.h"

namespace kit {

class Kind5Kind {
 public:
  explicit Kind5Kind(u16 vanishFrames = 6, int nodes = 12);
  // Fills enemyKind5Tables().
  void Install();
  ObjectNode* Model() { return tree_->Root(); }
  ZbMotion* Vanish() { return vanish_; }
  static Point3 NodePlace(int n) { return {static_cast<float>(n), 10.0f, 0.0f}; }
  // A further motion of the frames over the tree (the nodes keep their places).
  ZbMotion* Motion(u16 frames) { return Make(frames, 0); }
  CollisionDefNode* Standing() const { return standing_; }
  CollisionDefNode* Attack() const { return attack_; }

 private:
  ZbMotion* Make(u16 frames, s32 turn);
  int nodes_;
  std::unique_ptr<NodeTree> tree_;
  std::vector<std::unique_ptr<ZbMotionWriter>> writers_;
  std::vector<ZbMotion*> motions_;
  ZbMotion* vanish_ = nullptr;
  ImageArena arena_;
  CollisionDefNode* standing_ = nullptr;
  CollisionDefNode* attack_ = nullptr;
};

}  // namespace kit
