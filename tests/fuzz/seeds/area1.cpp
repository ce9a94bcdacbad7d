// Seeds of the target over area module 1's readers: a per-type table whose every entry is one model with a
// texture chunk, per-section tables of scaled and plain record arrays for two sections, a switchable list,
// a splash zone list of two boxes, written into the image and taken as a console block.
#include <cstring>
#include <vector>

#include "HOST/base/memory.h"
#include "KAPPO/kpCnkTypes.h"
#include "SRCGAME/stages/stageObject.h"
#include "common/console_block.h"
#include "common/fuzz_input.h"
#include "common/fuzz_support.h"
#include "kit/collision_writer.h"
#include "kit/district_writer.h"
#include "kit/spray_writer.h"
#include "seeds/seeds.h"

namespace {

constexpr u32 kStart = 0x20400000u;

template <class R>
R* PutList(kit::ImageArena& arena, std::vector<R> records) {
  R end{};
  end.type = -2;
  records.push_back(end);
  return arena.PutArray(records);
}

}  // namespace

ZT_FUZZ_SEEDS(area1_data) {
  fuzz::MapImage();
  u8* first = ImagePtr(kStart);
  std::memset(first, 0, 0x4000);
  kit::ImageArena arena(kStart, kStart + 0x4000);
  void** types = static_cast<void**>(arena.Bytes(64 * 4));
  void** tables[4];
  for (void**& t : tables) t = static_cast<void**>(arena.Bytes(128 * 4));
  // The model: a material chunk, the texture chunk at byte 12, the end.
  u16* stream = static_cast<u16*>(arena.Bytes(32));
  const u16 words[] = {16, 2, 0, 0, 0, 0, 8, 0x21, kCnkEnd, 0};
  std::memcpy(stream, words, sizeof words);
  auto* model = static_cast<ChunkModel*>(arena.Bytes(sizeof(ChunkModel)));
  model->polygonList = stream;
  auto* tree = static_cast<ObjectNode*>(arena.Bytes(sizeof(ObjectNode)));
  tree->model = model;
  tree->scale[0] = tree->scale[1] = tree->scale[2] = 1.0f;
  for (s32 k = 0; k < 64; ++k) types[k] = tree;
  for (s32 section : {5, 50}) {
    const std::vector<ScaledPlacement> scaled = {kit::Scaled(1, {0, 0, -10}), kit::Scaled(-1, {0, 0, 0}),
                                                 kit::Scaled(3, {5, 0, -20})};
    const std::vector<PlacementObject> plain = {kit::Plain(2, {0, 0, -10}), kit::Plain(4, {1, 0, -12})};
    tables[0][section] = PutList(arena, scaled);
    tables[1][section] = PutList(arena, plain);
    tables[2][section] = PutList(arena, scaled);
    tables[3][section] = PutList(arena, plain);
  }
  ScaledPlacement* switchable = PutList(arena, std::vector<ScaledPlacement>{kit::Scaled(2, {0, 0, -5})});
  const PlaneVolume* boxes[2] = {arena.Put(kit::BoxVolume({-10, -10, -10}, {10, 10, 10})),
                                 arena.Put(kit::BoxVolume({20, 0, 20}, {40, 10, 40}))};
  const PlaneVolume** zones = static_cast<const PlaneVolume**>(arena.Bytes(3 * 4));
  zones[0] = boxes[0];
  zones[1] = boxes[1];
  zones[2] = nullptr;
  const size_t bytes = static_cast<size_t>(static_cast<u8*>(arena.Bytes(4)) - first);
  const fuzz::Bytes block = fuzz::ConsoleBlockOf(first, bytes);
  const auto offset = [&](const void* p) { return static_cast<u32>(static_cast<const u8*>(p) - first); };
  auto input = [&](u8 section, u8 flags) {
    fuzz::FuzzInputWriter w;
    for (void** t : tables) w.Word(offset(t));
    w.Word(offset(zones)).Word(offset(switchable)).Word(offset(tree)).Byte(section).Byte(flags);
    return w.Rest(block).bytes();
  };
  out.Add("section-5", input(5, 0));
  out.Add("section-50-switched", input(50, 1));
  out.Add("empty-section", input(7, 0));
}
