// Seeds of the path walkers: a placement list and a stage set's walker tables from the kit's walker writer,
// written into one region of the image (the set's block copied beside the list) and taken as a console block.
#include <cstring>
#include <vector>

#include "HOST/base/memory.h"
#include "common/console_block.h"
#include "common/fuzz_support.h"
#include "kit/walker_writer.h"
#include "seeds/seeds.h"

namespace {

constexpr u32 kRegion = 0x20600000;
constexpr u32 kSetOffset = 0x400;
constexpr u32 kDataOffset = 0x800;
constexpr u32 kRegionBytes = 0x1000;

fuzz::Bytes Input(u8 stageSet, const std::vector<kit::WalkerSpec>& walkers, const Point3& player, const Vector3& move) {
  std::memset(ImagePtr(kRegion), 0, kRegionBytes);
  kit::WriteWalkerList(kRegion, walkers);
  kit::WalkerSetSpec set;
  set.models = {0, 5, 26, 43, 45, 60};
  for (int c : {0, 4, 10, 22, 23}) set.walkFrames[c] = 20;
  for (int r = 0; r < kPathWalkerReactionMotions; ++r) set.reactionFrames[r] = static_cast<uint16_t>(8 + r);
  // A stage set without walker tables still carries a block: the target ignores it.
  const s32 walkerSet = pathWalkerSetOf(stageSet) < 0 ? 0 : pathWalkerSetOf(stageSet);
  PathWalkerSetBlock* block = kit::WriteWalkerSet(walkerSet, kRegion + kDataOffset, set);
  std::memcpy(ImagePtr(kRegion + kSetOffset), block, sizeof *block);
  fuzz::FuzzInputWriter w;
  w.Byte(stageSet).Word(0).Word(kSetOffset);
  w.Float(player.x).Float(player.y).Float(player.z).Float(move.x).Float(move.y).Float(move.z);
  return w.Rest(fuzz::ConsoleBlockOf(ImagePtr(kRegion), kRegionBytes)).bytes();
}

kit::WalkerSpec Walker(uint8_t model, uint8_t walkClass, std::vector<Point3> nodes, uint8_t stumble = 0) {
  kit::WalkerSpec s;
  s.model = model;
  s.walkClass = walkClass;
  s.stumble = stumble;
  s.nodes = std::move(nodes);
  return s;
}

}  // namespace

ZT_FUZZ_SEEDS(path_walkers) {
  fuzz::MapImage();
  const std::vector<kit::WalkerSpec> mixed = {
      Walker(0, 0, {{0, 0, 0}}), Walker(5, 22, {{20, 0, 0}, {60, 0, 0}, {60, 0, 40}}), Walker(26, 10, {{0, 0, 20}}, 1),
      Walker(43, 0, {{10, 0, 10}}), Walker(45, 4, {{150, 0, 85}, {150, 0, 60}})};
  out.Add("set0-player-runs-through", Input(0, mixed, {0, 0, 60}, {0.0f, 0.0f, -1.5f}));
  out.Add("set0-player-stands", Input(0, mixed, {5, 0, 5}, {0, 0, 0}));
  out.Add("set4-models-from-59", Input(4, {Walker(0, 0, {{0, 0, 0}}), Walker(60, 1, {{5, 0, 0}, {30, 0, 0}})},
                                       {0, 0, 30}, {0.0f, 0.0f, -1.0f}));
  out.Add("set3-no-tables", Input(3, mixed, {0, 0, 0}, {0, 0, 0}));
}
