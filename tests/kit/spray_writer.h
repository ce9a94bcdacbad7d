// Builds spray templates in host memory with their pointers in place, as relocated data: the spot's
// transform, volumes and stroke points, a node tree whose models carry vertex chunks of any type, and
// the step-code tree beside it (which may stop short of the node tree).
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "HOST/base/types.h"
#include "SRCGAME/framework/sprayTarget.h"
#include "kit/chunk_writer.h"
#include "kit/motion_writer.h"

namespace kit {

// The six planes of an axis box, outward normals: -x, +x, -y, +y, -z, +z.
PlaneVolume BoxVolume(const Point3& min, const Point3& max);

struct SprayNodeSpec {
  bool model = true;
  u8 chunkType = kCnkVertexColour;  // of the model's one vertex chunk
  std::vector<u32> colours;         // one per vertex
  std::vector<u32> codes;           // step codes, one per vertex; empty: no code array
  // False: the step-code tree ends here: no step node for this node, its children or later siblings.
  bool stepNode = true;
  std::vector<SprayNodeSpec> children;
};

class SprayTemplateWriter {
 public:
  SprayTemplateWriter();
  SprayTemplateWriter& Transform(const Point3& translation, const s32 (&angle)[3], const Point3& scale);
  SprayTemplateWriter& Reference(const Point3& point, const Vector3& direction);
  SprayTemplateWriter& Outer(const PlaneVolume& volume);
  SprayTemplateWriter& Item(const Point3& point, u32 firstWord = 0);
  SprayTemplateWriter& Volume(const PlaneVolume& volume, const Point3& centre, u32 firstWord = 0);
  SprayTemplateWriter& Nodes(const std::vector<SprayNodeSpec>& roots);
  // The template; the writer keeps every piece alive.
  SprayTemplate* Build();

  // The source vertex list of the node at a walk-order index (a node, its children, its next sibling).
  const u32* SourceVertices(size_t node) const {
    return vertexLists_.at(node).get() ? vertexLists_[node]->data() : nullptr;
  }

 private:
  const SprayStepNode* Steps(const std::vector<SprayNodeSpec>& specs);
  void Flatten(const std::vector<SprayNodeSpec>& specs, std::vector<NodeSpec>& out);

  SprayTemplate template_{};
  std::vector<SprayItem> items_;
  std::vector<SprayVolume> volumes_;
  std::vector<SprayNodeSpec> roots_;
  std::unique_ptr<NodeTree> tree_;
  std::vector<std::unique_ptr<std::vector<u32>>> vertexLists_;  // per node in walk order, null without model
  std::deque<std::vector<u32>> codes_;
  std::deque<SprayStepNode> steps_;
  std::vector<u16> polygons_;
};

// The colour word of vertex i of a node's model in a target's copied tree (walk order), or of any model.
u32 VertexColour(const ChunkModel* model, u32 i);

}  // namespace kit
