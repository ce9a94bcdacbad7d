/*
 * Reserves entries of the enemies' common block, has it relocated, and then fills the entries with
 * motions and models. The filling comes after the relocation because it writes real pointers,
 * where the relocation expects offsets. The sizes asked for must therefore cover all that MotionAt
 * and ModelAt lay behind each head.
 */
#include "kit/enemy_effect_writer.h"

#include <cstring>
#include <map>

#include "HOST/base/memory.h"
#include "KAPPO/kpCnkTypes.h"
#include "SRCGAME/enemies/enemyData.h"
#include "kit/enemy_writer.h"

namespace kit {

namespace {

constexpr uint32_t kMotionBytes = sizeof(ZbMotion) + 2 * sizeof(ZbMotionTrack);
// The node, its chunk model, then the polygon list: a blend chunk, a texture chunk (head, word), the end.
constexpr uint32_t kModelBytes = sizeof(ObjectNode) + sizeof(ChunkModel) + 8;

// The two tracks lie directly behind the motion head, which is the space kMotionBytes counts.
ZbMotion* MotionAt(void* at, uint16_t frames) {
  auto* m = static_cast<ZbMotion*>(at);
  auto* tracks = reinterpret_cast<ZbMotionTrack*>(m + 1);
  m->type = 7;
  m->frameCount = frames;
  m->tracks = tracks;
  std::memset(tracks, 0, 2 * sizeof(ZbMotionTrack));
  return m;
}

// Node, model and polygon list lie end to end in the entry; the list's four 16-bit words are the 8
// bytes added in kModelBytes. The texture word is handed back so that a test can see what is later
// written to it.
ObjectNode* ModelAt(void* at, uint16_t** textureWord) {
  auto* node = static_cast<ObjectNode*>(at);
  auto* model = reinterpret_cast<ChunkModel*>(node + 1);
  auto* list = reinterpret_cast<uint16_t*>(model + 1);
  *node = ObjectNode{};
  node->scale[0] = node->scale[1] = node->scale[2] = 1.0f;
  node->model = model;
  *model = ChunkModel{nullptr, list, {0.0f, 0.0f, 0.0f}, 0.0f};
  list[0] = kCnkBlend;
  list[1] = 8;           // a texture chunk
  list[2] = 0xC000 | 5;  // its flags and texture id
  list[3] = kCnkEnd;
  *textureWord = &list[2];
  return node;
}

}  // namespace

EnemyEffects WriteEnemyEffects(const EnemyEffectSpec& spec) {
  // An index left out of this map gets no entry, so without billboard models their pointers stay
  // null in the result.
  std::map<int32_t, uint32_t> sizes{{kEnemyCommonImpactMotion, kMotionBytes},
                                    {kEnemyCommonBlastAMotion, kMotionBytes},
                                    {kEnemyCommonBlastBMotion, kMotionBytes}};
  if (spec.billboardModels) {
    sizes[kEnemyCommonBillboardModel1] = kModelBytes;
    sizes[kEnemyCommonBillboardModel2] = kModelBytes;
  }
  std::map<int32_t, void*> at = WriteEnemyCommonEntries(sizes);
  EnemyEffects out;
  out.impact = MotionAt(at[kEnemyCommonImpactMotion], spec.impactFrames);
  out.blastA = MotionAt(at[kEnemyCommonBlastAMotion], spec.blastAFrames);
  out.blastB = MotionAt(at[kEnemyCommonBlastBMotion], spec.blastBFrames);
  if (spec.billboardModels) {
    out.billboard[0] = ModelAt(at[kEnemyCommonBillboardModel1], &out.textureWord[0]);
    out.billboard[1] = ModelAt(at[kEnemyCommonBillboardModel2], &out.textureWord[1]);
  }
  return out;
}

}  // namespace kit
