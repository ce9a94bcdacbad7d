/*
 * Builds motion records and node trees whose links are real memory addresses. Key lists are first
 * flattened to 32-bit words, then MotionWriter stores them and collects their addresses and counts
 * in a table. Both builders keep their records in deques, because a deque's push_back leaves
 * earlier elements where they are, and the addresses handed out depend on that.
 */
#include "kit/motion_writer.h"

#include <cstdint>
#include <cstring>

namespace kit {

namespace {

// Copies the bits instead of converting the value: 1.0f becomes 0x3F800000.
u32 Word(float f) {
  u32 w;
  std::memcpy(&w, &f, sizeof w);
  return w;
}

u32 Address(const void* p) { return static_cast<u32>(reinterpret_cast<uintptr_t>(p)); }

}  // namespace

KeyList Points(const std::vector<PointKey>& keys) {
  KeyList list;
  for (const PointKey& k : keys) list.words.insert(list.words.end(), {k.frame, Word(k.x), Word(k.y), Word(k.z)});
  list.count = static_cast<u32>(keys.size());
  return list;
}

KeyList Angles(const std::vector<AngleKey>& keys) {
  KeyList list;
  for (const AngleKey& k : keys)
    list.words.insert(list.words.end(), {k.frame, static_cast<u32>(k.x), static_cast<u32>(k.y), static_cast<u32>(k.z)});
  list.count = static_cast<u32>(keys.size());
  return list;
}

KeyList Scalars(const std::vector<ScalarKey>& keys) {
  KeyList list;
  for (const ScalarKey& k : keys) list.words.insert(list.words.end(), {k.frame, static_cast<u32>(k.value)});
  list.count = static_cast<u32>(keys.size());
  return list;
}

// Each key is five words, with w ahead of x, y and z.
KeyList Rotations(const std::vector<RotationKey>& keys) {
  KeyList list;
  for (const RotationKey& k : keys)
    list.words.insert(list.words.end(), {k.frame, Word(k.w), Word(k.x), Word(k.y), Word(k.z)});
  list.count = static_cast<u32>(keys.size());
  return list;
}

KeyList NullList() {
  KeyList list;
  list.null = true;
  return list;
}

KeyList EmptyList() {
  KeyList list;
  // A pointer to real words, so a reader that ignored the count would still read memory.
  list.words = {0, 0, 0, 0};
  list.count = 0;
  return list;
}

MotionWriter::MotionWriter(u16 flags, u16 kind, u32 frameCount) : flags_(flags), kind_(kind), frameCount_(frameCount) {}

MotionWriter& MotionWriter::Block(const std::vector<KeyList>& lists) {
  for (const KeyList& list : lists) {
    if (list.null) {
      table_.push_back(0);
    } else {
      keys_.push_back(list.words);
      // The address is that of the stored copy, not of the caller's list, which may be gone by the
      // time the motion is read.
      table_.push_back(Address(keys_.back().data()));
    }
  }
  // Counts follow all the pointers: two lists give pointer, pointer, count, count. A null list
  // counts 0 whatever its count field says.
  for (const KeyList& list : lists) table_.push_back(list.null ? 0u : list.count);
  return *this;
}

const MotionRecord* MotionWriter::Record() {
  // The table moves no more once handed out: each record gets its own copy.
  keys_.push_back(table_);
  records_.push_back(MotionRecord{keys_.back().data(), frameCount_, flags_, kind_});
  return &records_.back();
}

NodeTree::NodeTree(const std::vector<NodeSpec>& roots) {
  ObjectNode* previous = nullptr;
  for (const NodeSpec& spec : roots) {
    ObjectNode* node = Add(spec);
    // Top-level nodes are chained through sibling in the order given.
    if (previous != nullptr) previous->sibling = node;
    previous = node;
  }
}

ObjectNode* NodeTree::Add(const NodeSpec& spec) {
  // The node is stored before its children are added, which puts nodes_ in walk order and the
  // first root at the front. The pointer stays good through the recursion.
  nodes_.push_back(ObjectNode{});
  ObjectNode* node = &nodes_.back();
  node->flags = spec.flags;
  if (spec.model) {
    models_.push_back(spec.lists != nullptr ? *spec.lists : ChunkModel{});
    node->model = &models_.back();
  }
  std::memcpy(node->position, spec.position, sizeof node->position);
  std::memcpy(node->angle, spec.angle, sizeof node->angle);
  std::memcpy(node->scale, spec.scale, sizeof node->scale);
  ObjectNode* previous = nullptr;
  for (const NodeSpec& child : spec.children) {
    ObjectNode* c = Add(child);
    if (previous == nullptr)
      node->child = c;
    else
      previous->sibling = c;
    previous = c;
  }
  return node;
}

int NodeTree::IndexOfModel(const ChunkModel* model) const {
  // The position in nodes_ is the walk index, so a plain search is enough.
  for (size_t i = 0; i < nodes_.size(); ++i)
    if (nodes_[i].model == model) return static_cast<int>(i);
  return -1;
}

}  // namespace kit
