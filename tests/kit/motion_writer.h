// Builds keyframe motions and ObjectNode trees in memory, with their pointers in place as relocated data
// has them. The builders own every record they hand out; keep them alive while the records are used.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "HOST/base/types.h"
#include "KAPPO/kpCnkTypes.h"
#include "KAPPO/kpMotion.h"

namespace kit {

struct PointKey {
  u32 frame;
  float x, y, z;
};
struct AngleKey {
  u32 frame;
  s32 x, y, z;
};
struct ScalarKey {
  u32 frame;
  s32 value;
};
struct RotationKey {
  u32 frame;
  float w, x, y, z;
};

// One key list of a block: its key words and count, a null pointer, or a pointer with a count of 0.
struct KeyList {
  std::vector<u32> words;
  u32 count = 0;
  bool null = false;
};
KeyList Points(const std::vector<PointKey>& keys);
KeyList Angles(const std::vector<AngleKey>& keys);
KeyList Scalars(const std::vector<ScalarKey>& keys);
KeyList Rotations(const std::vector<RotationKey>& keys);
KeyList NullList();
KeyList EmptyList();

class MotionWriter {
 public:
  MotionWriter(u16 flags, u16 kind, u32 frameCount);
  // Appends one node's block: the lists' pointers, then their counts.
  MotionWriter& Block(const std::vector<KeyList>& lists);
  // The record over the blocks so far; later blocks are not added to a record already handed out.
  const MotionRecord* Record();

 private:
  std::deque<std::vector<u32>> keys_;
  std::vector<u32> table_;
  std::deque<MotionRecord> records_;
  u16 flags_;
  u16 kind_;
  u32 frameCount_;
};

// One node of a tree to build; every node with a model gets a ChunkModel of its own, with no lists or with
// the lists and bounding sphere of `lists`.
struct NodeSpec {
  u32 flags = 0;
  bool model = true;
  const ChunkModel* lists = nullptr;
  float position[3] = {0.0f, 0.0f, 0.0f};
  s32 angle[3] = {0, 0, 0};
  float scale[3] = {1.0f, 1.0f, 1.0f};
  std::vector<NodeSpec> children;
};

class NodeTree {
 public:
  // The given nodes become siblings at the top.
  explicit NodeTree(const std::vector<NodeSpec>& roots);
  ObjectNode* Root() { return nodes_.empty() ? nullptr : &nodes_.front(); }
  // Nodes in walk order (a node, its children, then its next sibling).
  ObjectNode* Node(size_t i) { return &nodes_.at(i); }
  size_t Size() const { return nodes_.size(); }
  // The walk-order index of the node that owns model, or -1.
  int IndexOfModel(const ChunkModel* model) const;

 private:
  ObjectNode* Add(const NodeSpec& spec);
  std::deque<ObjectNode> nodes_;
  std::deque<ChunkModel> models_;
};

}  // namespace kit
