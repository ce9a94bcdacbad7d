#include "kit/arena_writer.h"

#include <cstring>

#include "KAPPO/kpCnkTypes.h"

namespace kit {

namespace {
namespace R = areaLayout::arenaRegion;
}

ArenaWriter::ArenaWriter(const ArenaFrames& f) : pool_(R::kBase + R::kPool, R::kBase + R::kBlockBytes) {
  std::memset(ImagePtr(R::kBase), 0, R::kBlockBytes);
  Tree(R::kStageModel, false);
  Motion(R::kStageMotion, f.stage);
  // The base's carry node (node 1) stands 60 above its root.
  ObjectNode* base = Tree(R::kBaseModel, false);
  auto* carry = static_cast<ObjectNode*>(pool_.Bytes(sizeof(ObjectNode)));
  *carry = {};
  carry->flags = kNodeNoRotate | kNodeNoScale;
  carry->position[1] = 60.0f;
  carry->scale[0] = carry->scale[1] = carry->scale[2] = 1.0f;
  base->child = carry;
  Motion(R::BaseMotion(0), f.base, 2);
  Motion(R::BaseMotion(1), f.base, 2);
  Mesh(R::BaseMesh(0));
  Mesh(R::BaseMesh(1));
  Tree(R::kBaseExtra, false);
  const Area3Table& t = area3TableBuiltIn();
  for (s32 i = 0; i < 4; ++i) {
    Tree(R::Target(i, R::kTargetModel), false);
    Motion(R::Target(i, R::kTargetIdle), f.targetIdle);
    Motion(R::Target(i, R::kTargetBreak), f.targetBreak);
    Spray(R::Target(i, R::kTargetSpray), t.targets[i].position);
  }
  Tree(R::kMarkerModel, false);
  Tree(R::kCoreModel, false);
  for (s32 m = 0; m < 5; ++m) Motion(R::CoreMotion(m), f.core);
  Spray(R::kCoreSpray, t.corePosition);
  for (s32 k = 0; k < 16; ++k) At<TextureNameEntry>(R::kCoreTable16)[k].attributes = 100u + static_cast<u32>(k);
  for (s32 k = 0; k < 2; ++k) At<TextureNameEntry>(R::kCoreTable2)[k].attributes = 200u + static_cast<u32>(k);
  Tree(R::SentinelModel(0), false);
  Tree(R::SentinelModel(1), false);
  Motion(R::SentinelMotion(0), f.sentinelRest);
  Motion(R::SentinelMotion(1), f.sentinelAttack);
  DefSpec link;
  link.kind = kCollisionShapeSphere;
  link.sphere = {{0.0f, 0.0f, 0.0f}, 1.0f};
  std::memcpy(At(R::kArmLinkDef), PlaceDefTree(pool_, {link}), sizeof(CollisionDefNode));
  for (s32 k = 0; k < 4; ++k) {
    Tree(R::ArmLink(k), true);
    Tree(R::ArmTip(k), true);
  }
}

// A one-node tree; a textured one has a model whose polygon list starts with a texture chunk.
ObjectNode* ArenaWriter::Tree(u32 offset, bool textured) {
  ObjectNode* n = At<ObjectNode>(offset);
  std::memset(n, 0, sizeof *n);
  n->scale[0] = n->scale[1] = n->scale[2] = 1.0f;
  n->flags = kNodeNoRotate | kNodeNoScale | kNodeNoTranslate;
  if (textured) {
    auto* model = static_cast<ChunkModel*>(pool_.Bytes(sizeof(ChunkModel)));
    *model = {};
    auto* words = static_cast<u16*>(pool_.Bytes(8));
    words[0] = 8;       // texture chunk
    words[1] = 0x3FFF;  // an id the module overwrites
    words[2] = 255;     // end
    words[3] = 0;
    model->polygonList = words;
    n->model = model;
    n->flags |= kNodeHide;
  }
  return n;
}

ZbMotion* ArenaWriter::Motion(u32 offset, u16 frames, s32 nodes) {
  ZbMotion* m = At<ZbMotion>(offset);
  *m = {};
  m->type = 1;  // 32-bit angles, still tracks
  m->frameCount = frames;
  m->tracks = static_cast<ZbMotionTrack*>(pool_.Bytes(sizeof(ZbMotionTrack) * static_cast<u32>(nodes)));
  for (s32 k = 0; k < nodes; ++k) m->tracks[k] = {};
  return m;
}

// The template itself at its layout address; what it points at stays with the writer.
void ArenaWriter::Spray(u32 offset, const Point3& c) {
  sprays_.push_back(std::make_unique<SprayTemplateWriter>());
  SprayNodeSpec n;
  n.chunkType = kCnkVertexColour;
  n.colours = {0x12345678u};
  n.codes = {0};
  const PlaneVolume box = BoxVolume({-30, -30, -30}, {30, 30, 30});
  sprays_.back()->Outer(box).Volume(box, {0, 0, 0}).Reference({c.x, c.y, c.z + 10.0f}, {0, 0, 1}).Nodes({n});
  std::memcpy(At(offset), sprays_.back()->Build(), sizeof(SprayTemplate));
}

// A flat square collision mesh.
void ArenaWriter::Mesh(u32 offset) {
  DefSpec d;
  d.kind = kCollisionShapeMesh;
  d.mesh.vertices = {{-50, 0, -50}, {50, 0, -50}, {-50, 0, 50}, {50, 0, 50}};
  d.mesh.strips = {StripSpec{{0, 1, 2, 3}}};
  std::memcpy(At(offset), PlaceDefTree(pool_, {d}), sizeof(CollisionDefNode));
}

u16 ArenaWriter::LinkTexture(s32 k) const {
  const ObjectNode* n = At<ObjectNode>(R::ArmLink(k));
  return static_cast<const u16*>(n->model->polygonList)[1];
}

u16 ArenaWriter::TipTexture(s32 k) const {
  const ObjectNode* n = At<ObjectNode>(R::ArmTip(k));
  return static_cast<const u16*>(n->model->polygonList)[1];
}

}  // namespace kit
