// Seeds of the chunk-model, motion and camera-motion targets: loaded blocks built from the kit's chunk and
// key writers, their pointer words holding block offsets (common/chunk_scene.h).
#include <cstring>

#include "KAPPO/kpCameraMotion.h"
#include "KAPPO/kpMotion.h"
#include "kit/chunk_writer.h"
#include "kit/chunk_writer_modes.h"
#include "kit/motion_writer.h"
#include "seeds/seeds.h"

namespace {

// Builds a loaded block in which records refer to each other by byte offset. A record's offset is
// known once it is appended, so the seeds append the targets first and the records that name them
// afterwards.
class Block {
 public:
  // The four bytes also push the first record to offset 4, so no real record can be taken for
  // null.
  Block() : bytes_(4, 0) {}  // offset 0 stands for null
  // Pads to a multiple of 4 and returns where the copy starts: after 4 + 6 bytes the next record
  // lands at 12. The source must not lie inside bytes_, since the insert may move that storage.
  u32 Append(const void* p, size_t n) {
    while (bytes_.size() % 4) bytes_.push_back(0);
    const u32 at = static_cast<u32>(bytes_.size());
    const u8* b = static_cast<const u8*>(p);
    bytes_.insert(bytes_.end(), b, b + n);
    return at;
  }
  // Copies the raw elements, so T must be plain data without pointers of its own that matter in
  // the block.
  template <typename T>
  u32 Append(const std::vector<T>& v) {
    return Append(v.data(), v.size() * sizeof(T));
  }
  // Six words: the two list offsets come first, and the radius overwrites the last word, at byte
  // 20, as float bits. An offset of 0 means no list.
  u32 Model(u32 vertices, u32 polygons, float radius = 0.0f) {
    const u32 words[6] = {vertices, polygons, 0, 0, 0, 0};
    const u32 at = Append(words, sizeof words);
    std::memcpy(&bytes_[at + 20], &radius, 4);
    return at;
  }
  // The links are block offsets, with 0 for none. They are written over the node after it is
  // appended, because its pointer fields cannot take plain offsets.
  u32 Node(u32 flags, u32 model, u32 child, u32 sibling, float x = 0.0f) {
    ObjectNode n{};
    n.flags = flags;
    n.position[0] = x;
    // A zeroed node would have a scale of 0 and flatten its model, so the scale is set to 1 on all
    // three axes.
    n.scale[0] = n.scale[1] = n.scale[2] = 1.0f;
    const u32 at = Append(&n, sizeof n);
    Word(at + offsetof(ObjectNode, model), model);
    Word(at + offsetof(ObjectNode, child), child);
    Word(at + offsetof(ObjectNode, sibling), sibling);
    return at;
  }
  // Overwrites four bytes in place; at + 4 must not pass the end of what was appended.
  void Word(u32 at, u32 v) { std::memcpy(&bytes_[at], &v, 4); }
  const fuzz::Bytes& bytes() const { return bytes_; }

 private:
  fuzz::Bytes bytes_;
};

// A cube model of each vertex type, and a textured, material-coloured grid.
u32 CubeModel(Block& b, u8 type, u8 stripType) {
  const kit::VertexListWriter v = kit::CubeVertices(2.0f, type);
  kit::PolygonListWriter p;
  p.Material(17, 0, 0xFF8040C0u).Blend(4, 5).Texture(0, 0xC000);
  std::vector<kit::Strip> strips = kit::CubeStrips();
  // Strip types other than 64 get texture coordinates that grow along the strip: its vertices have
  // u and v of 0, 64, 128 and so on.
  if (stripType != 64)
    for (kit::Strip& s : strips)
      for (size_t i = 0; i < s.vertices.size(); ++i) s.vertices[i].u = s.vertices[i].v = s16(i * 64);
  p.Strips(stripType, 0x10, strips, 1).Skipped(70, 2).End();
  // The two Append calls may run in either order, which moves the lists in the block but leaves
  // each offset with its own list.
  return b.Model(b.Append(v.words()), b.Append(p.words()), 3.5f);
}

// root is the offset of a model or of a node. The seeds set flag 2 when it is a bare model and
// leave it clear when it is a node tree.
fuzz::Bytes ChunkInput(uint8_t flags, u32 control, u32 root, const Block& b) {
  return fuzz::FuzzInputWriter().Byte(flags).Word(control).Word(root).Rest(b.bytes()).bytes();
}

void ChunkSeeds(fuzz::Seeds& out) {
  const u8 types[] = {34, 35, 41, 42};
  // Paired by index with types, so vertex type 35 goes with strip type 65. Both arrays need one
  // entry for each pass of the loop.
  const u8 stripTypes[] = {64, 65, 66, 64};
  for (int i = 0; i < 4; ++i) {
    // A fresh block for each pair keeps every cube input down to a single model.
    Block b;
    const u32 model = CubeModel(b, types[i], stripTypes[i]);
    out.Add("cube-" + std::to_string(types[i]), ChunkInput(2, 0, model, b));
    out.Add("cube-" + std::to_string(types[i]) + "-console-culled", ChunkInput(2 | 1 | 4, 0x100, model, b));
  }
  // A tree of three nodes: a grid and a cube side by side under a parent with no model.
  Block b;
  const kit::VertexListWriter grid = kit::GridVertices(3, 2, 4.0f, 0.0f);
  kit::PolygonListWriter gp;
  gp.Strips(64, 0x08, kit::GridStrips(3, 2)).End();
  const u32 gridModel = b.Model(b.Append(grid.words()), b.Append(gp.words()));
  const u32 cube = CubeModel(b, 41, 65);
  // Built from the last sibling back to the root, as each node needs the offsets of its sibling
  // and child: root leads to first at x = -3, and first to second at x = 3.
  const u32 second = b.Node(0x20, cube, 0, 0, 3.0f);
  const u32 first = b.Node(0, gridModel, 0, second, -3.0f);
  const u32 root = b.Node(0x07, 0, first, 0);
  out.Add("tree", ChunkInput(0, 0, root, b));
  out.Add("tree-console-other", ChunkInput(1 | 4, 0x800 | 0x4000, root, b));
}

}  // namespace

// The three targets share one set of seeds, so a change to ChunkSeeds or to the layout of
// ChunkInput reaches all of them.
ZT_FUZZ_SEEDS(chunk_simple) { ChunkSeeds(out); }
ZT_FUZZ_SEEDS(chunk_easy) { ChunkSeeds(out); }
ZT_FUZZ_SEEDS(chunk_tiny) { ChunkSeeds(out); }

// Gives the same triangle-list model twice, once as a bare model and once hung on both nodes of a
// tree.
ZT_FUZZ_SEEDS(chunk_modifier) {
  Block b;
  const kit::VertexListWriter v = kit::CubeVertices(2.0f, 34);
  kit::PolygonListWriter p;
  kit::TriangleList(p, {{0, 1, 2}, {2, 1, 3}, {4, 5, 6}}, 1);
  kit::TriangleList(p, {{0, 1, 2}}, 0, 60);
  p.End();
  const u32 model = b.Model(b.Append(v.words()), b.Append(p.words()), 4.0f);
  out.Add("model", ChunkInput(2, 0, model, b));
  const u32 child = b.Node(0, model, 0, 0, 1.0f);
  const u32 root = b.Node(0, model, child, 0, -1.0f);
  out.Add("tree", ChunkInput(0, 0x100, root, b));
}

namespace {

// Inputs of the motion layout: a parent and a child with models, a motion of positions and angles for both.
void MotionSeeds(fuzz::Seeds& out) {
  Block b;
  const u32 cube = CubeModel(b, 34, 64);
  const u32 child = b.Node(0, cube, 0, 0, 1.0f);
  const u32 root = b.Node(0, cube, child, 0);
  // In each key the first number is the frame. The positions have keys at 0, 10 and 20, the angles
  // at 0 and 20, so the two lists have different counts.
  const kit::KeyList pos = kit::Points({{0, 0, 0, 0}, {10, 1, 2, 3}, {20, -1, 0, 5}});
  const kit::KeyList ang = kit::Angles({{0, 0, 0, 0}, {20, 0x4000, 0, 0x10}});
  const u32 posAt = b.Append(pos.words), angAt = b.Append(ang.words);
  // Four words for each node, in tree order: two key offsets, then their two counts. The child
  // reuses the root's positions and has no angles, so both its angle words are 0.
  const u32 table[8] = {posAt, angAt, pos.count, ang.count, posAt, 0, pos.count, 0};
  const u32 tableAt = b.Append(table, sizeof table);
  // The closing 2 matches the two kinds of key per node. The table pointer starts as null and is
  // filled in below, once the record has an offset.
  const MotionRecord record{nullptr, 30, kMotionPosition | kMotionAngle, 2};
  const u32 motionAt = b.Append(&record, sizeof record);
  b.Word(motionAt, tableAt);
  // Reads b when called, so everything the input needs must be appended before the first call.
  const auto input = [&](uint8_t flags, float frame, u32 tree, u32 motion) {
    return fuzz::FuzzInputWriter().Byte(flags).Float(frame).Word(0).Word(tree).Word(motion).Rest(b.bytes()).bytes();
  };
  out.Add("simple-frame-5", input(2, 5.0f, root, motionAt));
  // Frame 25.5 lies past the last key at 20 but still inside the record's 30 frames.
  out.Add("easy-frame-25-spline", input(1 | 2 | 4, 25.5f, root, motionAt));
  // A motion offset of 0 is null, so the tree comes without a motion.
  out.Add("no-motion", input(0, 0.0f, root, 0));
}

// A shadow model: the corners of a box and one two-triangle volume strip per face.
u32 ShadowModel(Block& b) {
  std::vector<kit::CnkVertex> corners;
  // Bits 0, 1 and 2 of i choose the sign of x, y and z: i = 5 gives (1, -1, 1).
  for (int i = 0; i < 8; ++i) {
    kit::CnkVertex c;
    c.x = i & 1 ? 1.0f : -1.0f;
    c.y = i & 2 ? 1.0f : -1.0f;
    c.z = i & 4 ? 1.0f : -1.0f;
    corners.push_back(c);
  }
  kit::VertexListWriter v;
  v.Chunk(kCnkVertex, 0, corners).End();
  kit::PolygonListWriter p;
  // Each strip holds the four corners that agree in one bit: 1, 3, 5 and 7 all have bit 0 set and
  // form the face x = 1. Renumbering the corners would break these lists.
  kit::VolumeStrips(p,
                    {{{1, 3, 5, 7}}, {{0, 4, 2, 6}}, {{2, 6, 3, 7}}, {{0, 1, 4, 5}}, {{4, 5, 6, 7}}, {{0, 2, 1, 3}}});
  p.End();
  return b.Model(b.Append(v.words()), b.Append(p.words()), 2.0f);
}

}  // namespace

ZT_FUZZ_SEEDS(motion) { MotionSeeds(out); }
ZT_FUZZ_SEEDS(zb_cnk_motion) { MotionSeeds(out); }

ZT_FUZZ_SEEDS(shadow) {
  Block b;
  const u32 model = ShadowModel(b);
  out.Add("volume", ChunkInput(2, 0, model, b));
  out.Add("apex", ChunkInput(2 | 4, 0, model, b));
  const u32 child = b.Node(0, model, 0, 0, 2.0f);
  const u32 root = b.Node(0x07, model, child, 0);
  out.Add("tree", ChunkInput(0, 0, root, b));
  out.Add("tree-apex", ChunkInput(4, 0, root, b));
}

ZT_FUZZ_SEEDS(clone) {
  // Three trees of the same shape (a parent and a child with cube models) to blend.
  Block b;
  u32 roots[3];
  // root is a reference, so each pass stores its tree's offset in roots. The trees share one block
  // but no nodes or models.
  for (u32& root : roots) {
    const u32 cube = CubeModel(b, 35, 64);
    const u32 child = b.Node(0, cube, 0, 0, 1.0f);
    root = b.Node(0, cube, child, 0);
  }
  const auto input = [&](u32 a, u32 c, u32 d, float w1, float w2, float w3) {
    return fuzz::FuzzInputWriter().Word(a).Word(c).Word(d).Float(w1).Float(w2).Float(w3).Rest(b.bytes()).bytes();
  };
  // The weights add up to 1, here and in the seed below, where all the weight is on the first of
  // three equal offsets.
  out.Add("blend", input(roots[0], roots[1], roots[2], 0.25f, 0.25f, 0.5f));
  out.Add("same-tree", input(roots[2], roots[2], roots[2], 1.0f, 0.0f, 0.0f));
}

ZT_FUZZ_SEEDS(camera_motion) {
  Block b;
  ViewRecord view{};
  view.direction = {0.0f, 0.0f, 1.0f};
  view.angle = 0x2000;
  view.near = -1.0f;
  view.far = -1000.0f;
  const u32 viewAt = b.Append(&view, sizeof view);
  const kit::KeyList pos = kit::Points({{0, 0, 0, -10}, {30, 5, 0, -10}});
  const kit::KeyList target = kit::Points({{0, 0, 0, 0}});
  const kit::KeyList roll = kit::Scalars({{0, 0}, {30, 0x4000}});
  const u32 posAt = b.Append(pos.words), targetAt = b.Append(target.words), rollAt = b.Append(roll.words);
  // Three key offsets and then their three counts, in the order position, target, roll. The counts
  // must keep the order of the offsets.
  const u32 table[6] = {posAt, targetAt, rollAt, pos.count, target.count, roll.count};
  const u32 tableAt = b.Append(table, sizeof table);
  const MotionRecord record{nullptr, 30, kCameraPosition | kCameraTarget | kCameraRoll, 3};
  const u32 motionAt = b.Append(&record, sizeof record);
  // Puts the table's offset over the null at the start of the record.
  b.Word(motionAt, tableAt);
  out.Add("position-target-roll",
          fuzz::FuzzInputWriter().Float(12.5f).Word(viewAt).Word(motionAt).Rest(b.bytes()).bytes());
  // A view offset of 0 is null, although the block still holds the view record.
  out.Add("own-view", fuzz::FuzzInputWriter().Float(3.0f).Word(0).Word(motionAt).Rest(b.bytes()).bytes());
}
