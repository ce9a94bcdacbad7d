/*
 * Builds the tree, motions and collision spheres once in the constructor, and Install then points
 * the kind's shared tables at them. The tables receive pointers to data this object holds, so it
 * must outlive their use.
 */
#include "kit/kind5_writer.h"

#include "SRCGAME/enemies/enemyKinds5And31.h"
#include "SRCGAME/framework/zbMotionWork.h"

namespace kit {

Kind5Kind::Kind5Kind(u16 vanishFrames, int nodes) : nodes_(nodes), arena_(0x20D80000u, 0x20DC0000u) {
  NodeSpec root;
  root.model = false;
  for (int n = 1; n < nodes_; ++n) {
    NodeSpec child;
    child.model = false;
    const Point3 p = NodePlace(n);
    child.position[0] = p.x;
    child.position[1] = p.y;
    child.position[2] = p.z;
    root.children.push_back(child);
  }
  tree_ = std::make_unique<NodeTree>(std::vector<NodeSpec>{root});
  for (s32 w = 0; w < kKind5MotionWords; ++w) motions_.push_back(Make(4, 0));
  vanish_ = Make(vanishFrames, 0);
  DefSpec body;
  body.kind = kCollisionShapeSphere;
  body.sphere = {{0.0f, 8.0f, 0.0f}, 4.0f};
  body.centre = {0.0f, 8.0f, 0.0f};
  standing_ = PlaceDefTree(arena_, {body});
  // Copies the standing sphere's definition, then moves the sphere 2 forward in z and widens it
  // from 4 to 5; the centre stays.
  DefSpec lunge = body;
  lunge.sphere = {{0.0f, 8.0f, 2.0f}, 5.0f};
  attack_ = PlaceDefTree(arena_, {lunge});
}

// The writer is kept in writers_ for the object's whole life, alongside the motion it gave out.
ZbMotion* Kind5Kind::Make(u16 frames, s32 turn) {
  auto writer = std::make_unique<ZbMotionWriter>(kZbWorkTypeAngle32, frames);
  for (int n = 0; n < nodes_; ++n) {
    ZbTrack t;
    t.flags = kZbPosition | kZbAngle32;
    // The root is set to the origin by hand, since NodePlace(0) would lift it to y = 10.
    const Point3 p = n == 0 ? Point3{0.0f, 0.0f, 0.0f} : NodePlace(n);
    for (u16 f = 0; f < frames; ++f) {
      t.position.push_back(p);
      t.angle32.push_back({n == 0 ? turn : 0, 0, 0});
    }
    writer->Track(t);
  }
  ZbMotion* m = writer->Motion();
  writers_.push_back(std::move(writer));
  return m;
}

void Kind5Kind::Install() {
  EnemyKind5Tables* t = enemyKind5Tables();
  for (ObjectNode*& m : t->models) m = Model();
  for (s32 w = 0; w < kKind5MotionWords; ++w) t->motions[w] = motions_[static_cast<size_t>(w)];
  t->collision[0] = standing_;
  t->collision[1] = attack_;
  t->vanishModel = Model();
  t->vanishMotion = vanish_;
}

}  // namespace kit
