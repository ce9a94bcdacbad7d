/*
 * Fills the enemies' common data block with minimal effect resources for tests. WriteEventEffects
 * first gathers the byte size of each wanted entry, has the block written with all of them in one
 * go, and then builds the models, texture lists and motions in place at the addresses it gets
 * back. Each resource keeps its parts right behind its own header, so one entry holds it whole.
 */
#include "kit/event_effect_writer.h"

#include <cstring>
#include <map>

#include "HOST/base/memory.h"
#include "KAPPO/kpCnkTypes.h"
#include "SRCGAME/enemies/enemyData.h"
#include "kit/enemy_writer.h"

namespace kit {

namespace {

constexpr uint32_t kTracks = 2;
constexpr uint32_t kMotionBytes = sizeof(ZbMotion) + kTracks * sizeof(ZbMotionTrack);
constexpr uint32_t kListWords = 7;
// The last 2 bytes round the list of 7 words, 14 bytes, up to 16.
constexpr uint32_t kModelBytes = sizeof(ObjectNode) + sizeof(ChunkModel) + 2 * kListWords + 2;
constexpr uint32_t kTextureBytes = sizeof(TextureList) + 8 * sizeof(TextureNameEntry);

ZbMotion* MotionAt(void* at, uint16_t frames) {
  auto* m = static_cast<ZbMotion*>(at);
  // The tracks lie right after the motion header, so the entry needs kMotionBytes of room.
  auto* tracks = reinterpret_cast<ZbMotionTrack*>(m + 1);
  m->type = 7;
  m->frameCount = frames;
  m->tracks = tracks;
  std::memset(tracks, 0, kTracks * sizeof(ZbMotionTrack));
  return m;
}

ObjectNode* ModelAt(void* at) {
  auto* node = static_cast<ObjectNode*>(at);
  auto* model = reinterpret_cast<ChunkModel*>(node + 1);
  auto* list = reinterpret_cast<uint16_t*>(model + 1);
  *node = ObjectNode{};
  node->scale[0] = node->scale[1] = node->scale[2] = 1.0f;
  node->model = model;
  *model = ChunkModel{nullptr, list, {0.0f, 0.0f, 0.0f}, 0.0f};
  // The texture-id word is word 5, hence byte 10, where EventEffectTextureWord looks for it; a
  // word added or removed before it breaks that.
  const uint16_t words[kListWords] = {kCnkBlend, 0, 0, 0, 8, 0xC000 | 5, kCnkEnd};
  std::memcpy(list, words, sizeof words);
  return node;
}

TextureList* TexturesAt(void* at) {
  auto* list = static_cast<TextureList*>(at);
  auto* entries = reinterpret_cast<TextureNameEntry*>(list + 1);
  std::memset(entries, 0, 8 * sizeof(TextureNameEntry));
  for (uint32_t i = 0; i < 8; ++i) entries[i].attributes = i;
  *list = TextureList{entries, 8};
  return list;
}

}  // namespace

uint16_t* EventEffectTextureWord(ObjectNode* model) {
  return reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(model->model->polygonList) + 10);
}

EventEffectModels WriteEventEffects(const EventEffectSpec& spec) {
  std::map<int32_t, uint32_t> sizes;
  const int32_t sets[2] = {kEnemyCommonBlastAModel, kEnemyCommonBlast2AModel};
  for (int32_t first : sets)
    for (int32_t part = 0; part < 2; ++part) {
      // Each part takes three indices in a row: part 1 has its model at first + 3, its textures at
      // first + 4 and its motion at first + 5.
      sizes[first + 3 * part] = kModelBytes;
      sizes[first + 3 * part + 1] = kTextureBytes;
      sizes[first + 3 * part + 2] = kMotionBytes;
    }
  if (spec.billboards) {
    sizes[kEnemyCommonBillboardModel1] = kModelBytes;
    sizes[kEnemyCommonBillboardModel2] = kModelBytes;
    sizes[kEnemyCommonBillboardTextures] = kTextureBytes;
  }
  if (spec.ribbon) {
    for (int32_t k = 0; k < 4; ++k) sizes[kEnemyCommonRibbonEnd1 + k] = kModelBytes;
    sizes[kEnemyCommonRibbonTip1] = kModelBytes;
    sizes[kEnemyCommonRibbonTip2] = kModelBytes;
    sizes[kEnemyCommonRibbonTextures] = kTextureBytes;
  }
  std::map<int32_t, void*> at = WriteEnemyCommonEntries(sizes);
  EventEffectModels out;
  const uint16_t* frames[2] = {spec.firstSet, spec.secondSet};
  for (int32_t set = 0; set < 2; ++set)
    for (int32_t part = 0; part < 2; ++part) {
      const int32_t first = sets[set] + 3 * part;
      out.blast[set][part] = ModelAt(at[first]);
      out.blastTextures[set][part] = TexturesAt(at[first + 1]);
      out.blastMotion[set][part] = MotionAt(at[first + 2], frames[set][part]);
    }
  // The conditions must match those of the size pass, since only entries sized there have an
  // address in the map. The pointers of a group left out stay null.
  if (spec.billboards) {
    out.billboard[0] = ModelAt(at[kEnemyCommonBillboardModel1]);
    out.billboard[1] = ModelAt(at[kEnemyCommonBillboardModel2]);
    out.billboardTextures = TexturesAt(at[kEnemyCommonBillboardTextures]);
  }
  if (spec.ribbon) {
    for (int32_t k = 0; k < 4; ++k) out.segment[k] = ModelAt(at[kEnemyCommonRibbonEnd1 + k]);
    out.end[0] = ModelAt(at[kEnemyCommonRibbonTip1]);
    out.end[1] = ModelAt(at[kEnemyCommonRibbonTip2]);
    out.ribbonTextures = TexturesAt(at[kEnemyCommonRibbonTextures]);
  }
  return out;
}

}  // namespace kit
