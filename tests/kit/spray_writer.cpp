/*
 * Assembles a spray template with its node tree, models and step nodes from chained setter calls.
 * The setters only collect values, and Build turns them into linked structures and answers a
 * pointer into the writer, which must therefore outlive the template's use. After adding items or
 * volumes, call Build again, because their arrays may have moved.
 */
#include "kit/spray_writer.h"

#include <cstring>

namespace kit {

// Each face of the box is a point and an outward normal. The minimum corner lies on all three
// negative faces and the maximum corner on the three positive ones, so two points serve six
// planes; min must not exceed max on any axis.
PlaneVolume BoxVolume(const Point3& min, const Point3& max) {
  PlaneVolume v{};
  const Point3 points[6] = {min, max, min, max, min, max};
  const Vector3 normals[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
  for (int i = 0; i < 6; ++i) {
    v.point[i] = points[i];
    v.normal[i] = normals[i];
  }
  return v;
}

SprayTemplateWriter::SprayTemplateWriter() {
  template_.scale[0] = template_.scale[1] = template_.scale[2] = 1.0f;
  // One strip over the first three vertices: the polygon list every model shares.
  PolygonListWriter polygons;
  polygons.Strips(kCnkStrip, 0, {Strip{{{0}, {1}, {2}}}}).End();
  polygons_ = polygons.words();
}

SprayTemplateWriter& SprayTemplateWriter::Transform(const Point3& translation, const s32 (&angle)[3],
                                                    const Point3& scale) {
  std::memcpy(template_.translation, &translation, sizeof template_.translation);
  std::memcpy(template_.angle, angle, sizeof template_.angle);
  std::memcpy(template_.scale, &scale, sizeof template_.scale);
  return *this;
}

SprayTemplateWriter& SprayTemplateWriter::Reference(const Point3& point, const Vector3& direction) {
  template_.reference = point;
  template_.direction = direction;
  return *this;
}

SprayTemplateWriter& SprayTemplateWriter::Outer(const PlaneVolume& volume) {
  template_.outer = volume;
  return *this;
}

SprayTemplateWriter& SprayTemplateWriter::Item(const Point3& point, u32 firstWord) {
  SprayItem item{};
  item.point = point;
  // Consecutive values make each word recognisable: a firstWord of 10 gives 10 to 14.
  for (u32 k = 0; k < 5; ++k) item.words[k] = firstWord + k;
  items_.push_back(item);
  return *this;
}

SprayTemplateWriter& SprayTemplateWriter::Volume(const PlaneVolume& volume, const Point3& centre, u32 firstWord) {
  SprayVolume v{};
  v.volume = volume;
  v.centre = centre;
  v.words[0] = firstWord;
  v.words[1] = firstWord + 1;
  volumes_.push_back(v);
  return *this;
}

SprayTemplateWriter& SprayTemplateWriter::Nodes(const std::vector<SprayNodeSpec>& roots) {
  roots_ = roots;
  return *this;
}

void SprayTemplateWriter::Flatten(const std::vector<SprayNodeSpec>& specs, std::vector<NodeSpec>& out) {
  for (const SprayNodeSpec& s : specs) {
    NodeSpec n;
    n.model = s.model;
    // Children are filled in before the push, because the push copies the node.
    Flatten(s.children, n.children);
    out.push_back(n);
  }
}

// Builds one sibling chain and, by recursion, the chains below it, answering the first node or
// null.
const SprayStepNode* SprayTemplateWriter::Steps(const std::vector<SprayNodeSpec>& specs) {
  const SprayStepNode* first = nullptr;
  SprayStepNode* previous = nullptr;
  for (const SprayNodeSpec& s : specs) {
    // A spec without a step node ends the chain: for siblings A, B without one, and C, only A gets
    // a step node, and C and its children are left out.
    if (!s.stepNode) break;
    steps_.push_back(SprayStepNode{});
    // This pointer is used again after the recursion has added more nodes, so steps_ has to be a
    // container whose elements stay in place as it grows.
    SprayStepNode* node = &steps_.back();
    if (!s.codes.empty()) {
      codes_.push_back(s.codes);
      node->codes = codes_.back().data();
    }
    node->child = Steps(s.children);
    if (previous) {
      previous->sibling = node;
    } else {
      first = node;
    }
    previous = node;
  }
  return first;
}

SprayTemplate* SprayTemplateWriter::Build() {
  std::vector<NodeSpec> flat;
  Flatten(roots_, flat);
  tree_ = std::make_unique<NodeTree>(flat);
  // The specs in walk order, beside the tree's nodes.
  std::vector<const SprayNodeSpec*> order;
  // Visits a parent before its children and siblings in order, so that order[i] describes the
  // tree's node i.
  auto walk = [&](auto&& self, const std::vector<SprayNodeSpec>& specs) -> void {
    for (const SprayNodeSpec& s : specs) {
      order.push_back(&s);
      self(self, s.children);
    }
  };
  walk(walk, roots_);
  vertexLists_.clear();
  for (size_t i = 0; i < order.size(); ++i) {
    const SprayNodeSpec& s = *order[i];
    ObjectNode* node = tree_->Node(i);
    if (!s.model) {
      // The null entry keeps vertexLists_ in step with the node numbers.
      vertexLists_.push_back(nullptr);
      continue;
    }
    std::vector<CnkVertex> vertices;
    for (size_t v = 0; v < s.colours.size(); ++v) {
      CnkVertex cv;
      // The X position equals the vertex number, which tells the vertices apart even when colours
      // repeat.
      cv.x = static_cast<float>(v);
      cv.y = 1.0f;
      cv.z = 2.0f;
      cv.nz = 1.0f;
      cv.colour = s.colours[v];
      vertices.push_back(cv);
    }
    VertexListWriter list;
    list.Chunk(s.chunkType, 0, vertices).End();
    // The words are copied to the heap because the list writer ends with this pass, while the
    // model keeps a pointer to them.
    vertexLists_.push_back(std::make_unique<std::vector<u32>>(list.words()));
    node->model->vertexList = vertexLists_.back()->data();
    node->model->polygonList = polygons_.data();
  }
  // Step nodes and codes are rebuilt from empty, so step pointers from an earlier Build no longer
  // hold.
  steps_.clear();
  codes_.clear();
  template_.steps = Steps(roots_);
  template_.nodes = tree_->Root();
  template_.items = items_.empty() ? nullptr : items_.data();
  template_.itemCount = static_cast<s32>(items_.size());
  template_.volumes = volumes_.empty() ? nullptr : volumes_.data();
  template_.volumeCount = static_cast<s32>(volumes_.size());
  return &template_;
}

// Reads a colour back from a built vertex list. The chunk type in the low six bits of the first
// byte sets the record size, and i is not checked against the vertex count.
u32 VertexColour(const ChunkModel* model, u32 i) {
  const auto* list = static_cast<const u8*>(model->vertexList);
  const u32 type = list[0] & 0x3Fu;
  const u32 words = type == kCnkVertexNormalColour ? 7 : 4;
  const auto* records = reinterpret_cast<const u32*>(list + 8);
  // The colour is the record's last word: with 7-word records, vertex 2 has it at index 2 * 7 + 6
  // = 20 after the 8-byte head.
  return records[i * words + words - 1];
}

}  // namespace kit
